#pragma once

// The door simulation's own account of the door's lines (tst_doorsim): every
// card line the door's sync files hold, whose swipe each stands for, what
// the office removed, and what was said, with the rules a site relies on
// worked from them alone, never from the code under test.

#include "doorswipes.h"
#include "staffdb/rosterslot.h"
#include "swipecore/syncfilereader.h"

#include "platform/core/connection.h"

#include <QDir>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <functional>

namespace qelm::doorsim {

// One line of a door's sync file: a card read, with when it was first seen.
// A line names one swipe, its member's second and code and its ordinal, in
// whatever files it stands: two runs that read a card in one second each
// write its first, which the database holds once.
struct DoorLine
{
    QString file; // the file's name in the door's folder
    qint64 number = 0;
    QString text;
    QString identifier; // a UserID, or the card when the door knew no holder
    qint32 day = 0;
    QString time;
    int code = 0;
    int ordinal = 1; // its place among the run's swipes of its card, second and code
    int seenAt = 0;  // the step after which it was first seen
};

using journeys::storedSwipes;
using journeys::StoredSwipe;
using journeys::swipeKey;

// What was said, by whom, after which step: the door's standard error and
// logs, the imports' words.
struct Said
{
    int step = 0;
    QString text;
};

class DoorModel
{
public:
    // A member of the site: its UserID and card.
    void addMember(const QString &userId, const QString &card)
    {
        m_members.insert(userId.toUpper(), userId.toUpper());
        m_members.insert(card.toLower(), userId.toUpper());
        m_cards.insert(userId.toUpper(), card);
    }
    // The member whose rows the database refuses for good.
    void setRefused(const QString &userId) { m_refused = userId.toUpper(); }
    // The member registered with a card read while nobody held it.
    void registered(const QString &userId, int step)
    {
        m_later = userId.toUpper();
        m_registeredAt = step;
    }
    bool isRegistered() const { return m_registeredAt >= 0; }
    // A person's import of the file, by a login with every right, that ran
    // to its end at the step.
    void imported(const QString &file, int step) { m_imports[file] << step; }
    void removed(const QString &key) { ++m_removed[key]; }
    bool removedAny(const QString &key) const { return m_removed.value(key) > 0; }
    void say(int step, const QString &text)
    {
        if (!text.trimmed().isEmpty())
            m_said << Said{step, text};
    }
    const QList<Said> &said() const { return m_said; }
    const QList<DoorLine> &lines() const { return m_lines; }

    // The member a line names; empty for a card nobody holds.
    QString memberOf(const DoorLine &line) const
    {
        const QString byId = m_members.value(line.identifier.toUpper());
        return byId.isEmpty() ? m_members.value(line.identifier.toLower()) : byId;
    }
    QString keyOf(const DoorLine &line) const
    {
        const QString member = memberOf(line);
        return member.isEmpty() ? QString() : swipeKey(member, line.day, line.time, line.code);
    }

    // Reads the door's files again; a line seen before that reads otherwise
    // now is a fault (its words), as a file's lines are only ever added.
    QString scan(const QString &folder, int step)
    {
        const QDir dir(folder);
        for (const QString &name : dir.entryList(
                 {QStringLiteral("*") + SyncFileReader::extension()}, QDir::Files, QDir::Name)) {
            QList<DoorLine> &known = m_byFile[name];
            qsizetype index = 0;
            try {
                SyncFileReader reader(dir.filePath(name));
                SyncFileReader::NumberedLine line;
                while (reader.next(line)) {
                    // A line still being written, or cut short by a kill.
                    if (line.unterminated)
                        break;
                    const std::optional<SyncSwipe> swipe =
                        SyncFileReader::checkRecord(line, nullptr);
                    if (!swipe)
                        return QStringLiteral("%1 line %2 is no swipe: %3")
                            .arg(name)
                            .arg(line.number)
                            .arg(line.text);
                    if (index < known.size()) {
                        const DoorLine &seen = known.at(index++);
                        if (seen.number != line.number || seen.text != line.text)
                            return QStringLiteral("%1 line %2 read \"%3\", and now line %4 "
                                                  "reads \"%5\"")
                                .arg(name)
                                .arg(seen.number)
                                .arg(seen.text)
                                .arg(line.number)
                                .arg(line.text);
                        continue;
                    }
                    DoorLine added{name,
                                   line.number,
                                   line.text,
                                   swipe->identifier,
                                   swipe->dayNumber,
                                   swipe->time,
                                   swipe->code,
                                   swipe->ordinal,
                                   step};
                    known << added;
                    m_lines << added;
                    ++index;
                }
            } catch (const std::exception &e) {
                return QStringLiteral("%1 cannot be read: %2")
                    .arg(name, QString::fromLocal8Bit(e.what()));
            }
            if (index < known.size())
                return QStringLiteral("%1 lost its lines after line %2")
                    .arg(name)
                    .arg(known.at(index).number);
        }
        return {};
    }

    // After every step: no swipe stored twice, none the office removed back,
    // none stored that no card line holds. Each fault is said once: what it
    // left is taken as it stands from then on, so later steps are judged on
    // their own.
    QStringList checkAlways(const QList<StoredSwipe> &stored)
    {
        const QHash<QString, Swipes> byKey = swipesByKey();
        QMap<QString, int> held;
        for (const StoredSwipe &s : stored)
            ++held[s.key];
        QStringList faults;
        for (auto it = held.cbegin(); it != held.cend(); ++it) {
            const Swipes swipes = byKey.value(it.key());
            const int removed = m_removed.value(it.key());
            const int allowed = int(swipes.size()) - removed + m_excess.value(it.key());
            if (it.value() <= allowed)
                continue;
            m_excess[it.key()] += it.value() - allowed;
            if (swipes.isEmpty()) {
                faults << QStringLiteral("%1 is stored %2 time(s), and no card line holds it")
                              .arg(it.key())
                              .arg(it.value());
            } else {
                faults << QStringLiteral("%1 is stored %2 time(s), of %3 swipe(s) read (%4) %5")
                              .arg(it.key())
                              .arg(it.value())
                              .arg(swipes.size())
                              .arg(where(swipes))
                              .arg(removed > 0 ? QStringLiteral("of which the office removed "
                                                                "%1: a removed swipe is back")
                                                     .arg(removed)
                                               : QStringLiteral("none removed: stored twice"));
            }
        }
        return faults;
    }

    // At a quiet point (the door started again, given time to take up what
    // waits, and stopped): every card line is stored once unless the office
    // removed it, its card is still unknown, the database refuses its member
    // for good, or it is of a card registered later that no person's import
    // of its file took up since; and every line refused for good, which
    // waits for good, is named in what was said after it was read. Each
    // fault is said once.
    QStringList checkQuiet(const QList<StoredSwipe> &stored, bool excuse = true)
    {
        QMap<QString, int> held;
        for (const StoredSwipe &s : stored)
            ++held[s.key];
        const QHash<QString, Swipes> byKey = swipesByKey();
        QStringList faults;
        QStringList keys = byKey.keys();
        keys.sort();
        for (const QString &key : std::as_const(keys)) {
            const Swipes &swipes = byKey[key];
            const int required =
                counted(swipes, [&](const DoorLine &line) { return isRequired(line); });
            const int removed = m_removed.value(key);
            const int have = held.value(key);
            const int wanted = required - removed - m_lost.value(key);
            if (have < wanted) {
                if (excuse)
                    m_lost[key] += wanted - have;
                faults << QStringLiteral("%1 is stored %2 time(s), but its card line(s) %3 "
                                         "want %4 (%5 removed by the office): a card line is "
                                         "lost")
                              .arg(key)
                              .arg(have)
                              .arg(where(swipes))
                              .arg(required - removed)
                              .arg(removed);
                continue;
            }
            // The swipes of the member refused for good wait for good: each
            // is named, by the door or an import, after it was read.
            if (!key.startsWith(m_refused + QLatin1Char('|')))
                continue;
            const int named = counted(swipes, [&](const DoorLine &line) { return isNamed(line); });
            const int unsaid = int(swipes.size()) - have - removed - named - m_unsaid.value(key)
                               - m_lost.value(key);
            if (unsaid > 0) {
                if (excuse)
                    m_unsaid[key] += unsaid;
                faults << QStringLiteral("%1 waits in %2, not stored, and nothing said names it")
                              .arg(key, where(swipes));
            }
        }
        return faults;
    }

    // The swipes read of a member's second and code: their lines by ordinal.
    using Swipes = QMap<int, QList<const DoorLine *>>;
    // Every member's swipes read, by swipeKey.
    QHash<QString, Swipes> swipesByKey() const
    {
        QHash<QString, Swipes> byKey;
        for (const DoorLine &line : m_lines) {
            const QString key = keyOf(line);
            if (!key.isEmpty())
                byKey[key][line.ordinal] << &line;
        }
        return byKey;
    }

private:
    // The swipes one of whose lines is so.
    static int counted(const Swipes &swipes, const std::function<bool(const DoorLine &)> &is)
    {
        int count = 0;
        for (const QList<const DoorLine *> &lines : swipes)
            count += std::any_of(lines.cbegin(), lines.cend(),
                                 [&](const DoorLine *line) { return is(*line); })
                         ? 1
                         : 0;
        return count;
    }

    static QString where(const Swipes &swipes)
    {
        QStringList places;
        for (const QList<const DoorLine *> &lines : swipes)
            for (const DoorLine *line : lines)
                places << QStringLiteral("%1:%2 \"%3\" (seen after step %4)")
                              .arg(line->file)
                              .arg(line->number)
                              .arg(line->text)
                              .arg(line->seenAt);
        return places.join(QStringLiteral(", "));
    }

    bool isRequired(const DoorLine &line) const
    {
        const QString member = memberOf(line);
        if (member.isEmpty() || member == m_refused)
            return false;
        if (member != m_later || line.seenAt > m_registeredAt)
            return true;
        // Read while nobody held the card: a person's import of its file
        // after the registration stores it.
        for (const int step : m_imports.value(line.file))
            if (step > m_registeredAt)
                return true;
        return false;
    }

    // Said after the line was written: its file by name, or its card (or
    // member) with its time on one line of what was said.
    bool isNamed(const DoorLine &line) const
    {
        const QString member = memberOf(line);
        QStringList names{line.identifier};
        if (!member.isEmpty())
            names << m_cards.value(member);
        for (const Said &said : m_said) {
            if (said.step < line.seenAt)
                continue;
            if (said.text.contains(line.file))
                return true;
            for (const QString &text : said.text.split(QLatin1Char('\n'))) {
                if (!text.contains(line.time))
                    continue;
                for (const QString &name : std::as_const(names))
                    if (!name.isEmpty() && text.contains(name, Qt::CaseInsensitive))
                        return true;
            }
        }
        return false;
    }

    QHash<QString, QString> m_members; // UserID or card (folded) -> UserID
    QHash<QString, QString> m_cards;   // UserID -> card
    QString m_refused;
    QString m_later;
    int m_registeredAt = -1;
    QHash<QString, QList<int>> m_imports;
    QHash<QString, int> m_removed;
    // What faults said already left: swipes stored beyond the rule, lines
    // lost, lines waiting unsaid.
    QHash<QString, int> m_excess;
    QHash<QString, int> m_lost;
    QHash<QString, int> m_unsaid;
    QHash<QString, QList<DoorLine>> m_byFile;
    QList<DoorLine> m_lines;
    QList<Said> m_said;
};

} // namespace qelm::doorsim
