/*
 * Converts between dates and the day numbers the database stores, with the calendar arithmetic
 * left to DateFunctions.
 */
#include "staffdays.h"

#include "platform/toolbox/datefunctions.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

namespace qelm::kdl {

qint32 StaffDays::number(const QDate &date)
{
    DateFunctions dates;
    return qint32(dates.DateToDayNumber(date));
}

QString StaffDays::text(const QDate &date)
{
    return QString::number(number(date));
}

QDate StaffDays::date(const QVariant &stored)
{
    if (!stored.isValid() || stored.isNull())
        return QDate();
    // Covers both the reading of the number and the conversion, so one bad value does not break
    // off a caller that is reading many rows.
    try {
        DateFunctions dates;
        return dates.DayNumberToDate(vb::CDbl(stored));
    } catch (const VbError &) {
        return QDate();
    }
}

} // namespace qelm::kdl
