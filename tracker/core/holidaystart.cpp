/*
 * Turns the HolidayStart text into a day and month, falling back to 1 January. parse judges the
 * text without side effects, while read adds the fallback and the log entry. The texts already
 * logged are held in a set shared by all callers under a mutex.
 */
#include "holidaystart.h"

#include "platform/core/programlog.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QMutex>
#include <QSet>

namespace qelm {

std::optional<HolidayStart::DayMonth> HolidayStart::parse(const QString &setting)
{
    QString start = setting.trimmed();
    if (start.isEmpty())
        return DayMonth{};
    start.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!start.contains(QLatin1Char('/')))
        return std::nullopt;
    try {
        const int day = vb::CInt(QVariant(start.section(QLatin1Char('/'), 0, 0).trimmed()));
        // The last piece is taken as the month, so "01/04/2024" gives month 2024 and is refused
        // below.
        const int month = vb::CInt(QVariant(start.section(QLatin1Char('/'), -1).trimmed()));
        if (month < 1 || month > 12 || day < 1 || day > 31)
            return std::nullopt;
        return DayMonth{day, month};
    } catch (const VbError &) {
        return std::nullopt;
    }
}

HolidayStart::DayMonth HolidayStart::read(const QString &setting, const QString &source)
{
    if (const std::optional<DayMonth> read = parse(setting))
        return *read;
    // Every start, time sheet and report reads the setting: the log names a
    // text once a run, not once a reading.
    static QMutex mutex;
    // Keyed by the text alone, so the entry carries the source that met it first.
    static QSet<QString> named;
    {
        // The lock ends with this block, before the log is written.
        const QMutexLocker lock(&mutex);
        if (named.contains(setting))
            return DayMonth{};
        named.insert(setting);
    }
    writeProgramLog(source
                    + QStringLiteral(": HolidayStart \"%1\" is no day and month; the holiday "
                                     "year is read from 1 January.")
                          .arg(setting));
    return DayMonth{};
}

} // namespace qelm
