#include "startuprebuilds.h"

#include "holidaystats.h"
#include "rebuildlog.h"
#include "rostersummary.h"
#include "shareddatabase.h"

#include "tracker/core/clsdata.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/core/programlog.h"
#include "platform/core/transaction.h"

#include <exception>

namespace qelm {

namespace {

const QString &holidayYearItem()
{
    static const QString item = QStringLiteral("HolidayYear");
    return item;
}

// Raised when the holiday figures are counted another way: 5 counts the
// year that holds today and of each holiday only its working days in it; 6
// passes over a contract without shifts or hours, or a member who cannot be
// counted, where 5 stopped at the first and left the rest of the table empty;
// 7 takes each week's shifts by all of a member's absences together, rounds
// the hours used once, passes over a holiday without a start or end day
// that can be read, where 6 stopped, and counts a single day without
// readable times as a whole day; 8 gives a day two absences cover to the
// one that begins first by its day and time, then ends last, then has the
// lower AbsenceID, where 7 compared days alone and then took the row read
// first.
constexpr int HolidayRules = 8;

// Raised when a day's hours are counted another way: a summary an older
// program counted is counted again whole once.
constexpr int SummaryRules = 2;

QString summaryComplete()
{
    return QStringLiteral("True rules %1").arg(SummaryRules);
}

const QString &summaryCompleteItem()
{
    static const QString item = QStringLiteral("SummaryComplete");
    return item;
}

QString reason(const std::exception &e)
{
    return QString::fromLocal8Bit(e.what());
}

} // namespace

StartupRebuilds::Done StartupRebuilds::holidayStats(db::Connection &c, const QDate &today)
{
    try {
        db::Transaction transaction(c);
        RebuildLog log(c);
        const bool ready = log.prepare();
        const bool holidayInputs = log.has(RebuildLog::HolidayInput);
        QString year;
        try {
            const HolidayAllowance::Year span =
                HolidayStats::holidayYear(HolidayStats::holidayStart(c), today);
            // The rules' version too: a database whose figures an older
            // program counted has them counted again once.
            year =
                QStringLiteral("%1/%2 rules %3").arg(span.first).arg(span.next).arg(HolidayRules);
        } catch (const std::exception &) {
            // Not counted as done: the next start tries again.
        }
        if (ready && !holidayInputs && !year.isEmpty() && log.value(holidayYearItem()) == year) {
            transaction.commit();
            return Done::Nothing;
        }
        try {
            HolidayStats::rebuild(c, today);
        } catch (const std::exception &e) {
            // The rows made before the error are the table's content.
            writeProgramLog(QStringLiteral("RebuildHolidayStats: ") + reason(e));
        }
        log.setValue(holidayYearItem(), year);
        log.clear({RebuildLog::HolidayInput});
        transaction.commit();
        return Done::Whole;
    } catch (const std::exception &e) {
        writeProgramLog(QStringLiteral("RebuildHolidayStats: ") + reason(e));
        return Done::Nothing;
    }
}

StartupRebuilds::Done StartupRebuilds::rosterSummary(db::Connection &c)
{
    {
        db::Transaction transaction(c);
        RebuildLog log(c);
        const bool ready = log.prepare();
        // The log's days are read only when the last summary was counted
        // whole by these rules: a first start rebuilds whole without them.
        const bool complete = ready && log.value(summaryCompleteItem()) == summaryComplete();
        const RebuildLog::Changes changes = complete ? log.changes() : RebuildLog::Changes{};
        if (complete && !changes.dayless) {
            if (changes.days.isEmpty() && changes.shiftMembers.isEmpty()) {
                transaction.commit();
                return Done::Nothing;
            }
            try {
                RosterSummary(c).rebuildChanged(changes.days, changes.shiftMembers);
                log.clear({RebuildLog::RosterDay, RebuildLog::SummaryShifts});
                transaction.commit();
                return Done::Changed;
            } catch (const std::exception &e) {
                // The whole rebuild below keeps exactly what the rules keep.
                writeProgramLog(QStringLiteral("RebuildRosterSummary, changed weeks: ")
                                + reason(e));
            }
        }
    }

    db::Transaction transaction(c);
    RebuildLog log(c);
    log.prepare();
    try {
        RosterSummary(c).rebuildWhole();
    } catch (const std::exception &) {
        try {
            log.setValue(summaryCompleteItem(), QStringLiteral("False"));
            log.clear({RebuildLog::RosterDay, RebuildLog::SummaryShifts});
            transaction.commit();
        } catch (const std::exception &e) {
            writeProgramLog(QStringLiteral("RebuildRosterSummary: ") + reason(e));
        }
        throw;
    }
    log.setValue(summaryCompleteItem(), summaryComplete());
    log.clear({RebuildLog::RosterDay, RebuildLog::SummaryShifts});
    transaction.commit();
    return Done::Whole;
}

namespace modGeneral {

void RebuildHolidayStats()
{
    RtvConnection *shared = clsData::shared().RtvDataConnection();
    if (!shared->isOpen())
        return;
    StartupRebuilds::holidayStats(*shared->connection(), Clock::today());
}

void RebuildRosterSummary()
{
    StartupRebuilds::rosterSummary(sharedDatabase());
}

} // namespace modGeneral

} // namespace qelm
