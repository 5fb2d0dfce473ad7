/*
 * Composes what the day view shows for one member's day, from values the caller has already read;
 * nothing here touches the database or keeps state. Hours are split by
 * modGeneral::SplitHoursAndMinutes, and ContractPeriod::dailyHours decides whether an expected
 * length exists at all.
 */
#include "daybreakdown.h"

#include "contractperiods.h"
#include "datehelpers.h"
#include "weeklyhoursvalue.h"

#include "platform/core/vbrt.h"
#include "platform/core/hourstext.h"

#include <QStringList>

namespace qelm::DayBreakdown {

int columnWidth(double listWidthTwips, int swipes)
{
    // One share more than the swipes, for the total column, after 25 twips are held back: 6025
    // twips and 5 swipes give 6000 / 6 = 1000 each.
    return int(vb::Round((listWidthTwips - 25) / (swipes + 1)));
}

QString timeWorkedText(qint32 minutes)
{
    // Two places still keep a single minute above zero (0.02), so rounding never turns a positive
    // time into an error.
    const double hours = vb::Round(minutes / 60.0, 2);
    if (hours <= 0)
        return QStringLiteral("Swipe Error");
    return HoursText::hoursAndMins(hours);
}

QString title(const QDate &date, const QString &name)
{
    return QStringLiteral("Breakdown of ") + modGeneral::GetDayName(date, 1) + QLatin1Char(' ')
           + vb::Format(QVariant(date), QStringLiteral("Long Date")) + QStringLiteral(" for ")
           + name;
}

QString statsText(const QString &dateText, const QString &name, const QString &card,
                  const std::optional<Contract> &contract, double actualHours)
{
    QStringList lines{QStringLiteral("Date : ") + dateText, QStringLiteral("User : ") + name,
                      QStringLiteral("Card Number : ") + card};
    // Zero minutes are left out: 8 hours read "8 Hours ".
    const auto amount = [](qint32 h, qint32 m) {
        QString text = QString::number(h) + QStringLiteral(" Hours ");
        if (m != 0)
            text += QString::number(m) + QStringLiteral(" Minutes ");
        return text;
    };
    // Both must start at 0: the split leaves the minutes untouched for whole hours.
    qint32 aH = 0;
    qint32 aM = 0;
    modGeneral::SplitHoursAndMinutes(actualHours, aH, aM);
    // The time worked is known from the swipes whatever is expected; a day
    // without a contract, or whose contract gives it no daily hours, expects
    // nothing known, and so has no difference either.
    const std::optional<double> daily =
        contract ? ContractPeriod::dailyHours(contract->weeklyHours, contract->weeklyShifts)
                 : std::nullopt;
    if (!daily) {
        lines << QStringLiteral("Expected Attendance : Unknown")
              << QStringLiteral("Actual Attendance : ") + amount(aH, aM)
              << QStringLiteral("Attendance Difference (Mins) : Unknown");
    } else {
        qint32 eH = 0;
        qint32 eM = 0;
        modGeneral::SplitHoursAndMinutes(*daily, eH, eM);
        // Taken from the hours and minutes as displayed, so the three lines agree: 7 h 15 against
        // 7 h 30 is 435 - 450 = -15. An exact match shows "+0".
        const QString difference = QString::number((aH * 60 + aM) - (eH * 60 + eM));
        lines << QStringLiteral("Expected Attendance : ") + amount(eH, eM)
              << QStringLiteral("Actual Attendance : ") + amount(aH, aM)
              << QStringLiteral("Attendance Difference (Mins) : ")
                     + (difference.startsWith(QLatin1Char('-')) ? difference
                                                                : QLatin1Char('+') + difference);
    }
    return lines.join(QStringLiteral("\r\n\r\n"));
}

} // namespace qelm::DayBreakdown
