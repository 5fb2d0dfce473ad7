// A time recorder on loopback for the monitor's tests. It prints
// "PORT <n>" once it listens, answers the recorder protocol, serves the swipe
// lines of --swipes <file> as they stand (valid or not), writes every request
// it gets to --log <file>, and refuses the device number 99.
#include <QCoreApplication>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

// One event loop serves every connection, so the handlers run only inside app.exec() and share
// main's locals by reference without locks. Each request line is answered before the next is read.
// The mode belongs to the process: what one connection sets, a later one reads back.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    // Gives the argument after the name's first place, or the fallback when the name is missing or
    // stands last.
    auto option = [&args](const QString &name, const QString &fallback) {
        const qsizetype at = args.indexOf(name);
        return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : fallback;
    };
    const QString description =
        option(QStringLiteral("--description"), QStringLiteral("Fake Recorder"));
    const QString swipesPath = option(QStringLiteral("--swipes"), QString());
    const QString logPath = option(QStringLiteral("--log"), QString());
    int mode = option(QStringLiteral("--mode"), QStringLiteral("1")).toInt();

    QTcpServer server;
    // Port 0 lets the system choose a free port, which is why it has to be printed.
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 1;
    std::printf("PORT %d\n", int(server.serverPort()));
    // Standard output into a pipe is buffered, so without the flush a waiting parent would not see
    // the port.
    std::fflush(stdout);

    QObject::connect(&server, &QTcpServer::newConnection, [&] {
        // One signal can stand for several waiting connections, hence the loop until none is left.
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [&, socket] {
                // Data may arrive as half a line or as several; an unfinished line stays buffered
                // until its rest comes.
                while (socket->canReadLine()) {
                    const QString line = QString::fromUtf8(socket->readLine()).trimmed();
                    if (!logPath.isEmpty()) {
                        // Opened per request and closed before the reply goes out, so whoever has
                        // the reply finds the request logged.
                        QFile log(logPath);
                        if (log.open(QIODevice::Append))
                            log.write(line.toUtf8() + '\n');
                    }
                    QByteArray reply;
                    if (line.startsWith(QLatin1String("HELLO "))) {
                        reply = line.mid(6) == QLatin1String("99")
                                    ? "ERR unknown device\n"
                                    : "OK " + description.toUtf8() + '\n';
                    } else if (line == QLatin1String("MODE?")) {
                        reply = "OK " + QByteArray::number(mode) + '\n';
                    } else if (line.startsWith(QLatin1String("MODE "))) {
                        // Text that is no number sets mode 0 and still gets OK.
                        mode = line.mid(5).toInt();
                        reply = "OK\n";
                    } else if (line.startsWith(QLatin1String("TIME "))) {
                        reply = "OK\n";
                    } else if (line == QLatin1String("SWIPES")) {
                        // Byte for byte: a recorder's bytes, whatever they
                        // are, reach the monitor as they stand.
                        QList<QByteArray> swipes;
                        QFile file(swipesPath);
                        // Read afresh at each request; with no readable file the reply is "OK 0",
                        // then "END".
                        if (!swipesPath.isEmpty() && file.open(QIODevice::ReadOnly)) {
                            for (const QByteArray &s : file.readAll().split('\n')) {
                                // Drops the empty piece after the last line break: "a\nb\n" splits
                                // in three but counts 2.
                                if (!s.isEmpty())
                                    swipes << s;
                            }
                        }
                        reply = "OK " + QByteArray::number(swipes.size()) + '\n';
                        for (const QByteArray &s : swipes)
                            reply += s + '\n';
                        reply += "END\n";
                    } else {
                        reply = "ERR unknown request\n";
                    }
                    socket->write(reply);
                }
            });
        }
    });
    return app.exec();
}
