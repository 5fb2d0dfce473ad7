// One randomized simulation of the door's lines, on either backend. Each
// seed is a random sequence, from a generator of its own, of what a site
// meets: cards on both readers of the real Glimmet (two pseudo-terminals),
// known cards, a card nobody holds, one the office gives a new member later,
// one the database refuses for good and one it refuses for a while; the
// door started, stopped by TERM, INT or HUP, closed as a person closes it
// (the real window in this process, its question answered Yes), killed at
// each of its crash points and at random moments; a person's import of a
// door's file (the real Rotavo), killed too; the synchroniser (the real
// FennixClient and FennixServer) and its import of a whole file; on
// PostgreSQL the door's, the office's and the synchroniser's logins with
// their rights on the door's marks and the roster shaped between steps; the
// office removing stored swipes; another writer holding the roster
// writers' turn; the database restored from a backup of an earlier step
// (the tracker's archive on SQLite, pg_dump and pg_restore on the server),
// a door file's mark row removed by hand, the door pointed at another copy
// of the database for a run; the office at the tracker in this process
// (doorsimoffice.h): a manual In/Out, a swipe cleared or changed in the raw
// roster editor, a pause classified by the day view, a member marked
// deleted, and another program's swipe through the recorder component.
//
// After every step, from the database and the door's files: no swipe is
// stored twice, none the office removed comes back, none is stored that no
// card line holds. At quiet points (the door started again, given time to
// take up what waits, and stopped): every card line stands stored once
// unless the office removed it, its card is unknown, its member is refused
// for good or it is of a card registered later that no person's import
// took up since; and every line refused for good is named in what was said
// (doorsimmodel.h). A restore takes the database back to its backup: what
// was stored after it is to be stored again, and the office's removals
// after it are undone. A road whose login may not store a door's file stores
// nothing of it and says which right it lacks.
//
// QELM_DOORSIM_SECONDS: the time a backend (100), the seeds that found
// faults first; QELM_DOORSIM_SEED=n: that seed alone; QELM_DOORSIM_FIRST,
// QELM_DOORSIM_WITHOUT, QELM_DOORSIM_VERBOSE: see docs/building-and-testing.md.
// A failure names the seed, each fault with its step, and the steps.
#include "doorsimmodel.h"
#include "doorsimoffice.h"
#include "sitefixture.h"
#include "syncerjourney.h"
#include "testmain.h"

#include "monitor/frmmain.h"
#include "monitor/modpreferences.h"
#include "monitor/tests/doorsettings.h"
#include "staffdb/dum.h"
#include "staffdb/staffbookkeeping.h"
#include "swipecore/comports.h"
#include "swipecore/doorsettled.h"
#include "swipecore/rosterwriter.h"
#include "swipecore/tests/stafffixture.h"
#include "swipecore/unstoredledger.h"
#include "syncer/swipereceiver.h"
#include "testsupport.h"
#include "tracker/core/backuparchive.h"
#include "tracker/core/clsdata.h"
#include "tracker/shell/trackerdatabase.h"

#include "datefunctions.h"
#include "platform/core/answeringmessageservice.h"
#include "platform/core/componentregistry.h"
#include "platform/core/latebound.h"
#include "platform/core/connectionstring.h"
#include "platform/core/settings.h"
#include "platform/core/transaction.h"
#include "platform/trayicon.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <limits>
#include <unistd.h>
#include <functional>
#include <memory>
#include <optional>

namespace qelm::doorsim {

// The seeds that ever found a fault, run first on their backend, each up to
// the step that found it.
struct Regression
{
    db::Backend backend;
    quint32 seed;
    int steps;
    const char *found; // what it found first
    // Drawn in the world that tells the stories of a retry over lines the
    // start took up, of cards read during a stop, and of an unknown card's
    // line the running door passed: the seeds kept before drew without
    // them, and replay so (0); those kept since drew with them (1), and
    // with floods in three seeds of four on SQLite, whose catch-up is slowed
    // as the server's is, and the synchroniser's story in three of four on
    // the server (2); since, the strange text's story in every seed on the
    // server, its text of a UserID's form and a line refused for a while
    // after it, and on SQLite half the databases of the previous version
    // without tblDoorSettled (3); the strange text's story so on SQLite too
    // (4); the office's removal of a story's latest swipe waits for its
    // second to pass, and the card after it in the story of a door without
    // the marks is one the running door stores (5); on SQLite a database
    // without tblDoorSettled in one seed of two, and there a quiet point
    // before the unknown card is registered (6); on the server a flood in
    // every seed, the database quick again once the door stopped in its
    // catch-up has ended, and the flood's first start never killed (7);
    // backups of the database and their restore (a restore after the door
    // was killed in every seed), a mark row removed by hand, and the door
    // pointed at another copy of the database for a run (8); the office's
    // roads at the tracker: a manual In/Out, the raw roster editor, the day
    // view's analysis, a member marked deleted (9).
    int world = 0;
};
const QList<Regression> regressionSeeds{
    // Seeds drawn by the account of cards typed and its world; those the
    // simulation kept before drew other sequences under the same numbers.
    // Each checked again, on a build with its fault's mend undone, once the
    // world grew by the office's and the synchroniser's logins and the
    // stories were carried to their checks: the steps are where it finds
    // its fault now.
    // An unknown card, a card after it waiting, the door's end: the list
    // settled past the unknown card's line before the mark named it, and
    // the registered member's import passed it over.
    {db::Backend::SQLite, 241208834, 16, "an unknown card's line lost for good"},
    // A reader's text of a member's UserID form, written as the line's
    // identifier, stored as that member's swipe.
    {db::Backend::SQLite, 241208835, 11, "a card text read as a member's UserID booked to them"},
    {db::Backend::PostgreSQL, 415272552, 11, "a card text read as a member's UserID booked to them"},
    // A TERM 0.1 s into the start's catch-up of a flood of lines on a
    // loaded server waited for the whole file (17 s). Its first seed and
    // 637688765 (a TERM 43 ms into the catch-up of a flood whose first line
    // was an unknown card's: the cheap first stretch grew sixty-fourfold,
    // and the stop waited for sixty-four rows of the loaded server, 16.6 s)
    // draw no flood in the grown world; this one finds the first again.
    {db::Backend::PostgreSQL, 1931885516, 8, "a stop during the whole-file catch-up waited for it"},
    // The previous version's database, the door on a login of its own that
    // cannot add UnknownLines: the unknown card's line passed over.
    {db::Backend::PostgreSQL, 794347653, 32,
     "an unknown card's line lost on a database of the previous version"},
    // Drawn with the retry's story, the cards during stops and the unknown
    // card stored past, each on a build with its fault planted.
    // The retry of an earlier file took it up from the mark read at the
    // door's start: a swipe the start stored and the office removed came
    // back.
    {db::Backend::SQLite, 295718647, 12, "a retry bringing back what the office removed", 1},
    // A card read during a stop, the external reader still open after the
    // queue stopped, written to a new file no start takes up. Whether a
    // card meets that moment hangs on the stop's timing: its first replay
    // on the planted build did not.
    {db::Backend::SQLite, 1956370350, 14, "a card read during a stop lost", 1},
    // A person's import passed over the mark's unknown lines, where the
    // running door's list had moved past the unknown card's line.
    {db::Backend::SQLite, 933283203, 11, "the registered card's line passed over by Rotavo", 1},
    // A TERM 0.2 s into the catch-up of a flood whose roster rows SQLite
    // makes slowly: the whole-file road waited for the file (17.5 s).
    {db::Backend::SQLite, 1279165287, 6, "a stop during the whole-file catch-up waited for it",
     2},
    // No tblDoorSettled yet: the start's catch-up failed each line for the
    // missing table, its retry stored them with no record and let the file
    // leave the list, and after the owner's upgrade the synchroniser
    // brought back a swipe of it the office had removed.
    {db::Backend::SQLite, 157729778, 33,
     "a swipe taken up before the marks' table brought back after the upgrade", 3},
    // The owner's upgrade while the door ran: its retry of an earlier file
    // with a line set aside moved the new mark past an unknown card's line
    // the door had recorded, without naming it; the card's swipe was lost.
    {db::Backend::SQLite, 989923022, 27,
     "an unknown card's line lost by a retry through the owner's upgrade", 3},
    // A TERM 0.9 s into the start's catch-up of a flood whose first lines
    // were cheap (rows there already): the catch-up's stretches had grown
    // over them, and the stop waited for one stretch's forty new rows of
    // the slowed database (15.9 s).
    {db::Backend::SQLite, 875479754, 46, "a stop during the catch-up waited for a stretch's rows",
     5},
    // A backup, swipes the door stored after it, the door killed, the backup
    // copied back: the start recorded the marks forward from its list, and
    // the swipes stored after the backup were lost for good.
    {db::Backend::SQLite, 1148130746, 10, "swipes lost by a restore over a list ahead", 8},
    {db::Backend::SQLite, 1137642949, 12, "swipes lost by a restore over a list ahead", 8},
    {db::Backend::PostgreSQL, 805241476, 10, "swipes lost by a restore over a list ahead", 8},
    {db::Backend::PostgreSQL, 818874910, 10, "swipes lost by a restore over a list ahead", 8},
    // The door run once on another copy of the database, its file all
    // settled there: it left the list, and the site's database never got
    // its swipes.
    {db::Backend::PostgreSQL, 1635208498, 6, "a run on another copy's swipes lost", 8},
    {db::Backend::SQLite, 1801928670, 40, "a run on another copy's swipes lost", 8},
};

// The door's crash points (QELM_FAILPOINT).
const char *const crashPoints[] = {
    "door-line-before",     "door-line-written",     "door-line-synced",
    "list-add-before",      "list-add-written",      "list-add-synced",
    "list-settle-before",   "list-settle-after",     "review-rewrite-before",
    "review-rewrite-after", "catchup-commit-before", "catchup-commit-after",
    "catchup-settle-after", "door-commit-before",    "door-commit-after",
};

// The site's people and cards.
struct Person
{
    QString id;
    QString name;
    QString card;
};
const QList<Person> knownStaff{
    {test::guidFor(41), QStringLiteral("Ada Known"), QStringLiteral("DS1001")},
    {test::guidFor(42), QStringLiteral("Bea Known"), QStringLiteral("DS1002")},
    {test::guidFor(43), QStringLiteral("Cal Known"), QStringLiteral("DS1003")},
    {test::guidFor(44), QStringLiteral("Dov Known"), QStringLiteral("DS1004")},
};
const Person refusedForAWhile{test::guidFor(45), QStringLiteral("Tam While"),
                              QStringLiteral("DS2001")};
const Person refusedForGood{test::guidFor(46), QStringLiteral("Rex Good"),
                            QStringLiteral("DS3001")};
const Person registeredLater{test::guidFor(47), QStringLiteral("Una Later"),
                             QStringLiteral("DS4001")};
const QString nobodysCard = QStringLiteral("DS5001");
// Read at a quiet point alone: once its swipe is stored, the door has taken
// up every earlier file.
const Person probe{test::guidFor(48), QStringLiteral("Pia Probe"), QStringLiteral("DS9001")};
// Forty members numbered from `number`, named and carded by prefix.
QList<Person> fortyStaff(int number, const QString &name, const QString &card)
{
    QList<Person> staff;
    for (int n = 1; n <= 40; ++n)
        staff << Person{test::guidFor(number + n), QStringLiteral("%1 %2").arg(name).arg(n),
                        QStringLiteral("%1%2").arg(card).arg(n, 3, 10, QLatin1Char('0'))};
    return staff;
}
// The members of a flood of cards: forty, so that no member's day holds
// more than the 50 swipes a day can (at most 36 each of a flood, once a
// seed).
QList<Person> floodStaff()
{
    return fortyStaff(100, QStringLiteral("Flo"), QStringLiteral("DS6"));
}
// The members whose cards come during stops: forty others, so that the
// flood's members have no roster row of the day before the flood, and its
// catch-up makes all forty (the slow part a stop must cut short).
QList<Person> stopStaff()
{
    return fortyStaff(200, QStringLiteral("Sto"), QStringLiteral("DS7"));
}

enum class Kind {
    StartDoor,
    StartWindow,
    Cards,
    Burst,
    Stop,
    PersonImport,
    SyncImport,
    Removal,
    HoldTurn,
    ReleaseTurn,
    RefuseWhile,
    AllowWhile,
    RegisterLater,
    DoorLogin,
    Upgrade,
    Flood,
    Away,
    Back,
    SyncClient,
    OfficeLogin,
    SyncLogin,
    // The site's database: a backup of it, its restore, a mark row removed
    // by hand, the door pointed at another copy of it for a run.
    Backup,
    Restore,
    MarkLost,
    OtherCopy,
    // The office at the tracker (doorsimoffice.h): a manual In/Out, the raw
    // roster editor, the day view's analysis, a member marked deleted.
    Office,
    Quiet,
};

enum Reader { External, Internal };

struct Step
{
    Kind kind = Kind::Quiet;
    QByteArray failpoint;
    int killAfterMs = -1;
    QList<std::pair<Reader, QString>> cards;
    int gapMs = 0;
    int killAfterCard = -1;
    bool settle = false; // waits until the door has stored what it will
    bool killSettled = false; // then the door killed (-9)
    int backup = -1;          // a restore's or another copy's: its backup
    int signal = 0;      // 0: the window's close
    int signalAfter = 0;
    quint32 pick = 0;
    int role = 0; // a login's (Login::code), or the door's (DoorLogin)
    int flavour = 0; // a story's
    // Cards typed once the door is asked to stop, an external and an
    // internal one at a time, the first pair at once and the wait after
    // each a tenth longer than the last, from gapMs: eighty cards span the
    // stop's first moments and its last (a few seconds), each moment a
    // few tens of ms from a card.
    // Each of another member (the flood's), so that no member's day fills.
    QStringList duringStop;
    QString text; // what it was, for the report
};

QString signalName(int signal)
{
    return signal == SIGTERM  ? QStringLiteral("TERM")
           : signal == SIGINT ? QStringLiteral("INT")
           : signal == SIGHUP ? QStringLiteral("HUP")
                              : QStringLiteral("an ordinary close");
}

QString cardsText(const QList<std::pair<Reader, QString>> &cards)
{
    QStringList words;
    for (const auto &[reader, card] : cards)
        words << (reader == External ? QStringLiteral("ext:") : QStringLiteral("int:")) + card;
    return words.join(QLatin1Char(' '));
}

// Answers the window's close question Yes and its save question No, as a
// person closing it does; every other box its default, each written down.
class PersonAtTheWindow : public AnsweringMessageService
{
public:
    explicit PersonAtTheWindow(QStringList *boxes) : m_boxes(boxes) {}
    int msgBox(const QString &prompt, int style, const QString &title) override
    {
        if (prompt.startsWith(QLatin1String("Are you sure you want to Stop the Swipe Monitor")))
            return vbYes;
        if (prompt.startsWith(QLatin1String("Would you like to save the Swipe Log")))
            return vbNo;
        return AnsweringMessageService::msgBox(prompt, style, title);
    }

protected:
    void record(const QString &, int, const QString &, const QString &text,
                const QString &) override
    {
        *m_boxes << text;
    }

private:
    QStringList *m_boxes;
};

// A login of the site's on the test server: the owner's, or one of its
// own with its rights on the door's marks (tblDoorSettled: every right,
// none, SELECT alone) and on the roster (tblRoster: every right, SELECT
// alone), every right daily use needs on the other tables.
struct Login
{
    bool own = false;
    int marks = 0;  // 0 every right, 1 none, 2 SELECT alone
    int roster = 0; // 0 every right, 1 SELECT alone
    // What it may do with a door's file: store its swipes and keep its
    // marks.
    bool keeps() const { return !own || (marks == 0 && roster == 0); }
    // A step's number for it: 0 the owner's, 1 to 6 its own.
    int code() const { return own ? 1 + marks * 2 + roster : 0; }
    static Login of(int code)
    {
        return code <= 0 ? Login{} : Login{true, (code - 1) / 2, (code - 1) % 2};
    }
    QString text() const
    {
        if (!own)
            return QStringLiteral("the owner's login");
        return QStringLiteral("a login of its own (%1 on tblDoorSettled, %2 on tblRoster)")
            .arg(marks == 0   ? QStringLiteral("every right")
                 : marks == 1 ? QStringLiteral("no right")
                              : QStringLiteral("SELECT alone"),
                 roster == 0 ? QStringLiteral("every right") : QStringLiteral("SELECT alone"));
    }
};

// The site's logins of the test server: the door's, the office's (a
// person's import) and the synchroniser's (FennixServer). Dropped with the
// object.
class MarkRoles
{
public:
    enum Who { Door, Office, Sync };
    MarkRoles()
    {
        m_admin.reset(db::Connection::open(test::postgresConnectionString()));
        const quint32 tag = QRandomGenerator::global()->generate();
        for (const char *kind : {"door", "office", "sync"}) {
            const QString role = QStringLiteral("qelm_sim_%1_%2")
                                     .arg(QLatin1String(kind))
                                     .arg(tag, 8, 16, QLatin1Char('0'));
            m_admin->execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                                 .arg(role, qEnvironmentVariable("PGPASSWORD")));
            m_roles << role;
        }
    }
    ~MarkRoles()
    {
        for (const QString &role : std::as_const(m_roles)) {
            try {
                m_admin->execute(QStringLiteral("DROP ROLE IF EXISTS %1").arg(role));
            } catch (const std::exception &e) {
                qWarning("could not drop the role %s: %s", qPrintable(role), e.what());
            }
        }
    }
    // Grants on a new site's database, made with its tables: each login
    // every right daily use needs on every table.
    void grant(db::Connection &c) const
    {
        for (const QString &role : m_roles) {
            c.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN "
                                     "SCHEMA public TO %1")
                          .arg(role));
            c.execute(QStringLiteral("GRANT USAGE, SELECT ON ALL SEQUENCES IN SCHEMA public TO %1")
                          .arg(role));
        }
    }
    // The login's rights on the marks and the roster as the shape says.
    void shape(db::Connection &c, Who who, const Login &login) const
    {
        const QString &role = m_roles.at(who);
        c.execute(QStringLiteral("REVOKE ALL ON tblDoorSettled FROM %1").arg(role));
        if (login.marks == 0)
            c.execute(QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON tblDoorSettled TO %1")
                          .arg(role));
        else if (login.marks == 2)
            c.execute(QStringLiteral("GRANT SELECT ON tblDoorSettled TO %1").arg(role));
        c.execute(QStringLiteral("REVOKE ALL ON tblRoster FROM %1").arg(role));
        c.execute(QStringLiteral("GRANT %1 ON tblRoster TO %2")
                      .arg(login.roster == 0 ? QStringLiteral("SELECT, INSERT, UPDATE, DELETE")
                                             : QStringLiteral("SELECT"),
                           role));
    }
    // The rights the login holds now (the owner's upgrade gives some).
    Login held(db::Connection &c, Who who) const
    {
        const auto may = [&](const char *table, const char *right) {
            return c.scalar(QStringLiteral("SELECT has_table_privilege(?, ?, ?)"),
                            {m_roles.at(who), QLatin1String(table), QLatin1String(right)})
                .toBool();
        };
        Login login{true, 0, 0};
        if (!may("tbldoorsettled", "SELECT"))
            login.marks = 1;
        else if (!may("tbldoorsettled", "INSERT") || !may("tbldoorsettled", "UPDATE"))
            login.marks = 2;
        if (!may("tblroster", "INSERT") || !may("tblroster", "UPDATE"))
            login.roster = 1;
        return login;
    }
    QString role(Who who) const { return m_roles.at(who); }
    // A program's database setting for the login on the site's database.
    QString connection(Who who, const QString &database) const
    {
        return QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
            .arg(qEnvironmentVariable("PGHOST"), qEnvironmentVariable("PGPORT"), database,
                 m_roles.at(who));
    }
    // The database away from every program (no connection taken, those
    // there dropped), or back.
    void away(const QString &database, bool away) const
    {
        m_admin->execute(QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS %2")
                             .arg(database, away ? QStringLiteral("false")
                                                 : QStringLiteral("true")));
        if (away)
            m_admin->query(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity "
                                          "WHERE datname = ? AND pid <> pg_backend_pid()"),
                           {database});
    }

private:
    std::unique_ptr<db::Connection> m_admin;
    QStringList m_roles;
};

class Simulation
{
public:
    // steps: that many (a kept seed's), then the last quiet point (0: the seed's own).
    // world: the stories and floods drawn (see Regression).
    Simulation(db::Backend backend, quint32 seed, const MarkRoles *roles, int steps = 0,
               int world = 9)
        : m_backend(backend), m_seed(seed), m_rng(seed), m_roles(roles), m_most(steps),
          m_grown(world >= 1), m_later(world >= 2), m_latest(world >= 3), m_sure(world >= 4),
          m_firm(world >= 5), m_firmer(world >= 6), m_brisk(world >= 7), m_restores(world >= 8),
          m_roads(world >= 9)
    {
    }
    ~Simulation() { end(); }

    // Runs the seed; empty when every rule held, else the report.
    QString run();

private:
    bool setUp();
    void end();
    // The next step: drawn, or a story's.
    Step next();
    // The kinds of step QELM_DOORSIM_WITHOUT leaves out ("burst,window,sync"),
    // to look for one fault while others are known; "role" there leaves out
    // the imports by logins without rights on the marks.
    static QStringList withoutNames();
    static QSet<Kind> without();
    // A step of the kind, its details drawn; flavour: one of a story's.
    enum Flavour {
        Any = 0,
        Refused,
        Killed,
        Settle,
        Recent,
        Latest,
        // An unknown card, then another, then the door's end (a kill here,
        // else the story's stop next); a person's import of its file.
        UnknownThenEnd,
        OfUnknown,
        // A text no member holds as a card (a UserID, hostile bytes), then
        // the door's end; the roads that read its file.
        StrangeThenEnd,
        OfStrange,
        // The file of the latest line of the member refused for a while.
        OfWhile,
        // A start stopped during its catch-up.
        Stopped,
        // A start neither killed nor at a crash point.
        Plain,
        // The door on a login of its own with every right on the marks.
        Own,
        // The door's login given every right on the marks where it lacks
        // them (the server refuses a door's file while a login cannot keep
        // them).
        Keeps,
        // A login of its own that may not store a door's file (without
        // every right on the marks or on the roster).
        Lacking,
        // An unknown card, then a known one the running door stores: the
        // mark names the unknown card's line and the door's list moves past
        // it.
        UnknownThenStored,
        // As Refused, its file kept as the earlier file the next start
        // takes up.
        EarlierRefused,
        // A swipe of the earlier file stored.
        OfEarlier,
        // The file of the swipe the office removed last.
        OfRemoved,
        // A swipe the door stored while its login could not use the marks.
        OfBlind,
        // By TERM.
        Term,
        // As Refused, the door left running with the line set aside.
        RefusedLive,
        // A stop with no cards typed during it.
        Bare,
        // As Settle, its last card a known member's, which the running
        // door stores.
        SettleStored,
        // Known members' cards that the running door stores (whatever the
        // database refuses meanwhile), then the door killed (-9).
        StoredKilled,
        // As StoredKilled, the door left running.
        Stored,
    };
    Step make(Kind kind, int flavour);
    QString card();
    // ofUserId: a story's, a text of a UserID's form four times in five.
    QString strangeCard(bool ofUserId = false);
    enum Story {
        FloodStory,
        UnknownStory,
        StrangeStory,
        NoMarksStory,
        WhileStory,
        TurnStory,
        SyncStory,
        LoginStory,
        // Lines of an earlier file wait at a start that sets one aside; the
        // office removes one the start stored; the retry after the cause
        // went, a removal, TERM, a start.
        RetryStory,
        // Swipes stored, a backup, more stored, the door killed, the backup
        // restored, a start, a quiet point.
        RestoreStory,
        // A backup, the door on a copy of it for a run, a quiet point.
        CopyStory,
        // A swipe the office removed, its file's mark row removed by hand, a
        // person's import of the file, a quiet point.
        MarkStory,
        // The office at the tracker over swipes the door stored: an editor's
        // clearing, the day view's analysis, a manual In/Out, an editor's
        // change, the door stopped; a person's import of the file of a swipe
        // the office changed, the member marked deleted, a quiet point.
        OfficeStory,
    };
    void tell(Story story);
    // Whether a story's step can be taken as things stand.
    bool fits(Kind kind, int flavour) const;
    // The step that makes a story's next step fit (the door stopped before
    // a start, started before cards, the writers' turn given back before a
    // write), none when nothing does.
    std::optional<std::pair<Kind, int>> readying(Kind kind, int flavour) const;
    QString perform(Step &step);
    QString performStep(Step &step);
    // Reads the database and the door's files and checks the rules that
    // hold after every step; at a step's end, notes what was stored since.
    // False when it found a fault (said with fault()).
    bool check(bool stepEnds = false);
    // A fault found at the step under way.
    void fault(const QString &text);
    // Waits, a tenth of a second between tries, until done() or ms passed.
    static bool waitUntil(const std::function<bool()> &done, int ms);

    QString app() const { return m_home.filePath(QStringLiteral("app")); }
    bool doorRuns() const { return m_door && m_door->state() != QProcess::NotRunning; }
    bool windowRuns() const { return m_window != nullptr; }
    bool writable() const { return !m_turn; }
    test::PtyPair &reader(Reader which) { return which == External ? *m_external : *m_internal; }
    // The door reads its readers: started and not asked to stop.
    bool reading() const { return (doorRuns() || windowRuns()) && !m_stopAsked; }
    // Types the card into the reader, into the account first.
    bool type(Reader which, const QString &card)
    {
        m_model.typed(which == External ? 1 : 2, card, m_step, reading());
        return reader(which).type(card.toUtf8() + "\r\n");
    }
    // The door is asked to stop now.
    void askStop()
    {
        m_stopAsked = true;
        m_model.stopAsked();
    }
    // The door ended without a stop: its files as it left them, then the
    // account of the cards it may not have written.
    void died()
    {
        fault(m_model.scan(app(), m_step));
        m_model.doorDied();
    }

    QString startDoor(const QByteArray &failpoint);
    bool doorHoldsFolder() const;
    // The running door's threads as gdb shows them, for a door that hangs.
    QString stacks() const;
    QString doorEnded();
    // busy: the door's own time on the processor from the signal to its
    // end, in seconds, where asked.
    QString stopDoor(int signal, double *busy = nullptr);
    void killDoor();
    QString startWindow();
    QString closeWindow(int typeForMs);
    QString cards(const Step &step);
    QString burst(const Step &step);
    QString flood(const Step &step);
    QString databaseName() const
    {
        return db::ConnectionString::parse(m_connection).value(QStringLiteral("Database"));
    }
    // The database back; the simulation's own connections made anew.
    void back();
    // The server slow, or no longer (PostgreSQL: a trigger that sleeps).
    void slow(bool on);
    QString personImport(const Step &step);
    QString importFile(const Step &step, const QString &name);
    QString syncImport(const Step &step);
    QString secondSite(const QString &name, const QByteArray &bytes);
    QString syncClient();
    QString removal(const Step &step);
    QString removeOne(const Step &step);
    QString quiet();
    // The door's login from its next start, and the rights of its own
    // login on tblDoorSettled.
    void doorLogin(bool own, int marks);
    // The office's or the synchroniser's login, its rights shaped.
    void login(MarkRoles::Who who, const Login &login);
    // What a road whose login may not store a door's file does: it stores
    // nothing of it and, when lines of it wait, ends not 0 and says which
    // right it lacks. before: the swipes stored before it ran.
    void refusedRoad(const QString &road, const QStringList &files, const QStringList &waiting,
                     const QSet<QString> &before, bool ended0, const QString &said);
    // The lines of the files that wait: of a member, not stored, not removed.
    // Lines of the files not stored; sent: lines up to which a file was
    // sent already (by a client that ended 0 on a login that keeps).
    QStringList waitingIn(const QStringList &files,
                          const QHash<QString, qint64> &sent = {}) const;
    QHash<QString, qint64> m_clientSent;
    QString upgrade();
    // The world's backups (8): taken by the tracker's Backup Rotavo on a
    // file database, by pg_dump on the server.
    QString backup();
    // The backups a restore may take now: those of a database as it stands
    // (the owner's upgrade and the card's registration alike), so that the
    // account's members and the marks' table are the database's.
    QList<int> restorable() const;
    // A database without tblDoorSettled before its owner's upgrade, from
    // world 9: the door goes by its list alone, which no restore or other
    // copy of the database can be checked against.
    bool listAlone() const { return m_roads && m_absent && !m_upgraded; }
    QString restore(const Step &step);
    QString markLost(const Step &step);
    QString otherCopy(const Step &step);
    // The database setting of the door's login as it stands.
    QString doorSetting() const;
    // The archive restored by the tracker (its control's RestoreBackup, as
    // `Rotavo <file>.rvk` calls it at its start) into the folder: the
    // folder, Yes to replacing the file there, No to opening it.
    void trackerRestore(const QString &archive, const QString &folder);
    // The test server's pg_dump or pg_restore, run with the arguments.
    QString serverTool(const QString &tool, const QStringList &arguments);
    // The programs and the simulation's connections let go of the site's
    // database, and take it up again.
    void letGo();
    void takeUp();
    // The door's own time on the processor, in seconds (-1: not running).
    double doorSeconds() const;
    // On the server: a statement of a program's on the site's database
    // under way, not waiting for a lock.
    bool databaseWorks() const;
    QString chooseFile(quint32 pick, int flavour = Any) const;
    qsizetype lineCount() const;
    // Gathers what the door and the logs said since the last time.
    void gather();

    db::Backend m_backend;
    quint32 m_seed;
    QRandomGenerator m_rng;
    const MarkRoles *m_roles;
    int m_most = 0;
    const bool m_grown = true;
    const bool m_later = true; // the stories added to the grown world
    // On the server the strange text's story in every seed, its text of a
    // UserID's form and a line refused for a while after it: a loaded
    // server runs two seeds in the CI's time.
    const bool m_latest = true;
    // The same on SQLite.
    const bool m_sure = true;
    // A story's removal of the latest swipe of the member refused for a
    // while waits until no other line of its second can come (before, one
    // stored a moment ago was passed over: the removal took an older swipe
    // or none, and the story met no check); the running door without the
    // marks then stores a card, whose stored swipe starts its retry of the
    // line set aside.
    const bool m_firm = true;
    // On a database without tblDoorSettled, a quiet point after the owner's
    // upgrade and before the unknown card is registered: until a start
    // that may use the marks has recorded what the door stored without
    // them, a swipe the office removed may come back by any road, so the
    // person's import of the card's files (often the removed swipe's file
    // too) brought it back excused, and the story's last import found it
    // there.
    const bool m_firmer = true;
    // On the server a flood in every seed (one in three before, so that a
    // run of two or three seeds often met none and its stop during the
    // catch-up went untried), and the loaded database's slowness ends with
    // that stop: the rest of the flood is then taken up in a few seconds,
    // not in the many the loaded catch-up takes, and a run keeps its time
    // for the other stories.
    const bool m_brisk = true;
    // Backups of the database and their restores, a mark row removed by
    // hand, the door on another copy of the database for a run.
    const bool m_restores = true;
    // The office's roads at the tracker (Kind::Office).
    const bool m_roads = true;
    struct Saved
    {
        int step = 0;
        QString path; // the archive, or the server's dump
        bool upgraded = false;
        bool registered = false;
        bool refusing = false; // the member refused for a while then
    };
    QList<Saved> m_backups;
    QString m_removedFile;     // the file of the swipe the office removed last
    // The file of a run killed with lines waiting, whose lines the next
    // start takes up (the retry's story).
    QString m_earlierFile;
    QTemporaryDir m_home;
    std::optional<test::ScopedEnvironment> m_homeVariable;
    std::unique_ptr<test::ScratchDatabases> m_places;
    QString m_location;
    QString m_connection;
    std::unique_ptr<db::Connection> m_office;
    // A second site's database with the same members, made at the first
    // whole import of a file into it.
    std::unique_ptr<db::Connection> m_secondSite;
    std::unique_ptr<db::Connection> m_otherPc;
    std::unique_ptr<db::Transaction> m_turn;
    std::unique_ptr<test::PtyPair> m_external;
    std::unique_ptr<test::PtyPair> m_internal;
    std::unique_ptr<QProcess> m_door;
    QByteArray m_doorFailpoint;
    bool m_doorEndExpected = false;
    bool m_stopAsked = false;
    // The database as the version before this one made it, until the
    // owner's upgrade.
    bool m_previous = false;
    bool m_absent = false; // of the previous version, and no tblDoorSettled
    bool m_upgraded = false;
    // On the server: the door's login (the owner's, or a login of its
    // own) and that login's rights on tblDoorSettled (0 all, 1 none, 2
    // SELECT).
    bool m_doorOwnLogin = false;
    bool m_away = false; // the database away
    bool m_flooded = false;
    bool m_slow = false; // the server slow: each roster row made takes 0.4 s
    QList<std::pair<int, Story>> m_plan; // the seed's stories, by the step they begin at
    std::unique_ptr<QProcess> m_server; // FennixServer, from the first client's run

    int m_doorMarks = 0;
    // On the server: the office's login (a person's import) and the
    // synchroniser's (FennixServer's, from its next start), and the one the
    // running FennixServer took.
    Login m_officeLogin;
    Login m_syncLogin;
    Login m_serverLogin;
    std::unique_ptr<glimmet::frmMain> m_window;
    std::unique_ptr<MessageService> m_previousService;
    QStringList m_boxes;
    bool m_refusingWhile = false;
    DoorModel m_model;
    QHash<QString, qint64> m_logRead;
    QSet<QString> m_storedBefore;
    QSet<QString> m_storedNew;
    QHash<QString, int> m_storedAt; // the step after which a swipe was last seen stored anew
    QSet<QString> m_storedNow;
    QList<StoredSwipe> m_stored;
    QList<std::pair<Kind, int>> m_story; // a story's steps still to come
    int m_readied = 0; // steps taken to make the story's next step fit
    const QSet<Kind> m_without = without();
    const bool m_withoutRoles = withoutNames().contains(QStringLiteral("role"));
    const bool m_withoutStrange = withoutNames().contains(QStringLiteral("strange"));
    QStringList m_steps;
    QStringList m_faults;
    int m_step = 0;
    const bool m_verbose = qEnvironmentVariableIsSet("QELM_DOORSIM_VERBOSE");
};

QString Simulation::run()
{
    try {
        if (!setUp())
            return QStringLiteral("Seed %1: the site could not be made").arg(m_seed);
    } catch (const std::exception &e) {
        return QStringLiteral("Seed %1: the site could not be made: %2")
            .arg(m_seed)
            .arg(QString::fromLocal8Bit(e.what()));
    }
    if (m_verbose)
        qInfo("seed %u: %s", m_seed, qPrintable(m_steps.constFirst()));
    // On the server fewer drawn steps: its stories run on past them, and a
    // run has more seeds.
    int steps = (m_roles ? 14 : 24) + int(m_rng.bounded(16));
    // A kept seed to the step that found its fault, where a story may have
    // carried it past its drawn length.
    if (m_most > 0)
        steps = m_most;
    // A seed goes on after a fault, so one seed may show several; a few are
    // enough to tell. One whose door keeps hanging ends within QtTest's time
    // for a test function.
    QElapsedTimer spent;
    spent.start();
    for (m_step = 1; m_step <= steps + 1 && m_faults.size() < 8; ++m_step) {
        if (spent.elapsed() > 360000) {
            fault(QStringLiteral("the seed ran for six minutes; its last steps were not taken"));
            break;
        }
        // A story under way, or planned and not yet begun, is carried to
        // its end before the seed's last quiet point (a kept seed stops
        // where it found its fault).
        if (m_step > steps && m_most == 0 && (!m_story.isEmpty() || !m_plan.isEmpty())
            && m_step <= steps + 40)
            ++steps;
        Step step = m_step > steps ? Step{} : next();
        if (step.kind == Kind::Quiet)
            step.text = QStringLiteral("a quiet point: the door started again, given time to "
                                       "take up what waits, and stopped");
        m_steps << QStringLiteral("%1. %2").arg(m_step).arg(step.text);
        fault(perform(step));
        check(true);
        if (m_verbose)
            qInfo("seed %u: %s (%d lines, %d stored)", m_seed, qPrintable(m_steps.last()),
                  int(m_model.lines().size()), int(m_stored.size()));
    }
    // What was said, for whoever looks into it (also after a seed replayed
    // with each step said).
    if (m_faults.isEmpty() && !m_verbose)
        return {};
    QString said;
    for (const Said &s : m_model.said())
        said += QStringLiteral("--- after step %1\n%2\n").arg(s.step).arg(s.text);
    // The account: each card typed, and the line that stands for it.
    said += QStringLiteral("--- the cards typed\n");
    for (const TypedCard &card : m_model.typedCards()) {
        const DoorLine *line = card.line >= 0 ? &m_model.lines().at(card.line) : nullptr;
        said += QStringLiteral("step %1 %2 %3 \"%4\"%5: %6\n")
                    .arg(card.step)
                    .arg(QDateTime::fromMSecsSinceEpoch(card.at).toString(
                        QStringLiteral("HH:mm:ss.zzz")))
                    .arg(card.code == 1 ? QStringLiteral("ext") : QStringLiteral("int"))
                    .arg(spelledOut(card.text))
                    .arg(card.must ? QStringLiteral(" (read)") : QString())
                    .arg(line ? QStringLiteral("%1:%2 %3").arg(line->file).arg(line->number).arg(
                                    line->text)
                              : QStringLiteral("no line"));
    }
    for (const DoorLine &line : m_model.lines())
        if (line.typed < 0)
            said += QStringLiteral("no card typed: %1:%2 %3\n")
                        .arg(line.file)
                        .arg(line.number)
                        .arg(line.text);
    const QString output = qEnvironmentVariable("QELM_JOURNEY_OUTPUT");
    QString saved;
    if (!output.isEmpty() && QDir().mkpath(output)) {
        const QString path = QDir(output).filePath(QStringLiteral("doorsim-%1-%2.txt")
                                                       .arg(m_backend == db::Backend::SQLite
                                                                ? QStringLiteral("sqlite")
                                                                : QStringLiteral("postgres"))
                                                       .arg(m_seed));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(said.toUtf8());
        saved = QStringLiteral("\nWhat was said: %1").arg(path);
    }
    if (m_faults.isEmpty())
        return {};
    return QStringLiteral("Seed %1 on %2 broke a rule (replay: QELM_DOORSIM_SEED=%1):\n%3\n"
                          "The steps:\n%4%5")
        .arg(m_seed)
        .arg(m_backend == db::Backend::SQLite ? QStringLiteral("SQLite")
                                              : QStringLiteral("PostgreSQL"))
        .arg(m_faults.join(QLatin1Char('\n')), m_steps.join(QLatin1Char('\n')), saved);
}

void Simulation::fault(const QString &text)
{
    if (text.isEmpty())
        return;
    m_faults << QStringLiteral("At step %1: %2").arg(m_step).arg(text);
    if (m_verbose)
        qInfo("seed %u: FAULT at step %d: %s", m_seed, m_step, qPrintable(text));
}

bool Simulation::setUp()
{
    if (!m_home.isValid())
        return false;
    m_homeVariable.emplace("QELM_HOME", QFile::encodeName(app()));
    QDir().mkpath(app());
    m_places = std::make_unique<test::ScratchDatabases>(m_backend);
    m_location = m_places->location(QStringLiteral("doorsim"));
    m_office = test::makeStaffDatabase(m_location);
    m_connection = test::ScratchDatabases::connectionString(m_location);
    for (const Person &p :
         knownStaff + QList<Person>{refusedForAWhile, refusedForGood, probe} + floodStaff()
             + stopStaff()) {
        test::addStaffMember(*m_office, p.id, p.name, p.card);
        m_model.addMember(p.id, p.card);
    }
    fixture::refuseRows(*m_office, refusedForGood.id, true, QStringLiteral("refused for good"),
                        QStringLiteral("good"));
    m_model.setRefused(refusedForGood.id);
    // The bookkeeping tables a door and an import make, there before the
    // logins' grants.
    DoorSettled::kept(*m_office);
    StaffBookkeeping::ensureSwipeOrdinals(*m_office);
    fennix::SwipeReceiver::ensureJournal(*m_office);
    if (m_roles)
        m_roles->grant(*m_office);
    // The seed's world, from a generator of its own so that the steps'
    // draws stay as they were: two sites' databases in three made by the
    // version before this one (version 13, whose tblDoorSettled has no
    // UnknownLines), upgraded by the owner at a step (on the server one in
    // two: a person's import of an unknown card's line reads UnknownLines
    // only on a database this version made, and the server's seeds are
    // few); on the server, the door on a login of its own three times in
    // four.
    QRandomGenerator world(m_seed ^ 0x5eedu);
    m_previous = m_later && m_roles ? (m_firm ? world.bounded(3) != 0 : world.bounded(2) == 0)
                                    : world.bounded(3) != 0;
    // On SQLite some of those since have no tblDoorSettled at all: no door
    // of that version opened them (drawn apart, the world's draws as they
    // were; half of them before, a third of all seeds, which a run of
    // three seeds often missed; three in four now, half of all seeds).
    m_absent = m_previous && m_latest && !m_roles
               && (m_firmer ? QRandomGenerator(m_seed ^ 0xab5e17u).bounded(4) != 0
                            : QRandomGenerator(m_seed ^ 0xab5e17u).bounded(2) == 0);
    if (m_absent) {
        m_office->execute(QStringLiteral("DROP TABLE tblDoorSettled"));
        m_office->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
        // What the door stores meanwhile the marks learn from its records
        // at its first start after the upgrade.
        m_model.marksAbsent(true);
        m_model.doorSighted(false);
    } else if (m_previous) {
        if (StaffBookkeeping::hasDoorUnknownLines(*m_office))
            m_office->execute(QStringLiteral("ALTER TABLE tblDoorSettled DROP COLUMN UnknownLines"));
        m_office->execute(QStringLiteral("UPDATE tblParameters SET DatabaseVersion = 13"));
    }
    if (m_roles && world.bounded(4) != 0) {
        // Its rights on the marks: every right, none or SELECT alone.
        const quint32 marks = world.bounded(4);
        doorLogin(true, marks < 2 ? 0 : int(marks) - 1);
    }
    // Its stories, each from a step on.
    if (world.bounded(4) != 0)
        m_plan << std::pair{1 + int(world.bounded(8)), UnknownStory};
    if (world.bounded(m_roles ? 3 : 4) < (m_roles ? 2 : 1))
        m_plan << std::pair{3 + int(world.bounded(15)), FloodStory};
    if (m_roles && world.bounded(3) != 0)
        m_plan << std::pair{2 + int(world.bounded(20)), NoMarksStory};
    if (world.bounded(3) == 0)
        m_plan << std::pair{2 + int(world.bounded(20)), StrangeStory};
    // On the server a flood with its loaded catch-up is much of a seed's
    // time: half of the floods drawn above are left out there, so that a
    // run has more seeds for the other stories (a flood in one seed of
    // three; its stop still meets a catch-up of many seconds). Kept whole
    // where the slowness ends with the stop (m_brisk).
    if (m_roles && world.bounded(2) == 0 && !m_brisk)
        m_plan.removeIf([](const auto &p) { return p.second == FloodStory; });
    // The synchroniser after the office's removal, in one seed of two.
    if (world.bounded(2) == 0)
        m_plan << std::pair{2 + int(world.bounded(16)), SyncStory};
    // On the server the office's and the synchroniser's logins: the owner's
    // in one seed of three, else one of their own, its rights drawn.
    if (m_roles && world.bounded(3) == 0)
        m_plan << std::pair{2 + int(world.bounded(20)), LoginStory};
    if (m_roles)
        for (const MarkRoles::Who who : {MarkRoles::Office, MarkRoles::Sync}) {
            const quint32 draw = world.bounded(18);
            login(who, draw < 6 || m_withoutRoles ? Login{} : Login::of(1 + int(draw % 6)));
        }
    // The retry's story in three seeds of four, early: a seed holds
    // little else on the server.
    if (m_grown && world.bounded(4) != 0)
        m_plan << std::pair{1 + int(world.bounded(10)), RetryStory};
    // The unknown card's story in every seed: its one run meets two faults
    // (see tell()).
    if (m_grown && std::none_of(m_plan.cbegin(), m_plan.cend(),
                                [](const auto &p) { return p.second == UnknownStory; }))
        m_plan << std::pair{1 + int(world.bounded(8)), UnknownStory};
    // On SQLite a flood in two seeds of three that drew none: its slowed
    // catch-up is the one place a stop meets the whole-file road there.
    const auto drawn = [&](Story story) {
        return std::any_of(m_plan.cbegin(), m_plan.cend(),
                           [&](const auto &p) { return p.second == story; });
    };
    if (m_later && !m_roles && !drawn(FloodStory) && world.bounded(3) != 0)
        m_plan << std::pair{3 + int(world.bounded(15)), FloodStory};
    // On the server a flood in every seed (its step drawn apart, the
    // world's draws as they were): a run there holds two or three seeds,
    // and one without a flood never tries a stop during the whole-file
    // catch-up.
    if (m_brisk && m_roles && !drawn(FloodStory))
        m_plan << std::pair{3 + int(QRandomGenerator(m_seed ^ 0xf100du).bounded(15)), FloodStory};
    // On the server the synchroniser's story in one seed of two that drew
    // none: many of its seeds are long, and its logins draw roads that may
    // not store a door's file, so the story is met less often there.
    if (m_later && m_roles && !drawn(SyncStory) && world.bounded(2) == 0)
        m_plan << std::pair{2 + int(world.bounded(16)), SyncStory};
    // And the strange text's story in one of two that drew none (in every
    // seed since).
    if (m_later && m_roles && !drawn(StrangeStory) && (world.bounded(2) == 0 || m_latest))
        m_plan << std::pair{2 + int(world.bounded(20)), StrangeStory};
    if (m_sure && !m_roles && !drawn(StrangeStory))
        m_plan << std::pair{2 + int(world.bounded(20)), StrangeStory};
    // A restore after the door was killed with swipes stored since the
    // backup, in every seed of the world that has them (its step drawn
    // apart, the world's draws as they were).
    // And in one of two the door on another copy of the database, else a
    // mark row removed by hand.
    // Not on a database without tblDoorSettled before its owner's upgrade
    // (from world 9): there no road can tell what the door stored, and the
    // door goes by its list alone, so a restored or another copy's database
    // lacks what the list settled until a person's import of its files.
    if (m_restores) {
        QRandomGenerator restores(m_seed ^ 0x7e5703u);
        const bool listAlone = m_absent && m_roads;
        const int restoreAt = 2 + int(restores.bounded(14));
        if (!listAlone)
            m_plan << std::pair{restoreAt, RestoreStory};
        const Story other = restores.bounded(2) ? CopyStory : MarkStory;
        const int otherAt = 2 + int(restores.bounded(20));
        if (!listAlone || other == MarkStory)
            m_plan << std::pair{otherAt, other};
    }
    // The office's story at the tracker in every seed of the world that has
    // it (its step drawn apart).
    if (m_roads)
        m_plan << std::pair{2 + int(QRandomGenerator(m_seed ^ 0x0ff1ceu).bounded(16)), OfficeStory};
    // On a database of the previous version the unknown card's story
    // before the door without the marks', whose owner's upgrade comes
    // first.
    const auto planned = [&](Story story) {
        return std::find_if(m_plan.begin(), m_plan.end(),
                            [&](const auto &p) { return p.second == story; });
    };
    if (const auto unknown = planned(UnknownStory), noMarks = planned(NoMarksStory);
        m_previous && unknown != m_plan.end() && noMarks != m_plan.end()
        && noMarks->first < unknown->first)
        std::swap(unknown->first, noMarks->first);
    std::sort(m_plan.begin(), m_plan.end(),
              [](const auto &a, const auto &b) { return a.first < b.first; });
    QStringList stories;
    for (const auto &[step, story] : std::as_const(m_plan))
        stories << QStringLiteral("%1 from step %2")
                       .arg(story == UnknownStory   ? QStringLiteral("an unknown card's")
                            : story == FloodStory   ? QStringLiteral("a flood's")
                            : story == NoMarksStory ? QStringLiteral("a door without the marks'")
                            : story == SyncStory    ? QStringLiteral("the synchroniser's")
                            : story == LoginStory   ? QStringLiteral("the lacking logins'")
                            : story == RetryStory   ? QStringLiteral("a retry's")
                            : story == RestoreStory ? QStringLiteral("a restore's")
                            : story == CopyStory    ? QStringLiteral("another copy's")
                            : story == MarkStory    ? QStringLiteral("a mark row's")
                            : story == OfficeStory  ? QStringLiteral("the office's at the tracker")
                                                    : QStringLiteral("a strange text's"))
                       .arg(step);
    m_steps << QStringLiteral("0. the database made by %1; the door on %2; %3stories: %4")
                   .arg(m_absent     ? QStringLiteral("the previous version (13, no tblDoorSettled)")
                        : m_previous ? QStringLiteral("the previous version (13, no UnknownLines)")
                                     : QStringLiteral("this version"),
                        m_doorOwnLogin
                            ? QStringLiteral("a login of its own (%1 on tblDoorSettled)")
                                  .arg(m_doorMarks == 0   ? QStringLiteral("every right")
                                       : m_doorMarks == 1 ? QStringLiteral("no right")
                                                          : QStringLiteral("SELECT alone"))
                            : QStringLiteral("the owner's login"),
                        m_roles ? QStringLiteral("the office on %1; the synchroniser on %2; ")
                                      .arg(m_officeLogin.text(), m_syncLogin.text())
                                : QString(),
                        stories.isEmpty() ? QStringLiteral("none planned")
                                          : stories.join(QStringLiteral(", ")));
    m_otherPc.reset(db::Connection::open(m_connection));

    m_external = std::make_unique<test::PtyPair>(m_home.path(), QStringLiteral("ext"));
    m_internal = std::make_unique<test::PtyPair>(m_home.path(), QStringLiteral("int"));
    if (!m_external->ready() || !m_internal->ready())
        return false;
    // The door's settings, and its internal reader on COM2.
    test::setUpDoor(m_external->b, QDir(m_home.path()), m_connection);
    ComPorts::setDevicePath(2, m_internal->b);
    glimmet::modPreferences::setUsingInternal(true);
    glimmet::modPreferences::setInternalPort(2);
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("LastRtvDB"),
                m_backend == db::Backend::SQLite ? m_location : m_connection);
    m_previousService = setMessageService(std::make_unique<PersonAtTheWindow>(&m_boxes));
    FakeTrayIcon::install();
    return true;
}

void Simulation::end()
{
    if (m_door && m_door->state() != QProcess::NotRunning) {
        m_door->kill();
        m_door->waitForFinished(10000);
    }
    m_door.reset();
    if (m_server) {
        m_server->kill();
        m_server->waitForFinished(10000);
        m_server.reset();
    }
    if (m_window) {
        m_window->stopBySignal(QStringLiteral("SIGTERM"));
        waitUntil([&] { return !m_window->isVisible(); }, 10000);
        m_window.reset();
    }
    m_turn.reset();
    if (m_away) {
        try {
            back();
        } catch (const std::exception &e) {
            qWarning("the database could not be brought back: %s", e.what());
        }
    }
    if (m_previousService)
        setMessageService(std::move(m_previousService));
    m_otherPc.reset();
    m_office.reset();
    m_secondSite.reset();
    m_places.reset();
    m_external.reset();
    m_internal.reset();
    m_homeVariable.reset();
}

QStringList Simulation::withoutNames()
{
    QStringList names;
    for (const QString &name :
         qEnvironmentVariable("QELM_DOORSIM_WITHOUT").split(QLatin1Char(','), Qt::SkipEmptyParts))
        names << name.trimmed();
    return names;
}

QSet<Kind> Simulation::without()
{
    static const QHash<QString, Kind> kinds{
        {QStringLiteral("window"), Kind::StartWindow},
        {QStringLiteral("burst"), Kind::Burst},
        {QStringLiteral("stop"), Kind::Stop},
        {QStringLiteral("import"), Kind::PersonImport},
        {QStringLiteral("sync"), Kind::SyncImport},
        {QStringLiteral("removal"), Kind::Removal},
        {QStringLiteral("turn"), Kind::HoldTurn},
        {QStringLiteral("refusal"), Kind::RefuseWhile},
        {QStringLiteral("register"), Kind::RegisterLater},
        {QStringLiteral("login"), Kind::DoorLogin},
        {QStringLiteral("upgrade"), Kind::Upgrade},
        {QStringLiteral("flood"), Kind::Flood},
        {QStringLiteral("away"), Kind::Away},
        {QStringLiteral("client"), Kind::SyncClient},
        {QStringLiteral("officelogin"), Kind::OfficeLogin},
        {QStringLiteral("synclogin"), Kind::SyncLogin},
        {QStringLiteral("backup"), Kind::Backup},
        {QStringLiteral("restore"), Kind::Restore},
        {QStringLiteral("mark"), Kind::MarkLost},
        {QStringLiteral("copy"), Kind::OtherCopy},
        {QStringLiteral("office"), Kind::Office},
    };
    QSet<Kind> left;
    for (const QString &name : withoutNames())
        if (kinds.contains(name))
            left.insert(kinds.value(name));
    return left;
}

QString Simulation::card()
{
    const quint32 r = m_rng.bounded(100);
    if (r < 52)
        return knownStaff.at(int(r % 4)).card;
    if (r < 66)
        return refusedForAWhile.card;
    if (r < 70)
        return refusedForGood.card;
    if (r < 84)
        return registeredLater.card;
    if (r < 88 || m_withoutStrange)
        return nobodysCard;
    return strangeCard();
}

QString Simulation::strangeCard(bool ofUserId)
{
    // Texts no member holds as a card: a member's UserID as it stands and
    // in small letters, and reader lines with control and direction
    // characters.
    quint32 kind = m_rng.bounded(5);
    if (ofUserId && kind >= 3 && (m_rng.bounded(2) || (m_roles ? m_latest : m_sure)))
        kind = m_rng.bounded(3);
    // The server compares a UserID as it stands: a story's text of one in
    // small letters reads as no member's there.
    if (ofUserId && kind == 1 && (m_roles ? m_latest : m_sure))
        kind = 0;
    switch (kind) {
    case 0:
        return knownStaff.at(int(m_rng.bounded(4))).id;
    case 1:
        return knownStaff.at(int(m_rng.bounded(4))).id.toLower();
    case 2:
        return m_rng.bounded(2) ? refusedForAWhile.id : registeredLater.id;
    case 3:
        return QStringLiteral("\x1b[31m4182");
    default:
        return QStringLiteral("41\u202e82");
    }
}

void Simulation::tell(Story story)
{
    switch (story) {
    case FloodStory:
        // Lines by the thousand that wait (the writers' turn held, the door
        // killed), then a stop during the start's catch-up of them.
        // On the server its first start is a plain one: a kill drawn for it
        // (a failpoint, a kill after some time) ended the door before the
        // cards, which the next start then read live, and no line waited
        // for the stop to meet.
        if (!m_without.contains(Kind::Flood) && !m_flooded)
            m_story = {{Kind::HoldTurn, 0},
                       {Kind::StartDoor, m_brisk && m_roles ? int(Plain) : 0},
                       {Kind::Flood, 0},
                       {Kind::ReleaseTurn, 0},
                       {Kind::StartDoor, Stopped},
                       {Kind::Quiet, 0}};
        break;
    case UnknownStory:
        // An unknown card, a line after it that waits (its member refused
        // for a while), the door's end; the card registered, a person's
        // import of that very file.
        // On a database of the previous version the door is on a login of
        // its own, and the owner's upgrade comes after the door's start has
        // taken up the line after the unknown card's, before the card is
        // registered: the import then reads the marks the door left.
        // First, in the same run, the card and a known one after it that
        // the running door stores: the mark names that line of the card and
        // the door's list moves past it, so no start of the door takes it
        // up once the card is registered; only the person's import of its
        // file, which reads the mark's unknown lines, stores it.
        if (!m_model.isRegistered() && !m_without.contains(Kind::RegisterLater)) {
            m_story = {{Kind::RefuseWhile, 0},   {Kind::StartDoor, Plain},
                       {Kind::Cards, UnknownThenEnd}, {Kind::Stop, 0},
                       {Kind::AllowWhile, 0},    {Kind::StartDoor, 0},
                       {Kind::Cards, 0},         {Kind::Stop, 0},
                       {Kind::RegisterLater, 0}, {Kind::PersonImport, OfUnknown},
                       {Kind::Quiet, 0}};
            // Every login that may store swipes keeps the marks when the
            // import runs, or the import refuses the door's file.
            for (const Kind login : {Kind::SyncLogin, Kind::OfficeLogin, Kind::DoorLogin})
                m_story.insert(9, {login, Keeps});
            if (m_previous && !m_upgraded) {
                m_story.insert(8, {Kind::Upgrade, 0});
                if (m_roles && !m_without.contains(Kind::DoorLogin))
                    m_story.prepend({Kind::DoorLogin, Own});
            } else if (m_later && m_roles && !m_without.contains(Kind::DoorLogin)) {
                // A door that keeps the marks: one that may not records its
                // unknown cards' lines beside its list instead (the story
                // of a door without the marks meets that road).
                m_story.prepend({Kind::DoorLogin, Keeps});
            }
            if (m_grown)
                m_story.insert(m_story.indexOf(std::pair<Kind, int>{Kind::Cards, UnknownThenEnd}),
                               {Kind::Cards, UnknownThenStored});
            // On the server, after the owner's upgrade, the card again and a
            // known one after it that the running door stores: the mark's
            // UnknownLines, new with the upgrade, names that line, and only
            // the person's import that reads them stores it once the card is
            // registered (the lines the door read before the upgrade wait
            // as lines not settled).
            if (m_firm && m_roles && m_previous && !m_upgraded) {
                const qsizetype at = m_story.indexOf(std::pair<Kind, int>{Kind::Upgrade, 0});
                if (at >= 0) {
                    m_story.insert(at + 1, {Kind::StartDoor, Plain});
                    m_story.insert(at + 2, {Kind::Cards, UnknownThenStored});
                    m_story.insert(at + 3, {Kind::Stop, 0});
                }
            }
            // With no marks' table yet: the office's removal of a swipe the
            // door stored meanwhile, then the owner's upgrade while the door
            // runs (its next swipe stored writes the file's first mark), or
            // after a start and a stop with no marks (that start's list
            // holds the file); a person's import of the removed swipe's file
            // at the end.
            if (m_absent && !m_upgraded) {
                m_story.removeAll(std::pair<Kind, int>{Kind::Upgrade, 0});
                qsizetype at =
                    m_story.indexOf(std::pair<Kind, int>{Kind::Cards, UnknownThenStored}) + 1;
                m_story.insert(at++, {Kind::Removal, OfBlind});
                if (m_rng.bounded(2)) {
                    m_story.insert(at++, {Kind::Stop, 0});
                    m_story.insert(at++, {Kind::StartDoor, Plain});
                    m_story.insert(at++, {Kind::Stop, 0});
                }
                m_story.insert(at, {Kind::Upgrade, 0});
                if (m_firmer)
                    m_story.insert(m_story.indexOf(std::pair<Kind, int>{Kind::RegisterLater, 0}),
                                   {Kind::Quiet, 0});
                m_story.append({Kind::PersonImport, OfRemoved});
            }
        }
        break;
    case StrangeStory:
        // A text no member holds as a card before the door's end; every
        // road that reads its file.
        if (!m_withoutStrange)
            m_story = {{Kind::StartDoor, 0},           {Kind::Cards, StrangeThenEnd},
                       {Kind::Stop, 0},                {Kind::StartDoor, 0},
                       {Kind::Cards, 0},               {Kind::Stop, 0},
                       {Kind::PersonImport, OfStrange}, {Kind::SyncImport, OfStrange},
                       {Kind::SyncClient, 0},          {Kind::Quiet, 0}};
        // On the server the line after the text is a member's refused for a
        // while, the door neither killed at a crash point nor given cards
        // as it stops, so that no swipe stored names the text's line an
        // unknown card's before the door's end: the next start takes it up
        // from the file, as every whole import of the file reads it.
        if (!m_withoutStrange && (m_roles ? m_latest : m_sure)
            && !m_without.contains(Kind::RefuseWhile)) {
            m_story[0].second = Plain;
            m_story[2].second = Bare;
            m_story.prepend({Kind::RefuseWhile, 0});
            m_story.insert(4, {Kind::AllowWhile, 0});
        }
        break;
    case NoMarksStory:
        // A door without rights on the marks, a line refused for a while,
        // the office's import of its file, its removal, the door's start.
        // On a database of the previous version the owner's upgrade first:
        // it gives the rights on the marks to the logins that write the
        // roster, and an import of that database waits for it.
        if (m_roles && !m_without.contains(Kind::DoorLogin)) {
            m_story = {{Kind::Upgrade, 0},         {Kind::OfficeLogin, Keeps},
                       {Kind::SyncLogin, Keeps},   {Kind::DoorLogin, Refused},
                       {Kind::RefuseWhile, 0},     {Kind::StartDoor, Plain},
                       {Kind::Cards, Refused},     {Kind::AllowWhile, 0},
                       {Kind::PersonImport, OfWhile}, {Kind::Removal, Latest},
                       {Kind::StartDoor, 0},       {Kind::Cards, Settle},
                       {Kind::Stop, 0}};
            // That door left running with the line set aside, and a card
            // before it stops: its retry of that line, which the import (had
            // it not been refused) stored and the office removed.
            if (m_later) {
                m_story[6] = {Kind::Cards, RefusedLive};
                m_story.insert(10, {Kind::Cards, m_firm ? SettleStored : Settle});
            }
            // The unknown card's story still to come keeps the previous
            // version for itself.
            if (std::any_of(m_plan.cbegin(), m_plan.cend(),
                            [](const auto &p) { return p.second == UnknownStory; }))
                m_story.removeFirst();
            // Then the office's removal of a swipe that door stored, a quiet
            // point (the door given the marks' rights: its start records
            // what it stored without them), and the roads past the marks
            // over that swipe's file.
            if (m_later)
                m_story += {{Kind::Removal, OfBlind},
                            {Kind::Stop, 0},
                            {Kind::Quiet, 0},
                            {Kind::PersonImport, OfRemoved},
                            {Kind::SyncClient, 0}};
        }
        break;
    case LoginStory:
        // The door's login given the marks' rights; a line refused for a
        // while, the door killed with it waiting; the office's import of its
        // file and the synchroniser by logins that may not store a door's
        // file: each stores nothing and says which right it lacks; then a
        // quiet point, on the door's login, takes the line up.
        if (m_roles && !m_withoutRoles)
            m_story = {{Kind::DoorLogin, Keeps},     {Kind::RefuseWhile, 0},
                       {Kind::StartDoor, Plain},     {Kind::Cards, Refused},
                       {Kind::AllowWhile, 0},        {Kind::OfficeLogin, Lacking},
                       {Kind::PersonImport, Lacking},
                       {Kind::SyncLogin, Lacking},   {Kind::SyncClient, 0},
                       {Kind::Quiet, 0}};
        break;
    case SyncStory:
        // Swipes the door stored in a file the synchroniser has not sent
        // yet, the office's removal of one of them, then FennixClient
        // --sync-now of the door's folder to FennixServer on the site's
        // database, the door still running; again once it stopped. Every
        // login that may store swipes keeps the marks, or the server
        // refuses the door's files.
        if (!m_without.contains(Kind::SyncClient) && !m_without.contains(Kind::Removal))
            m_story = {{Kind::DoorLogin, Keeps}, {Kind::OfficeLogin, Keeps},
                       {Kind::SyncLogin, Keeps}, {Kind::StartDoor, Plain},
                       {Kind::Cards, Settle},    {Kind::Removal, Recent},
                       {Kind::SyncClient, 0},    {Kind::Stop, 0},
                       {Kind::SyncClient, 0}};
        break;
    case RetryStory:
        // Lines of a run killed while another writer held the turn wait at
        // the next start, which stores them but the line of a member
        // refused for a while, set aside; the office removes one the start
        // stored; the cause goes, and the retry after the next card stores
        // the set aside line (and only it); the office removes one of the
        // file's swipes; TERM; the next start brings back none.
        if (!m_without.contains(Kind::RefuseWhile) && !m_without.contains(Kind::HoldTurn)
            && !m_without.contains(Kind::Removal))
            m_story = {{Kind::RefuseWhile, 0},      {Kind::HoldTurn, 0},
                       {Kind::StartDoor, Plain},    {Kind::Cards, EarlierRefused},
                       {Kind::ReleaseTurn, 0},      {Kind::StartDoor, Plain},
                       {Kind::Removal, OfEarlier},  {Kind::AllowWhile, 0},
                       {Kind::Cards, Settle},       {Kind::Removal, OfEarlier},
                       {Kind::Stop, Term},          {Kind::StartDoor, Plain},
                       {Kind::Cards, Settle},       {Kind::Stop, 0}};
        break;
    case RestoreStory:
        // Swipes the door stored, a backup, more stored, the door killed,
        // the backup copied back, a start, cards, a quiet point: every line
        // not in the restored database is stored there again, once (the
        // door's list leads the restored mark).
        if (!m_without.contains(Kind::Backup) && !m_without.contains(Kind::Restore)) {
            m_story = {{Kind::StartDoor, Plain}, {Kind::Cards, Stored},
                       {Kind::Backup, 0},        {Kind::Cards, StoredKilled},
                       {Kind::Restore, Latest},  {Kind::StartDoor, Plain},
                       {Kind::Cards, Settle},    {Kind::Quiet, 0}};
            if (m_roles && !m_without.contains(Kind::DoorLogin))
                m_story.prepend({Kind::DoorLogin, Keeps});
        }
        break;
    case CopyStory:
        // A backup, the door pointed at a copy of it for a run that stores
        // swipes there, then back at the site's database: what it read on
        // the copy is stored in the site's database by the quiet point.
        if (!m_without.contains(Kind::Backup) && !m_without.contains(Kind::OtherCopy))
            m_story = {{Kind::Backup, 0},
                       {Kind::OtherCopy, Latest},
                       {Kind::StartDoor, Plain},
                       {Kind::Cards, Settle},
                       {Kind::Quiet, 0}};
        break;
    case MarkStory:
        // A swipe the office removed, its file's mark row removed by hand,
        // a person's import of the file (the removed swipe may come back,
        // no other is stored twice), a quiet point.
        if (!m_without.contains(Kind::MarkLost) && !m_without.contains(Kind::Removal))
            m_story = {{Kind::StartDoor, Plain}, {Kind::Cards, Stored},
                       {Kind::Removal, Recent},  {Kind::MarkLost, OfRemoved},
                       {Kind::Stop, 0},          {Kind::PersonImport, OfRemoved},
                       {Kind::Quiet, 0}};
        break;
    case OfficeStory:
        // A story's office step names its road (Kind::Office, 100 + road).
        if (!m_without.contains(Kind::Office))
            m_story = {{Kind::StartDoor, Plain},
                       {Kind::Cards, Stored},
                       {Kind::Office, 100 + RawCleared},
                       {Kind::Cards, Stored},
                       {Kind::Office, 100 + DayViewPause},
                       {Kind::Office, 100 + ManualInOut},
                       {Kind::Office, 100 + RawChanged},
                       {Kind::Stop, 0},
                       {Kind::PersonImport, OfRemoved},
                       {Kind::Office, 100 + MemberDeleted},
                       {Kind::Office, 100 + RecorderSwipe},
                       {Kind::Quiet, 0}};
        break;
    case WhileStory:
        // Swipes refused for a while across a start.
        m_story = {{Kind::RefuseWhile, 0}, {Kind::StartDoor, 0},    {Kind::Cards, Refused},
                   {Kind::StartDoor, 0},   {Kind::Cards, 0},        {Kind::AllowWhile, 0},
                   {Kind::Cards, Settle},  {Kind::Removal, Latest}, {Kind::Stop, 0}};
        break;
    case TurnStory:
        // Another writer's turn held over a start.
        m_story = {{Kind::HoldTurn, 0},   {Kind::StartDoor, 0},    {Kind::Cards, Killed},
                   {Kind::StartDoor, 0},  {Kind::Cards, 0},        {Kind::ReleaseTurn, 0},
                   {Kind::Cards, Settle}, {Kind::Removal, Recent}, {Kind::Stop, 0}};
        break;
    }
}

Step Simulation::next()
{
    const bool door = doorRuns() || windowRuns();
    // A story's next step, when it can be taken as things stand; else the
    // step that makes it fit, a few times at most (a door that does not
    // start), else the story goes on without it.
    while (!m_story.isEmpty()) {
        if (m_away)
            return make(Kind::Back, 0);
        const auto [kind, flavour] = m_story.first();
        if (!m_without.contains(kind) && !fits(kind, flavour) && m_readied < 3) {
            const auto ready = readying(kind, flavour);
            if (ready && !m_without.contains(ready->first)) {
                ++m_readied;
                return make(ready->first, ready->second);
            }
        }
        m_story.removeFirst();
        m_readied = 0;
        if (fits(kind, flavour) && !m_without.contains(kind))
            return make(kind, flavour);
    }
    struct Choice
    {
        Kind kind;
        int weight;
    };
    QList<Choice> choices;
    if (door)
        choices << Choice{Kind::Cards, 12} << Choice{Kind::Burst, 2} << Choice{Kind::Stop, 2};
    else
        choices << Choice{Kind::StartDoor, 8} << Choice{Kind::StartWindow, 1}
                << Choice{Kind::Cards, 1};
    const bool files = !m_model.lines().isEmpty();
    if (m_away) {
        choices << Choice{Kind::Back, 4} << Choice{Kind::PersonImport, files ? 1 : 0};
    } else if (writable()) {
        choices << Choice{Kind::PersonImport, files ? 2 : 0}
                << Choice{Kind::SyncImport, files ? 1 : 0}
                << Choice{Kind::SyncClient, files ? 2 : 0}
                << Choice{Kind::Removal, m_storedBefore.isEmpty() ? 0 : 5}
                << Choice{m_refusingWhile ? Kind::AllowWhile : Kind::RefuseWhile,
                          m_refusingWhile && door ? 5 : 3}
                << Choice{Kind::HoldTurn, 1};
        if (!door && m_roles)
            choices << Choice{Kind::DoorLogin, 2};
        if (m_roles && !m_withoutRoles)
            choices << Choice{Kind::OfficeLogin, 1} << Choice{Kind::SyncLogin, 1};
        if (m_previous && !m_upgraded)
            choices << Choice{Kind::Upgrade, 1};
        if (m_roles)
            choices << Choice{Kind::Away, 1};
        const bool unknownPlanned = std::any_of(m_plan.cbegin(), m_plan.cend(), [](const auto &p) {
            return p.second == UnknownStory;
        });
        if (!door && !m_model.isRegistered() && !unknownPlanned)
            choices << Choice{Kind::RegisterLater, 1};
        if (m_restores)
            choices << Choice{Kind::Backup, m_slow || m_away ? 0 : 2}
                    << Choice{Kind::Restore,
                              !door && !m_away && !restorable().isEmpty() && !listAlone() ? 2 : 0}
                    << Choice{Kind::MarkLost, files && (!m_absent || m_upgraded) && !m_away ? 1 : 0}
                    << Choice{Kind::OtherCopy,
                              !door && !m_away && !m_backups.isEmpty() && !listAlone() ? 1 : 0};
        choices << Choice{Kind::Office, m_roads ? 3 : 0};
    } else {
        choices << Choice{Kind::ReleaseTurn, 3};
    }
    choices << Choice{Kind::Quiet, 1};
    for (Choice &c : choices)
        if (m_without.contains(c.kind))
            c.weight = 0;
    // Now and then a story the issue tells of: swipes refused for a while
    // across a start, or another writer's turn held over one; its steps
    // follow one another, each drawn as any other.
    // The seed's planned stories, each from its step on; now and then
    // another, drawn.
    if (!m_plan.isEmpty() && m_step >= m_plan.first().first) {
        tell(m_plan.takeFirst().second);
        if (!m_story.isEmpty())
            return next();
    }
    if (m_rng.bounded(9) == 0) {
        const quint32 story = m_rng.bounded(5);
        tell(story == 0 ? (m_rng.bounded(2) ? WhileStory : TurnStory)
             : story == 1 ? (m_rng.bounded(2) ? NoMarksStory
                             : m_roles         ? LoginStory
                                               : WhileStory)
             : story == 2 ? UnknownStory
             : story == 3 ? StrangeStory
             // On the server a flood is planned with the seed's world.
             : m_roles    ? SyncStory
                          : FloodStory);
        if (m_story.isEmpty())
            tell(TurnStory);
        return next();
    }
    int total = 0;
    for (const Choice &c : std::as_const(choices))
        total += c.weight;
    int r = int(m_rng.bounded(total));
    for (const Choice &c : std::as_const(choices)) {
        if (r < c.weight)
            return make(c.kind, 0);
        r -= c.weight;
    }
    return make(Kind::Quiet, 0);
}

bool Simulation::fits(Kind kind, int flavour) const
{
    const bool door = doorRuns() || windowRuns();
    switch (kind) {
    case Kind::StartDoor:
    case Kind::StartWindow:
        return !door;
    case Kind::Cards:
    case Kind::Stop:
    case Kind::Burst:
        return door;
    case Kind::RefuseWhile:
        return writable() && !m_refusingWhile;
    case Kind::AllowWhile:
        return writable() && m_refusingWhile;
    case Kind::HoldTurn:
        return writable();
    case Kind::ReleaseTurn:
        return !writable();
    case Kind::Removal:
        return writable()
               && (flavour == OfEarlier ? !m_earlierFile.isEmpty() : !m_storedBefore.isEmpty());
    case Kind::RegisterLater:
        return writable() && !door && !m_model.isRegistered();
    case Kind::PersonImport:
    case Kind::SyncImport:
    case Kind::SyncClient:
        return writable() && !m_away;
    case Kind::DoorLogin:
        return !door && m_roles && (flavour != Keeps || m_doorMarks != 0);
    case Kind::Upgrade:
        return writable() && !m_away && m_previous && !m_upgraded;
    case Kind::OfficeLogin:
        return m_roles && writable() && !m_away && (flavour != Keeps || !m_officeLogin.keeps());
    case Kind::SyncLogin:
        return m_roles && writable() && !m_away && (flavour != Keeps || !m_syncLogin.keeps());
    case Kind::Flood:
        return doorRuns() && !writable();
    case Kind::Away:
        return m_roles && !m_away;
    case Kind::Back:
        return m_away;
    case Kind::Backup:
        return writable() && !m_away && !m_slow;
    case Kind::Restore:
        return !door && writable() && !m_away && !restorable().isEmpty();
    case Kind::MarkLost:
        return writable() && !m_away && (!m_absent || m_upgraded);
    case Kind::OtherCopy:
        return !door && writable() && !m_away && !m_backups.isEmpty();
    case Kind::Office:
        return writable() && !m_away;
    case Kind::Quiet:
        return true;
    }
    return true;
}

std::optional<std::pair<Kind, int>> Simulation::readying(Kind kind, int flavour) const
{
    const bool door = doorRuns() || windowRuns();
    switch (kind) {
    case Kind::StartDoor:
    case Kind::StartWindow:
    case Kind::DoorLogin:
        if (door
            && (kind != Kind::DoorLogin || (m_roles && (flavour != Keeps || m_doorMarks != 0))))
            return std::pair{Kind::Stop, 0};
        break;
    case Kind::Cards:
        if (!door)
            return std::pair{Kind::StartDoor, int(Plain)};
        break;
    case Kind::Flood:
        if (windowRuns())
            return std::pair{Kind::Stop, 0};
        if (!doorRuns())
            return std::pair{Kind::StartDoor, int(Plain)};
        if (writable())
            return std::pair{Kind::HoldTurn, 0};
        break;
    case Kind::RegisterLater:
    case Kind::Restore:
    case Kind::OtherCopy:
        if (door)
            return std::pair{Kind::Stop, 0};
        [[fallthrough]];
    case Kind::Backup:
    case Kind::MarkLost:
    case Kind::RefuseWhile:
    case Kind::AllowWhile:
    case Kind::Removal:
    case Kind::PersonImport:
    case Kind::SyncImport:
    case Kind::SyncClient:
    case Kind::Upgrade:
    case Kind::OfficeLogin:
    case Kind::SyncLogin:
        if (!writable() && (m_roles || (kind != Kind::OfficeLogin && kind != Kind::SyncLogin)))
            return std::pair{Kind::ReleaseTurn, 0};
        break;
    default:
        break;
    }
    return std::nullopt;
}

Step Simulation::make(Kind kind, int flavour)
{
    const bool door = doorRuns() || windowRuns();
    Step step;
    step.kind = kind;
    step.flavour = flavour;
    switch (step.kind) {
    case Kind::StartDoor:
        if (m_rng.bounded(10) < 3) {
            const int point = int(m_rng.bounded(int(std::size(crashPoints))));
            step.failpoint =
                QByteArray(crashPoints[point]) + ':' + QByteArray::number(1 + m_rng.bounded(3));
        }
        if (m_rng.bounded(8) == 0)
            step.killAfterMs = int(m_rng.bounded(1500));
        if (flavour == Plain) {
            step.failpoint.clear();
            step.killAfterMs = -1;
        }
        if (flavour == Stopped) {
            step.failpoint.clear();
            step.killAfterMs = -1;
            step.signal = SIGTERM;
            step.signalAfter = int(m_rng.bounded(1200));
        }
        step.text = QStringLiteral("Glimmet started");
        if (step.signal)
            step.text += QStringLiteral(", TERM %1 ms after it holds its folder (during its "
                                        "catch-up): it ends within eight seconds")
                             .arg(step.signalAfter);
        if (!step.failpoint.isEmpty())
            step.text +=
                QStringLiteral(", to be killed at %1").arg(QString::fromLatin1(step.failpoint));
        if (step.killAfterMs >= 0)
            step.text += QStringLiteral(", killed (-9) %1 ms after it holds its folder")
                             .arg(step.killAfterMs);
        break;
    case Kind::StartWindow:
        step.text = QStringLiteral("the door's window started in the test's process");
        break;
    case Kind::Cards: {
        if ((flavour == StoredKilled || flavour == Stored) && doorRuns()) {
            // Known members' cards, stored by the running door, then (a
            // story's) the door killed: its list has moved past lines a
            // backup lacks.
            const int n = 2 + int(m_rng.bounded(3));
            for (int i = 0; i < n; ++i)
                step.cards << std::pair{m_rng.bounded(2) ? Internal : External,
                                        knownStaff.at(int(m_rng.bounded(4))).card};
            step.gapMs = 50 + int(m_rng.bounded(300));
            step.settle = true;
            step.killSettled = flavour == StoredKilled;
            step.text = QStringLiteral("cards %1, %2 ms apart, then what it stores settles")
                            .arg(cardsText(step.cards))
                            .arg(step.gapMs);
            if (step.killSettled)
                step.text += QStringLiteral(", and the door killed (-9)");
            break;
        }
        if (flavour == UnknownThenStored && door) {
            // A known card, the unknown one, a known one after it, stored
            // by the running door.
            const Reader first = m_rng.bounded(2) ? Internal : External;
            const Reader second = m_rng.bounded(2) ? Internal : External;
            step.cards << std::pair{first, knownStaff.at(int(m_rng.bounded(4))).card}
                       << std::pair{first, registeredLater.card}
                       << std::pair{second, knownStaff.at(int(m_rng.bounded(4))).card};
            step.gapMs = 300 + int(m_rng.bounded(300));
            step.settle = true;
            step.text = QStringLiteral("cards %1, %2 ms apart, then what it stores settles")
                            .arg(cardsText(step.cards))
                            .arg(step.gapMs);
            break;
        }
        if (flavour == EarlierRefused && doorRuns()) {
            // Two known cards, one on each reader, then the member refused
            // for a while (whose line the next start sets aside), the door
            // killed after it: the known cards' lines are what that start
            // stores.
            const Reader first = m_rng.bounded(2) ? Internal : External;
            step.cards << std::pair{first, knownStaff.at(int(m_rng.bounded(4))).card}
                       << std::pair{first == External ? Internal : External,
                                    knownStaff.at(int(m_rng.bounded(4))).card}
                       << std::pair{m_rng.bounded(2) ? Internal : External,
                                    m_refusingWhile ? refusedForAWhile.card
                                                    : knownStaff.at(int(m_rng.bounded(4))).card};
            step.gapMs = 50 + int(m_rng.bounded(250));
            step.killAfterCard = 2;
            step.killAfterMs = 150 + int(m_rng.bounded(200));
            step.text = QStringLiteral("cards %1, %2 ms apart, the door killed (-9) %3 ms after "
                                       "card 3")
                            .arg(cardsText(step.cards))
                            .arg(step.gapMs)
                            .arg(step.killAfterMs);
            break;
        }
        if ((flavour == UnknownThenEnd || flavour == StrangeThenEnd) && door) {
            // A known card first (stored: the file has its mark), then the
            // card, then a line after it (a member refused for a while, whose
            // line waits), then the door's end. No member refused for good:
            // a person's import of the file is to run through.
            const Reader first = m_rng.bounded(2) ? Internal : External;
            if (flavour == UnknownThenEnd || m_rng.bounded(2))
                step.cards << std::pair{first, knownStaff.at(int(m_rng.bounded(4))).card};
            step.cards << std::pair{first, flavour == UnknownThenEnd ? registeredLater.card
                                                                    : strangeCard(true)};
            // Another line after it: a member refused for good, or any.
            const Reader second = m_rng.bounded(3) ? first : (first == External ? Internal
                                                                               : External);
            step.cards << std::pair{second, m_refusingWhile
                                                ? refusedForAWhile.card
                                                : knownStaff.at(int(m_rng.bounded(4))).card};
            step.gapMs = flavour == UnknownThenEnd ? 300 + int(m_rng.bounded(300))
                                                   : 30 + int(m_rng.bounded(200));
            if (doorRuns() && m_rng.bounded(2)) {
                step.killAfterCard = int(step.cards.size()) - 1
                                     - (flavour == UnknownThenEnd ? 0 : int(m_rng.bounded(2)));
                step.killAfterMs = int(m_rng.bounded(300));
            }
            step.text = QStringLiteral("cards %1, %2 ms apart")
                            .arg(cardsText(step.cards))
                            .arg(step.gapMs);
            if (step.killAfterCard >= 0)
                step.text += QStringLiteral(", the door killed (-9) %1 ms after card %2")
                                 .arg(step.killAfterMs)
                                 .arg(step.killAfterCard + 1);
            break;
        }
        const int n = door ? 1 + int(m_rng.bounded(6)) : 1 + int(m_rng.bounded(2));
        for (int i = 0; i < n; ++i)
            step.cards << std::pair{m_rng.bounded(2) ? Internal : External, card()};
        if (flavour == SettleStored) {
            if (door)
                step.cards.last().second = knownStaff.at(int(m_rng.bounded(4))).card;
            flavour = step.flavour = Settle;
        }
        // While the database refuses a member for a while, often one of
        // the member's cards, and the door often killed with it waiting.
        int refused = -1;
        const bool refusedStory =
            flavour == Refused || flavour == EarlierRefused || flavour == RefusedLive;
        // A story's file is to be imported whole: no member refused for
        // good in it, as a person's import of such a file stores nothing.
        if (refusedStory)
            for (auto &[reader, text] : step.cards)
                if (text == refusedForGood.card)
                    text = knownStaff.at(0).card;
        if (m_refusingWhile && (refusedStory || m_rng.bounded(2) == 0)) {
            refused = int(m_rng.bounded(n));
            step.cards[refused].second = refusedForAWhile.card;
        }
        // The story's refused line the only one of its member: the office's
        // removal takes a swipe read once (two in one second on one reader
        // cannot be told apart).
        if (m_firm && flavour == RefusedLive)
            for (int i = 0; i < n; ++i)
                if (i != refused && step.cards.at(i).second == refusedForAWhile.card)
                    step.cards[i].second = knownStaff.at(1).card;
        step.gapMs = 50 + int(m_rng.bounded(350));
        const bool kill =
            (refusedStory && flavour != RefusedLive) || flavour == Killed
            || (flavour == 0 && m_rng.bounded(m_refusingWhile || m_turn ? 3 : 5) == 0);
        if (doorRuns() && kill) {
            step.killAfterCard = refused >= 0 && (refusedStory || m_rng.bounded(2))
                                     ? refused
                                     : int(m_rng.bounded(n));
            step.killAfterMs = int(m_rng.bounded(400));
            // A story's refused line written before the kill: its file is
            // the one the story's import takes.
            if (refusedStory)
                step.killAfterMs = 150 + step.killAfterMs / 2;
        } else if (door) {
            step.settle = flavour == Settle || m_rng.bounded(2) == 0;
        }
        step.text =
            QStringLiteral("cards %1, %2 ms apart").arg(cardsText(step.cards)).arg(step.gapMs);
        if (!door)
            step.text += QStringLiteral(", while no door runs");
        if (step.killAfterCard >= 0)
            step.text += QStringLiteral(", the door killed (-9) %1 ms after card %2")
                             .arg(step.killAfterMs)
                             .arg(step.killAfterCard + 1);
        if (step.settle)
            step.text += QStringLiteral(", then what it stores settles");
        break;
    }
    case Kind::Burst: {
        const int n = 6 + int(m_rng.bounded(20));
        for (int i = 0; i < n; ++i)
            step.cards << std::pair{i % 2 ? Internal : External, card()};
        // A card the database refuses among the first: swipes wait when
        // the stop comes.
        if (m_rng.bounded(10) < 6)
            step.cards[int(m_rng.bounded(3))].second =
                m_rng.bounded(2) ? refusedForGood.card : refusedForAWhile.card;
        step.signalAfter = 2 + int(m_rng.bounded(n - 2));
        const int stops[] = {SIGTERM, SIGINT, SIGHUP};
        step.signal = windowRuns() ? 0 : stops[m_rng.bounded(3)];
        step.text = QStringLiteral("cards every 100 ms on both readers, %1 after card %2: %3")
                        .arg(signalName(step.signal))
                        .arg(step.signalAfter + 1)
                        .arg(cardsText(step.cards));
        // During the stop cards come quicker, so that some meet the door's
        // last moments (its queue stopped, a reader still open).
        if (m_grown) {
            const QList<Person> others = stopStaff();
            for (int i = 0; i < 80; ++i)
                step.duringStop << others.at(int(m_rng.bounded(40))).card;
            step.gapMs = 5 + int(m_rng.bounded(20));
            step.text += QStringLiteral(", once it is asked to stop cards of other members, "
                                        "two at a time, from %1 ms apart")
                             .arg(step.gapMs);
        }
        break;
    }
    case Kind::Stop: {
        const int stops[] = {SIGTERM, SIGINT, SIGHUP};
        step.signal = windowRuns() ? 0 : stops[m_rng.bounded(3)];
        if (flavour == Term && !windowRuns())
            step.signal = SIGTERM;
        step.text = QStringLiteral("the door stopped by %1").arg(signalName(step.signal));
        // Half the stops with cards on both readers until the door ended,
        // a few ms apart: a card read during the stop is written and
        // stored, or named as read after the stop and written nowhere.
        if (m_grown && door && m_rng.bounded(2) == 0 && flavour != Bare) {
            const QList<Person> others = stopStaff();
            for (int i = 0; i < 80; ++i)
                step.duringStop << others.at(int(m_rng.bounded(40))).card;
            step.signalAfter = -1;
            step.gapMs = 5 + int(m_rng.bounded(20));
            step.text += QStringLiteral(", cards of other members on both readers as it "
                                        "stops, two at a time, from %1 ms apart")
                             .arg(step.gapMs);
        }
        break;
    }
    case Kind::PersonImport:
        step.pick = m_rng.generate();
        // By the office's login as it stands.
        step.role = m_officeLogin.code();
        switch (m_rng.bounded(6)) {
        case 0:
            step.failpoint = "catchup-commit-before";
            break;
        case 1:
            step.failpoint = "catchup-commit-after";
            break;
        case 2:
            step.killAfterMs = int(m_rng.bounded(800));
            break;
        default:
            break;
        }
        if (flavour == Lacking) {
            step.failpoint.clear();
            step.killAfterMs = -1;
        }
        if (flavour == OfUnknown || flavour == OfStrange || flavour == OfWhile
            || flavour == OfRemoved) {
            // The story's import: the owner's, run through.
            step.role = 0;
            step.failpoint.clear();
            step.killAfterMs = -1;
        }
        step.text =
            QStringLiteral("a person's import (Rotavo <file>.sync), file pick %1").arg(step.pick);
        if (flavour == OfUnknown)
            step.text += QStringLiteral(", of each file of a line of the card read unknown");
        if (flavour == OfStrange)
            step.text += QStringLiteral(", of the file of the line no member's card");
        if (flavour == OfRemoved)
            step.text += QStringLiteral(", of the file of the swipe the office removed last");
        if (step.role)
            step.text += QStringLiteral(" by ") + Login::of(step.role).text();
        if (!step.failpoint.isEmpty())
            step.text += QStringLiteral(", killed at %1").arg(QString::fromLatin1(step.failpoint));
        if (step.killAfterMs >= 0)
            step.text += QStringLiteral(", killed (-9) after %1 ms").arg(step.killAfterMs);
        break;
    case Kind::SyncClient:
        step.text = QStringLiteral("FennixClient --sync-now from the door's folder to "
                                   "FennixServer on the site's database (each file's key, its "
                                   "later pieces)");
        break;
    case Kind::SyncImport:
        step.pick = m_rng.generate();
        step.text = QStringLiteral("a synchroniser's client without the key: FennixServer's save "
                                   "of a whole file, pick %1")
                        .arg(step.pick);
        if (flavour == OfStrange)
            step.text += QStringLiteral(", of the file of the line no member's card");
        if (flavour == OfRemoved)
            step.text += QStringLiteral(", of the file of the swipe the office removed last");
        break;
    case Kind::Removal:
        step.pick = m_rng.generate();
        // A quarter of the time one stored since the last step, half the
        // time the last stored of the member refused for a while.
        if (flavour == Recent)
            step.pick = step.pick / 4 * 4 + 1;
        else if (flavour == Latest)
            step.pick = step.pick / 4 * 4 + 2;
        else if (flavour == OfBlind)
            step.pick = step.pick / 4 * 4;
        step.text = QStringLiteral("the office removes stored swipe pick %1").arg(step.pick);
        if (flavour == OfEarlier)
            step.text += QStringLiteral(", one of %1").arg(m_earlierFile);
        if (flavour == OfBlind)
            step.text += QStringLiteral(", one the door stored while its login could not use "
                                        "the marks");
        break;
    case Kind::HoldTurn:
        step.text = QStringLiteral("another writer takes the roster writers' turn and holds it");
        break;
    case Kind::ReleaseTurn:
        step.text = QStringLiteral("the other writer commits");
        break;
    case Kind::RefuseWhile:
        step.text =
            QStringLiteral("the database refuses %1 for a while").arg(refusedForAWhile.card);
        break;
    case Kind::AllowWhile:
        step.text = QStringLiteral("the database takes %1 again").arg(refusedForAWhile.card);
        break;
    case Kind::RegisterLater:
        step.text = QStringLiteral("the office registers card %1 to a new member")
                        .arg(registeredLater.card);
        break;
    case Kind::DoorLogin:
        step.role = int(m_rng.bounded(4)); // 0 the owner's; 1-3 its own, with marks 0, 1, 2
        if (flavour == Refused)
            step.role = 2;
        if (flavour == Own)
            step.role = 1;
        if (flavour == Keeps)
            step.role = m_doorOwnLogin ? 1 : 0;
        step.text = step.role == 0
                        ? QStringLiteral("the door's login is the owner's")
                        : QStringLiteral("the door's login is one of its own, %1 tblDoorSettled")
                              .arg(step.role == 1   ? QStringLiteral("with every right on")
                                   : step.role == 2 ? QStringLiteral("without rights on")
                                                    : QStringLiteral("that may only read"));
        if (flavour == Keeps && step.role == 0)
            step.text += QStringLiteral(", its own login given every right on tblDoorSettled");
        break;
    case Kind::Upgrade:
        step.text = QStringLiteral("the owner opens the database: its upgrade");
        break;
    case Kind::OfficeLogin:
    case Kind::SyncLogin: {
        // The owner's one time in three, else one of its own, its rights
        // drawn.
        const quint32 draw = m_rng.bounded(18);
        step.role = draw < 6 ? 0 : 1 + int(draw % 6);
        if (flavour == Keeps)
            step.role = (kind == Kind::OfficeLogin ? m_officeLogin : m_syncLogin).own ? 1 : 0;
        if (flavour == Lacking)
            step.role = 2 + int(draw % 5);
        step.text = QStringLiteral("the %1's login is %2")
                        .arg(kind == Kind::OfficeLogin ? QStringLiteral("office")
                                                       : QStringLiteral("synchroniser"),
                             Login::of(step.role).text());
        if (kind == Kind::SyncLogin)
            step.text += QStringLiteral(" (FennixServer started anew)");
        break;
    }
    case Kind::Away:
        step.text = QStringLiteral("the database server away: no connection taken, those there "
                                   "dropped");
        break;
    case Kind::Back:
        step.text = QStringLiteral("the database server back");
        break;
    case Kind::Backup:
        step.text = m_backend == db::Backend::SQLite
                        ? QStringLiteral("a backup of the database by the tracker (Global, File, "
                                         "Backup Rotavo: an archive)")
                        : QStringLiteral("a backup of the site's database by pg_dump");
        break;
    case Kind::Restore: {
        const QList<int> can = restorable();
        step.pick = m_rng.generate();
        if (!can.isEmpty())
            step.backup = flavour == Latest ? can.last() : can.at(int(step.pick % can.size()));
        step.text = QStringLiteral("the backup of step %1 copied back (%2)")
                        .arg(step.backup >= 0 ? m_backups.at(step.backup).step : -1)
                        .arg(m_backend == db::Backend::SQLite
                                 ? QStringLiteral("the tracker's restore of its archive over the "
                                                  "database file")
                                 : QStringLiteral("the database dropped, made anew and filled by "
                                                  "pg_restore"));
        break;
    }
    case Kind::MarkLost:
        step.pick = m_rng.generate();
        step.text = QStringLiteral("the owner removes a door file's mark row by hand (DELETE FROM "
                                   "tblDoorSettled WHERE FileName = ...), file pick %1")
                        .arg(step.pick);
        if (flavour == OfRemoved)
            step.text += QStringLiteral(", of the file of the swipe the office removed last");
        break;
    case Kind::OtherCopy: {
        step.pick = m_rng.generate();
        if (!m_backups.isEmpty())
            step.backup =
                flavour == Latest ? int(m_backups.size()) - 1 : int(step.pick % m_backups.size());
        const int n = 1 + int(m_rng.bounded(4));
        for (int i = 0; i < n; ++i)
            step.cards << std::pair{m_rng.bounded(2) ? Internal : External,
                                    knownStaff.at(int(m_rng.bounded(4))).card};
        step.gapMs = 50 + int(m_rng.bounded(300));
        step.text = QStringLiteral("the door pointed at another copy of the database (%1 of "
                                   "step %2) for a run: started, cards %3, %4 ms apart, what it "
                                   "stores settles, TERM; then pointed back")
                        .arg(m_backend == db::Backend::SQLite
                                 ? QStringLiteral("the tracker's archive restored into another "
                                                  "folder")
                                 : QStringLiteral("a second database filled by pg_restore from "
                                                  "the dump"))
                        .arg(step.backup >= 0 ? m_backups.at(step.backup).step : -1)
                        .arg(cardsText(step.cards))
                        .arg(step.gapMs);
        break;
    }
    case Kind::Office: {
        // Of twelve: a manual In/Out three times, an editor's clearing, its
        // change, the day view's analysis and the recorder twice each, a
        // member marked deleted once.
        const quint32 road = flavour >= 100 ? 0 : m_rng.bounded(12);
        step.flavour = flavour >= 100 ? flavour - 100
                       : road < 3     ? ManualInOut
                       : road < 5     ? RawCleared
                       : road < 7     ? RawChanged
                       : road < 9     ? DayViewPause
                       : road < 10    ? MemberDeleted
                                      : RecorderSwipe;
        step.pick = m_rng.generate();
        step.text = QStringLiteral("the office at the tracker: %1, pick %2")
                        .arg(officeRoadText(step.flavour))
                        .arg(step.pick);
        break;
    }
    case Kind::Flood:
        // The cards: on the server a catch-up of many seconds, as the loaded
        // server takes 0.4 s for each of the forty members' roster rows.
        step.gapMs = m_backend == db::Backend::PostgreSQL ? 120 + int(m_rng.bounded(131))
                                                          : 150 + int(m_rng.bounded(300));
        step.text = QStringLiteral("%1 cards on both readers, two a hundredth of a second, "
                                   "then the door killed (-9) once it wrote their lines")
                        .arg(step.gapMs);
        break;
    case Kind::Quiet:
        break;
    }
    return step;
}

QString Simulation::perform(Step &step)
{
    try {
        return performStep(step);
    } catch (const std::exception &e) {
        return QStringLiteral("the step could not be done: %1")
            .arg(QString::fromLocal8Bit(e.what()));
    }
}

QString Simulation::performStep(Step &step)
{
    switch (step.kind) {
    case Kind::StartDoor: {
        if (doorRuns() || windowRuns())
            return {};
        // A loaded database over the catch-up of the flood: every roster row
        // it makes takes about 0.4 s, so the whole file (forty members' rows)
        // takes many seconds.
        if (step.flavour == Stopped && !m_away)
            slow(true);
        const QString started = startDoor(step.failpoint);
        if (started.isEmpty() && step.killAfterMs >= 0 && doorRuns()) {
            m_door->waitForFinished(step.killAfterMs);
            killDoor();
        }
        if (started.isEmpty() && step.signal && doorRuns()) {
            m_door->waitForFinished(step.signalAfter);
            if (!doorRuns())
                return doorEnded();
            // Every road of the catch-up ends soon after a stop: a stop
            // that waits for a whole file is a door that cannot be stopped.
            // On SQLite the loaded database's rows cost the door's own time,
            // which a busy machine stretches: the bound is eight seconds of
            // that time there, as on the server, whose rows sleep, eight of
            // the clock's.
            QElapsedTimer stopping;
            stopping.start();
            double busy = 0;
            const QString stopped = stopDoor(step.signal, &busy);
            const qint64 took = stopping.elapsed();
            m_steps.last() += QStringLiteral(" [ended %1 ms after TERM, %2 s of its own time]")
                                  .arg(took)
                                  .arg(busy, 0, 'f', 1);
            if (!stopped.isEmpty())
                return stopped;
            if (m_backend == db::Backend::SQLite ? busy > 8 : took > 8000)
                return QStringLiteral("Glimmet took %1 ms (%2 s of its own time) to end after "
                                      "TERM during its start's catch-up")
                    .arg(took)
                    .arg(busy, 0, 'f', 1);
            if (m_brisk && m_backend == db::Backend::PostgreSQL)
                slow(false);
        }
        return started;
    }
    case Kind::StartWindow:
        return doorRuns() || windowRuns() ? QString() : startWindow();
    case Kind::Cards: {
        const QString done = cards(step);
        if (step.flavour == EarlierRefused)
            m_earlierFile = chooseFile(0, OfWhile);
        return done;
    }
    case Kind::Burst:
        return burst(step);
    case Kind::Stop:
        if (!step.duringStop.isEmpty())
            return burst(step);
        return windowRuns() ? closeWindow(0) : stopDoor(step.signal);
    case Kind::PersonImport:
        return personImport(step);
    case Kind::SyncImport:
        return syncImport(step);
    case Kind::SyncClient:
        return syncClient();
    case Kind::Removal:
        return removal(step);
    case Kind::HoldTurn:
        m_turn = std::make_unique<db::Transaction>(*m_otherPc);
        RosterWriter::takeTurn(*m_otherPc);
        return {};
    case Kind::ReleaseTurn:
        m_turn->commit();
        m_turn.reset();
        return {};
    case Kind::RefuseWhile:
    case Kind::AllowWhile:
        m_refusingWhile = step.kind == Kind::RefuseWhile;
        fixture::refuseRows(*m_office, refusedForAWhile.id, m_refusingWhile,
                            QStringLiteral("refused for a while"), QStringLiteral("while"));
        return {};
    case Kind::RegisterLater:
        test::addStaffMember(*m_office, registeredLater.id, registeredLater.name,
                             registeredLater.card);
        m_model.addMember(registeredLater.id, registeredLater.card);
        m_model.registered(registeredLater.id, m_step);
        return {};
    case Kind::DoorLogin:
        // On the owner's login the door's own login keeps its rights, but
        // for a story that gives them.
        doorLogin(step.role > 0, step.role > 0         ? step.role - 1
                                 : step.flavour == Keeps ? 0
                                                         : m_doorMarks);
        return {};
    case Kind::Upgrade:
        return upgrade();
    case Kind::OfficeLogin:
        login(MarkRoles::Office, Login::of(step.role));
        return {};
    case Kind::SyncLogin:
        login(MarkRoles::Sync, Login::of(step.role));
        return {};
    case Kind::Flood:
        return flood(step);
    case Kind::Away:
        m_roles->away(databaseName(), true);
        m_away = true;
        return {};
    case Kind::Back:
        back();
        return {};
    case Kind::Backup:
        return backup();
    case Kind::Restore:
        return restore(step);
    case Kind::MarkLost:
        return markLost(step);
    case Kind::OtherCopy:
        return otherCopy(step);
    case Kind::Office: {
        QStringList members;
        for (const Person &p : knownStaff)
            members << p.id;
        OfficeAtTracker office(*m_office, m_connection, m_model, m_boxes, m_step);
        // The recorder shares the process's connection with a door window.
        const int road =
            step.flavour == RecorderSwipe && windowRuns() ? int(ManualInOut) : step.flavour;
        const OfficeDone done = office.run(road, step.pick, m_stored, members);
        m_steps.last() += done.text;
        // The file of a swipe the office changed or cleared, for a story's
        // import.
        for (const QString &key : done.removed)
            if (const auto read = m_model.swipesByKey().value(key); !read.isEmpty())
                m_removedFile = read.first().first()->file;
        return done.fault;
    }
    case Kind::Quiet:
        return quiet();
    }
    return {};
}

bool Simulation::waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() >= ms)
            return false;
        QTest::qWait(100);
    }
    return true;
}

bool Simulation::check(bool stepEnds)
{
    const qsizetype faults = m_faults.size();
    fault(doorEnded());
    gather();
    // The database first: a line is written before its swipe is stored.
    QList<StoredSwipe> stored;
    try {
        // While the database is away, what was read last stands.
        stored = m_away ? m_stored : storedSwipes(*m_office);
    } catch (const std::exception &e) {
        fault(QStringLiteral("the database could not be read: %1")
                  .arg(QString::fromLocal8Bit(e.what())));
        return false;
    }
    fault(m_model.scan(app(), m_step));
    for (const QString &text : m_model.checkAccount(!doorRuns() && !windowRuns()))
        fault(text);
    QSet<QString> now;
    for (const StoredSwipe &s : std::as_const(stored))
        now.insert(s.key);
    if (stepEnds) {
        m_storedNew = now - m_storedBefore;
        m_storedBefore = now;
        for (const QString &key : std::as_const(m_storedNew))
            m_storedAt.insert(key, m_step);
    }
    m_storedNow = now;
    m_stored = stored;
    for (const QString &text : m_model.checkAlways(stored))
        fault(text);
    m_model.seenStored(now);
    return m_faults.size() == faults;
}

void Simulation::gather()
{
    if (m_door) {
        m_model.say(m_step, QString::fromUtf8(m_door->readAllStandardError()));
        m_model.say(m_step, QString::fromUtf8(m_door->readAllStandardOutput()));
    }
    m_model.say(m_step, m_boxes.join(QLatin1Char('\n')));
    m_boxes.clear();
    const QDir logs(QDir(app()).filePath(QStringLiteral("Logs")));
    for (const QString &name : logs.entryList({QStringLiteral("*.log")}, QDir::Files)) {
        QFile file(logs.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        qint64 &read = m_logRead[name];
        if (file.size() < read)
            read = 0;
        file.seek(read);
        const QByteArray bytes = file.readAll();
        read += bytes.size();
        m_model.say(m_step, QString::fromUtf8(bytes));
    }
}

qsizetype Simulation::lineCount() const
{
    qsizetype lines = 0;
    const QDir dir(app());
    for (const QString &name : dir.entryList({QStringLiteral("*.sync")}, QDir::Files)) {
        const QByteArray bytes = test::fileBytes(dir.filePath(name));
        lines += bytes.count("\r\n");
    }
    return lines;
}

bool Simulation::doorHoldsFolder() const
{
    if (!doorRuns())
        return false;
    // The door that takes the folder's lock writes "<its process> <PC>" in it.
    const QByteArray holder =
        test::fileBytes(QDir(app()).filePath(UnstoredLedger::lockName())).split(' ').value(0);
    return holder == QByteArray::number(m_door->processId());
}

QString Simulation::stacks() const
{
    const QString gdb = QStandardPaths::findExecutable(QStringLiteral("gdb"));
    if (gdb.isEmpty() || !doorRuns())
        return {};
    QProcess trace;
    trace.start(gdb, {QStringLiteral("-batch"), QStringLiteral("-p"),
                      QString::number(m_door->processId()), QStringLiteral("-ex"),
                      QStringLiteral("thread apply all bt")});
    trace.waitForFinished(60000);
    return QString::fromUtf8(trace.readAllStandardOutput());
}

QString Simulation::startDoor(const QByteArray &failpoint)
{
    gather();
    m_door = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    env.insert(QStringLiteral("QELM_HOME"), app());
    env.remove(QStringLiteral("QELM_FAILPOINT"));
    env.remove(QStringLiteral("QELM_FAILPOINT_FULL"));
    if (!failpoint.isEmpty())
        env.insert(QStringLiteral("QELM_FAILPOINT"), QString::fromLatin1(failpoint));
    m_door->setProcessEnvironment(env);
    m_doorFailpoint = failpoint;
    m_doorEndExpected = false;
    m_stopAsked = false;
    m_door->start(journeys::suiteProgram(QStringLiteral("Glimmet")), {});
    if (!m_door->waitForStarted(30000))
        return QStringLiteral("Glimmet did not start: %1").arg(m_door->errorString());
    // Up once it holds its folder: its readers open in the same turn.
    waitUntil([&] { return doorHoldsFolder() || !doorRuns(); }, 60000);
    if (doorRuns() && !doorHoldsFolder()) {
        m_model.say(m_step, QStringLiteral("Glimmet's threads:\n") + stacks());
        return QStringLiteral("Glimmet did not take its folder within a minute; it said: %1")
            .arg(QString::fromUtf8(m_door->readAllStandardError()).right(2000));
    }
    return {};
}

QString Simulation::doorEnded()
{
    if (!m_door || m_door->state() != QProcess::NotRunning || m_doorEndExpected)
        return {};
    m_doorEndExpected = true;
    died();
    if (m_door->exitStatus() == QProcess::CrashExit && !m_doorFailpoint.isEmpty())
        return {};
    return QStringLiteral("Glimmet ended by itself (%1 %2): %3")
        .arg(m_door->exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                         : QStringLiteral("exit"))
        .arg(m_door->exitCode())
        .arg(QString::fromUtf8(m_door->readAllStandardError()).right(2000));
}

void Simulation::killDoor()
{
    if (!doorRuns())
        return;
    m_doorEndExpected = true;
    m_door->kill();
    m_door->waitForFinished(30000);
    died();
}

QString Simulation::stopDoor(int signal, double *busy)
{
    if (!doorRuns())
        return doorEnded();
    // Its stop signals are caught once it holds its folder.
    if (!waitUntil([&] { return doorHoldsFolder() || !doorRuns(); }, 60000))
        return QStringLiteral("Glimmet did not take its folder within a minute");
    if (!doorRuns())
        return doorEnded();
    m_doorEndExpected = true;
    askStop();
    const double busyAtSignal = doorSeconds();
    ::kill(pid_t(m_door->processId()), signal);
    if (busy) {
        // Its time read while it runs, a tenth of a second apart.
        QElapsedTimer since;
        since.start();
        *busy = 0;
        while (!m_door->waitForFinished(100) && since.elapsed() < 120000)
            if (const double now = doorSeconds(); now >= 0 && busyAtSignal >= 0)
                *busy = now - busyAtSignal;
    }
    if (doorRuns() && !m_door->waitForFinished(120000)) {
        killDoor();
        return QStringLiteral("Glimmet did not end within two minutes of %1")
            .arg(signalName(signal));
    }
    if (m_door->exitStatus() == QProcess::CrashExit && !m_doorFailpoint.isEmpty()) {
        died();
        return {};
    }
    if (m_door->exitStatus() != QProcess::NormalExit || m_door->exitCode() != 0)
        return QStringLiteral("Glimmet stopped by %1 ended with %2 (%3), not 0")
            .arg(signalName(signal))
            .arg(m_door->exitCode())
            .arg(m_door->exitStatus() == QProcess::CrashExit ? QStringLiteral("crashed")
                                                             : QStringLiteral("exited"));
    return {};
}

QString Simulation::startWindow()
{
    m_stopAsked = false;
    m_window = std::make_unique<glimmet::frmMain>();
    m_window->show();
    m_window->Form_Activate();
    if (!m_window->swipeQueue() || !m_window->swipeQueue()->claimed())
        return QStringLiteral("the door's window did not take its folder");
    return {};
}

QString Simulation::closeWindow(int typeForMs)
{
    // Closed by its close box, the question answered Yes.
    QSignalSpy closed(m_window.get(), &glimmet::frmMain::closed);
    askStop();
    m_window->close();
    // Cards go on coming as the window ends.
    if (typeForMs > 0)
        QTest::qWait(typeForMs);
    const bool ended = closed.size() == 1 && !m_window->isVisible();
    const int code = m_window->exitCode();
    m_window.reset();
    if (!ended)
        return QStringLiteral("the door's window did not close on Yes");
    if (code != 0)
        return QStringLiteral("the door's window closed with exit code %1, not 0").arg(code);
    return {};
}

QString Simulation::cards(const Step &step)
{
    const bool door = doorRuns() || windowRuns();
    const qsizetype before = lineCount();
    for (int i = 0; i < step.cards.size(); ++i) {
        if (!type(step.cards.at(i).first, step.cards.at(i).second))
            return QStringLiteral("a card could not be typed into the reader");
        if (i == step.killAfterCard && doorRuns()) {
            m_door->waitForFinished(step.killAfterMs);
            killDoor();
        } else {
            QTest::qWait(step.gapMs);
        }
    }
    // The lines the door writes of what it read, unless it ends.
    if (door)
        waitUntil(
            [&] {
                return lineCount() >= before + step.cards.size() || (!doorRuns() && !windowRuns());
            },
            10000);
    // A story's line refused for a while is set aside by the running door
    // before the cause goes: until then the door tries it again at the
    // head, where a cause gone meanwhile has it stored with no retry left
    // for the story to meet. The door's swipe log says each it sets aside.
    if (m_firm && step.flavour == RefusedLive && doorRuns()) {
        const auto refused =
            std::count_if(step.cards.cbegin(), step.cards.cend(),
                          [](const auto &card) { return card.second == refusedForAWhile.card; });
        QString log;
        waitUntil(
            [&] {
                const QString out = QString::fromUtf8(m_door->readAllStandardOutput());
                m_model.say(m_step, out);
                log += out;
                return log.count(QStringLiteral("waits in the sync file")) >= refused
                       || !doorRuns();
            },
            8000);
    }
    // Then, when asked, until nothing more is stored for a second and a
    // half (a swipe set aside is tried again a second after a later one).
    if (step.settle) {
        qsizetype stored = -1;
        QElapsedTimer still;
        still.start();
        waitUntil(
            [&] {
                const qsizetype now = m_away ? 0 : storedSwipes(*m_office).size();
                if (now != stored) {
                    stored = now;
                    still.restart();
                }
                return still.elapsed() >= 1500;
            },
            10000);
    }
    if (step.killSettled && doorRuns())
        killDoor();
    return {};
}

QString Simulation::burst(const Step &step)
{
    qsizetype i = 0;
    const auto typeNext = [&] {
        type(i % 2 ? Internal : External, step.cards.at(i % step.cards.size()).second);
        ++i;
    };
    // The next card once the door is asked to stop, and the ms until the
    // one after it.
    qsizetype j = 0;
    double gap = step.gapMs;
    const auto typeDuring = [&] {
        if (step.duringStop.isEmpty()) {
            typeNext();
            return 100;
        }
        if (j >= step.duringStop.size())
            return 100;
        type(j % 2 ? Internal : External, step.duringStop.at(j));
        if (++j % 2)
            return 0;
        const int wait = int(gap);
        gap *= 1.1;
        return wait;
    };
    if (windowRuns()) {
        QTimer typing;
        QObject::connect(&typing, &QTimer::timeout, typeNext);
        if (!step.cards.isEmpty())
            typing.start(100);
        QTest::qWait(100 * (step.signalAfter + 1));
        typing.stop();
        // The cards during the close come as the window's event loop
        // turns while it ends.
        QTimer during;
        during.setSingleShot(true);
        QObject::connect(&during, &QTimer::timeout, [&] { during.start(typeDuring()); });
        during.start(0);
        const QString closed = closeWindow(500);
        during.stop();
        return closed;
    }
    if (!waitUntil([&] { return doorHoldsFolder() || !doorRuns(); }, 60000))
        return QStringLiteral("Glimmet did not take its folder within a minute");
    for (; i <= step.signalAfter && doorRuns();) {
        typeNext();
        QTest::qWait(100);
    }
    if (!doorRuns())
        return doorEnded();
    m_doorEndExpected = true;
    askStop();
    ::kill(pid_t(m_door->processId()), step.signal);
    // Cards go on coming until it has ended.
    QElapsedTimer since;
    since.start();
    while (doorRuns() && since.elapsed() < 120000)
        if (const int wait = typeDuring(); wait > 0)
            m_door->waitForFinished(wait);
    if (doorRuns()) {
        killDoor();
        return QStringLiteral("Glimmet did not end within two minutes of %1")
            .arg(signalName(step.signal));
    }
    if (m_door->exitStatus() == QProcess::CrashExit && !m_doorFailpoint.isEmpty()) {
        died();
        return {};
    }
    if (m_door->exitStatus() != QProcess::NormalExit || m_door->exitCode() != 0)
        return QStringLiteral("Glimmet stopped by %1 ended with %2, not 0")
            .arg(signalName(step.signal))
            .arg(m_door->exitCode());
    return {};
}

QString Simulation::syncClient()
{
    if (!m_server || m_server->state() == QProcess::NotRunning) {
        m_server = std::make_unique<QProcess>();
        const QString home = m_home.filePath(QStringLiteral("server"));
        QDir().mkpath(home);
        m_serverLogin = m_syncLogin;
        if (journeys::startSyncServer(
                *m_server,
                m_backend == db::Backend::SQLite ? m_location
                : m_serverLogin.own ? m_roles->connection(MarkRoles::Sync, databaseName())
                                    : m_connection,
                QStringLiteral("the door simulation's secret 7c1e"), home)
            == 0)
            return QStringLiteral("FennixServer did not say it listens: %1")
                .arg(QString::fromUtf8(m_server->readAllStandardError()).right(2000));
    }
    const QStringList files =
        QDir(app()).entryList({QStringLiteral("*.sync")}, QDir::Files, QDir::Name);
    // A client sends each file from where its last piece the server took
    // ended: lines sent before, which the database could not store then
    // (a member refused), are the door's to retry, not this run's.
    const QStringList waiting = waitingIn(files, m_clientSent);
    const QSet<QString> before = m_storedNow;
    QProcess client;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    env.insert(QStringLiteral("QELM_HOME"), app());
    env.remove(QStringLiteral("QELM_FAILPOINT"));
    client.setProcessEnvironment(env);
    client.start(journeys::suiteProgram(QStringLiteral("FennixClient")),
                 {QStringLiteral("--sync-now")});
    const bool ended = client.waitForFinished(120000);
    const QString said = QString::fromUtf8(client.readAllStandardOutput()
                                           + client.readAllStandardError())
                         + QLatin1Char('\n')
                         + QString::fromUtf8(m_server->readAllStandardOutput()
                                             + m_server->readAllStandardError());
    m_model.say(m_step, said);
    if (!ended) {
        client.kill();
        client.waitForFinished(10000);
        return QStringLiteral("FennixClient --sync-now did not end within two minutes");
    }
    m_steps.last() += QStringLiteral(" [exit %1]").arg(client.exitCode());
    if (m_firm && (!m_roles || m_serverLogin.keeps()) && client.exitStatus() == QProcess::NormalExit
        && client.exitCode() == 0)
        for (const QString &name : files)
            m_clientSent.insert(name,
                                test::fileBytes(QDir(app()).filePath(name)).count("\r\n"));
    if (!m_serverLogin.keeps() && client.exitStatus() == QProcess::NormalExit)
        refusedRoad(QStringLiteral("FennixClient --sync-now to FennixServer on %1")
                        .arg(m_serverLogin.text()),
                    files, waiting, before, client.exitCode() == 0, said);
    return {};
}

void Simulation::slow(bool on)
{
    if (on == m_slow)
        return;
    const bool server = m_backend == db::Backend::PostgreSQL;
    if (on && server) {
        m_office->execute(QStringLiteral("CREATE OR REPLACE FUNCTION doorsim_slow() RETURNS "
                                         "trigger AS $$ BEGIN PERFORM pg_sleep(0.4); RETURN NEW; "
                                         "END $$ LANGUAGE plpgsql"));
        m_office->execute(QStringLiteral("CREATE TRIGGER doorsim_slow BEFORE INSERT ON "
                                         "tblRoster FOR EACH ROW EXECUTE FUNCTION doorsim_slow()"));
    } else if (on) {
        // SQLite has no sleep: the trigger counts to two and a half million
        // instead, some 0.6 s of the door's own time a row (more on a
        // slower machine, which only makes the catch-up longer).
        m_office->execute(QStringLiteral(
            "CREATE TRIGGER doorsim_slow BEFORE INSERT ON tblRoster BEGIN SELECT count(*) FROM "
            "(WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 2500000) "
            "SELECT x FROM c); END"));
    } else {
        m_office->execute(server ? QStringLiteral("DROP TRIGGER IF EXISTS doorsim_slow ON tblRoster")
                                 : QStringLiteral("DROP TRIGGER IF EXISTS doorsim_slow"));
    }
    m_slow = on;
}

void Simulation::back()
{
    if (!m_away)
        return;
    m_roles->away(databaseName(), false);
    m_away = false;
    m_office.reset(db::Connection::open(m_connection));
    m_otherPc.reset(db::Connection::open(m_connection));
}

QString Simulation::flood(const Step &step)
{
    // The flood's members in turn, both readers.
    m_flooded = true;
    QStringList cards;
    for (const Person &p : floodStaff())
        cards << p.card;
    const qsizetype before = lineCount();
    QElapsedTimer typing;
    typing.start();
    for (int i = 0; i < step.gapMs && doorRuns(); ++i) {
        if (!type(i % 2 ? Internal : External, cards.at(i % cards.size())))
            return QStringLiteral("a card could not be typed into the reader");
        if (i % 2 == 1) {
            // Two a hundredth of a second at most.
            const qint64 due = (i + 1) / 2 * 10;
            if (typing.elapsed() < due)
                QThread::msleep(ulong(due - typing.elapsed()));
        }
    }
    waitUntil([&] { return lineCount() >= before + step.gapMs || !doorRuns(); }, 60000);
    killDoor();
    return {};
}

QString Simulation::chooseFile(quint32 pick, int flavour) const
{
    const QStringList files =
        QDir(app()).entryList({QStringLiteral("*.sync")}, QDir::Files, QDir::Name);
    if (files.isEmpty())
        return {};
    // A story's: the file of the latest line of a card nobody held when
    // typed (the card registered later, or a text no member holds).
    if (flavour == OfUnknown || flavour == OfStrange) {
        const QList<TypedCard> &typed = m_model.typedCards();
        for (qsizetype i = m_model.lines().size() - 1; i >= 0; --i) {
            const DoorLine &line = m_model.lines().at(i);
            if (line.typed < 0 || !typed.at(line.typed).holder.isEmpty())
                continue;
            const QString text = typed.at(line.typed).text;
            if ((flavour == OfUnknown) == (text == registeredLater.card))
                return line.file;
        }
    }
    if (flavour == OfRemoved && !m_removedFile.isEmpty())
        return m_removedFile;
    if (flavour == OfWhile)
        for (qsizetype i = m_model.lines().size() - 1; i >= 0; --i)
            if (m_model.memberOf(m_model.lines().at(i)) == refusedForAWhile.id.toUpper())
                return m_model.lines().at(i).file;
    // Half the time a file holding a swipe the office removed.
    QStringList removedFrom;
    for (const DoorLine &line : m_model.lines())
        if (m_model.removedAny(m_model.keyOf(line)) && !removedFrom.contains(line.file))
            removedFrom << line.file;
    if (!removedFrom.isEmpty() && pick % 2 == 0)
        return removedFrom.at(int((pick / 2) % removedFrom.size()));
    return files.at(int((pick / 2) % files.size()));
}

QString Simulation::personImport(const Step &step)
{
    // The story's: each file that holds a line of the card read while
    // nobody held it, one import after another.
    QStringList files;
    if (step.flavour == OfUnknown) {
        const QList<TypedCard> &typed = m_model.typedCards();
        for (const DoorLine &line : m_model.lines())
            if (line.typed >= 0 && typed.at(line.typed).holder.isEmpty()
                && typed.at(line.typed).text == registeredLater.card && !files.contains(line.file))
                files << line.file;
    } else {
        files << chooseFile(step.pick, step.flavour == Lacking ? OfWhile : step.flavour);
    }
    for (const QString &name : std::as_const(files))
        if (const QString failed = importFile(step, name); !failed.isEmpty())
            return failed;
    return {};
}

QString Simulation::importFile(const Step &step, const QString &name)
{
    if (name.isEmpty())
        return {};
    const QString path = QDir(app()).filePath(name);
    const QString setting = m_backend == db::Backend::SQLite ? m_location : m_connection;
    const Login login = Login::of(step.role);
    if (login.own)
        SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                    QStringLiteral("LastRtvDB"),
                    m_roles->connection(MarkRoles::Office, databaseName()));
    const QStringList waiting = waitingIn({name});
    const QSet<QString> before = m_storedNow;
    QProcess rotavo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    env.insert(QStringLiteral("QELM_HOME"), app());
    env.remove(QStringLiteral("QELM_FAILPOINT"));
    if (!step.failpoint.isEmpty())
        env.insert(QStringLiteral("QELM_FAILPOINT"), QString::fromLatin1(step.failpoint));
    rotavo.setProcessEnvironment(env);
    rotavo.start(journeys::suiteProgram(QStringLiteral("Rotavo")), {path});
    bool killed = false;
    if (step.killAfterMs >= 0 && !rotavo.waitForFinished(step.killAfterMs)
        && rotavo.state() != QProcess::NotRunning) {
        rotavo.kill();
        killed = true;
    }
    const bool ended = rotavo.state() == QProcess::NotRunning || rotavo.waitForFinished(300000);
    if (login.own)
        SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                    QStringLiteral("LastRtvDB"), setting);
    const QString said =
        QString::fromUtf8(rotavo.readAllStandardError() + rotavo.readAllStandardOutput());
    m_model.say(m_step, said);
    if (!ended) {
        rotavo.kill();
        rotavo.waitForFinished(10000);
        return QStringLiteral("Rotavo %1 did not end within two minutes").arg(name);
    }
    const bool ranThrough = !killed && rotavo.exitStatus() == QProcess::NormalExit
                            && (rotavo.exitCode() == 0 || rotavo.exitCode() == 3);
    if (ranThrough && login.keeps())
        m_model.imported(name, m_step);
    if (!login.keeps() && !killed && rotavo.exitStatus() == QProcess::NormalExit)
        refusedRoad(QStringLiteral("Rotavo %1 by %2").arg(name, login.text()), {name}, waiting,
                    before, rotavo.exitCode() == 0, said);
    m_steps.last() += QStringLiteral(" [%1: %2]")
                          .arg(name)
                          .arg(killed || rotavo.exitStatus() == QProcess::CrashExit
                                   ? QStringLiteral("killed")
                                   : QStringLiteral("exit %1").arg(rotavo.exitCode()));
    return {};
}

QString Simulation::syncImport(const Step &step)
{
    const QString name = chooseFile(step.pick, step.flavour);
    if (name.isEmpty())
        return {};
    const QByteArray bytes = test::fileBytes(QDir(app()).filePath(name));
    QString outcome;
    try {
        // As FennixServer saves a received file: the whole of it, from its
        // start.
        const fennix::ReceiveResult result =
            fennix::SwipeReceiver::save(*m_office, QStringLiteral("doorsim"), name, 0, bytes, 1);
        m_model.say(m_step, result.summary);
        outcome = QStringLiteral("%1 stored").arg(result.stored);
    } catch (const std::exception &e) {
        m_model.say(m_step, QString::fromLocal8Bit(e.what()));
        outcome = QStringLiteral("refused");
    }
    m_steps.last() += QStringLiteral(" [%1: %2]").arg(name, outcome);
    if (step.flavour == OfStrange)
        return secondSite(name, bytes);
    return {};
}

// The same file saved whole into a second site's database, which no mark
// of the door's reaches: a line reads there as the card typed, or as no
// one's; never as a member's whose card was not typed.
QString Simulation::secondSite(const QString &name, const QByteArray &bytes)
{
    if (!m_secondSite) {
        m_secondSite = test::makeStaffDatabase(m_places->location(QStringLiteral("second")));
        for (const Person &p :
             knownStaff + QList<Person>{refusedForAWhile, refusedForGood, probe} + floodStaff()
                 + stopStaff())
            test::addStaffMember(*m_secondSite, p.id, p.name, p.card);
    }
    try {
        const fennix::ReceiveResult result =
            fennix::SwipeReceiver::save(*m_secondSite, QStringLiteral("doorsim"), name, 0, bytes, 1);
        m_steps.last() += QStringLiteral(" [a second site's database: %1 stored]").arg(result.stored);
    } catch (const std::exception &e) {
        m_steps.last() += QStringLiteral(" [a second site's database: refused]");
        m_model.say(m_step, QString::fromLocal8Bit(e.what()));
    }
    QSet<QString> typed;
    for (const DoorLine &line : m_model.lines())
        if (const QString key = m_model.keyOf(line); !key.isEmpty())
            typed.insert(key);
    QStringList strays;
    for (const StoredSwipe &s : storedSwipes(*m_secondSite))
        if (!typed.contains(s.key) && !strays.contains(s.key))
            strays << s.key;
    if (strays.isEmpty())
        return {};
    return QStringLiteral("%1 stored by the whole import of %2 into a second site's database, "
                          "and no card typed stands for it")
        .arg(strays.join(QStringLiteral(", ")), name);
}

QString Simulation::removal(const Step &step)
{
    try {
        return removeOne(step);
    } catch (const std::exception &e) {
        // Refused as the door's writes are (a trigger): nothing removed.
        m_steps.last() +=
            QStringLiteral(" [refused: %1]")
                .arg(QString::fromLocal8Bit(e.what()).section(QLatin1Char('\n'), 0, 0));
        return {};
    }
}

QString Simulation::removeOne(const Step &step)
{
    // A swipe read once, two seconds ago or more, so no other line of its
    // second comes; a quarter of the time one stored since the last step,
    // half the time the one of the member refused for a while stored last
    // (a retry's).
    const QHash<QString, DoorModel::Swipes> swipes = m_model.swipesByKey();
    const auto readAt = [&](const QString &key) {
        const DoorLine *line = swipes.value(key).first().first();
        return QDateTime(DateFunctions::dateOfDay(line->day),
                         QTime::fromString(line->time, QStringLiteral("HH:mm:ss")));
    };
    if (m_firm && step.flavour == Latest) {
        // The story's latest line of the member refused for a while may
        // have been stored a moment ago: its second passes first.
        QDateTime newest;
        for (const QString &key : std::as_const(m_storedBefore)) {
            const DoorModel::Swipes read = swipes.value(key);
            if (read.size() == 1
                && m_model.memberOf(*read.first().first()) == refusedForAWhile.id.toUpper())
                newest = std::max(newest, readAt(key));
        }
        if (newest.isValid())
            waitUntil([&] { return newest.secsTo(QDateTime::currentDateTime()) >= 2; }, 3000);
    }
    const QDateTime now = QDateTime::currentDateTime();
    QStringList candidates;
    QStringList recent;
    QStringList whiles;
    int lastWhile = -1;
    // The retry's story: one of the earlier file's swipes, once the start
    // that takes the file up has stored some.
    QSet<QString> stored = m_storedBefore;
    const auto ofEarlier = [&](const QString &key) {
        const DoorModel::Swipes read = swipes.value(key);
        return read.size() == 1 && read.first().first()->file == m_earlierFile;
    };
    if (step.flavour == OfEarlier)
        waitUntil(
            [&] {
                stored.clear();
                for (const StoredSwipe &s : storedSwipes(*m_office))
                    stored.insert(s.key);
                return std::any_of(stored.cbegin(), stored.cend(), ofEarlier);
            },
            10000);
    for (const QString &key : std::as_const(stored)) {
        const DoorModel::Swipes read = swipes.value(key);
        if (read.size() != 1 || (step.flavour == OfEarlier && !ofEarlier(key))
            || (step.flavour == OfBlind && !m_model.storedBlind(key)))
            continue;
        const DoorLine *line = read.first().first();
        const QDateTime at = readAt(key);
        // The earlier file's run was killed: no other line of its second
        // comes.
        if (at.secsTo(now) < 2 && step.flavour != OfEarlier)
            continue;
        candidates << key;
        if (m_storedNew.contains(key))
            recent << key;
        if (m_model.memberOf(*line) == refusedForAWhile.id.toUpper()) {
            const int storedAt = m_storedAt.value(key);
            if (storedAt > lastWhile)
                whiles.clear();
            if (storedAt >= lastWhile) {
                lastWhile = storedAt;
                whiles << key;
            }
        }
    }
    candidates.sort();
    recent.sort();
    whiles.sort();
    const QStringList &from = step.pick % 4 == 1 && !recent.isEmpty()  ? recent
                              : step.pick % 4 > 1 && !whiles.isEmpty() ? whiles
                                                                       : candidates;
    if (from.isEmpty())
        return {};
    const QString key = from.at(int((step.pick / 4) % from.size()));
    const QStringList parts = key.split(QLatin1Char('|'));
    // As an office program writes the roster: in the writers' turn.
    db::Transaction transaction(*m_office);
    RosterWriter::takeTurn(*m_office);
    const QString rowRef = RosterSlot::rowRefColumn(m_backend);
    QVariant row;
    int slot = 0;
    int last = 0; // the row's highest filled slot
    QVariantList lastSwipe;
    {
        // Gone before the change, which a trigger may refuse.
        QSqlQuery q = m_office->query(
            QStringLiteral("SELECT %1 AS RowRef, * FROM tblRoster WHERE UserID = ?").arg(rowRef),
            {parts.at(0)});
        while (q.next() && !row.isValid()) {
            int found = 0;
            int highest = 0;
            for (int n = 1; n <= RosterSlot::Count; ++n) {
                const QVariant day = q.value(RosterSlot::column("SwipeDate", n));
                if (!RosterSlot::isFilled(day))
                    continue;
                highest = n;
                if (day.toInt() == parts.at(1).toInt()
                    && q.value(RosterSlot::column("SwipeTime", n)).toString() == parts.at(2)
                    && q.value(RosterSlot::column("SwipeCode", n)).toInt() == parts.at(3).toInt())
                    found = n;
            }
            if (found) {
                row = q.value(0);
                slot = found;
                last = highest;
                lastSwipe = {q.value(RosterSlot::column("SwipeDate", last)),
                             q.value(RosterSlot::column("SwipeTime", last)),
                             q.value(RosterSlot::column("SwipeCode", last))};
            }
        }
    }
    if (!row.isValid()) {
        transaction.rollback();
        m_steps.last() += QStringLiteral(" [not found]");
        return QStringLiteral("%1 was read as stored, and the office cannot find it").arg(key);
    }
    // One statement: a row's reference (PostgreSQL's ctid) changes with an
    // update.
    const auto cleared = [](int n) {
        return QStringLiteral("%1 = NULL, %2 = NULL, %3 = NULL")
            .arg(RosterSlot::column("SwipeDate", n), RosterSlot::column("SwipeTime", n),
                 RosterSlot::column("SwipeCode", n));
    };
    if (slot == 1 && last == 1) {
        m_office->execute(QStringLiteral("DELETE FROM tblRoster WHERE %1 = ?").arg(rowRef), {row});
    } else if (slot == 1) {
        // The day's first slot names the row's day: the last swipe moves
        // into it.
        m_office->execute(QStringLiteral("UPDATE tblRoster SET SwipeDate1 = ?, SwipeTime1 = ?, "
                                         "SwipeCode1 = ?, %1 WHERE %2 = ?")
                              .arg(cleared(last), rowRef),
                          lastSwipe + QVariantList{row});
    } else {
        m_office->execute(
            QStringLiteral("UPDATE tblRoster SET %1 WHERE %2 = ?").arg(cleared(slot), rowRef),
            {row});
    }
    transaction.commit();
    m_model.removed(key, m_step);
    const DoorLine *line = swipes.value(key).first().first();
    m_removedFile = line->file;
    m_steps.last() +=
        QStringLiteral(" [%1, its line %2:%3]").arg(key, line->file).arg(line->number);
    return {};
}

void Simulation::doorLogin(bool own, int marks)
{
    m_doorOwnLogin = own;
    m_doorMarks = marks;
    m_model.doorSighted(!own || marks == 0);
    // The door's own login writes the roster whichever login the door is
    // on now.
    m_roles->shape(*m_office, MarkRoles::Door, Login{true, marks, 0});
    glimmet::modPreferences::setLastDB(
        own ? m_roles->connection(MarkRoles::Door, databaseName()) : m_connection);
}

void Simulation::login(MarkRoles::Who who, const Login &login)
{
    (who == MarkRoles::Office ? m_officeLogin : m_syncLogin) = login;
    // A login of its own the site does not use keeps every right, so that
    // no road refuses a door's file for it.
    m_roles->shape(*m_office, who, login.own ? login : Login{true, 0, 0});
    // FennixServer takes the login at its next start.
    if (who == MarkRoles::Sync && m_server) {
        m_server->kill();
        m_server->waitForFinished(10000);
        m_model.say(m_step, QString::fromUtf8(m_server->readAllStandardOutput()
                                              + m_server->readAllStandardError()));
        m_server.reset();
    }
}

QStringList Simulation::waitingIn(const QStringList &files,
                                  const QHash<QString, qint64> &sent) const
{
    QStringList waiting;
    for (const DoorLine &line : m_model.lines()) {
        if (!files.contains(line.file) || line.number <= sent.value(line.file))
            continue;
        const QString key = m_model.keyOf(line);
        if (!key.isEmpty() && !m_storedNow.contains(key) && !m_model.removedAny(key))
            waiting << QStringLiteral("%1:%2").arg(line.file).arg(line.number);
    }
    return waiting;
}

void Simulation::refusedRoad(const QString &road, const QStringList &files,
                             const QStringList &waiting, const QSet<QString> &before, bool ended0,
                             const QString &said)
{
    // Its words name the right it lacks: the server's refusal, or the
    // programs' own words with the grant that mends it.
    static const QRegularExpression right(
        QStringLiteral("permission denied|GRANT |may not (read|write|store)"),
        QRegularExpression::CaseInsensitiveOption);
    if (m_verbose) {
        const QRegularExpressionMatch named = right.match(said);
        const qsizetype from =
            named.hasMatch() ? std::max<qsizetype>(0, named.capturedStart() - 200) : 0;
        qInfo("seed %u: %s, %d line(s) waiting, ended %s; it said: %s", m_seed, qPrintable(road),
              int(waiting.size()), ended0 ? "0" : "not 0",
              qPrintable(said.mid(from, 500).simplified()));
    }
    if (!waiting.isEmpty() && ended0)
        fault(QStringLiteral("%1 ended 0 while lines it may not store waited (%2)")
                  .arg(road, waiting.join(QStringLiteral(", "))));
    else if (!waiting.isEmpty() && !right.match(said).hasMatch())
        fault(QStringLiteral("%1 did not say which right its login lacks while lines waited (%2); "
                             "it said: %3")
                  .arg(road, waiting.join(QStringLiteral(", ")), said.right(1500)));
    // Stored nothing of the files: looked at while no door runs, which
    // stores its own files' lines meanwhile.
    if (doorRuns() || windowRuns() || m_away)
        return;
    QStringList stored;
    const QList<StoredSwipe> now = storedSwipes(*m_office);
    QSet<QString> keys;
    for (const StoredSwipe &swipe : now)
        keys.insert(swipe.key);
    for (const DoorLine &line : m_model.lines()) {
        const QString key = m_model.keyOf(line);
        if (files.contains(line.file) && !key.isEmpty() && keys.contains(key)
            && !before.contains(key) && !stored.contains(key))
            stored << key;
    }
    if (!stored.isEmpty())
        fault(QStringLiteral("%1 stored %2, though its login may not store a door's file")
                  .arg(road, stored.join(QStringLiteral(", "))));
}

// The owner opens the database with this version: its versioned upgrade.
QString Simulation::upgrade()
{
    DUM dum;
    dum.setDBCnn(m_office.get());
    dum.CheckDatabaseVersion();
    m_upgraded = true;
    if (m_absent) {
        m_model.marksAbsent(false);
        m_model.doorSighted(true);
    }
    // The upgrade gives the marks' rights to the logins that write the
    // roster: the logins' rights as they stand now.
    if (m_roles) {
        m_doorMarks = m_roles->held(*m_office, MarkRoles::Door).marks;
        m_model.doorSighted(!m_doorOwnLogin || m_doorMarks == 0);
        if (m_officeLogin.own)
            m_officeLogin = m_roles->held(*m_office, MarkRoles::Office);
        if (m_syncLogin.own)
            m_syncLogin = m_roles->held(*m_office, MarkRoles::Sync);
        if (m_server && m_serverLogin.own)
            m_serverLogin = m_roles->held(*m_office, MarkRoles::Sync);
    }
    const QVariant version =
        m_office->scalar(QStringLiteral("SELECT DatabaseVersion FROM tblParameters"));
    m_steps.last() += QStringLiteral(" [version %1, UnknownLines %2]")
                          .arg(version.toString(),
                               StaffBookkeeping::hasDoorUnknownLines(*m_office)
                                   ? QStringLiteral("there")
                                   : QStringLiteral("missing"));
    return {};
}

QString Simulation::doorSetting() const
{
    return m_doorOwnLogin ? m_roles->connection(MarkRoles::Door, databaseName()) : m_connection;
}

QString Simulation::serverTool(const QString &tool, const QStringList &arguments)
{
    // The test server's own: QELM_PG_BIN, else the newest installed, as
    // scripts/with-postgres.sh finds them.
    QString bin = qEnvironmentVariable("QELM_PG_BIN");
    if (bin.isEmpty()) {
        QStringList versions = QDir(QStringLiteral("/usr/lib/postgresql"))
                                   .entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        std::sort(versions.begin(), versions.end(),
                  [](const QString &a, const QString &b) { return a.toDouble() < b.toDouble(); });
        if (!versions.isEmpty())
            bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(versions.last());
    }
    QProcess run;
    run.start(QDir(bin).filePath(tool), arguments);
    const bool ended = run.waitForFinished(300000);
    const QString said =
        QString::fromLocal8Bit(run.readAllStandardError() + run.readAllStandardOutput());
    m_model.say(m_step, said);
    if (!ended) {
        run.kill();
        run.waitForFinished(10000);
        return QStringLiteral("%1 did not end within five minutes").arg(tool);
    }
    if (run.exitStatus() != QProcess::NormalExit || run.exitCode() != 0)
        return QStringLiteral("%1 %2 ended with %3: %4")
            .arg(tool, arguments.join(QLatin1Char(' ')))
            .arg(run.exitCode())
            .arg(said.right(1500));
    return {};
}

void Simulation::letGo()
{
    if (m_server) {
        m_server->kill();
        m_server->waitForFinished(10000);
        m_model.say(m_step, QString::fromUtf8(m_server->readAllStandardOutput()
                                              + m_server->readAllStandardError()));
        m_server.reset();
    }
    m_office.reset();
    m_otherPc.reset();
}

void Simulation::takeUp()
{
    m_office.reset(db::Connection::open(m_connection));
    m_otherPc.reset(db::Connection::open(m_connection));
}

void Simulation::trackerRestore(const QString &archive, const QString &folder)
{
    const bool replaces =
        QFileInfo::exists(QDir(folder).filePath(QFileInfo(m_location).fileName()));
    auto person = std::make_unique<PersonAtTheWindow>(&m_boxes);
    person->addAnswers(replaces ? QStringList{folder, QStringLiteral("yes"), QStringLiteral("no")}
                                : QStringList{folder, QStringLiteral("no")});
    struct Answering
    {
        std::unique_ptr<MessageService> simulation;
        ~Answering() { setMessageService(std::move(simulation)); }
    } answering{setMessageService(std::move(person))};
    // The tracker's control, found by its ProgID as Rotavo finds it; Rotavo
    // calls this at its start with the archive its command line names.
    const std::unique_ptr<QObject> tracker(CreateObject(QStringLiteral("Qelm_Rotavo.ctlRotavo")));
    CallByName(tracker.get(), QStringLiteral("RestoreBackup"), CallType::Method, {archive});
    clsData::shared().RtvDataConnection()->close();
}

QString Simulation::backup()
{
    const QDir folder(m_home.filePath(QStringLiteral("backups")));
    QDir().mkpath(folder.path());
    QString path;
    if (m_backend == db::Backend::SQLite) {
        // As the tracker's Global, File, Backup Rotavo makes it
        // (TrackerDatabase::backup): the tracker on the site's database,
        // its archive named .zip and written .rvk.
        path = folder.filePath(QStringLiteral("step%1.rvk").arg(m_step));
        m_boxes.clear();
        clsData::shared().setRtvDataConnectionString(m_connection);
        const bool made = TrackerDatabase::backup(path);
        clsData::shared().RtvDataConnection()->close();
        if (!made || !QFileInfo::exists(path))
            return QStringLiteral("the tracker's backup of the database failed: %1")
                .arg(m_boxes.join(QStringLiteral(" | ")).right(1500));
    } else {
        path = folder.filePath(QStringLiteral("step%1.dump").arg(m_step));
        if (const QString failed =
                serverTool(QStringLiteral("pg_dump"),
                           {QStringLiteral("--format=custom"), QStringLiteral("--file"), path,
                            QStringLiteral("--dbname"), databaseName()});
            !failed.isEmpty())
            return failed;
    }
    m_backups << Saved{m_step, path, m_upgraded, m_model.isRegistered(), m_refusingWhile};
    m_model.backedUp(m_step);
    return {};
}

QList<int> Simulation::restorable() const
{
    QList<int> can;
    for (int i = 0; i < m_backups.size(); ++i)
        if (m_backups.at(i).upgraded == m_upgraded
            && m_backups.at(i).registered == m_model.isRegistered())
            can << i;
    return can;
}

QString Simulation::restore(const Step &step)
{
    if (step.backup < 0 || step.backup >= m_backups.size() || doorRuns() || windowRuns())
        return {};
    const Saved saved = m_backups.at(step.backup);
    // The site's programs closed first, as a restore asks.
    letGo();
    QString failed;
    try {
        if (m_backend == db::Backend::SQLite) {
            trackerRestore(saved.path, QFileInfo(m_location).absolutePath());
        } else {
            const std::unique_ptr<db::Connection> admin(
                db::Connection::open(test::postgresConnectionString()));
            admin->execute(
                QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(databaseName()));
            admin->execute(test::createDatabaseSql(databaseName(), QString(), admin.get()));
            failed = serverTool(QStringLiteral("pg_restore"),
                                {QStringLiteral("--exit-on-error"), QStringLiteral("--dbname"),
                                 databaseName(), saved.path});
        }
    } catch (...) {
        takeUp();
        throw;
    }
    takeUp();
    if (!failed.isEmpty())
        return failed;
    // What the simulation keeps in the database stands as it stands now:
    // the refusal of the member refused for a while, the slowness, and on
    // the server the logins' rights (the restored grants are the backup's).
    if (saved.refusing != m_refusingWhile)
        fixture::refuseRows(*m_office, refusedForAWhile.id, m_refusingWhile,
                            QStringLiteral("refused for a while"), QStringLiteral("while"));
    if (m_slow) {
        m_slow = false;
        slow(true);
    }
    if (m_roles) {
        m_roles->shape(*m_office, MarkRoles::Door, Login{true, m_doorMarks, 0});
        m_roles->shape(*m_office, MarkRoles::Office,
                       m_officeLogin.own ? m_officeLogin : Login{true, 0, 0});
        m_roles->shape(*m_office, MarkRoles::Sync,
                       m_syncLogin.own ? m_syncLogin : Login{true, 0, 0});
    }
    m_model.restored(saved.step);
    return {};
}

QString Simulation::markLost(const Step &step)
{
    const QString name = chooseFile(step.pick, step.flavour);
    if (name.isEmpty())
        return {};
    const int rows = m_office
                         ->scalar(QStringLiteral("SELECT COUNT(*) FROM tblDoorSettled WHERE "
                                                 "FileName = ?"),
                                  {name})
                         .toInt();
    m_office->execute(QStringLiteral("DELETE FROM tblDoorSettled WHERE FileName = ?"), {name});
    m_model.markLost(name);
    m_steps.last() += QStringLiteral(" [%1: %2 row(s)]").arg(name).arg(rows);
    return {};
}

QString Simulation::otherCopy(const Step &step)
{
    if (step.backup < 0 || step.backup >= m_backups.size() || doorRuns() || windowRuns())
        return {};
    const Saved saved = m_backups.at(step.backup);
    QString setting;
    if (m_backend == db::Backend::SQLite) {
        const QString folder = m_home.filePath(QStringLiteral("copies/step%1").arg(m_step));
        QDir().mkpath(folder);
        trackerRestore(saved.path, folder);
        const QString copy = QDir(folder).filePath(QFileInfo(m_location).fileName());
        if (!QFileInfo::exists(copy))
            return QStringLiteral("the tracker did not restore the backup into %1: %2")
                .arg(folder, m_boxes.join(QStringLiteral(" | ")).right(1500));
        setting = db::ConnectionString::forFile(copy);
    } else {
        setting = m_places->location(QStringLiteral("copy"));
        if (const QString failed =
                serverTool(QStringLiteral("pg_restore"),
                           {QStringLiteral("--exit-on-error"), QStringLiteral("--dbname"),
                            db::ConnectionString::parse(setting).value(QStringLiteral("Database")),
                            saved.path});
            !failed.isEmpty())
            return failed;
    }
    glimmet::modPreferences::setLastDB(setting);
    QString failed = startDoor({});
    if (failed.isEmpty()) {
        const qsizetype before = lineCount();
        for (const auto &[which, text] : step.cards) {
            if (!type(which, text)) {
                failed = QStringLiteral("a card could not be typed into the reader");
                break;
            }
            QTest::qWait(step.gapMs);
        }
        waitUntil([&] { return lineCount() >= before + step.cards.size() || !doorRuns(); }, 10000);
        // What it stores into the copy settles.
        const std::unique_ptr<db::Connection> copy(db::Connection::open(setting));
        qsizetype stored = -1;
        QElapsedTimer still;
        still.start();
        waitUntil(
            [&] {
                const qsizetype now = storedSwipes(*copy).size();
                if (now != stored) {
                    stored = now;
                    still.restart();
                }
                return still.elapsed() >= 1500 || !doorRuns();
            },
            10000);
        if (const QString stopped = stopDoor(SIGTERM); failed.isEmpty())
            failed = stopped;
    }
    glimmet::modPreferences::setLastDB(doorSetting());
    return failed;
}

double Simulation::doorSeconds() const
{
    if (!doorRuns())
        return -1;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(m_door->processId()));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    // After the program's name in brackets: its state, then utime and stime
    // as the 12th and 13th fields.
    const QByteArray text = stat.readAll();
    const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 13)
        return -1;
    return (fields.at(11).toDouble() + fields.at(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

bool Simulation::databaseWorks() const
{
    if (m_backend != db::Backend::PostgreSQL || !m_office || m_away)
        return false;
    try {
        return m_office
                   ->scalar(QStringLiteral(
                       "SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() "
                       "AND pid <> pg_backend_pid() AND state = 'active' AND "
                       "COALESCE(wait_event_type, '') <> 'Lock'"))
                   .toInt()
               > 0;
    } catch (const std::exception &) {
        return false;
    }
}

QString Simulation::quiet()
{
    back();
    if (m_turn) {
        m_turn->commit();
        m_turn.reset();
    }
    if (m_refusingWhile) {
        fixture::refuseRows(*m_office, refusedForAWhile.id, false, {}, QStringLiteral("while"));
        m_refusingWhile = false;
    }
    fault(windowRuns() ? closeWindow(0) : doorRuns() ? stopDoor(SIGTERM) : QString());
    // The site gives the door's login the rights its words ask for.
    if (m_roles && m_doorMarks != 0)
        doorLogin(m_doorOwnLogin, 0);
    // Checked as the door left it, then taken up.
    check();
    const QString started = startDoor({});
    if (!started.isEmpty())
        return started;
    // A card of this run is stored only after every earlier file is taken
    // up: then every line that waits is stored but those refused for good.
    const qsizetype before = m_model.lines().size();
    type(External, probe.card);
    bool probeStored = false;
    // A loaded database takes a flood up slowly (SQLite's counting trigger
    // takes its time from a busy processor, and a stretch of rows commits
    // at once): the door is given as long as it makes headway, a swipe
    // stored, or a second of its own time on the processor or, on the
    // server, of its statements at work (not waiting for a lock), since the
    // last, a tenth of the time at least (a door that waits for its readers
    // takes little); it fails where it makes none for a minute, or works
    // three minutes of its own time and stores nothing.
    QElapsedTimer sinceHeadway;
    sinceHeadway.start();
    qsizetype storedSoFar = m_stored.size();
    double busyAtHeadway = doorSeconds();
    double busyAtStored = busyAtHeadway;
    qint64 workingMs = 0;
    QElapsedTimer sincePoll;
    sincePoll.start();
    bool spinning = false;
    waitUntil(
        [&] {
            check();
            if (!doorRuns())
                return true;
            for (qsizetype i = before; i < m_model.lines().size(); ++i) {
                const DoorLine &line = m_model.lines().at(i);
                if (m_model.memberOf(line) == probe.id.toUpper()
                    && m_storedNow.contains(m_model.keyOf(line)))
                    return probeStored = true;
            }
            const double busy = doorSeconds();
            if (databaseWorks())
                workingMs += sincePoll.elapsed();
            sincePoll.restart();
            if (m_stored.size() != storedSoFar) {
                storedSoFar = m_stored.size();
                busyAtHeadway = busyAtStored = busy;
                workingMs = 0;
                sinceHeadway.restart();
            } else if (const qint64 since = sinceHeadway.elapsed();
                       (busy - busyAtHeadway >= 1 && (busy - busyAtHeadway) * 10000 >= since)
                       || (workingMs >= 1000 && workingMs * 10 >= since)) {
                busyAtHeadway = busy;
                workingMs = 0;
                sinceHeadway.restart();
            }
            if (busy - busyAtStored > 180)
                return spinning = true;
            return sinceHeadway.elapsed() > 60000;
        },
        std::numeric_limits<int>::max());
    if (!probeStored && doorRuns())
        fault(spinning ? QStringLiteral("the card read at the quiet point was not stored: the "
                                        "door worked three minutes of its own time and stored "
                                        "nothing")
                       : QStringLiteral("the card read at the quiet point was not stored: the "
                                        "door made no headway for a minute (no swipe stored, "
                                        "neither it nor its statements at work)"));
    if (probeStored)
        m_model.quietPoint(m_step);
    waitUntil(
        [&] {
            check();
            return m_model.checkQuiet(m_stored, false).isEmpty();
        },
        5000);
    fault(stopDoor(SIGTERM));
    slow(false);
    if (!check())
        return {};
    for (const QString &text : m_model.checkQuiet(m_stored))
        fault(text);
    // That start, on a login with the marks' rights, recorded in them what
    // the door stored without them: no road brings one of those back now.
    if (probeStored)
        m_model.marksCaughtUp();
    return {};
}

} // namespace qelm::doorsim

using namespace qelm;

class tst_DoorSim : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { m_roles.reset(); }
    void removedSwipeBack_data();
    void removedSwipeBack();
    void restoredAndMarkLost_data();
    void restoredAndMarkLost();
    void doorLines_data();
    void doorLines();

public:
    static inline db::Backend backend = db::Backend::SQLite;
    // The new seeds' time a backend when QELM_DOORSIM_SECONDS does not say,
    // after the kept seeds.
    static constexpr int defaultSeconds = 120;

private:
    // Runs the seed, up to `steps` steps when given; its report, empty when
    // every rule held. found: what it found when it was first run.
    QString runSeed(quint32 seed, int steps = 0, const char *found = nullptr, int world = 9);

    std::unique_ptr<doorsim::MarkRoles> m_roles;
    QElapsedTimer m_spent;
    int m_seconds = defaultSeconds;
    quint32 m_nextSeed = 1;
    QList<quint32> m_ran;
};

void tst_DoorSim::initTestCase()
{
    if (backend == db::Backend::PostgreSQL) {
        QELM_REQUIRE_POSTGRES();
        m_roles = std::make_unique<doorsim::MarkRoles>();
    }
    QELM_REQUIRE_SOCAT();
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue("QELM_DOORSIM_SECONDS", &ok);
    if (ok && seconds > 0)
        m_seconds = seconds;
    const int first = qEnvironmentVariableIntValue("QELM_DOORSIM_FIRST", &ok);
    if (ok && first > 0) {
        m_nextSeed = quint32(first);
    } else {
        // Seeds no run tried before: from this run's clock and process, in a
        // range apart from the kept seeds'.
        m_nextSeed = 100000
                     + quint32((QDateTime::currentMSecsSinceEpoch() ^ (qint64(getpid()) << 20))
                               % 2000000000);
    }
    qInfo("new seeds from %u (replay one with QELM_DOORSIM_SEED=<seed>, the run with "
          "QELM_DOORSIM_FIRST=%u)",
          m_nextSeed, m_nextSeed);
}

namespace {

// A door's sync file in the folder holding one swipe of the member at the
// day and time, as the door writes it; false when it cannot be written.
bool writeOneSwipeFile(const QString &path, const doorsim::Person &member, qint32 day,
                       const QString &time)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly)
           && file.write(QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,%3,1\r\n")
                             .arg(member.id)
                             .arg(day)
                             .arg(time)
                             .toUtf8())
                  > 0;
}

// That swipe as the roster holds it.
doorsim::StoredSwipe storedOne(const doorsim::Person &member, qint32 day, const QString &time)
{
    return {journeys::swipeKey(member.id, day, time, 1), member.id.toUpper(), day, time, 1, 1};
}

// The account of one member's swipes at this second, in a folder of its
// own: the small fixture of the account's rules.
struct OneMember
{
    QTemporaryDir dir;
    const doorsim::Person &member = doorsim::knownStaff.first();
    doorsim::DoorModel model;
    const QDateTime now = QDateTime::currentDateTime();
    const qint32 day = journeys::SiteFixture::dayNumber(now.date());
    const QString time = now.time().toString(QStringLiteral("HH:mm:ss"));

    OneMember() { model.addMember(member.id, member.card); }
};

} // namespace

// The account's rule for a swipe the office removed that is stored again,
// on a small folder of its own: two runs' lines of one member's cards in one
// second are one swipe; the second line, waiting when the office removed
// the swipe, may store it once; a line a quiet point took up before the
// removal may not, nor a swipe of one line. A door whose login may not use
// the marks may store once again a swipe seen stored while it could, and any
// road one stored while it could not once the right is back, until a start
// that may use the marks records them; not one stored and back while the
// door is without it.
void tst_DoorSim::removedSwipeBack_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("quietAt"); // 0: none
    QTest::addColumn<int>("removals");
    QTest::addColumn<bool>("storedBlind"); // the door without the marks when stored
    QTest::addColumn<bool>("backBlind");   // and when it came back
    // a quiet point's door, which may use the marks, between: its start
    // records in them what it stored without them
    QTest::addColumn<bool>("caughtUp");
    QTest::addColumn<bool>("back");
    QTest::newRow("the other run's line waited") << 2 << 0 << 1 << false << false << false << false;
    QTest::newRow("a quiet point after the removal") << 2 << 4 << 1 << false << false << false << false;
    QTest::newRow("both lines settled at a quiet point before")
        << 2 << 2 << 1 << false << false << false << true;
    QTest::newRow("removed again after it came back") << 2 << 0 << 2 << false << false << false << true;
    QTest::newRow("one line") << 1 << 0 << 1 << false << false << false << true;
    QTest::newRow("back by a door without the marks, stored while it had them")
        << 1 << 0 << 1 << false << true << false << true;
    QTest::newRow("stored and back while the door is without the marks")
        << 1 << 0 << 1 << true << true << false << true;
    QTest::newRow("stored while the door was without the marks, back once it has them")
        << 1 << 0 << 1 << true << false << false << false;
    QTest::newRow("stored by a door without the marks, back twice once it has them")
        << 1 << 0 << 2 << true << false << false << true;
    QTest::newRow("stored by a door without the marks, back after a start that may use them")
        << 1 << 0 << 1 << true << false << true << true;
}

void tst_DoorSim::removedSwipeBack()
{
    QFETCH(int, files);
    QFETCH(int, quietAt);
    QFETCH(int, removals);
    QFETCH(bool, storedBlind);
    QFETCH(bool, backBlind);
    QFETCH(bool, caughtUp);
    QFETCH(bool, back);
    OneMember one;
    QVERIFY(one.dir.isValid());
    auto &[dir, member, model, now, day, time] = one;
    for (int run = 1; run <= files; ++run) {
        model.typed(1, member.card, 1, true); // the external reader
        QVERIFY(writeOneSwipeFile(
            QDir(dir.path()).filePath(QStringLiteral("20261217-%1.sync").arg(run)), member, day,
            time));
    }
    QCOMPARE(model.scan(dir.path(), 1), QString());
    QCOMPARE(model.checkAccount(true), QStringList());
    const QList<doorsim::StoredSwipe> stored{storedOne(member, day, time)};
    const QString key = stored.first().key;
    model.doorSighted(!storedBlind);
    QCOMPARE(model.checkAlways(stored), QStringList());
    model.seenStored({key});
    if (quietAt)
        model.quietPoint(quietAt);
    model.doorSighted(!backBlind);
    if (caughtUp)
        model.marksCaughtUp();
    QStringList faults;
    for (int removal = 0; removal < removals; ++removal) {
        model.removed(key, 3 + 2 * removal);
        QCOMPARE(model.checkAlways({}), QStringList());
        faults << model.checkAlways(stored);
    }
    QCOMPARE(faults.size(), back ? 1 : 0);
    if (back)
        QVERIFY2(faults.first().contains(QStringLiteral("a removed swipe is back")),
                 qPrintable(faults.first()));
}

// The account's rule over a backup restored and a mark row removed by hand,
// on a small folder of its own: a restore undoes the office's removals after
// its backup (the swipe is in the database again, and wanted there at a
// quiet point), not those before; a mark row removed by hand lets a swipe of
// its file the office removed before come back once, not one removed after.
void tst_DoorSim::restoredAndMarkLost_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("backFaults"); // removed swipes said back
    QTest::addColumn<bool>("wanted");    // wanted in the database at a quiet point
    const auto events = [](const char *text) {
        return QString::fromLatin1(text).split(QLatin1Char(' '));
    };
    QTest::newRow("removed after the backup: there again after its restore")
        << events("backup remove gone restore back") << 0 << true;
    QTest::newRow("removed before the backup: not brought back by its restore")
        << events("remove gone backup restore back") << 1 << false;
    QTest::newRow("removed before its file's mark row went: back once")
        << events("remove gone mark back") << 0 << false;
    QTest::newRow("removed after its file's mark row went")
        << events("mark remove gone back") << 1 << false;
    QTest::newRow("removed before the mark row went: back, removed again, back")
        << events("remove gone mark back remove gone back") << 1 << false;
    QTest::newRow("the mark row's removal undone by a restore")
        << events("remove gone backup mark restore back") << 1 << false;
}

void tst_DoorSim::restoredAndMarkLost()
{
    QFETCH(QStringList, events);
    QFETCH(int, backFaults);
    QFETCH(bool, wanted);
    OneMember one;
    QVERIFY(one.dir.isValid());
    auto &[dir, member, model, now, day, time] = one;
    const QString name = QStringLiteral("20261217-1.sync");
    model.typed(1, member.card, 1, true);
    QVERIFY(writeOneSwipeFile(QDir(dir.path()).filePath(name), member, day, time));
    QCOMPARE(model.scan(dir.path(), 1), QString());
    const QList<doorsim::StoredSwipe> stored{storedOne(member, day, time)};
    const QString key = stored.first().key;
    QCOMPARE(model.checkAlways(stored), QStringList());
    int backup = 0;
    QStringList faults;
    for (int i = 0; i < events.size(); ++i) {
        const int step = 2 + i;
        const QString &event = events.at(i);
        if (event == QLatin1String("backup"))
            model.backedUp(backup = step);
        else if (event == QLatin1String("restore"))
            model.restored(backup);
        else if (event == QLatin1String("remove"))
            model.removed(key, step);
        else if (event == QLatin1String("mark"))
            model.markLost(name);
        else if (event == QLatin1String("gone"))
            QCOMPARE(model.checkAlways({}), QStringList());
        else if (event == QLatin1String("back"))
            faults << model.checkAlways(stored);
    }
    QCOMPARE(faults.size(), backFaults);
    for (const QString &fault : std::as_const(faults))
        QVERIFY2(fault.contains(QStringLiteral("a removed swipe is back")), qPrintable(fault));
    const QStringList lost = model.checkQuiet({});
    QCOMPARE(lost.size(), wanted ? 1 : 0);
}

// The seeds that found faults first, then new seeds a minute a row (each row
// stays within QtTest's time for one function) until the time is spent.
void tst_DoorSim::doorLines_data()
{
    QTest::addColumn<int>("minute");
    QTest::newRow("seeds that found faults") << 0;
    if (qEnvironmentVariableIsSet("QELM_DOORSIM_SEED"))
        return;
    bool ok = false;
    int seconds = qEnvironmentVariableIntValue("QELM_DOORSIM_SECONDS", &ok);
    if (!ok || seconds <= 0)
        seconds = defaultSeconds;
    for (int minute = 1; minute <= (seconds + 59) / 60; ++minute)
        QTest::addRow("new seeds, minute %d", minute) << minute;
}

QString tst_DoorSim::runSeed(quint32 seed, int steps, const char *found, int world)
{
    m_ran << seed;
    doorsim::Simulation simulation(backend, seed, m_roles.get(), steps, world);
    QString report = simulation.run();
    if (!report.isEmpty() && found)
        report += QStringLiteral("\nWhen it was first run, this seed found %1.")
                      .arg(QLatin1String(found));
    if (!report.isEmpty())
        qWarning("%s", qPrintable(report));
    return report;
}

void tst_DoorSim::doorLines()
{
    QFETCH(int, minute);
    QStringList failed;
    if (minute == 0 && qEnvironmentVariableIsSet("QELM_DOORSIM_SEED")) {
        // A kept seed replays in the world it was drawn in.
        const auto seed = quint32(qEnvironmentVariableIntValue("QELM_DOORSIM_SEED"));
        const auto kept = std::find_if(
            doorsim::regressionSeeds.cbegin(), doorsim::regressionSeeds.cend(),
            [&](const doorsim::Regression &r) { return r.backend == backend && r.seed == seed; });
        failed << runSeed(seed, 0, nullptr,
                          kept == doorsim::regressionSeeds.cend() ? 9 : kept->world);
    } else if (minute == 0) {
        // Each to the step that found its fault, and its last quiet point;
        // none when only new seeds are asked for (a measurement of them).
        if (qEnvironmentVariableIsSet("QELM_DOORSIM_NEW_ONLY"))
            return;
        for (const doorsim::Regression &r : doorsim::regressionSeeds)
            if (r.backend == backend)
                failed << runSeed(r.seed, r.steps, r.found, r.world);
    } else {
        const qint64 until = qint64(std::min(minute * 60, m_seconds)) * 1000;
        int ran = 0;
        // On after a seed that broke a rule: the run's time is what it is,
        // and each seed may find another fault.
        // The new seeds' time runs from the first of them.
        if (!m_spent.isValid())
            m_spent.start();
        while (m_spent.elapsed() < until) {
            while (m_ran.contains(m_nextSeed))
                ++m_nextSeed;
            failed << runSeed(m_nextSeed++);
            failed.removeAll(QString());
            ++ran;
        }
        QStringList seeds;
        for (const quint32 seed : std::as_const(m_ran))
            seeds << QString::number(seed);
        qInfo("%d new seed(s); %lld s spent; seeds run so far: %s", ran,
              m_spent.elapsed() / 1000, qPrintable(seeds.join(QLatin1Char(' '))));
    }
    failed.removeAll(QString());
    QVERIFY2(failed.isEmpty(), qPrintable(failed.join(QStringLiteral("\n\n"))));
}

// QtTest gives one test function five minutes, all its rows together: a
// longer run (QELM_DOORSIM_SECONDS) has its own time and ten minutes more,
// set before QtTest reads it.
static void allowTheRun()
{
    bool ok = false;
    int seconds = qEnvironmentVariableIntValue("QELM_DOORSIM_SECONDS", &ok);
    if (!ok || seconds <= 0)
        seconds = tst_DoorSim::defaultSeconds;
    if (!qEnvironmentVariableIsSet("QTEST_FUNCTION_TIMEOUT"))
        qputenv("QTEST_FUNCTION_TIMEOUT", QByteArray::number((qint64(seconds) + 600) * 1000));
}

// The simulation on SQLite, and again on the test PostgreSQL server
// (journeys_tst_doorsim_postgres).
QELM_TEST_MAIN_WRAPPER(tst_DoorSim, allowTheRun(); QTEST_MAIN_SETUP())
static int doorsimOnPostgres(int argc, char *argv[])
{
    tst_DoorSim::backend = db::Backend::PostgreSQL;
    return qelmTestMain_tst_DoorSim(argc, argv);
}
[[maybe_unused]] static const bool doorsimOnPostgresRegistered =
    test::registerTestMain("tst_doorsim_postgres.cpp", &doorsimOnPostgres);

#include "tst_doorsim.moc"
