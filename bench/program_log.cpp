// program_log: what the program's log writer costs a caller. Every program
// of the suite writes its notes through writeProgramLog, which opens the log
// (Logs/<program>.log in the application folder) as a private file, stamps
// each line with the date and time and spells out the control characters a
// line may quote before it appends the lines. The bare baseline appends the
// same stamped lines, unescaped, to a file of its own opened and closed
// with QFile alone. Both one line a call (as most callers write) and a
// thousand lines a call (as a rebuild names its bad rows), the best of three
// rounds, taken in turn. One "name value" figure a line: the time of one
// line each way in microseconds and their ratio, for both.
//
// Usage: program_log [lines]

#include "benchfolder.h"

#include "platform/core/clock.h"
#include "platform/core/programlog.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace qelm;

namespace {

constexpr int rounds = 3;
constexpr int batchLines = 1000;

// A door's and a rebuild's kind of line; one in a hundred quotes a reader's
// control character, as a hostile card would.
QString lineAt(int i)
{
    if (i % 100 == 99)
        return QStringLiteral("Unrecognised Card Identifier (C%1\x1b[2J\t) - 10:%2:00 (External)")
            .arg(i, 8, 10, QLatin1Char('0'))
            .arg(i % 60, 2, 10, QLatin1Char('0'));
    return QStringLiteral("Staff %1 (C%2) - 10:%3:00 (External)")
        .arg(i % 1000)
        .arg(i, 8, 10, QLatin1Char('0'))
        .arg(i % 60, 2, 10, QLatin1Char('0'));
}

double microsecondsPerLine(int lines, const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1000.0 / lines;
}

void bareAppend(const QString &path, const QStringList &lines)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        qFatal("cannot write %s", qPrintable(path));
    const QString stamp =
        Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ');
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += (stamp + line + QLatin1Char('\n')).toUtf8();
    file.write(bytes);
}

struct Pair
{
    double logged = 1e300;
    double bare = 1e300;
};

} // namespace

int main(int argc, char **argv)
{
    const bench::BenchFolder home(QStringLiteral("program_log-"));
    qputenv("QELM_HOME", home.filePath(QStringLiteral("app")).toUtf8());
    QCoreApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("program_log"));
    const int lines = std::max(batchLines, argc > 1 ? std::atoi(argv[1]) : 100000);
    if (!home.isValid())
        return 1;

    QStringList all;
    all.reserve(lines);
    for (int i = 0; i < lines; ++i)
        all << lineAt(i);
    QList<QStringList> batches;
    for (int i = 0; i < lines; i += batchLines)
        batches << all.mid(i, batchLines);
    const QString barePath = home.filePath(QStringLiteral("bare.log"));

    Pair single;
    Pair batch;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(programLogPath());
        QFile::remove(barePath);
        single.logged = std::min(single.logged, microsecondsPerLine(lines, [&] {
                                     for (const QString &line : std::as_const(all))
                                         writeProgramLog(line);
                                 }));
        single.bare = std::min(single.bare, microsecondsPerLine(lines, [&] {
                                   for (const QString &line : std::as_const(all))
                                       bareAppend(barePath, QStringList{line});
                               }));
        QFile::remove(programLogPath());
        QFile::remove(barePath);
        batch.logged = std::min(batch.logged, microsecondsPerLine(lines, [&] {
                                    for (const QStringList &b : std::as_const(batches))
                                        writeProgramLog(b);
                                }));
        batch.bare = std::min(batch.bare, microsecondsPerLine(lines, [&] {
                                  for (const QStringList &b : std::as_const(batches))
                                      bareAppend(barePath, b);
                              }));
    }
    if (QFile(programLogPath()).size() < QFile(barePath).size())
        qFatal("the program's log holds less than the bare file");

    std::printf("log_line_us %.3f\n", single.logged);
    std::printf("bare_line_us %.3f\n", single.bare);
    std::printf("line_ratio %.2f\n", single.logged / single.bare);
    std::printf("log_batch_line_us %.3f\n", batch.logged);
    std::printf("bare_batch_line_us %.3f\n", batch.bare);
    std::printf("batch_ratio %.2f\n", batch.logged / batch.bare);
    return 0;
}
