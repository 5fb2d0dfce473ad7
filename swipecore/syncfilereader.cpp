/*
 * Turns the lines of a sync file into swipes in two separate steps. The reader hands over
 * candidate lines with their number and flags, leaving out headers and blanks, and checkRecord,
 * which needs no open file, judges one such line and either fills a swipe or gives the first
 * reason against it. A bad line therefore does not stop the reading: the caller decides what to do
 * with it. File text quoted in a reason goes through excerpt first, so a damaged line cannot flood
 * or disturb a message.
 */
#include "syncfilereader.h"

#include "swipetype.h"

#include "datefunctions.h"
#include "platform/core/showntext.h"

#include <QTime>

#include <cmath>

namespace qelm {

namespace {

constexpr qsizetype excerptLength = 80;

// The last day the suite shows and stores: 31 December 9999.
qint32 lastDay()
{
    static const qint32 day = qint32(DateFunctions::dayZero().daysTo(QDate(9999, 12, 31)));
    return day;
}

bool allDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (const QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// A day number: digits, perhaps with a fraction, which rounds halves to
// even as the runtime's conversion does. -1 when the text is no number.
double dayValue(QStringView text)
{
    // Both sides of the point need digits, so "5." and ".5" give -1, as does a second point.
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QStringView whole = point < 0 ? text : text.first(point);
    if (!allDigits(whole) || (point >= 0 && !allDigits(text.sliced(point + 1))))
        return -1;
    // More than ten digits before the point is still a number, so it gets a value just past the
    // last day: checkRecord then calls it out of range, not "not a day number".
    if (whole.size() > 10)
        return double(lastDay()) + 1;
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4; 0.5 becomes 0, which
    // checkRecord refuses as out of range.
    return std::nearbyint(text.toDouble());
}

bool isTimeOfDay(QStringView text)
{
    // The length is tested first, as the fixed positions read after it need all eight characters.
    if (text.size() != 8 || text[2] != QLatin1Char(':') || text[5] != QLatin1Char(':'))
        return false;
    if (!allDigits(text.first(2)) || !allDigits(text.sliced(3, 2)) || !allDigits(text.sliced(6)))
        return false;
    // The digits may still name no time: QTime refuses 24:00:00 and 23:59:60.
    return QTime(text.first(2).toInt(), text.sliced(3, 2).toInt(), text.sliced(6).toInt())
        .isValid();
}

QString syncfilereaderShownDay(qint32 day)
{
    return DateFunctions::dayZero().addDays(day).toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

SyncFileReader::SyncFileReader(const QString &path) : m_reader(path)
{
    m_reader.setMaximumLineLength(maximumLineLength);
}

bool SyncFileReader::isHeaderLine(const QString &line)
{
    return line == fileMark() || line == separatorLine();
}

bool SyncFileReader::next(NumberedLine &line)
{
    while (m_reader.next(line.text)) {
        // A cut line whose start is blank is still handed over, because what follows the cut was
        // not looked at; checkRecord then refuses it for its length.
        if (isHeaderLine(line.text) || (!m_reader.truncated() && line.text.trimmed().isEmpty()))
            continue;
        line.number = m_reader.lineNumber();
        line.truncated = m_reader.truncated();
        line.unterminated = m_reader.unterminated();
        return true;
    }
    return false;
}

QString SyncFileReader::excerpt(const QString &line)
{
    // The line's first characters, what a terminal or a log reader would act
    // on spelled out (shownText); a run of zero bytes is one mark, counted as
    // long as the mark.
    QString shown;
    // Counts characters of the line, not of the result: what shownText spells out may make the
    // text longer than 80.
    qsizetype length = 0;
    qsizetype i = 0;
    while (i < line.size() && length < excerptLength) {
        if (line[i] == QChar(0)) {
            qsizetype run = 0;
            while (i < line.size() && line[i] == QChar(0)) {
                ++run;
                ++i;
            }
            const QString mark = QStringLiteral("[%1 zero byte%2]")
                                     .arg(run)
                                     .arg(run == 1 ? QString() : QStringLiteral("s"));
            shown += mark;
            length += mark.size();
            continue;
        }
        qsizetype end = i;
        while (end < line.size() && line[end] != QChar(0) && length + (end - i) < excerptLength)
            ++end;
        // Never between the halves of a pair.
        if (end < line.size() && line[end].isLowSurrogate() && line[end - 1].isHighSurrogate())
            --end;
        // Happens when only one place is left and a surrogate pair starts there: stepping back
        // leaves nothing to add, and without the break the loop would never advance.
        if (end == i)
            break;
        shown += shownText(QStringView(line).sliced(i, end - i));
        length += end - i;
        i = end;
    }
    // The dots appear only when part of the line was left out.
    return i < line.size() ? shown + QStringLiteral("...") : shown;
}

std::optional<SyncSwipe> SyncFileReader::checkRecord(const NumberedLine &line, QString *why)
{
    // Passing null for why is allowed, for a caller that needs only the verdict.
    const auto bad = [why](const QString &reason) {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    // Must come before the fields are cut: the start of an overlong line could pass for a whole
    // swipe, its last field shortened to a valid code.
    if (line.truncated) {
        return bad(QStringLiteral("the line is longer than %1 characters").arg(maximumLineLength));
    }
    // identifier,day,time,code, or identifier,day,time,ordinal,code.
    const QStringList fields = line.text.split(QLatin1Char(','));
    if (fields.size() < 4 || fields.size() > 5) {
        return bad(QStringLiteral("it has %1 field%2, not the four of a swipe "
                                  "(identifier,day,time,code) or the five of a swipe with its "
                                  "ordinal (identifier,day,time,ordinal,code)")
                       .arg(fields.size())
                       .arg(fields.size() == 1 ? QString() : QStringLiteral("s")));
    }
    SyncSwipe swipe;
    swipe.identifier = fields[0].trimmed();
    if (swipe.identifier.isEmpty())
        return bad(QStringLiteral("the staff identifier is empty"));

    const QString dayText = fields[1].trimmed();
    const double day = dayValue(dayText);
    if (day < 0)
        return bad(QStringLiteral("the day '%1' is not a day number").arg(excerpt(dayText)));
    // Compared as a double, so the cast to qint32 below only sees values that fit.
    if (day < 1 || day > lastDay()) {
        return bad(QStringLiteral("the day %1 is not a date from %2 to %3")
                       .arg(excerpt(dayText), syncfilereaderShownDay(1),
                            syncfilereaderShownDay(lastDay())));
    }
    swipe.dayNumber = qint32(day);

    swipe.time = fields[2].trimmed();
    if (!isTimeOfDay(swipe.time)) {
        return bad(QStringLiteral("the time '%1' is not a time of day (hh:mm:ss)")
                       .arg(excerpt(swipe.time)));
    }

    if (fields.size() == 5) {
        // Blanks around it go, as around every field; then digits alone:
        // "+2", "-2", "2.5", "2 3" or "" are no ordinal, never 1.
        const QString ordinal = fields[3].trimmed();
        // At most nine digits, so toInt cannot overflow; leading zeros pass, "007" being 7.
        const bool inRange = allDigits(ordinal) && ordinal.size() <= 9 && ordinal.toInt() >= 1
                             && ordinal.toInt() <= SyncSwipe::maximumOrdinal;
        if (!inRange) {
            return bad(QStringLiteral("the ordinal '%1' is not a whole number from 1 to %2 (the "
                                      "swipe's place among the member's swipes of that second)")
                           .arg(excerpt(ordinal))
                           .arg(SyncSwipe::maximumOrdinal));
        }
        swipe.ordinal = ordinal.toInt();
    }

    const QString codeText = fields.last().trimmed();
    // Text that is not one to five digits becomes -1, which matches neither swipe type and so ends
    // in the same refusal as a wrong number.
    swipe.code = allDigits(codeText) && codeText.size() <= 5 ? codeText.toInt() : -1;
    if (swipe.code != swExternal && swipe.code != swInternal) {
        return bad(QStringLiteral("the swipe code '%1' is not a swipe type (1 in, 2 out)")
                       .arg(excerpt(codeText)));
    }
    return swipe;
}

} // namespace qelm
