#include "typeddatetime.h"

#include <algorithm>
#include <utility>

namespace qelm {

namespace {

bool isTypedDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

TypedDateTime::TypedDateTime(const QString &displayFormat)
{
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
        if (s.kind <= Kind::ShortYear)
            m_hasDate = true;
        else
            m_hasTime = true;
    }
    if (m_sections.isEmpty())
        m_supported = false;
}

bool TypedDateTime::fields(const QString &text, Mode mode, QStringList *out, int stopAt,
                           int *lastField) const
{
    const int count = int(m_sections.size());
    QStringList f(count);
    int at = 0;
    const int end = stopAt < 0 ? int(text.size()) : std::min(stopAt, int(text.size()));
    for (int i = 0; i < end; ++i) {
        const QChar c = text.at(i);
        if (isTypedDigit(c)) {
            if (at < count && f[at].size() == m_sections[at].digits)
                ++at;
            if (at >= count)
                return false;
            f[at] += c;
            if (lastField)
                *lastField = at;
        } else if (c.isLetterOrNumber()) {
            return false;
        } else if (mode == Mode::InPlace) {
            if (++at > count - 1 && i + 1 < end)
                return false;
        } else if (at < count && !f[at].isEmpty()) {
            ++at;
        }
    }
    if (out)
        *out = f;
    return true;
}

bool TypedDateTime::isComplete(const QString &text, Mode mode) const
{
    QStringList f;
    if (!m_supported || !fields(text, mode, &f))
        return false;
    for (int i = 0; i < f.size(); ++i) {
        const bool full = f[i].size() == m_sections[i].digits;
        if (f[i].isEmpty() || (!full && (mode == Mode::InPlace || i == f.size() - 1)))
            return false;
    }
    return true;
}

QDateTime TypedDateTime::read(const QString &text, Mode mode, const QDateTime &shown) const
{
    QStringList f;
    if (!m_supported || !fields(text, mode, &f) || f.isEmpty() || f[0].isEmpty())
        return {};
    const QDate shownDate = shown.date();
    const QTime shownTime = shown.time();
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
    if (missing && !shown.isValid())
        return {};
    // A box of dates alone keeps the time it holds, and one of times alone
    // its date.
    const QDate date =
        m_hasDate ? QDate(year, month, day) : (shownDate.isValid() ? shownDate : QDate(2000, 1, 1));
    const QTime time = m_hasTime ? QTime(hour, minute, second, msec)
                                 : (shownTime.isValid() ? shownTime : QTime(0, 0));
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

int TypedDateTime::sectionBefore(const QString &text, int position, Mode mode) const
{
    int last = -1;
    if (!m_supported || !fields(text, mode, nullptr, position, &last))
        return -1;
    return last;
}

} // namespace qelm
