#pragma once

// The door simulation's own account (tst_doorsim): every card it typed into
// a reader, and when, whether the door was reading then; the lines the
// door's sync files hold, read with the simulation's own reader
// (doorsimsyncfile.h), each paired with the card it stands for; what the
// office removed, and what was said. The rules a site relies on are worked
// from them alone, never from the code under test.

#include "doorsimsyncfile.h"
#include "doorswipes.h"
#include "staffdb/rosterslot.h"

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
#include <vector>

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
    int typed = -1;  // the card typed that it stands for; -1: none
};

// A card the simulation typed into a reader.
struct TypedCard
{
    int code = 1;    // the reader's: 1 the external, 2 the internal
    QString text;    // as typed
    qint64 at = 0;   // when, ms since the epoch
    int step = 0;
    bool must = false; // typed while the door read and had not been asked to stop
    QString holder;  // the member whose card it was then, empty for none
    int line = -1;   // its line in the account's lines, -1: none (yet)
};

// A reader's text as a sync file and a log show it (docs/hostile-input.md):
// control characters as \xhh, the marks that turn text round as \uhhhh.
inline QString spelledOut(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u < 0x20 || (u >= 0x7f && u < 0xa0))
            out += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
        else if ((u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069) || u == 0x200e
                 || u == 0x200f || u == 0x061c)
            out += QStringLiteral("\\u%1").arg(u, 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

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
        m_byCard.insert(card.toLower(), userId.toUpper());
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
    // The office removed a stored swipe of the key at the step.
    void removed(const QString &key, int step)
    {
        ++m_removed[key];
        m_removedAt[key] << step;
    }
    // A quiet point ended at the step: the door took up every earlier file.
    void quietPoint(int step) { m_quiet << step; }
    // Whether the door's login may read and write the marks from now on.
    // A door whose login may not takes up none of its earlier files at its
    // start (docs/site.md), so it brings back nothing the marks knew; but
    // what it stores meanwhile the marks do not know until its next start
    // that may use them (or its next swipe stored once it may), so a swipe
    // it stored then that the office removed may be stored once more by
    // any road once the login may use the marks again, until then.
    void doorSighted(bool sighted) { m_doorSighted = sighted; }
    // Whether the database has no tblDoorSettled yet (made by the version
    // before, which no door of that version opened): until the owner's
    // upgrade a person's import of a door's file stores every swipe of it
    // that is not there, one the office removed too, and the door's start
    // takes up again the lines after one it set aside (docs/site.md).
    void marksAbsent(bool absent) { m_marksAbsent = absent; }
    // A start of the door that may use the marks took up every earlier
    // file: the marks now hold what it stored without them (site.md).
    void marksCaughtUp()
    {
        if (m_doorSighted)
            m_blindStored.clear();
    }
    // The swipes seen stored now.
    void seenStored(const QSet<QString> &keys)
    {
        // Those first seen while the door could not use the marks: the
        // swipes it stored then (every import of its files is refused
        // meanwhile).
        if (!m_doorSighted)
            m_blindStored.unite(keys - m_seenStored);
        m_seenStored.unite(keys);
    }
    // A backup of the database taken at the step: what the account held
    // then that a restore brings back.
    void backedUp(int step) { m_backups.insert(step, Saved{m_blindStored, m_markLost}); }
    // The backup taken at the step copied back: the database's swipes are
    // what they were then. What was stored after it is gone and the office's
    // removals after it are undone (those swipes are in the database again,
    // not brought back by a road); quiet points and imports after it settled
    // nothing that stands. Every line not in the restored database is then
    // a card line still to be stored (checkQuiet).
    void restored(int backupStep)
    {
        for (auto it = m_removedAt.begin(); it != m_removedAt.end(); ++it)
            m_removed[it.key()] -= int(it->removeIf([&](int step) { return step > backupStep; }));
        m_quiet.removeIf([&](int step) { return step > backupStep; });
        for (QList<int> &steps : m_imports)
            steps.removeIf([&](int step) { return step > backupStep; });
        const Saved saved = m_backups.value(backupStep);
        m_blindStored = saved.blindStored;
        m_markLost = saved.markLost;
    }
    // The file's mark row removed by hand: the roads take the file up from
    // its first line again, so a swipe of it the office removed before may
    // be stored once more for each such removal (the site's own doing);
    // one removed after may not.
    void markLost(const QString &file)
    {
        for (const DoorLine &line : std::as_const(m_lines))
            if (const QString key = keyOf(line); line.file == file && !key.isEmpty())
                m_markLost[key] = m_removed.value(key);
    }
    // A swipe the office stored itself (a manual In/Out, a swipe it
    // changed in an editor, doorsimoffice.h): no card line stands for it.
    void officeStored(const QString &key) { ++m_officeStored[key]; }
    bool removedAny(const QString &key) const { return m_removed.value(key) > 0; }
    // Seen stored while the door could not use the marks, not yet recorded
    // in them by a start that could.
    bool storedBlind(const QString &key) const { return m_blindStored.contains(key); }
    void say(int step, const QString &text)
    {
        if (!text.trimmed().isEmpty())
            m_said << Said{step, text};
    }
    const QList<Said> &said() const { return m_said; }
    const QList<DoorLine> &lines() const { return m_lines; }
    const QList<TypedCard> &typedCards() const { return m_typed; }

    // The member whose card the text is: by the card alone, never by a
    // UserID it may read as.
    QString holderOf(const QString &text) const { return m_byCard.value(text.toLower()); }
    // The card of a member (by UserID).
    QString cardOf(const QString &userId) const { return m_cards.value(userId.toUpper()); }

    // A card typed now into the reader of the code. A text of a UserID's
    // form, which no card has, the door may refuse to write (docs/site.md):
    // it is no card of anyone's either way.
    void typed(int code, const QString &text, int step, bool must)
    {
        static const QRegularExpression userId(
            QStringLiteral("^\\{[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-"
                           "[0-9A-Fa-f]{12}\\}$"));
        m_typed << TypedCard{code,   text, QDateTime::currentMSecsSinceEpoch(),
                             step,   must && !userId.match(text).hasMatch(),
                             holderOf(text), -1};
    }
    // The door was asked to stop now: a card typed just before may still be
    // on its way through the reader's line when the door closes it.
    void stopAsked()
    {
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (TypedCard &card : m_typed)
            if (card.must && card.line < 0 && card.at > now - 300)
                card.must = false;
    }
    // The door ended without a stop (killed, or at a crash point): the
    // cards of each reader after the last that became a line may have been
    // read and not written, or not read.
    void doorDied()
    {
        for (const int code : {1, 2}) {
            int last = -1;
            for (int i = 0; i < m_typed.size(); ++i)
                if (m_typed.at(i).code == code && m_typed.at(i).line >= 0)
                    last = i;
            for (int i = last + 1; i < m_typed.size(); ++i)
                if (m_typed.at(i).code == code)
                    m_typed[i].must = false;
        }
    }

    // The member a line names: the holder of the card typed that it stands
    // for, by that card alone; empty for a card nobody holds, or a line no
    // card typed stands for.
    QString memberOf(const DoorLine &line) const
    {
        return line.typed < 0 ? QString() : holderOf(m_typed.at(line.typed).text);
    }
    QString keyOf(const DoorLine &line) const
    {
        const QString member = memberOf(line);
        return member.isEmpty() ? QString() : swipeKey(member, line.day, line.time, line.code);
    }

    // Reads the door's files again; a line seen before that reads otherwise
    // now is a fault (its words), as a file's lines are only ever added.
    // Then pairs the lines with the cards typed.
    QString scan(const QString &folder, int step)
    {
        const QDir dir(folder);
        QStringList names = dir.entryList({QStringLiteral("*.sync")}, QDir::Files);
        std::sort(names.begin(), names.end(), doorFileBefore);
        bool added = false;
        QString fault;
        for (const QString &name : std::as_const(names)) {
            QList<int> &known = m_byFile[name];
            const SyncFileRead read = readDoorSyncFile(dir.filePath(name));
            if (!read.fault.isEmpty() && fault.isEmpty() && !m_badFiles.contains(name)) {
                m_badFiles.insert(name);
                fault = QStringLiteral("%1 %2").arg(name, read.fault);
            }
            for (qsizetype index = 0; index < read.lines.size(); ++index) {
                const SyncLine &line = read.lines.at(index);
                if (index < known.size()) {
                    const DoorLine &seen = m_lines.at(known.at(index));
                    if ((seen.number != line.number || seen.text != line.text)
                        && fault.isEmpty())
                        fault = QStringLiteral("%1 line %2 read \"%3\", and now line %4 "
                                               "reads \"%5\"")
                                    .arg(name)
                                    .arg(seen.number)
                                    .arg(seen.text)
                                    .arg(line.number)
                                    .arg(line.text);
                    continue;
                }
                known << int(m_lines.size());
                m_lines << DoorLine{name,      line.number, line.text,    line.identifier,
                                    line.day,  line.time,   line.code,    line.ordinal,
                                    step,      -1};
                m_order << int(m_lines.size() - 1);
                added = true;
            }
            if (read.lines.size() < known.size() && fault.isEmpty())
                fault = QStringLiteral("%1 lost its lines after line %2")
                            .arg(name)
                            .arg(m_lines.at(known.at(read.lines.size())).number);
        }
        if (added) {
            // The order the door wrote them: its files in the order made.
            std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
                const DoorLine &x = m_lines.at(a);
                const DoorLine &y = m_lines.at(b);
                return x.file == y.file ? x.number < y.number : doorFileBefore(x.file, y.file);
            });
            pair();
        }
        return fault;
    }

    // The account against the lines: every card typed while the door read,
    // not asked to stop, is one line (said once it is due: a later card of
    // its reader has its line, or it was typed ten seconds ago, or the door
    // has ended), and every line stands for a card typed.
    QStringList checkAccount(bool doorEnded)
    {
        QStringList faults;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        for (int i = 0; i < m_typed.size(); ++i) {
            const TypedCard &card = m_typed.at(i);
            if (!card.must || card.line >= 0 || m_saidTyped.contains(i))
                continue;
            bool later = false;
            for (int j = i + 1; j < m_typed.size() && !later; ++j)
                later = m_typed.at(j).code == card.code && m_typed.at(j).line >= 0;
            if (!later && !doorEnded && now - card.at < 10000)
                continue;
            m_saidTyped.insert(i);
            faults << QStringLiteral("the card \"%1\" typed into the %2 reader at %3 (step %4), "
                                     "while the door read, became no line%5")
                          .arg(spelledOut(card.text),
                               card.code == 1 ? QStringLiteral("external")
                                              : QStringLiteral("internal"),
                               QDateTime::fromMSecsSinceEpoch(card.at)
                                   .toString(QStringLiteral("HH:mm:ss.zzz")))
                          .arg(card.step)
                          .arg(later ? QStringLiteral(", though a later card of its reader did")
                                     : QString());
        }
        for (int i = 0; i < m_lines.size(); ++i) {
            const DoorLine &line = m_lines.at(i);
            if (line.typed >= 0 || m_saidLines.contains(i))
                continue;
            m_saidLines.insert(i);
            faults << QStringLiteral("%1 line %2 \"%3\" (seen after step %4) stands for no card "
                                     "typed, or for one that has a line already")
                          .arg(line.file)
                          .arg(line.number)
                          .arg(line.text)
                          .arg(line.seenAt);
        }
        return faults;
    }

    // After every step: no swipe stored twice, none the office removed back
    // (but by a line of its swipe that waited then, see returns()), none
    // stored that no card line holds. Each fault is said once: what it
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
            int allowed = int(swipes.size()) - removed + returns(it.key(), swipes)
                          + m_excess.value(it.key()) + m_blindReturns.value(it.key())
                          + m_absentReturns.value(it.key())
                          + std::min(removed, m_markLost.value(it.key()))
                          + m_officeStored.value(it.key());
            if (it.value() > allowed && m_marksAbsent) {
                // Back, as said; it then stands, whatever comes after.
                const int more = std::min(it.value() - allowed,
                                          removed - m_absentReturns.value(it.key()));
                if (more > 0) {
                    m_absentReturns[it.key()] += more;
                    allowed += more;
                }
            }
            const bool degraded = m_doorSighted && m_blindStored.contains(it.key());
            if (it.value() > allowed && degraded) {
                // Once: what that door stores its list then settles.
                const int more = std::min({it.value() - allowed, removed,
                                           1 - m_blindReturns.value(it.key())});
                if (more > 0) {
                    m_blindReturns[it.key()] += more;
                    allowed += more;
                }
            }
            if (it.value() <= allowed)
                continue;
            m_excess[it.key()] += it.value() - allowed;
            if (swipes.isEmpty()) {
                faults << QStringLiteral("%1 is stored %2 time(s), and no card typed stands for it")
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

    // Two cards of one member typed in one second, in two runs, are one
    // swipe to the database while both lines wait. One line stored and
    // removed by the office, the other, stored or settled by no road when
    // the office removed it, is a card typed and not yet stored: its
    // storing later brings back no removal. Each such line once, and at
    // most all of a swipe's lines but one.
    int returns(const QString &key, const Swipes &swipes) const
    {
        const QList<int> removals = m_removedAt.value(key);
        if (removals.isEmpty())
            return 0;
        int count = 0;
        for (const QList<const DoorLine *> &lines : swipes) {
            int pending = 0;
            for (const DoorLine *line : lines)
                pending += std::any_of(removals.cbegin(), removals.cend(),
                                       [&](int step) { return !settledBefore(*line, step); })
                               ? 1
                               : 0;
            count += std::min(pending, int(lines.size()) - 1);
        }
        return count;
    }

    // Whether the account shows the line settled before the step: a quiet
    // point after it was read took up its file (a line of the card
    // registered later, read while nobody held it, only a person's import
    // of its file after the registration settles). Lines the door's own
    // queue settled as it ran are not seen here, so a line counts as
    // waiting until then.
    bool settledBefore(const DoorLine &line, int step) const
    {
        const QString member = memberOf(line);
        if (member.isEmpty() || member == m_refused)
            return false;
        if (member == m_later && line.seenAt <= m_registeredAt) {
            for (const int at : m_imports.value(line.file))
                if (at > m_registeredAt && at > line.seenAt && at < step)
                    return true;
            return false;
        }
        return std::any_of(m_quiet.cbegin(), m_quiet.cend(),
                           [&](int quiet) { return quiet > line.seenAt && quiet < step; });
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

    // Pairs each reader's lines, in the order written, with its cards, in
    // the order typed: a line stands for a card whose text it names (as the
    // door spells it out, or as its holder's UserID) and that was typed by
    // its second; a card the door was reading has its line within a
    // minute. Of the pairings, the one that leaves the fewest cards the
    // door read without a line and the fewest lines without a card.
    void pair()
    {
        for (TypedCard &card : m_typed)
            card.line = -1;
        for (DoorLine &line : m_lines)
            line.typed = -1;
        for (const int code : {1, 2}) {
            QList<int> cards;
            for (int i = 0; i < m_typed.size(); ++i)
                if (m_typed.at(i).code == code)
                    cards << i;
            QList<int> lines;
            for (const int i : std::as_const(m_order))
                if (m_lines.at(i).code == code)
                    lines << i;
            const qsizetype n = cards.size();
            const qsizetype m = lines.size();
            QStringList spelled;
            QStringList holders;
            for (const int i : std::as_const(cards)) {
                spelled << spelledOut(m_typed.at(i).text);
                holders << holderOf(m_typed.at(i).text);
            }
            QList<qint64> read;
            for (const int i : std::as_const(lines)) {
                const DoorLine &line = m_lines.at(i);
                read << QDateTime(QDate(1980, 1, 1).addDays(line.day),
                                  QTime::fromString(line.time, QStringLiteral("HH:mm:ss")))
                            .toMSecsSinceEpoch();
            }
            std::vector<char> fit(size_t(n * m));
            for (qsizetype t = 0; t < n; ++t) {
                const TypedCard &card = m_typed.at(cards.at(t));
                for (qsizetype l = 0; l < m; ++l) {
                    const QString &identifier = m_lines.at(lines.at(l)).identifier;
                    const bool named =
                        identifier == spelled.at(t)
                        || (!card.holder.isEmpty()
                            && identifier.compare(card.holder, Qt::CaseInsensitive) == 0)
                        || (!holders.at(t).isEmpty()
                            && identifier.compare(holders.at(t), Qt::CaseInsensitive) == 0);
                    fit[size_t(t * m + l)] = named && read.at(l) >= card.at / 1000 * 1000 - 1000
                                             && (!card.must || read.at(l) <= card.at + 60000);
                }
            }
            const auto fits = [&](qsizetype t, qsizetype l) { return fit[size_t(t * m + l)] != 0; };
            std::vector<int> cost(size_t((n + 1) * (m + 1)));
            const auto at = [&](qsizetype t, qsizetype l) -> int & {
                return cost[size_t(t * (m + 1) + l)];
            };
            for (qsizetype t = n; t >= 0; --t)
                for (qsizetype l = m; l >= 0; --l) {
                    if (t == n) {
                        at(t, l) = int(m - l);
                        continue;
                    }
                    const int must = m_typed.at(cards.at(t)).must ? 1 : 0;
                    int best = at(t + 1, l) + must;
                    if (l < m) {
                        best = std::min(best, at(t, l + 1) + 1);
                        if (fits(t, l))
                            best = std::min(best, at(t + 1, l + 1));
                    }
                    at(t, l) = best;
                }
            qsizetype t = 0;
            qsizetype l = 0;
            while (t < n && l < m) {
                // A line that may stand for a text nobody holds as a card or
                // for a member's card (a text of the member's UserID form
                // and the member's card read in one second) stands for the
                // card, where the pairing is as good either way.
                if (!m_typed.at(cards.at(t)).must && holders.at(t).isEmpty()
                    && at(t, l) == at(t + 1, l)) {
                    ++t;
                    continue;
                }
                if (fits(t, l) && at(t, l) == at(t + 1, l + 1)) {
                    m_typed[cards.at(t)].line = lines.at(l);
                    m_lines[lines.at(l)].typed = cards.at(t);
                    ++t;
                    ++l;
                } else if (at(t, l) == at(t + 1, l) + (m_typed.at(cards.at(t)).must ? 1 : 0)) {
                    ++t;
                } else {
                    ++l;
                }
            }
        }
    }

    QHash<QString, QString> m_byCard; // card (folded) -> UserID
    QHash<QString, QString> m_cards;  // UserID -> card
    QString m_refused;
    QString m_later;
    int m_registeredAt = -1;
    QHash<QString, QList<int>> m_imports;
    QHash<QString, int> m_removed;
    QHash<QString, QList<int>> m_removedAt; // the steps the office removed a key's swipe
    QList<int> m_quiet;                     // the steps that ended at a quiet point
    // What faults said already left: swipes stored beyond the rule, lines
    // lost, lines waiting unsaid.
    QHash<QString, int> m_excess;
    // Removed swipes stored again by a door whose login may not use the
    // marks or after it (doorSighted); the swipes seen stored while it
    // could, and while it could not.
    QHash<QString, int> m_blindReturns;
    QSet<QString> m_blindStored;
    QSet<QString> m_seenStored;
    bool m_doorSighted = true;
    bool m_marksAbsent = false;
    QHash<QString, int> m_absentReturns;
    QHash<QString, int> m_lost;
    QHash<QString, int> m_unsaid;
    // Removals that a mark row removed by hand excuses, by swipe (markLost).
    QHash<QString, int> m_markLost;
    QHash<QString, int> m_officeStored; // officeStored
    // What a backup keeps of the account, by the step it was taken at.
    struct Saved
    {
        QSet<QString> blindStored;
        QHash<QString, int> markLost;
    };
    QHash<int, Saved> m_backups;
    QHash<QString, QList<int>> m_byFile; // a file's lines in m_lines
    QSet<QString> m_badFiles;
    QList<DoorLine> m_lines;
    QList<int> m_order; // m_lines in the order the door wrote them
    QList<TypedCard> m_typed;
    QSet<int> m_saidTyped;
    QSet<int> m_saidLines;
    QList<Said> m_said;
};

} // namespace qelm::doorsim
