// A door for the crash tests: the real SwipeQueue in a process of its own,
// which a test kills at a crash point (QELM_FAILPOINT) or with SIGKILL.
//
//     swipecore_doorchild <sync folder> <connection string>
//
// Claims the folder, connects and reads commands from standard input, one a
// line: "<card> <code> <yyyy-MM-ddTHH:mm:ss>" records a swipe read then;
// "stop" ends the queue and the program. Says on standard output, one line
// each: "recorded <ticket> stored|not", "noted <text>", "found <swipes>",
// "settled <file name> stored|not <summary>" (line breaks as "\n"), and at
// a stop "stopped <swipes of its own file left>" and "waiting <earlier file>
// <swipes>" for each earlier run's file with swipes that wait.

#include "modrtvcore.h"
#include "swipequeue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QSocketNotifier>
#include <QTextStream>

#include <cstdio>

#include <unistd.h>

using namespace qelm;

namespace {

void say(const QString &line)
{
    QString text = line;
    text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    std::fputs(text.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fputs("usage: swipecore_doorchild <sync folder> <connection string>\n", stderr);
        return 2;
    }
    modRtvCore::setSyncFolder(QString::fromLocal8Bit(argv[1]));
    modRtvCore::setConnectionString(QString::fromLocal8Bit(argv[2]));

    SwipeQueue queue;
    queue.setRetryInterval(200);
    QObject::connect(&queue, &SwipeQueue::recorded, [](const SwipeQueue::Outcome &outcome) {
        say(QStringLiteral("recorded %1 %2")
                .arg(outcome.ticket)
                .arg(outcome.stored ? QStringLiteral("stored") : QStringLiteral("not")));
    });
    QObject::connect(&queue, &SwipeQueue::noted,
                     [](const QString &text) { say(QStringLiteral("noted ") + text); });
    QObject::connect(&queue, &SwipeQueue::earlierFound,
                     [](const QList<SwipeQueue::Earlier> &files) {
                         qint64 swipes = 0;
                         for (const SwipeQueue::Earlier &file : files)
                             swipes += file.swipes;
                         say(QStringLiteral("found %1").arg(swipes));
                     });
    QObject::connect(&queue, &SwipeQueue::earlierSettled,
                     [](const QString &file, bool stored, const QString &summary) {
                         say(QStringLiteral("settled %1 %2 %3")
                                 .arg(QFileInfo(file).fileName(),
                                      stored ? QStringLiteral("stored") : QStringLiteral("not"),
                                      summary));
                     });
    QString why;
    if (!queue.claim(&why))
        say(QStringLiteral("unclaimed ") + why);
    queue.connectNow();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray pending;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[4096];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            input.setEnabled(false);
            queue.stop();
            app.quit();
            return;
        }
        pending.append(buffer, got);
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QString command = QString::fromUtf8(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (command == QLatin1String("stop")) {
                qint64 left = 0;
                QStringList earlier;
                for (const SwipeQueue::Waiting &file : queue.stop()) {
                    left += file.thisRun ? file.swipes : 0;
                    if (!file.thisRun)
                        earlier << QStringLiteral("waiting %1 %2")
                                       .arg(QFileInfo(file.path).fileName())
                                       .arg(file.swipes);
                }
                say(QStringLiteral("stopped %1").arg(left));
                for (const QString &line : std::as_const(earlier))
                    say(line);
                app.quit();
                return;
            }
            const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            if (words.size() != 3)
                continue;
            const QDateTime at = QDateTime::fromString(words.at(2), Qt::ISODate);
            say(QStringLiteral("submitted %1").arg(queue.submit(words.at(0), words.at(1).toInt(), at)));
        }
    });
    return app.exec();
}
