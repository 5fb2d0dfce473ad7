// sync_append: what making each sync file line durable costs a door. The
// swipe monitor's recorder appends each swipe's line through SyncFileWriter,
// which puts it on the disk (fdatasync) before the swipe counts as
// recorded; the bare baseline writes the same lines to a file of its own
// with a write and a flush each, handed to the system but not synced. Both
// in a temporary folder beside the given one (the folder where a site's
// sync files live, by default the system's temporary folder), the best of
// three rounds. One "name value" figure a line: the time of one line each
// way in microseconds, their ratio, and the swipes a second one door could
// record durably at most.
//
// Usage: sync_append [lines] [folder]

#include "syncfilewriter.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>

#include <algorithm>
#include <cstdio>
#include <limits>

using namespace qelm;

namespace {

constexpr int rounds = 3;

SyncSwipe swipeAt(int i)
{
    return {QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"), 17000 + i / 86400,
            QTime(0, 0).addSecs(i % 86400).toString(QStringLiteral("HH:mm:ss")), 1 + (i & 1)};
}

double bareMicroseconds(const QString &folder, int lines)
{
    QFile file(folder + QStringLiteral("/bare.sync"));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(SyncFileWriter::headerBytes());
    file.flush();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < lines; ++i) {
        file.write(SyncFileWriter::lineBytes(swipeAt(i)));
        file.flush();
    }
    const double us = double(timer.nsecsElapsed()) / 1000.0 / lines;
    file.close();
    file.remove();
    return us;
}

double durableMicroseconds(const QString &folder, int lines)
{
    QString path;
    double us = 0;
    {
        SyncFileWriter writer;
        writer.create(folder, QDate(2026, 12, 16));
        path = writer.path();
        QElapsedTimer timer;
        timer.start();
        for (int i = 0; i < lines; ++i)
            writer.append(swipeAt(i));
        us = double(timer.nsecsElapsed()) / 1000.0 / lines;
    }
    QFile::remove(path);
    return us;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int lines = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 500;
    const QString where = args.size() > 2 ? args.at(2) : QDir::tempPath();
    QTemporaryDir dir(QDir(where).filePath(QStringLiteral("sync_append-XXXXXX")));
    if (!dir.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(where));
        return 1;
    }
    double bare = std::numeric_limits<double>::max();
    double durable = std::numeric_limits<double>::max();
    for (int round = 0; round < rounds; ++round) {
        bare = std::min(bare, bareMicroseconds(dir.path(), lines));
        durable = std::min(durable, durableMicroseconds(dir.path(), lines));
    }
    std::printf("lines %d\n", lines);
    std::printf("bare_append_us %.1f\n", bare);
    std::printf("durable_append_us %.1f\n", durable);
    std::printf("ratio %.1f\n", durable / bare);
    std::printf("door_swipes_per_second %.0f\n", 1e6 / durable);
    return 0;
}
