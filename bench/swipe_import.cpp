// swipe_import: a staff database of 1,000 staff and a sync file of 100,000
// swipes over 30 days, recorded as one file import through
// clsRtvCore.NewSwipeRecorded, and beside it the same row writes made with
// the raw SQLite C API in one transaction with prepared statements, the
// physical limit. Prints both rates and their ratio.
//
// Usage: swipe_import [swipes] [staff]

#include "clsrtvcore.h"
#include "stafffixture.h"
#include "syncfilereader.h"
#include "syncfilewriter.h"

#include "platform/connection.h"
#include "platform/connectionstring.h"
#include "platform/vberror.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <stdexcept>

using namespace qelm;

namespace {

constexpr int days = 30;
constexpr int firstDay = 16437; // 1 January 2025

QString cardFor(int staff)
{
    return QStringLiteral("C%1").arg(staff, 10, 10, QLatin1Char('0'));
}

void makeStaffDatabase(const QString &path, int staffCount)
{
    std::unique_ptr<db::Connection> c = fixture::createStaffDatabase(path);
    c->beginTransaction();
    for (int i = 1; i <= staffCount; ++i) {
        fixture::addStaff(*c, fixture::userIdFor(i), QStringLiteral("Staff %1").arg(i),
                          cardFor(i));
    }
    c->commit();
}

// Swipes in the order a site records them: day by day, through the day.
QList<SyncSwipe> makeSwipes(int count, int staffCount)
{
    QRandomGenerator random(42);
    struct Raw
    {
        int day;
        int second;
        int staff;
    };
    QList<Raw> raw;
    raw.reserve(count);
    for (int i = 0; i < count; ++i) {
        const int day = firstDay + int(random.bounded(days));
        const int second = 6 * 3600 + int(random.bounded(13 * 3600));
        raw.append({day, second, 1 + int(random.bounded(staffCount))});
    }
    std::sort(raw.begin(), raw.end(), [](const Raw &a, const Raw &b) {
        return a.day != b.day ? a.day < b.day : a.second < b.second;
    });
    QList<SyncSwipe> swipes;
    swipes.reserve(count);
    for (const Raw &r : raw) {
        swipes.append({cardFor(r.staff), r.day,
                       QTime::fromMSecsSinceStartOfDay(r.second * 1000).toString(
                           QStringLiteral("HH:mm:ss")),
                       1 + (r.second & 1)});
    }
    return swipes;
}

void check(int rc, sqlite3 *db, const char *what)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW) {
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
    }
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

// The recorder's row writes by hand: card to UserID (each card looked up
// once), the day row by one indexed search, then a slot write or an insert.
void rawImport(const QString &path, const QList<SyncSwipe> &swipes)
{
    sqlite3 *db = nullptr;
    check(sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE,
                          nullptr),
          db, "open");
    for (const char *pragma : {"PRAGMA busy_timeout = 5000", "PRAGMA journal_mode = WAL",
                               "PRAGMA synchronous = FULL"}) {
        check(sqlite3_exec(db, pragma, nullptr, nullptr, nullptr), db, pragma);
    }
    QString highest = QStringLiteral("CASE");
    for (int n = 50; n >= 1; --n)
        highest += QStringLiteral(" WHEN SwipeDate%1 IS NOT NULL THEN %1").arg(n);
    highest += QStringLiteral(" ELSE 0 END");
    sqlite3_stmt *findUser = prepare(db, QStringLiteral(
        "SELECT UserID FROM tblUsers WHERE UserCardIdentifier = ? ORDER BY rowid LIMIT 1"));
    sqlite3_stmt *findDay = prepare(db, QStringLiteral(
        "SELECT rowid, %1 FROM tblRoster WHERE UserID = ? AND SwipeDate1 = ? "
        "ORDER BY rowid LIMIT 1").arg(highest));
    sqlite3_stmt *insert = prepare(db, QStringLiteral(
        "INSERT INTO tblRoster (UserID, SwipeDate1, SwipeTime1, SwipeCode1) VALUES (?, ?, ?, ?)"));
    std::array<sqlite3_stmt *, 50> update{};
    QHash<QByteArray, QByteArray> users;

    check(sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), db, "begin");
    for (const SyncSwipe &swipe : swipes) {
        const QByteArray card = swipe.identifier.toUtf8();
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
        const QByteArray time = swipe.time.toUtf8();
        bindText(findDay, 1, *it);
        sqlite3_bind_int(findDay, 2, swipe.dayNumber);
        const int rc = sqlite3_step(findDay);
        check(rc, db, "find day");
        if (rc == SQLITE_ROW) {
            const sqlite3_int64 rowid = sqlite3_column_int64(findDay, 0);
            const int slot = sqlite3_column_int(findDay, 1) + 1;
            sqlite3_reset(findDay);
            if (slot > 50)
                continue;
            sqlite3_stmt *&u = update[slot - 1];
            if (!u) {
                u = prepare(db, QStringLiteral("UPDATE tblRoster SET SwipeDate%1 = ?, "
                                               "SwipeTime%1 = ?, SwipeCode%1 = ? "
                                               "WHERE rowid = ? AND SwipeDate%1 IS NULL")
                                    .arg(slot));
            }
            sqlite3_bind_int(u, 1, swipe.dayNumber);
            bindText(u, 2, time);
            sqlite3_bind_int(u, 3, swipe.code);
            sqlite3_bind_int64(u, 4, rowid);
            check(sqlite3_step(u), db, "update");
            sqlite3_reset(u);
        } else {
            sqlite3_reset(findDay);
            bindText(insert, 1, *it);
            sqlite3_bind_int(insert, 2, swipe.dayNumber);
            bindText(insert, 3, time);
            sqlite3_bind_int(insert, 4, swipe.code);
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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int swipeCount = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int staffCount = args.size() > 2 ? args.at(2).toInt() : 1000;
    if (swipeCount <= 0 || staffCount <= 0) {
        std::fprintf(stderr, "usage: swipe_import [swipes] [staff]\n");
        return 2;
    }

    QTemporaryDir dir;
    if (!dir.isValid()) {
        std::fprintf(stderr, "swipe_import: no temporary folder\n");
        return 1;
    }
    try {
        const QString core = dir.filePath(QStringLiteral("core.mdb"));
        const QString raw = dir.filePath(QStringLiteral("raw.mdb"));
        makeStaffDatabase(core, staffCount);
        {
            std::unique_ptr<db::Connection> c(
                db::Connection::open(db::ConnectionString::forFile(core)));
            c->backupTo(raw);
        }
        const QString syncPath = dir.filePath(QStringLiteral("import.sync"));
        SyncFileWriter::writeFile(syncPath, makeSwipes(swipeCount, staffCount));

        QElapsedTimer timer;
        timer.start();
        QList<SyncSwipe> swipes;
        for (const QString &line : SyncFileReader::recordLines(syncPath))
            swipes.append(SyncFileReader::parseRecord(line));
        const double readSeconds = timer.nsecsElapsed() / 1e9;

        int stored = 0;
        timer.restart();
        {
            clsRtvCore recorder;
            recorder.setCurCNNString(db::ConnectionString::forFile(core));
            if (!recorder.BeginImport())
                return 1;
            for (const SyncSwipe &swipe : swipes) {
                QString card = swipe.identifier;
                stored += recorder.NewSwipeRecorded(card, swipe.code, swipe.dayNumber, swipe.time,
                                                    false);
            }
            if (!recorder.EndImport())
                return 1;
        }
        const double coreSeconds = timer.nsecsElapsed() / 1e9;

        timer.restart();
        rawImport(raw, swipes);
        const double rawSeconds = timer.nsecsElapsed() / 1e9;

        int coreRows = 0;
        int rawRows = 0;
        const QByteArray coreDigest = rosterDigest(core, &coreRows);
        const QByteArray rawDigest = rosterDigest(raw, &rawRows);

        const double coreRate = swipes.size() / coreSeconds;
        const double rawRate = swipes.size() / rawSeconds;
        std::printf("swipe_import: %lld swipes of %d staff over %d days\n",
                    qlonglong(swipes.size()), staffCount, days);
        std::printf("  sync file read and cut:        %8.3f s\n", readSeconds);
        std::printf("  NewSwipeRecorded (one import): %8.3f s  %10.0f swipes/s  (%d stored)\n",
                    coreSeconds, coreRate, stored);
        std::printf("  raw SQLite C API:              %8.3f s  %10.0f swipes/s\n", rawSeconds,
                    rawRate);
        std::printf("  ratio recorder / raw:          %8.2f  (goal: at least 0.33)\n",
                    coreRate / rawRate);
        std::printf("  roster rows: %d and %d, contents %s\n", coreRows, rawRows,
                    coreDigest == rawDigest ? "identical" : "DIFFER");
        return coreDigest == rawDigest ? 0 : 1;
    } catch (const VbError &e) {
        std::fprintf(stderr, "swipe_import: %s\n", qPrintable(e.text()));
    } catch (const std::exception &e) {
        std::fprintf(stderr, "swipe_import: %s\n", e.what());
    }
    return 1;
}
