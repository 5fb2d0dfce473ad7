/*
 * Reads dates and times typed as digits against a display format. The constructor turns the format
 * into an ordered list of digit sections, or marks it unsupported, in which case the reading
 * methods give empty, false or -1 answers. fields assigns each digit of a text to a section, and
 * the other methods build on its result. Mode::Whole suits free typing, where separators may be
 * left out or repeated; Mode::InPlace suits text laid out as the format shows it, where each
 * separator counts.
 */
#include "typeddatetime.h"

#include <algorithm>
#include <utility>

namespace qelm {

namespace {

// ASCII digits only; digits of other scripts then count as letters or numbers in fields and refuse
// the text.
bool isTypedDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

TypedDateTime::TypedDateTime(const QString &displayFormat)
{
    // digits is the most a section takes, not the width shown: "d/M/yyyy" gives sections of 2, 2
    // and 4, just as "dd/MM/yyyy" does.
    const auto add = [this](Kind kind, int digits) { m_sections.append({kind, digits}); };
    for (int i = 0; i < displayFormat.size();) {
        const QChar c = displayFormat.at(i);
        if (c == u'\'') {
            // A quoted literal: letters or digits in it could not be told
            // from what the person typed.
            int end = i + 1;
            while (end < displayFormat.size() && displayFormat.at(end) != u'\'') {
                if (displayFormat.at(end).isLetterOrNumber())
                    m_supported = false;
                ++end;
            }
            i = end + 1;
            continue;
        }
        int run = 1;
        while (i + run < displayFormat.size() && displayFormat.at(i + run) == c)
            ++run;
        i += run;
        // Three or more letters, as in "ddd" or "MMM", stand for names, which are not typed as
        // digits.
        const bool short2 = run <= 2;
        switch (c.unicode()) {
        case u'd':
            short2 ? add(Kind::Day, 2) : void(m_supported = false);
            break;
        case u'M':
            short2 ? add(Kind::Month, 2) : void(m_supported = false);
            break;
        case u'y':
            if (run == 4)
                add(Kind::Year, 4);
            else if (run == 2)
                add(Kind::ShortYear, 2);
            else
                m_supported = false;
            break;
        case u'h':
        case u'H':
            short2 ? add(Kind::Hour, 2) : void(m_supported = false);
            break;
        case u'm':
            short2 ? add(Kind::Minute, 2) : void(m_supported = false);
            break;
        case u's':
            short2 ? add(Kind::Second, 2) : void(m_supported = false);
            break;
        case u'z':
            run == 1 || run == 3 ? add(Kind::Millisecond, 3) : void(m_supported = false);
            break;
        default:
            // AM/PM, time zones and any other letter are not typed as digits.
            if (c.isLetterOrNumber())
                m_supported = false;
            break;
        }
    }
    for (const Section &s : std::as_const(m_sections)) {
        // Depends on the order of Kind: the date kinds must come up to ShortYear and the time
        // kinds after it.
        if (s.kind <= Kind::ShortYear)
            m_hasDate = true;
        else
            m_hasTime = true;
    }
    if (m_sections.isEmpty())
        m_supported = false;
}

std::optional<TypedDateTime::Fields> TypedDateTime::fields(const QString &text, Mode mode,
                                                           int first) const
{
    const int count = sectionCount();
    Fields f;
    f.text = QStringList(count);
    f.start = QList<int>(count, -1);
    f.end = QList<int>(count, -1);
    f.sectionOf = QList<int>(text.size(), -1);
    f.at = first;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isTypedDigit(c)) {
            // A full section passes the next digit on, so "0503" fills day and month of "dd/MM"
            // without a separator. A digit with no section left refuses the whole text.
            if (f.at < count && f.text[f.at].size() == m_sections[f.at].digits)
                ++f.at;
            if (f.at >= count)
                return {};
            if (f.text[f.at].isEmpty())
                f.start[f.at] = i;
            f.text[f.at] += c;
            f.end[f.at] = i + 1;
            f.last = f.at;
            f.sectionOf[i] = f.at;
        } else if (c.isLetterOrNumber()) {
            return {};
        } else if (mode == Mode::InPlace) {
            // A separator past the last field may only end the text.
            if (++f.at > count - 1 && i + 1 < text.size())
                return {};
        } else if (f.at < count && !f.text[f.at].isEmpty()) {
            // In a whole typing a separator moves on only from a section that has digits. In "5 /
            // 3" the first blank moves to the second section, and the slash and second blank find
            // it empty and change nothing.
            ++f.at;
        }
    }
    return f;
}

bool TypedDateTime::isComplete(const QString &text, Mode mode) const
{
    const auto f = m_supported ? fields(text, mode) : std::nullopt;
    if (!f)
        return false;
    for (int i = 0; i < sectionCount(); ++i) {
        // In a whole typing a separator can end a short section, but nothing ends the last one,
        // which must therefore be full: for "dd/MM/yyyy", "5/3/2024" is complete and "5/3/20" is
        // not. In place, every section must be full.
        const bool full = f->text[i].size() == m_sections[i].digits;
        if (f->text[i].isEmpty() || (!full && (mode == Mode::InPlace || i == sectionCount() - 1)))
            return false;
    }
    return true;
}

QDateTime TypedDateTime::read(const QString &text, Mode mode, const QDateTime &shown) const
{
    const auto parsed = m_supported ? fields(text, mode) : std::nullopt;
    if (!parsed || parsed->text.isEmpty() || parsed->text[0].isEmpty())
        return {};
    const QStringList &f = parsed->text;
    const QDate shownDate = shown.date();
    const QTime shownTime = shown.time();
    // Each part starts from the shown value and is overwritten by what was typed, so "HH:mm" keeps
    // the shown seconds, and "05/03" typed for "dd/MM/yyyy" keeps the shown year.
    int year = shownDate.year(), month = shownDate.month(), day = shownDate.day();
    int hour = shownTime.hour(), minute = shownTime.minute(), second = shownTime.second(),
        msec = shownTime.msec();
    bool missing = false;
    for (int i = 0; i < f.size(); ++i) {
        if (f[i].isEmpty()) {
            // Only a whole typing may stop early, and only at its end.
            if (mode == Mode::InPlace)
                return {};
            missing = true;
            continue;
        }
        if (missing)
            return {};
        const int v = f[i].toInt();
        switch (m_sections[i].kind) {
        case Kind::Day:
            day = v;
            break;
        case Kind::Month:
            month = v;
            break;
        case Kind::Year:
            year = v;
            break;
        case Kind::ShortYear:
            // Two digits fall in the century of the shown date: with 1998 shown, "24" is 1924;
            // with no valid date it is 2024.
            year = (shownDate.isValid() ? shownDate.year() / 100 * 100 : 2000) + v;
            break;
        case Kind::Hour:
            hour = v;
            break;
        case Kind::Minute:
            minute = v;
            break;
        case Kind::Second:
            second = v;
            break;
        case Kind::Millisecond:
            msec = v;
            break;
        }
    }
    // Sections left out can be filled only from a valid shown value.
    if (missing && !shown.isValid())
        return {};
    // A box of dates alone keeps the time it holds, and one of times alone
    // its date.
    const QDate date =
        m_hasDate ? QDate(year, month, day) : (shownDate.isValid() ? shownDate : QDate(2000, 1, 1));
    const QTime time = m_hasTime ? QTime(hour, minute, second, msec)
                                 : (shownTime.isValid() ? shownTime : QTime(0, 0));
    // Values out of range, such as 31 February or hour 25, give an invalid result and are not
    // carried over into the next month or day.
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

bool TypedDateTime::hasShortYear(const QString &text, Mode mode) const
{
    const auto f = m_supported ? fields(text, mode) : std::nullopt;
    if (!f)
        return false;
    for (int i = 0; i < sectionCount(); ++i) {
        // read takes "24" in a four-digit section as the year 24, so this lets a caller tell such
        // a year apart. A two-digit year section never counts as short.
        if (m_sections[i].kind == Kind::Year && !f->text[i].isEmpty()
            && f->text[i].size() < m_sections[i].digits)
            return true;
    }
    return false;
}

int TypedDateTime::sectionBefore(const QString &text, int position, Mode mode) const
{
    const auto f = m_supported ? fields(text, mode) : std::nullopt;
    if (!f)
        return -1;
    // Searches leftwards from the caret over separators: in "05/03", position 3 lies behind the
    // slash and finds the first section. The minimum keeps a position past the end within the
    // text.
    for (int i = std::min(position, int(text.size())) - 1; i >= 0; --i) {
        if (f->sectionOf[i] >= 0)
            return f->sectionOf[i];
    }
    return -1;
}

int TypedDateTime::sectionAtCaret(const QString &shownText, int position) const
{
    const auto f = m_supported ? fields(shownText, Mode::InPlace) : std::nullopt;
    if (!f)
        return -1;
    // The digit left of the caret wins, so in "05/03" position 2 belongs to the first section;
    // position 3 has a separator on its left and goes to the section on its right.
    if (position > 0 && position <= shownText.size() && f->sectionOf[position - 1] >= 0)
        return f->sectionOf[position - 1];
    return sectionFrom(shownText, position);
}

int TypedDateTime::sectionFrom(const QString &shownText, int position) const
{
    const auto f = m_supported ? fields(shownText, Mode::InPlace) : std::nullopt;
    if (!f)
        return -1;
    for (int i = std::max(position, 0); i < shownText.size(); ++i) {
        if (f->sectionOf[i] >= 0)
            return f->sectionOf[i];
    }
    // No digit follows, so the last section that has digits answers.
    return f->last;
}

std::optional<TypedDateTime::Merged> TypedDateTime::merge(const QString &typed, int first,
                                                          const QString &shownText) const
{
    const int count = sectionCount();
    if (!m_supported || first < 0 || first >= count)
        return {};
    // The shown text is read in place from its first section, the typed text as free typing that
    // begins at section first.
    const auto shown = fields(shownText, Mode::InPlace);
    const auto t = fields(typed, Mode::Whole, first);
    // Each shown section needs digits, because its start and end are used below and stay -1
    // without them. An empty QString equals a null one, so contains finds such a section.
    if (!shown || !t || shown->text.contains(QString()))
        return {};
    Merged m;
    // Where the caret goes: behind the last digit typed, or at the start of
    // the section a separator typed after it has moved on to.
    const bool movedOn = t->at < count && t->text[t->at].isEmpty();
    const int caretField = movedOn ? t->at : std::max(t->last, first);
    int from = 0;
    for (int i = 0; i < count; ++i) {
        // Copies the separators between sections from the shown text. With "05/03/2024" shown, "7"
        // typed at section 1 gives "05/7/2024" and caret 4; "7/" gives the same text and caret 5,
        // the start of the year.
        m.text += shownText.mid(from, shown->start[i] - from);
        if (i == caretField && movedOn)
            m.caret = int(m.text.size());
        m.text += t->text[i].isEmpty() ? shown->text[i] : t->text[i];
        if (i == caretField && !movedOn)
            m.caret = int(m.text.size()) - (t->text[i].isEmpty() ? int(shown->text[i].size()) : 0);
        from = shown->end[i];
    }
    m.text += shownText.mid(from);
    m.last = std::max(t->last, first);
    // The first section is done when the typing has moved beyond it or has filled it; a lone "7"
    // in a two-digit section is not done.
    m.done = t->at > first || t->text[first].size() == m_sections[first].digits;
    return m;
}

} // namespace qelm
