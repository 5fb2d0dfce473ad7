// swipe_import: a staff database of 1,000 staff and a sync file of 100,000
// swipes, about 30 a member and day, imported by SwipeFileImport (the file
// checked whole, then recorded in one transaction by the recorder's rules),
// and beside it the bare work with the raw SQLite C API: the file read once,
// the same statements prepared once, one transaction; the best of three
// rounds each. Then a history of 20,000 swipes imported into a roster that
// the engine analysed while it held a door's first 60 swipes, against the
// same import into that roster never analysed, on SQLite and, when a server
// is given (PGHOST and the rest, as scripts/with-postgres.sh sets them), on
// PostgreSQL. Then the import of a day's 10,000 swipes into a database
// holding two years of the staff's swipes against the same import into one
// holding none, and the same import into half a year of history against
// five years (the history must not slow it down). Then the peak memory
// of a million-line import through ImportSwipeData, and of one twice as
// long, each in a process of its own. One "name value" figure a line.
//
// Usage: swipe_import [swipes] [staff] [--no-memory] [--no-history]
//                     [--no-small-roster]
//        swipe_import --make-site FOLDER
// The second form makes, in a folder that exists, what the whole program's
// import is timed on: qelm_kdl.mdb, the 1,000 staff with two years of
// history, and busy.sync, the busy day's 30,000 swipes (QELM_HOME=FOLDER
// Rotavo FOLDER/busy.sync, on a fresh copy of the database each run).

#include "benchfolder.h"
#include "rosterwriter.h"
#include "swipecore/tests/stafffixture.h"
#include "swipefileimport.h"
#include "syncfilewriter.h"
#include "swipeimporter.h"

#include "rtvpreferences.h"
#include "staffbookkeeping.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/vberror.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

using namespace qelm;

namespace {

constexpr int firstDay = 16437; // 1 January 2025
// Swipes a day row gets on average: the days grow with the file, so that a
// longer file is more of the same work.
constexpr int swipesPerStaffDay = 30;
constexpr const char *childOption = "--import-child";
constexpr int rounds = 3;
// The history: two years of days, each member's day a row of four swipes;
// half a year and five years to show how the import grows with the years.
constexpr int historyDays = 730;
constexpr int halfYearDays = 182;
constexpr int fiveYearDays = 1826;
constexpr int historySwipesPerDay = 4;
constexpr qint64 historyImportSwipes = 10000;
constexpr int historyRounds = 5;
// A whole day of every member's swipes into the two years of history.
constexpr qint64 busyDaySwipes = 30000;
constexpr int busyRounds = 3;
// A site's history brought in after its door stored its first swipes: four
// swipes a member's day, into a roster analysed while it held the door's.
constexpr qint64 smallRosterSwipes = 20000;
constexpr int smallRosterPerStaffDay = 4;
constexpr int doorSwipes = 60;
constexpr int smallRosterRounds = 3;

QString cardFor(int staff)
{
    return QStringLiteral("C%1").arg(staff, 10, 10, QLatin1Char('0'));
}

int daysFor(qint64 swipes, int staff, int perStaffDay = swipesPerStaffDay)
{
    return int(std::max<qint64>(1, swipes / (qint64(staff) * perStaffDay) + 1));
}

// The staff database at a location: a file, or an empty database on the
// server.
void makeStaffDatabase(const QString &path, int staffCount)
{
    std::unique_ptr<db::Connection> c = fixture::createStaffDatabase(path);
    // As the tracker's start-up leaves a database: both sides find a
    // member's day and a card's holder by index.
    StaffBookkeeping::ensureIndexes(*c);
    c->beginTransaction();
    for (int i = 1; i <= staffCount; ++i) {
        fixture::addStaff(*c, fixture::userIdFor(i), QStringLiteral("Staff %1").arg(i), cardFor(i));
    }
    c->commit();
}

// A sync file in the order a site records swipes: day by day, through the
// day. Written a day at a time, so that even a long file needs little memory.
void writeSyncFile(const QString &path, qint64 count, int staffCount,
                   int perStaffDay = swipesPerStaffDay)
{
    QRandomGenerator random(42);
    const int days = daysFor(count, staffCount, perStaffDay);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the sync file");
    file.write(SyncFileWriter::headerBytes());
    qint64 left = count;
    for (int d = 0; d < days && left > 0; ++d) {
        const qint64 today = std::min<qint64>(left, (count + days - 1) / days);
        left -= today;
        QList<std::pair<int, int>> swipes; // second of the day, staff
        swipes.reserve(today);
        for (qint64 i = 0; i < today; ++i)
            swipes.append(
                {6 * 3600 + int(random.bounded(13 * 3600)), 1 + int(random.bounded(staffCount))});
        std::sort(swipes.begin(), swipes.end());
        QByteArray bytes;
        for (const auto &[second, staff] : swipes) {
            bytes += SyncFileWriter::lineBytes({cardFor(staff), firstDay + d,
                                                QTime::fromMSecsSinceStartOfDay(second * 1000)
                                                    .toString(QStringLiteral("HH:mm:ss")),
                                                1 + (second & 1)});
        }
        file.write(bytes);
    }
}

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

sqlite3_stmt *prepare(sqlite3 *db, const QString &sql)
{
    sqlite3_stmt *statement = nullptr;
    const QByteArray text = sql.toUtf8();
    check(sqlite3_prepare_v2(db, text.constData(), int(text.size()), &statement, nullptr), db,
          text.constData());
    return statement;
}

void bindText(sqlite3_stmt *s, int index, const QByteArray &text)
{
    sqlite3_bind_text(s, index, text.constData(), int(text.size()), SQLITE_TRANSIENT);
}

// The bare work: the file read once and cut at its commas, each card looked
// up once, then per swipe the recorder's statements (day row and held
// swipe in one search, then a slot write or an insert) in one transaction.
void rawImport(const QString &path, const QString &syncPath)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
          db, "open");
    for (const char *pragma :
         {"PRAGMA busy_timeout = 5000", "PRAGMA journal_mode = WAL", "PRAGMA synchronous = FULL"}) {
        check(sqlite3_exec(db, pragma, nullptr, nullptr, nullptr), db, pragma);
    }
    const RosterWriter::Statements &texts = RosterWriter::statements(db::Backend::SQLite);
    sqlite3_stmt *findUser = prepare(db, texts.findUser);
    sqlite3_stmt *findDay = prepare(db, texts.findDay);
    sqlite3_stmt *insert = prepare(db, texts.insert);
    std::array<sqlite3_stmt *, RosterSlot::Count> update{};
    QHash<QByteArray, QByteArray> users;

    QFile file(syncPath);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read the sync file");
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        const QList<QByteArray> fields = line.split(',');
        if (fields.size() != 4)
            continue;
        const QByteArray &card = fields[0];
        const int day = fields[1].toInt();
        const QByteArray &time = fields[2];
        const int code = fields[3].toInt();
        auto it = users.find(card);
        if (it == users.end()) {
            bindText(findUser, 1, card);
            QByteArray userId;
            if (sqlite3_step(findUser) == SQLITE_ROW)
                userId = reinterpret_cast<const char *>(sqlite3_column_text(findUser, 0));
            sqlite3_reset(findUser);
            it = users.insert(card, userId);
        }
        if (it->isEmpty())
            continue;
        sqlite3_bind_int(findDay, 1, day);
        bindText(findDay, 2, time);
        sqlite3_bind_int(findDay, 3, code);
        bindText(findDay, 4, *it);
        int rc = sqlite3_step(findDay);
        check(rc, db, "find day");
        sqlite3_int64 rowid = 0;
        int highest = 0;
        bool held = false;
        bool found = false;
        for (; rc == SQLITE_ROW; rc = sqlite3_step(findDay)) {
            if (!found) {
                rowid = sqlite3_column_int64(findDay, 0);
                highest = sqlite3_column_int(findDay, 1);
                found = true;
            }
            held = held || sqlite3_column_int(findDay, 2) != 0;
        }
        sqlite3_reset(findDay);
        if (held || highest >= RosterSlot::Count)
            continue;
        if (found) {
            sqlite3_stmt *&u = update[highest];
            if (!u)
                u = prepare(db, texts.update[highest]);
            sqlite3_bind_int(u, 1, day);
            bindText(u, 2, time);
            sqlite3_bind_int(u, 3, code);
            sqlite3_bind_int64(u, 4, rowid);
            check(sqlite3_step(u), db, "update");
            sqlite3_reset(u);
        } else {
            bindText(insert, 1, *it);
            sqlite3_bind_int(insert, 2, day);
            bindText(insert, 3, time);
            sqlite3_bind_int(insert, 4, code);
            check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    for (sqlite3_stmt *s : update)
        sqlite3_finalize(s);
    sqlite3_finalize(findUser);
    sqlite3_finalize(findDay);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// A copy of the database holding that many days of swipes of every member
// before firstDay, written with the raw C API in one transaction.
void makeHistoryDatabase(const QString &templateDb, const QString &path, int staffCount, int days)
{
    {
        std::unique_ptr<db::Connection> c(
            db::Connection::open(db::ConnectionString::forFile(templateDb)));
        c->backupTo(path);
    }
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr),
          db, "open");
    QString names = QStringLiteral("UserID");
    QString values = QStringLiteral("?");
    for (int n = 1; n <= historySwipesPerDay; ++n) {
        names += QStringLiteral(", SwipeDate%1, SwipeTime%1, SwipeCode%1").arg(n);
        values += QStringLiteral(", ?, ?, ?");
    }
    sqlite3_stmt *insert =
        prepare(db, QStringLiteral("INSERT INTO tblRoster (%1) VALUES (%2)").arg(names, values));
    static const QByteArray times[historySwipesPerDay] = {"08:00:00", "12:30:00", "13:00:00",
                                                          "17:00:00"};
    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
    for (int d = days; d >= 1; --d) {
        for (int staff = 1; staff <= staffCount; ++staff) {
            bindText(insert, 1, fixture::userIdFor(staff).toUtf8());
            for (int n = 0; n < historySwipesPerDay; ++n) {
                sqlite3_bind_int(insert, 2 + 3 * n, firstDay - d);
                bindText(insert, 3 + 3 * n, times[n]);
                sqlite3_bind_int(insert, 4 + 3 * n, 1 + (n & 1));
            }
            check(sqlite3_step(insert), db, "history");
            sqlite3_reset(insert);
        }
    }
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// The database as it was before the suite kept bookkeeping in it: no
// triggers.
void dropTriggers(const QString &path)
{
    std::unique_ptr<db::Connection> c(db::Connection::open(db::ConnectionString::forFile(path)));
    QStringList names;
    QSqlQuery q = c->query(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger'"));
    while (q.next())
        names << q.value(0).toString();
    q = QSqlQuery();
    // The names come from the database's own catalogue.
    for (const QString &name : names)
        c->execute(QStringLiteral("DROP TRIGGER \"%1\"").arg(name));
}

// The rows the start-up rebuilds' log holds.
qint64 rebuildLogRows(const QString &path)
{
    std::unique_ptr<db::Connection> c(db::Connection::open(db::ConnectionString::forFile(path)));
    return c
        ->scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(StaffBookkeeping::rebuildLogTable()))
        .toLongLong();
}

// The best time of a run on fresh copies of the database.
template <typename Run>
double bestSeconds(const QString &database, const QString &copy, int times, const Run &run)
{
    double best = 0;
    for (int round = 0; round < times; ++round) {
        {
            std::unique_ptr<db::Connection> c(
                db::Connection::open(db::ConnectionString::forFile(database)));
            c->backupTo(copy);
        }
        QElapsedTimer timer;
        timer.start();
        run(copy);
        const double seconds = timer.nsecsElapsed() / 1e9;
        best = round == 0 ? seconds : std::min(best, seconds);
        QFile::remove(copy);
    }
    return best;
}

double bestImportSeconds(const QString &database, const QString &copy, const QString &syncPath,
                         int times)
{
    return bestSeconds(database, copy, times, [&](const QString &path) {
        std::unique_ptr<db::Connection> c(
            db::Connection::open(db::ConnectionString::forFile(path)));
        const SwipeImportSummary summary = SwipeFileImport::run(*c, syncPath);
        if (!summary.imported)
            throw std::runtime_error(summary.text().toStdString());
    });
}

// The same for the bare work.
double bestRawSeconds(const QString &database, const QString &copy, const QString &syncPath,
                      int times)
{
    return bestSeconds(database, copy, times,
                       [&](const QString &path) { rawImport(path, syncPath); });
}

// Every roster value in a fixed order, so two databases can be compared.
QByteArray rosterDigest(const QString &path, int *rows)
{
    std::unique_ptr<db::Connection> c(db::Connection::open(db::ConnectionString::forFile(path)));
    QCryptographicHash hash(QCryptographicHash::Sha256);
    QSqlQuery q = c->query(QStringLiteral("SELECT * FROM tblRoster ORDER BY UserID, SwipeDate1"));
    *rows = 0;
    while (q.next()) {
        ++*rows;
        for (int i = 0; i < 151; ++i)
            hash.addData(q.value(i).toString().toUtf8() + '|');
    }
    q = QSqlQuery();
    return hash.result().toHex().left(16);
}

// The high-water mark of this process's resident memory, in MiB.
double peakRssMb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return -1;
}

// The child: one import through ImportSwipeData; its peak memory and its
// time on stdout.
int importChild(const QString &database, const QString &syncPath)
{
    RtvPreferences::setLastRtvDB(database);
    QElapsedTimer timer;
    timer.start();
    const QVariant result = SwipeImporter().ImportSwipeData(syncPath);
    if (result.metaType().id() == QMetaType::Bool)
        return 1;
    std::printf("%.1f %.3f\n", peakRssMb(), timer.nsecsElapsed() / 1e9);
    return 0;
}

struct ChildImport
{
    double peakMb = 0;
    double seconds = 0;
};

// A fresh database and a file of that many lines, imported in a process of
// its own: its peak memory in MiB and its time.
ChildImport importInChild(const QString &folder, const QString &templateDb, qint64 lines, int staff)
{
    const QString database = folder + QStringLiteral("/memory-%1.mdb").arg(lines);
    const QString syncPath = folder + QStringLiteral("/memory-%1.sync").arg(lines);
    {
        std::unique_ptr<db::Connection> c(
            db::Connection::open(db::ConnectionString::forFile(templateDb)));
        c->backupTo(database);
    }
    writeSyncFile(syncPath, lines, staff);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), folder + QStringLiteral("/config"));
    env.insert(QStringLiteral("QELM_HOME"), folder + QStringLiteral("/app"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(childOption), database, syncPath});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        throw std::runtime_error("the import process failed: "
                                 + child.readAllStandardError().toStdString());
    }
    QFile::remove(syncPath);
    QFile::remove(database);
    const QList<QByteArray> figures = child.readAllStandardOutput().trimmed().split(' ');
    return {figures.value(0).toDouble(), figures.value(1).toDouble()};
}

// Fresh staff databases of one backend for the small-roster figures, each a
// copy of one made at the start: files in the benchmark's folder, or
// databases on the server (made from a template, dropped when done).
class RosterPlaces
{
public:
    RosterPlaces(db::Backend backend, const bench::BenchFolder &dir, int staffCount)
        : m_backend(backend), m_dir(dir)
    {
        if (backend == db::Backend::SQLite) {
            m_template = dir.filePath(QStringLiteral("roster-template.mdb"));
        } else {
            m_admin.reset(db::Connection::open(test::postgresConnectionString()));
            m_template = name(QStringLiteral("template"));
            m_admin->execute(test::createDatabaseSql(m_template, QString(), m_admin.get()));
        }
        makeStaffDatabase(location(m_template), staffCount);
    }
    ~RosterPlaces()
    {
        try {
            dropCopies();
            if (m_backend == db::Backend::SQLite)
                QFile::remove(m_template);
            else
                m_admin->execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(m_template));
        } catch (const std::exception &e) {
            std::fprintf(stderr, "swipe_import: a database was left: %s\n", e.what());
        }
    }
    RosterPlaces(const RosterPlaces &) = delete;
    RosterPlaces &operator=(const RosterPlaces &) = delete;

    // A new copy of the staff database: its connection string.
    QString copy()
    {
        if (m_backend == db::Backend::SQLite) {
            const QString path = m_dir.filePath(QStringLiteral("roster-%1.mdb").arg(m_copies++));
            std::unique_ptr<db::Connection> c(
                db::Connection::open(db::ConnectionString::forFile(m_template)));
            c->backupTo(path);
            m_made << path;
            return db::ConnectionString::forFile(path);
        }
        const QString database = name(QString::number(m_copies++));
        m_admin->execute(test::createDatabaseSql(database, m_template, m_admin.get()));
        m_made << database;
        return location(database);
    }
    // Done with the copies made so far.
    void dropCopies()
    {
        for (const QString &made : std::as_const(m_made)) {
            if (m_backend == db::Backend::SQLite)
                QFile::remove(made);
            else
                m_admin->execute(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(made));
        }
        m_made.clear();
    }

private:
    // Lower-case letters, digits and the process's number only.
    static QString name(const QString &suffix)
    {
        return QStringLiteral("qelm_bench_roster_%1_%2")
            .arg(QCoreApplication::applicationPid())
            .arg(suffix);
    }
    QString location(const QString &made) const
    {
        return m_backend == db::Backend::SQLite ? made : test::postgresConnectionString(made);
    }
    db::Backend m_backend;
    const bench::BenchFolder &m_dir;
    std::unique_ptr<db::Connection> m_admin;
    QString m_template;
    QStringList m_made;
    int m_copies = 0;
};

struct SmallRosterFigures
{
    double neverAnalysed = 0;
    double analysed = 0;
    qint64 stored = 0;
};

// The door's first swipes stored one by one, the roster analysed (or not),
// then the history imported on a connection of its own, as the office's
// tracker imports it: the import's time. Its summary must be the same
// whether the roster was analysed or not.
double importAfterDoor(const QString &connectionString, const QString &syncPath, int staffCount,
                       int doorDay, bool analyse, qint64 *stored)
{
    {
        std::unique_ptr<db::Connection> c(db::Connection::open(connectionString));
        RosterWriter door(*c);
        for (int n = 0; n < doorSwipes; ++n) {
            door.store(fixture::userIdFor(1 + n % staffCount), doorDay,
                       QTime(7, 30).addSecs(n).toString(QStringLiteral("HH:mm:ss")), 1);
        }
        // As the server's autovacuum, or SQLite's optimize, would analyse it.
        if (analyse)
            c->execute(QStringLiteral("ANALYZE"));
    }
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<db::Connection> c(db::Connection::open(connectionString));
    const SwipeImportSummary summary = SwipeFileImport::run(*c, syncPath);
    const double seconds = timer.nsecsElapsed() / 1e9;
    if (!summary.imported)
        throw std::runtime_error(summary.text().toStdString());
    if (*stored >= 0 && *stored != summary.stored)
        throw std::runtime_error("the analysed roster took other swipes than the other");
    *stored = summary.stored;
    return seconds;
}

SmallRosterFigures smallRosterImport(db::Backend backend, const bench::BenchFolder &dir,
                                     const QString &syncPath, int staffCount, int doorDay)
{
    RosterPlaces places(backend, dir, staffCount);
    SmallRosterFigures figures;
    figures.stored = -1;
    // Turn about, so that a busy machine disturbs both alike.
    for (int round = 0; round < smallRosterRounds; ++round) {
        for (const bool analyse : {false, true}) {
            const double seconds = importAfterDoor(places.copy(), syncPath, staffCount, doorDay,
                                                   analyse, &figures.stored);
            double &best = analyse ? figures.analysed : figures.neverAnalysed;
            best = round == 0 ? seconds : std::min(best, seconds);
            places.dropCopies();
        }
    }
    return figures;
}

} // namespace

// The busy day's site for timing the whole program: see the usage above.
int makeSite(const QString &folder)
{
    const int staffCount = 1000;
    const QString database = QDir(folder).filePath(QStringLiteral("qelm_kdl.mdb"));
    if (!QDir(folder).exists() || QFileInfo::exists(database)) {
        std::fprintf(stderr, "swipe_import: %s must be a folder without qelm_kdl.mdb\n",
                     qPrintable(folder));
        return 2;
    }
    const bench::BenchFolder dir(QStringLiteral("swipe_import-"));
    try {
        const QString templateDb = dir.filePath(QStringLiteral("template.mdb"));
        makeStaffDatabase(templateDb, staffCount);
        makeHistoryDatabase(templateDb, database, staffCount, historyDays);
        writeSyncFile(QDir(folder).filePath(QStringLiteral("busy.sync")), busyDaySwipes,
                      staffCount);
        return 0;
    } catch (const VbError &e) {
        std::fprintf(stderr, "swipe_import: %s\n", qPrintable(e.text()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "swipe_import: %s\n", e.what());
    }
    return 1;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.size() == 3 && args.first() == QLatin1String(childOption)) {
        bench::BenchFolder::endWithParent();
        return importChild(args.at(1), args.at(2));
    }
    if (args.size() == 2 && args.first() == QLatin1String("--make-site"))
        return makeSite(args.at(1));
    const bool memory = !args.removeAll(QStringLiteral("--no-memory"));
    const bool history = !args.removeAll(QStringLiteral("--no-history"));
    const bool smallRoster = !args.removeAll(QStringLiteral("--no-small-roster"));
    const qint64 swipeCount = args.size() > 0 ? args.at(0).toLongLong() : 100000;
    const int staffCount = args.size() > 1 ? args.at(1).toInt() : 1000;
    if (swipeCount <= 0 || staffCount <= 0) {
        std::fprintf(stderr, "usage: swipe_import [swipes] [staff] [--no-memory] [--no-history] "
                             "[--no-small-roster]\n");
        return 2;
    }

    const bench::BenchFolder dir(QStringLiteral("swipe_import-"));
    if (!dir.isValid()) {
        std::fprintf(stderr, "swipe_import: no temporary folder\n");
        return 1;
    }
    try {
        const QString templateDb = dir.filePath(QStringLiteral("template.mdb"));
        makeStaffDatabase(templateDb, staffCount);
        const QString syncPath = dir.filePath(QStringLiteral("import.sync"));
        writeSyncFile(syncPath, swipeCount, staffCount);

        // Each side in turn, on a fresh copy of the database each time; the
        // best of the rounds, so that a busy machine disturbs little.
        double coreSeconds = 0;
        double rawSeconds = 0;
        SwipeImportSummary summary;
        bool same = true;
        for (int round = 0; round < rounds; ++round) {
            const QString core = dir.filePath(QStringLiteral("core-%1.mdb").arg(round));
            const QString raw = dir.filePath(QStringLiteral("raw-%1.mdb").arg(round));
            {
                std::unique_ptr<db::Connection> c(
                    db::Connection::open(db::ConnectionString::forFile(templateDb)));
                c->backupTo(core);
                c->backupTo(raw);
            }
            QElapsedTimer timer;
            timer.start();
            {
                std::unique_ptr<db::Connection> c(
                    db::Connection::open(db::ConnectionString::forFile(core)));
                summary = SwipeFileImport::run(*c, syncPath);
            }
            const double coreTime = timer.nsecsElapsed() / 1e9;
            if (!summary.imported) {
                std::fprintf(stderr, "swipe_import: %s\n", qPrintable(summary.text()));
                return 1;
            }
            timer.restart();
            rawImport(raw, syncPath);
            const double rawTime = timer.nsecsElapsed() / 1e9;
            coreSeconds = round == 0 ? coreTime : std::min(coreSeconds, coreTime);
            rawSeconds = round == 0 ? rawTime : std::min(rawSeconds, rawTime);

            int coreRows = 0;
            int rawRows = 0;
            same = same && rosterDigest(core, &coreRows) == rosterDigest(raw, &rawRows);
            QFile::remove(core);
            QFile::remove(raw);
        }

        std::printf("swipes %lld\n", qlonglong(swipeCount));
        std::printf("staff %d\n", staffCount);
        std::printf("days %d\n", daysFor(swipeCount, staffCount));
        std::printf("stored %lld\n", qlonglong(summary.stored));
        std::printf("import_seconds %.3f\n", coreSeconds);
        std::printf("raw_seconds %.3f\n", rawSeconds);
        std::printf("import_swipes_per_second %.0f\n", swipeCount / coreSeconds);
        std::printf("raw_swipes_per_second %.0f\n", swipeCount / rawSeconds);
        std::printf("ratio %.2f\n", rawSeconds / coreSeconds);
        std::printf("roster_identical %d\n", same ? 1 : 0);
        std::fflush(stdout);
        if (smallRoster) {
            const QString historySync = dir.filePath(QStringLiteral("small-roster.sync"));
            writeSyncFile(historySync, smallRosterSwipes, staffCount, smallRosterPerStaffDay);
            // The door's swipes: the day after the history's last.
            const int doorDay =
                firstDay + daysFor(smallRosterSwipes, staffCount, smallRosterPerStaffDay);
            QList<std::pair<const char *, db::Backend>> backends{{"", db::Backend::SQLite}};
            if (test::postgresAvailable())
                backends.append({"pg_", db::Backend::PostgreSQL});
            for (const auto &[prefix, backend] : backends) {
                const SmallRosterFigures figures =
                    smallRosterImport(backend, dir, historySync, staffCount, doorDay);
                std::printf("%ssmall_roster_swipes %lld\n", prefix, qlonglong(smallRosterSwipes));
                std::printf("%ssmall_roster_stored %lld\n", prefix, qlonglong(figures.stored));
                std::printf("%ssmall_roster_never_analysed_seconds %.3f\n", prefix,
                            figures.neverAnalysed);
                std::printf("%ssmall_roster_analysed_seconds %.3f\n", prefix, figures.analysed);
                std::printf("%ssmall_roster_ratio %.2f\n", prefix,
                            figures.analysed / figures.neverAnalysed);
                std::fflush(stdout);
            }
            QFile::remove(historySync);
        }
        if (history) {
            const QString historyDb = dir.filePath(QStringLiteral("history.mdb"));
            makeHistoryDatabase(templateDb, historyDb, staffCount, historyDays);
            const QString daySync = dir.filePath(QStringLiteral("day.sync"));
            writeSyncFile(daySync, historyImportSwipes, staffCount);
            const QString copy = dir.filePath(QStringLiteral("copy.mdb"));
            const double fresh = bestImportSeconds(templateDb, copy, daySync, historyRounds);
            const double old = bestImportSeconds(historyDb, copy, daySync, historyRounds);
            // The bare work pays the history too: the new rows' index entries
            // land all over the indexes of a large table.
            const double rawFresh = bestRawSeconds(templateDb, copy, daySync, historyRounds);
            const double rawOld = bestRawSeconds(historyDb, copy, daySync, historyRounds);
            // A day of every member's swipes into the same history, whose
            // bookkeeping no tracker start has emptied: the import, the bare
            // writes on the database without the bookkeeping's triggers, and
            // the same bare writes with them (a site's own script).
            const QString busySync = dir.filePath(QStringLiteral("busy.sync"));
            writeSyncFile(busySync, busyDaySwipes, staffCount);
            const QString bareDb = dir.filePath(QStringLiteral("bare.mdb"));
            {
                std::unique_ptr<db::Connection> c(
                    db::Connection::open(db::ConnectionString::forFile(historyDb)));
                c->backupTo(bareDb);
            }
            dropTriggers(bareDb);
            const qint64 logRows = rebuildLogRows(historyDb);
            const double busyImport = bestImportSeconds(historyDb, copy, busySync, busyRounds);
            const double busyBare = bestRawSeconds(bareDb, copy, busySync, busyRounds);
            const double busyBareLogged = bestRawSeconds(historyDb, copy, busySync, busyRounds);
            QFile::remove(bareDb);
            QFile::remove(busySync);
            QFile::remove(historyDb);
            std::printf("history_rows %lld\n", qlonglong(historyDays) * staffCount);
            std::printf("fresh_day_import_seconds %.3f\n", fresh);
            std::printf("history_day_import_seconds %.3f\n", old);
            std::printf("history_ratio %.2f\n", old / fresh);
            std::printf("raw_fresh_day_seconds %.3f\n", rawFresh);
            std::printf("raw_history_day_seconds %.3f\n", rawOld);
            std::printf("raw_history_ratio %.2f\n", rawOld / rawFresh);
            std::printf("history_day_ratio %.2f\n", rawOld / old);
            std::printf("rebuild_log_rows %lld\n", logRows);
            std::printf("busy_day_swipes %lld\n", qlonglong(busyDaySwipes));
            std::printf("busy_day_import_seconds %.3f\n", busyImport);
            std::printf("busy_day_bare_seconds %.3f\n", busyBare);
            std::printf("busy_day_bare_logged_seconds %.3f\n", busyBareLogged);
            std::printf("busy_day_import_vs_bare %.2f\n", busyImport / busyBare);
            std::printf("bookkeeping_cost %.2f\n", busyBareLogged / busyBare);
            std::fflush(stdout);

            // Past the first months every member's index entries fill pages
            // of their own, and a new row costs the same whatever the years.
            const auto importInto = [&](int days) {
                makeHistoryDatabase(templateDb, historyDb, staffCount, days);
                const double seconds = bestImportSeconds(historyDb, copy, daySync, historyRounds);
                QFile::remove(historyDb);
                return seconds;
            };
            const double halfYear = importInto(halfYearDays);
            const double fiveYears = importInto(fiveYearDays);
            std::printf("half_year_day_import_seconds %.3f\n", halfYear);
            std::printf("five_years_day_import_seconds %.3f\n", fiveYears);
            std::printf("history_growth %.2f\n", fiveYears / halfYear);
            std::fflush(stdout);
        }
        if (memory) {
            const qint64 million = 1000000;
            const ChildImport one = importInChild(dir.path(), templateDb, million, staffCount);
            std::printf("peak_rss_mb %.1f\n", one.peakMb);
            std::printf("million_import_seconds %.3f\n", one.seconds);
            std::fflush(stdout);
            const ChildImport two = importInChild(dir.path(), templateDb, 2 * million, staffCount);
            std::printf("peak_rss_mb_two_million %.1f\n", two.peakMb);
            std::printf("two_million_import_seconds %.3f\n", two.seconds);
        }
        return same ? 0 : 1;
    } catch (const VbError &e) {
        std::fprintf(stderr, "swipe_import: %s\n", qPrintable(e.text()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "swipe_import: %s\n", e.what());
    }
    return 1;
}
