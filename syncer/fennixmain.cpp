/*
 * Starts either program from its build mode and turns the outcome into an exit code. run() takes
 * one of four ways: the test window, a client send run without a window, the client's face or the
 * server's face. The window objects live on run()'s stack until the event loop has returned, and
 * each way with a window connects its own signal to quit.
 */
#include "fennixmain.h"

#include "clientsync.h"
#include "fennixsettings.h"
#include "frmclient.h"
#include "frmdebug.h"
#include "frmserver.h"
#include "frmtest.h"
#include "fxqclient.h"
#include "fxqserver.h"

#include "platform/core/appfolder.h"
#include "platform/core/programlog.h"
#include "platform/core/showntext.h"

#include <QApplication>

#include <cstdio>

namespace qelm::fennix {

bool FennixMain::isDiagnostic(const QStringList &arguments)
{
    // The program's own path is skipped, so a folder name holding the word does not switch the
    // mode on. An argument such as "--Diagnostics" does.
    return arguments.mid(1)
        .join(QLatin1Char(' '))
        .contains(QLatin1String("diagnostic"), Qt::CaseInsensitive);
}

QString FennixMain::title(const QString &buildMode)
{
    return buildMode == QLatin1String("Server") ? serverTitle() : clientTitle();
}

bool FennixMain::wantsTestWindow(const QStringList &arguments)
{
    return arguments.mid(1).contains(QStringLiteral("--test-window"));
}

bool FennixMain::isDeveloper(const QStringList &arguments)
{
    return arguments.mid(1).contains(QStringLiteral("--developer"));
}

int FennixMain::syncNow()
{
    const ClientSettings settings = ClientSettings::load();
    FxqClient client;
    client.setSharedSecret(settings.sharedSecret);
    client.setServerFingerprint(settings.serverFingerprint);
    client.setRemoteHost(settings.serverIp);
    client.setRemotePort(settings.serverPort);
    const SyncRunResult result = ClientSync::run(appFolder(), [&client](const FilePiece &piece) {
        return client.send(piece);
    });
    for (const QString &name : result.sent)
        std::fprintf(stdout, "sent %s\n", qPrintable(shownText(name)));
    // Reported before the error is looked at, so a run that stopped early still names the files it
    // had trouble with. The exit code 1 then wins over 3.
    for (const QString &problem : result.problems) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        writeProgramLog(problem);
    }
    if (!result.error.isEmpty()) {
        const QString line = QStringLiteral("Swipe Synchronise stopped: ") + result.error;
        std::fprintf(stderr, "%s\n", qPrintable(line));
        writeProgramLog(line);
        return 1;
    }
    // As the tracker's import: 3 when something was not stored.
    return result.problems.isEmpty() ? 0 : 3;
}

int FennixMain::run(int argc, char **argv, const QString &buildMode)
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const bool diagnostic = isDiagnostic(arguments);
    QApplication::setApplicationName(title(buildMode));
    // A face may be hidden without the program ending, so quitting is left to the connections made
    // below.
    QApplication::setQuitOnLastWindowClosed(false);

    if (wantsTestWindow(arguments)) {
        FrmTest test;
        // Qt emits this signal even with the automatic quit switched off above.
        QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
        test.show();
        return QApplication::exec();
    }
    if (buildMode == QLatin1String("Client")) {
        if (arguments.contains(QStringLiteral("--sync-now")))
            return syncNow();
        FrmClient client(diagnostic);
        client.setDeveloperMode(isDeveloper(arguments));
        QObject::connect(&client, &FrmClient::exitRequested, &app, &QApplication::quit);
        client.show();
        if (client.debugWindow()) {
            client.debugWindow()->placeBeside(&client, 1);
            client.debugWindow()->show();
        }
        return QApplication::exec();
    }
    FrmServer server(diagnostic);
    // Said on standard output, so that a script (or a test) that lets the
    // system choose the port (PortNumber 0) learns which it is.
    QObject::connect(server.fxqServer(), &FxqServer::ListeningOn, &app, [](quint16 port) {
        std::fprintf(stdout, "Listening on port %u\n", unsigned(port));
        // Output to a pipe is usually held in a buffer, and a script waiting for the port would
        // not see the line until much later.
        std::fflush(stdout);
    });
    // Queued, so quit() runs from the event loop after the code that emitted the signal has
    // returned.
    QObject::connect(&server, &FrmServer::unloaded, &app, &QApplication::quit,
                     Qt::QueuedConnection);
    server.show();
    const int code = QApplication::exec();
    // A server that could not have its port ends as a failure.
    return code != 0 ? code : server.refusedToStart() ? 1 : 0;
}

} // namespace qelm::fennix
