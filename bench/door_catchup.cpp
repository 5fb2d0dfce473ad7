// door_catchup: what a long list of unstored swipes costs the door. A swipe
// queue claims a folder whose UnstoredSwipes.lst holds `entries` records,
// all but `files` of them naming sync files that are gone (a neglected or
// planted list), the others real files of one swipe each; while its thread
// reads the list and takes the files up, a card is read every 10 ms
// through submit, which writes the card's line durably. Figures, one
// "name value" a line:
//   bare_card_line_ms, card_line_ms, ratio: the slowest card line with an
//     empty list, and during the catch-up of the whole list;
//   review_seconds_half, review_seconds, review_growth: reading and
//     checking half the list and the whole (about 2 when the cost follows
//     the entries, 4 when it follows their square);
//   catchup_seconds_half, catchup_seconds, catchup_growth: taking up half
//     the real files and all of them once the list is read, the same way.
//
// Usage: door_catchup [entries] [files]

#include "benchfolder.h"
#include "modrtvcore.h"
#include "swipecore/tests/stafffixture.h"
#include "swipequeue.h"
#include "syncfilewriter.h"
#include "unstoredledger.h"

#include "platform/core/scriptedmessageservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>

using namespace qelm;

namespace {

constexpr int firstDay = 16437; // 1 January 2025

struct Figures
{
    double slowestLineMs = 0;
    double reviewSeconds = 0;
    double catchupSeconds = 0;
};

// One door's start on a folder of its own: the list, the files, a database.
Figures run(const QString &folder, int entries, int files)
{
    QDir().mkpath(folder);
    const QString database = QDir(folder).filePath(QStringLiteral("staff.mdb"));
    {
        std::unique_ptr<db::Connection> c = fixture::createStaffDatabase(database);
        fixture::addStaff(*c, fixture::userIdFor(1), QStringLiteral("Ann Smith"),
                          QStringLiteral("CARD1"));
    }
    QByteArray list;
    list.reserve(qsizetype(entries) * UnstoredLedger::recordSize);
    const int every = files > 0 ? std::max(1, entries / files) : 0;
    int made = 0;
    for (int n = 1; n <= entries; ++n) {
        const QString name = QStringLiteral("20250101-%1.sync").arg(n);
        if (every > 0 && n % every == 0 && made < files) {
            SyncFileWriter::writeFile(
                QDir(folder).filePath(name),
                {{fixture::userIdFor(1), firstDay + made, QStringLiteral("08:00:00"), 1}});
            ++made;
        }
        list += UnstoredLedger::record(name, 2);
    }
    if (entries > 0) {
        QFile out(QDir(folder).filePath(UnstoredLedger::fileName()));
        if (!out.open(QIODevice::WriteOnly) || out.write(list) != list.size())
            qFatal("cannot write the list in %s", qPrintable(folder));
    }
    modRtvCore::closeAll();
    modRtvCore::setSyncFolder(folder);
    modRtvCore::setConnectionString(test::ScratchDatabases::connectionString(database));

    Figures figures;
    SwipeQueue queue;
    QElapsedTimer clock;
    QEventLoop loop;
    int settled = 0;
    bool reviewed = entries == 0;
    QObject::connect(&queue, &SwipeQueue::earlierFound, &loop, [&] {
        figures.reviewSeconds = double(clock.nsecsElapsed()) / 1e9;
        reviewed = true;
    });
    QObject::connect(&queue, &SwipeQueue::earlierSettled, &loop, [&] {
        if (++settled == made) {
            figures.catchupSeconds = double(clock.nsecsElapsed()) / 1e9 - figures.reviewSeconds;
            loop.quit();
        }
    });
    QTimer reader;
    reader.setInterval(10);
    int cards = 0;
    QObject::connect(&reader, &QTimer::timeout, &loop, [&] {
        // An unknown card: its line is written, and the database only asked.
        QElapsedTimer line;
        line.start();
        queue.submit(QStringLiteral("BENCH"), 1 + (cards & 1),
                     QDateTime(QDate(2025, 6, 1), QTime(0, 0)).addSecs(cards));
        figures.slowestLineMs = std::max(figures.slowestLineMs, double(line.nsecsElapsed()) / 1e6);
        ++cards;
        if (made == 0 && reviewed && cards >= 200)
            loop.quit();
    });
    clock.start();
    if (!queue.claim())
        qFatal("the folder %s is taken", qPrintable(folder));
    queue.connectNow();
    reader.start();
    loop.exec();
    reader.stop();
    queue.stop();
    modRtvCore::closeAll();
    QDir(folder).removeRecursively();
    return figures;
}

} // namespace

int main(int argc, char **argv)
{
    bench::BenchFolder work(QStringLiteral("door_catchup"));
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int entries = args.size() > 1 ? std::max(2, args.at(1).toInt()) : 100000;
    const int files = args.size() > 2 ? std::max(2, args.at(2).toInt()) : 200;
    if (!work.isValid()) {
        std::fprintf(stderr, "cannot make a work folder\n");
        return 1;
    }
    // The unknown cards' outcomes say nothing; anything else is kept quiet.
    ScopedMessageScript quiet;
    const Figures bare = run(work.filePath(QStringLiteral("bare")), 0, 0);
    const Figures half = run(work.filePath(QStringLiteral("half")), entries / 2, files / 2);
    const Figures whole = run(work.filePath(QStringLiteral("whole")), entries, files);
    const double slowest = std::max(half.slowestLineMs, whole.slowestLineMs);
    std::printf("entries %d\n", entries);
    std::printf("files %d\n", files);
    std::printf("bare_card_line_ms %.2f\n", bare.slowestLineMs);
    std::printf("card_line_ms %.2f\n", slowest);
    std::printf("ratio %.2f\n", slowest / std::max(bare.slowestLineMs, 0.001));
    std::printf("review_seconds_half %.3f\n", half.reviewSeconds);
    std::printf("review_seconds %.3f\n", whole.reviewSeconds);
    std::printf("review_growth %.2f\n", whole.reviewSeconds / std::max(half.reviewSeconds, 1e-6));
    std::printf("catchup_seconds_half %.3f\n", half.catchupSeconds);
    std::printf("catchup_seconds %.3f\n", whole.catchupSeconds);
    std::printf("catchup_growth %.2f\n",
                whole.catchupSeconds / std::max(half.catchupSeconds, 1e-6));
    return 0;
}
