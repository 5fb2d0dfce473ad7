#pragma once

// The office at the tracker, as the door simulation (tst_doorsim) drives it
// in its own process through the very classes the tracker's windows call,
// on the site's database: the manual In/Out (the window's swipe file,
// imported by SwipeImporter as the tracker's control imports it, through
// BackgroundImport), the raw roster editor (RawRosterModel: a swipe's cells
// cleared, or its time changed), the day view's analysis of a pause
// (DayRowStore: the pause's two swipes given a status code) and the staff
// transfer that marks a member deleted (frmStaffTransfer); and another
// program's swipe of a member's card through the swipe recorder
// (clsRtvCore::NewSwipeRecorded, as a program that calls the recorder
// component does). What each did
// goes into the account as the site did it: a swipe cleared or changed is
// the office's removal, a changed one and a manual In/Out are swipes the
// office stored, for which no card line stands.

#include "doorsimmodel.h"

#include "swipecore/clsrtvcore.h"
#include "swipecore/syncfilewriter.h"
#include "tracker/admin/frmstafftransfer.h"
#include "tracker/analysis/rawrostermodel.h"
#include "tracker/core/clsdata.h"
#include "tracker/core/dayrowstore.h"
#include "tracker/core/inoutswipe.h"
#include "tracker/core/swipestatustype.h"
#include "tracker/shell/swipeimporter.h"

#include "datefunctions.h"
#include "platform/core/clock.h"
#include "platform/core/connection.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <memory>
#include <tuple>

namespace qelm::doorsim {

// The office's roads, a step's flavour.
enum OfficeRoad {
    ManualInOut = 0,
    RawCleared,
    RawChanged,
    DayViewPause,
    MemberDeleted,
    RecorderSwipe,
};

inline QString officeRoadText(int road)
{
    switch (road) {
    case ManualInOut:
        return QStringLiteral("the tracker's In/Out Marker: a member's In or Out of this moment "
                              "(its swipe file imported while the window goes on)");
    case RawCleared:
        return QStringLiteral("the raw roster editor: a stored swipe's date, time and code "
                              "cleared");
    case RawChanged:
        return QStringLiteral("the raw roster editor: a stored swipe's time changed");
    case DayViewPause:
        return QStringLiteral("the day view's analysis: a pause between two stored swipes of a "
                              "member's day given a status code");
    case MemberDeleted:
        return QStringLiteral("the staff transfer: a member marked deleted");
    default:
        return QStringLiteral("another program's swipe of a member's card now through the swipe "
                              "recorder (clsRtvCore.NewSwipeRecorded)");
    }
}

// What the office's road did: added to the step's line; a fault when the
// road broke a rule at once.
struct OfficeDone
{
    QString text;
    QString fault;
    QStringList removed = {}; // the swipes it changed or cleared
};

// The office, given what the database and the account hold now.
class OfficeAtTracker
{
public:
    OfficeAtTracker(db::Connection &office, const QString &connection, DoorModel &model,
                    const QStringList &boxes, int step)
        : m_office(office), m_connection(connection), m_model(model), m_boxes(boxes), m_step(step)
    {
    }

    // members: the site's known members; the last is the one the staff
    // transfer marks deleted, whom the In/Out window then no longer lists.
    OfficeDone run(int road, quint32 pick, const QList<StoredSwipe> &stored,
                   const QStringList &members)
    {
        switch (road) {
        case ManualInOut:
            return manual(members.at(int(pick % (members.size() - 1))), pick / 7 % 2 ? 2 : 1);
        case RawCleared:
        case RawChanged:
            return raw(road == RawCleared, pick, settled(stored));
        case DayViewPause:
            return pause(pick, settled(stored));
        case MemberDeleted:
            return deleted(members.last());
        default:
            return recorder(m_model.cardOf(members.at(int(pick % members.size()))),
                            pick / 7 % 2 ? 2 : 1);
        }
    }

private:
    // The stored swipes the office may change: none of whose second another
    // line may still come (read two seconds ago or more, read once), and
    // those it stored itself.
    QList<StoredSwipe> editable(const QList<StoredSwipe> &stored) const
    {
        const QHash<QString, DoorModel::Swipes> swipes = m_model.swipesByKey();
        const QDateTime now = QDateTime::currentDateTime();
        QList<StoredSwipe> can;
        for (const StoredSwipe &s : stored) {
            const DoorModel::Swipes read = swipes.value(s.key);
            if (read.size() > 1 || (read.size() == 1 && read.first().size() > 1))
                continue;
            if (read.size() == 1) {
                const DoorLine *line = read.first().first();
                const QDateTime at(DateFunctions::dateOfDay(line->day),
                                   QTime::fromString(line->time, QStringLiteral("HH:mm:ss")));
                if (at.secsTo(now) < 2)
                    continue;
            }
            can << s;
        }
        std::sort(can.begin(), can.end(), [](const StoredSwipe &a, const StoredSwipe &b) {
            return std::tie(a.key, a.slot) < std::tie(b.key, b.slot);
        });
        return can;
    }

    // The swipes the office may change, once those read a moment ago are
    // past their second.
    QList<StoredSwipe> settled(const QList<StoredSwipe> &stored) const
    {
        QList<StoredSwipe> can = editable(stored);
        if (can.size() < stored.size()) {
            QTest::qWait(2100);
            can = editable(stored);
        }
        return can;
    }

    // A box said since the road began that names its words.
    bool saidSince(qsizetype from, const QString &words) const
    {
        for (qsizetype i = from; i < m_boxes.size(); ++i)
            if (m_boxes.at(i).contains(words))
                return true;
        return false;
    }

    // The In/Out window's swipe of the member now, written as the window
    // writes it and imported as the tracker's control imports it.
    OfficeDone manual(const QString &userId, int code)
    {
        const SyncSwipe swipe = InOutSwipe::make(m_office, userId, code, Clock::now());
        const QString file = InOutSwipe::write(swipe);
        const QString what =
            QStringLiteral("The %1 of %2 at %3")
                .arg(code == 2 ? QStringLiteral("Out") : QStringLiteral("In"), userId, swipe.time);
        const qsizetype boxes = m_boxes.size();
        // Shared with the import, which may outlive a wait given up.
        const auto done = std::make_shared<bool>(false);
        SwipeImporter importer;
        importer.importWhileWaiting(file, what, nullptr, [done, file] {
            QFile::remove(file);
            *done = true;
        });
        QElapsedTimer waited;
        waited.start();
        while (!*done && waited.elapsed() < 60000)
            QTest::qWait(50);
        const QString key = swipeKey(userId, swipe.dayNumber, swipe.time, code);
        if (!*done)
            return {QStringLiteral(" [%1: not settled within a minute]").arg(key),
                    QStringLiteral("the manual %1 of %2 was not settled within a minute")
                        .arg(code == 2 ? QStringLiteral("Out") : QStringLiteral("In"), key)};
        if (saidSince(boxes, QStringLiteral("was not recorded")))
            return {QStringLiteral(" [%1: not recorded]").arg(key), {}};
        m_model.officeStored(key);
        return {QStringLiteral(" [%1]").arg(key), {}};
    }

    // The raw roster editor on the member's rows of the swipe's day (and the
    // day before: a night's row): the swipe's cells, as a person types them.
    OfficeDone raw(bool clear, quint32 pick, const QList<StoredSwipe> &can)
    {
        if (can.isEmpty())
            return {QStringLiteral(" [no swipe to change]"), {}};
        const StoredSwipe s = can.at(int(pick % can.size()));
        RawRosterModel model(m_office);
        model.load(s.day - 1, s.day, s.userId);
        const auto columnOf = [&](const char *name, int slot) {
            const QString wanted = RosterSlot::column(name, slot);
            for (int c = 0; c < model.columnCount(); ++c)
                if (model.columnName(c).compare(wanted, Qt::CaseInsensitive) == 0)
                    return c;
            return -1;
        };
        const int date = columnOf("SwipeDate", s.slot);
        const int time = columnOf("SwipeTime", s.slot);
        const int code = columnOf("SwipeCode", s.slot);
        int row = -1;
        for (int r = 0; r < model.rowCount() && row < 0; ++r)
            if (model.data(model.index(r, date)).toInt() == s.day
                && model.data(model.index(r, time)).toString() == s.time
                && model.data(model.index(r, code)).toInt() == s.code)
                row = r;
        if (row < 0)
            return {QStringLiteral(" [%1 not in the editor's rows]").arg(s.key),
                    QStringLiteral("%1 was read as stored, and the raw roster editor does not "
                                   "show it")
                        .arg(s.key)};
        // A row's first slot names its day: clearing it while later slots
        // hold swipes would leave them in a row of no day; its time is
        // changed instead.
        bool later = false;
        for (int n = s.slot + 1; n <= RosterSlot::Count && !later; ++n)
            if (const int c = columnOf("SwipeDate", n); c >= 0)
                later = !model.data(model.index(row, c)).toString().isEmpty();
        if (clear && !(s.slot == 1 && later)) {
            if (!model.setData(model.index(row, date), QString()))
                return {QStringLiteral(" [%1: its date refused]").arg(s.key), {}};
            m_model.removed(s.key, m_step);
            model.setData(model.index(row, time), QString());
            model.setData(model.index(row, code), QString());
            return {QStringLiteral(" [%1 cleared, slot %2]").arg(s.key).arg(s.slot), {}, {s.key}};
        }
        // Half a day away: no card line of the run is of that time.
        const QTime was = QTime::fromString(s.time, QStringLiteral("HH:mm:ss"));
        const QTime moved((was.hour() + 12) % 24, int(pick / 11 % 60), int(pick / 661 % 60));
        const QString text = moved.toString(QStringLiteral("HH:mm:ss"));
        if (!model.setData(model.index(row, time), text))
            return {QStringLiteral(" [%1: its time refused]").arg(s.key), {}};
        m_model.removed(s.key, m_step);
        const QString key = swipeKey(s.userId, s.day, text, s.code);
        m_model.officeStored(key);
        return {QStringLiteral(" [%1 changed to %2, slot %3]").arg(s.key, key).arg(s.slot),
                {},
                {s.key}};
    }

    // The day view on a member's day of two stored swipes or more: the
    // pause between two of them given a status code, as its analysis saves
    // a classified pause; the day's state ticked too.
    OfficeDone pause(quint32 pick, const QList<StoredSwipe> &can)
    {
        QSet<QString> editableKeys;
        QMap<std::pair<QString, qint32>, int> days;
        for (const StoredSwipe &s : can) {
            editableKeys.insert(s.key);
            ++days[{s.userId, s.day}];
        }
        QList<std::pair<QString, qint32>> chosen;
        for (auto it = days.cbegin(); it != days.cend(); ++it)
            if (it.value() >= 2)
                chosen << it.key();
        const QList<SwipeStatusType> types = SwipeStatusType::visible(m_office);
        if (chosen.isEmpty() || types.isEmpty())
            return {QStringLiteral(" [no day of two swipes%1]")
                        .arg(types.isEmpty() ? QStringLiteral(", no status type") : QString()),
                    {}};
        // The day view on the first of the members' days (from the pick on)
        // whose row holds two such swipes one after the other.
        DayRowStore store(m_office);
        std::optional<RosterRow> record;
        qint32 day = 0;
        const auto keyOf = [&](const RosterRow::Slot &slot) {
            return swipeKey(record->userId, slot.date.toInt(), slot.time.toString(),
                            slot.code.toInt());
        };
        QList<int> firsts;
        for (qsizetype k = 0; k < chosen.size() && firsts.isEmpty(); ++k) {
            const auto &[userId, chosenDay] = chosen.at((qsizetype(pick) + k) % chosen.size());
            day = chosenDay;
            record = store.find(userId, day);
            for (int i = 0; record && i + 1 < record->swipes.size(); ++i)
                if (editableKeys.contains(keyOf(record->swipes.at(i)))
                    && editableKeys.contains(keyOf(record->swipes.at(i + 1))))
                    firsts << i;
        }
        if (firsts.isEmpty())
            return {QStringLiteral(" [no pause of two stored swipes to analyse]"), {}};
        DayRowStore::Counted counted = store.counted(*record, day);
        const int i = firsts.at(int(pick / 3 % firsts.size()));
        const RosterRow::Slot first = record->swipes.at(i);
        const RosterRow::Slot second = record->swipes.at(i + 1);
        const qint32 code = types.at(int(pick / 5 % types.size())).code;
        try {
            store.savePause(*record, counted.next, first, second, code);
        } catch (const std::exception &e) {
            return {QStringLiteral(" [refused: %1]")
                        .arg(QString::fromLocal8Bit(e.what()).section(QLatin1Char('\n'), 0, 0)),
                    {}};
        }
        QStringList words;
        QStringList removed;
        for (const RosterRow::Slot &slot : {first, second}) {
            m_model.removed(keyOf(slot), m_step);
            removed << keyOf(slot);
            const QString key =
                swipeKey(record->userId, slot.date.toInt(), slot.time.toString(), code);
            m_model.officeStored(key);
            words << QStringLiteral("%1 now %2").arg(keyOf(slot), key);
        }
        try {
            store.saveState(*record, 0x00ff00);
        } catch (const std::exception &e) {
            words << QStringLiteral("its state refused: %1")
                         .arg(QString::fromLocal8Bit(e.what()).section(QLatin1Char('\n'), 0, 0));
        }
        return {QStringLiteral(" [%1]").arg(words.join(QStringLiteral("; "))), {}, removed};
    }

    // The staff transfer to DELETED, on the tracker's shared connection. A
    // member marked deleted keeps the card: the door and every import book
    // its lines to the member as before.
    OfficeDone deleted(const QString &userId)
    {
        clsData::shared().setRtvDataConnectionString(m_connection);
        struct Closing
        {
            ~Closing() { clsData::shared().RtvDataConnection()->close(); }
        } closing;
        try {
            frmStaffTransfer::transfer({userId}, QString());
        } catch (const std::exception &e) {
            return {
                QStringLiteral(" [%1: refused: %2]")
                    .arg(userId, QString::fromLocal8Bit(e.what()).section(QLatin1Char('\n'), 0, 0)),
                {}};
        }
        return {QStringLiteral(" [%1]").arg(userId), {}};
    }

    // The recorder on the process's shared connection (modRtvCore), lent the
    // office's connection for the call: the caller runs no door window in
    // this process meanwhile, which shares it. The swipe's day and time are
    // given, as a program that calls it may.
    OfficeDone recorder(const QString &card, int code)
    {
        const QDateTime now = Clock::now();
        const qint32 day = qint32(DateFunctions::dayZero().daysTo(now.date()));
        const QString time = now.time().toString(QStringLiteral("HH:mm:ss"));
        const QString holder = m_model.holderOf(card);
        clsRtvCore core;
        core.setCurConnection(&m_office);
        QString text = card;
        const bool stored = core.NewSwipeRecorded(text, code, day, time, false);
        core.setCurConnection(nullptr);
        const QString key = swipeKey(holder, day, time, code);
        if (!stored)
            return {QStringLiteral(" [%1: not stored]").arg(key), {}};
        m_model.officeStored(key);
        return {QStringLiteral(" [%1]").arg(key), {}};
    }

    db::Connection &m_office;
    QString m_connection;
    DoorModel &m_model;
    const QStringList &m_boxes;
    int m_step;
};

} // namespace qelm::doorsim
