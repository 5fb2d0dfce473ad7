/*
 * Turns the tracker's date and time texts into moments, names and counts by fixed rules, so a
 * machine's locale cannot change a result. One parser, tryRead, underlies the readers:
 * readDateTime turns its failure into error 13, while GetDateFromDateTime hands the text back as
 * it came. Minute differences are taken by the site's clock through SiteZone. The month lengths
 * take the current year from Clock when the caller names none. Nothing is kept between calls but
 * constant tables.
 */
#include "datehelpers.h"

#include "sitezone.h"

#include "platform/toolbox/datefunctions.h"
#include "platform/core/clock.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"
#include "platform/core/hourstext.h"

#include <QStringList>

namespace qelm::modGeneral {

namespace {

// In calendar order: GetDaysInMonthByName turns the position, counted from 0, into the month
// number by adding 1.
const char *const MonthNames[] = {"January",   "February", "March",    "April",
                                  "May",       "June",     "July",     "August",
                                  "September", "October",  "November", "December"};

// Splits the text at its first blank and reads the two parts separately; an invalid QDateTime
// reports failure, so that each caller can choose between raising and falling back.
QDateTime tryRead(const QString &text)
{
    // There is no month-first form, so "03/04/2023" is 3 April.
    static const QStringList dateForms = {QStringLiteral("dd/MM/yyyy"), QStringLiteral("d/M/yyyy"),
                                          QStringLiteral("yyyy-MM-dd")};
    static const QStringList timeForms = {QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"),
                                          QStringLiteral("HH:mm"), QStringLiteral("H:mm")};
    // Runs of blanks shrink to one and outer blanks go, so the first blank left is the one between
    // date and time.
    const QString t = text.simplified();
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    const QString datePart = blank < 0 ? t : t.left(blank);
    const QString timePart = blank < 0 ? QString() : t.mid(blank + 1);

    QDate date;
    for (const QString &form : dateForms) {
        date = QDate::fromString(datePart, form);
        if (date.isValid())
            break;
    }
    QString timeText = timePart;
    if (!date.isValid()) {
        // Text after a first word that is no date makes the whole unreadable: "08:00 PM" is
        // refused, not read as 08:00.
        if (!timePart.isEmpty())
            return QDateTime();
        date = QDate(1899, 12, 30); // a time alone
        timeText = datePart;
    }
    // A date alone stands for its midnight: "06/03/2023" gives 00:00 on that day.
    QTime time(0, 0);
    if (!timeText.isEmpty()) {
        time = QTime();
        for (const QString &form : timeForms) {
            time = QTime::fromString(timeText, form);
            if (time.isValid())
                break;
        }
        if (!time.isValid())
            return QDateTime();
    }
    // A reading of the clock as written: a zone's change never moves it.
    return QDateTime(date, time, Qt::UTC);
}

} // namespace

QDateTime readDateTime(const QString &text, const char *source)
{
    // The source given by the caller goes into the error, which then names the routine the user's
    // text was meant for.
    const QDateTime value = tryRead(text);
    if (!value.isValid()) {
        throw VbError(vberr::TypeMismatch, QString::fromLatin1(source),
                      QStringLiteral("Type mismatch: '%1' is not a date or time.").arg(text));
    }
    return value;
}

QString GetDayName(const QDate &Value, qint32 Style)
{
    static const char *const full[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                       "Thursday", "Friday", "Saturday"};
    static const char *const shortest[] = {"Su", "M", "Tu", "W", "Th", "F", "Sa"};
    if (!Value.isValid())
        return QString();
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0 and leaves the others,
    // matching the tables below.
    const int day = Value.dayOfWeek() % 7; // Sunday first
    switch (Style) {
    case 1:
        return QString::fromLatin1(full[day]);
    case 2:
        return QString::fromLatin1(full[day]).left(3);
    case 3:
        return QString::fromLatin1(shortest[day]);
    default:
        return QString();
    }
}

QString GetHour12(const QString &TimeText)
{
    if (TimeText.isEmpty())
        return QString();
    const qsizetype colon = TimeText.indexOf(QLatin1Char(':'));
    // The two characters before the first ':' are the hour, so a date in front does no harm:
    // "06/03/2023 14:05:00" gives "2". A text with no ':' gives -1 here and raises as "9:30" does.
    if (colon < 2) {
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("modGeneral::GetHour12"),
                      QStringLiteral("Invalid procedure call or argument"));
    }
    const QString hour = TimeText.mid(colon - 2, 2);
    const double value = vb::Val(hour);
    // Noon stays "12", since the test is for more than 12; 13 becomes "1".
    if (value > 12)
        return QString::number(qint64(value) - 12);
    return hour.startsWith(QLatin1Char('0')) ? hour.mid(1) : hour;
}

QString GetDateFromDateTime(const QString &DateTimeText)
{
    const qsizetype blank = DateTimeText.indexOf(QLatin1Char(' '));
    if (blank < 0) {
        throw VbError(vberr::InvalidProcedureCall,
                      QStringLiteral("modGeneral::GetDateFromDateTime"),
                      QStringLiteral("Invalid procedure call or argument"));
    }
    const QString datePart = DateTimeText.left(blank);
    const QDateTime value = tryRead(datePart);
    // Day zero means that the part was a time alone, such as "08:00"; it goes back as written
    // rather than as 30/12/1899. A real date is rewritten: "2023-03-06 08:00" gives "06/03/2023".
    if (!value.isValid() || value.date() == QDate(1899, 12, 30))
        return datePart;
    return value.date().toString(QStringLiteral("dd/MM/yyyy"));
}

qint32 GetMinutesBetween(const QString &StartText, const QString &EndText)
{
    if (StartText.isEmpty() || EndText.isEmpty())
        return 0;
    const char *source = "modGeneral::GetMinutesBetween";
    const QDateTime start = readDateTime(StartText, source);
    const QDateTime end = readDateTime(EndText, source);
    // Minute boundaries crossed: both moments are cut to their minute first;
    // the time that passed on the site's clocks.
    const auto day = [](const QDateTime &t) { return DateFunctions::dayZero().daysTo(t.date()); };
    // Seconds are dropped, not rounded: 08:00:59 is minute 480 and 08:01:00 is 481, one minute
    // apart.
    const auto minute = [](const QDateTime &t) { return t.time().hour() * 60 + t.time().minute(); };
    return qint32(SiteZone::minutesPassed(day(start), minute(start), day(end), minute(end)));
}

void SplitHoursAndMinutes(double Hours, qint32 &WholeHours, qint32 &Minutes)
{
    qint64 whole = 0;
    // Starts from the caller's value because the split leaves it alone for whole hours; a caller
    // must therefore set Minutes before the call.
    int minutes = Minutes;
    HoursText::split(vb::Round(Hours, 2), whole, minutes);
    WholeHours = vb::CLng(QVariant(double(whole)));
    Minutes = minutes;
}

qint16 GetDaysInMonth(qint16 Month, int Year)
{
    if (Month < 1 || Month > 12) {
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("modGeneral::GetDaysInMonth"),
                      QStringLiteral("Invalid procedure call or argument"));
    }
    // QDate has no year 0, so 0 is free to mean the current year.
    const int year = Year == 0 ? Clock::today().year() : Year;
    return qint16(QDate(year, Month, 1).daysInMonth());
}

qint16 GetDaysInMonthByName(const QString &MonthName)
{
    for (int m = 0; m < 12; ++m) {
        if (MonthName == QLatin1String(MonthNames[m]))
            return qint16(QDate(Clock::today().year(), m + 1, 1).daysInMonth());
    }
    return 0;
}

} // namespace qelm::modGeneral
