#pragma once

#include <QDate>
#include <QString>
#include <QVariant>

#include <optional>

// The texts and sizes of the day view: the swipe columns, the time worked,
// the title and the member's card.
namespace qelm::DayBreakdown {

// The width of each of the n swipe columns and the total column of a list
// that many twips wide.
int columnWidth(double listWidthTwips, int swipes);
// "7 Hours 35 Mins" for 455 minutes; "Swipe Error" when the day's last swipe
// is not later than its first (a single swipe included).
QString timeWorkedText(qint32 minutes);
// "Breakdown of Monday 06 March 2023 for Anne Bell".
QString title(const QDate &date, const QString &name);

struct Contract
{
    QVariant weeklyHours;
    QVariant weeklyShifts;
};
// The card's text: date, name, card number, then the expected and actual
// attendance and their difference in minutes; the expected and the
// difference "Unknown" without a contract covering the day, or with one that
// gives no daily hours (ContractPeriod::dailyHours), the actual the time the
// swipes show worked all the same. actualHours is the unrounded time worked.
QString statsText(const QString &dateText, const QString &name, const QString &card,
                  const std::optional<Contract> &contract, double actualHours);

} // namespace qelm::DayBreakdown
