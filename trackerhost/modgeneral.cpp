/*
 * Takes the program from its arguments to an exit code along one of three paths: making the
 * default database, importing a swipe file or running the window. Main picks the path first, since
 * the choice decides which application object and platform are used. The last two both get their
 * window from loadMainWindow, the import directly and without showing it, the interactive start
 * from the splash's callback. A VbError caught on the way becomes a message and an exit code.
 */
#include "trackerhost/modgeneral.h"

#include "filetypes.h"
#include "trackerhost/frmmain.h"
#include "trackerhost/frmsplash.h"

#include "trackerhost/common/clsalpha.h"
#include "trackerhost/common/modosversion.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/messageservice.h"
#include "platform/modalwindow.h"
#include "platform/core/programlog.h"
#include "platform/core/showntext.h"
#include "platform/core/terminalmessageservice.h"
#include "platform/core/vberror.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QTextStream>

namespace qelm::modGeneral {

namespace {

QString title()
{
    return QString::fromLatin1(ProgramTitle);
}

// Both values go in with one arg() call, so a percent sign followed by a digit inside why stays
// text and is not taken as a place marker.
QString cannotStartText(const QString &why)
{
    return QStringLiteral("Rotavo cannot start: its tracker control %1 is not available.\n\n%2")
        .arg(QString::fromLatin1(ControlProgId), why);
}

// mainWindow lives here because the splash fills it by reference during exec(), after
// startInteractive has returned. It is emptied before the return, while the QApplication that
// widgets need still exists in Main.
int interactiveRun(QApplication &app, const CommandLine &commandLine)
{
    std::unique_ptr<frmMain> mainWindow;
    if (!startInteractive(commandLine, mainWindow))
        return ExitCannotStart;
    const int code = app.exec();
    mainWindow.reset();
    return code;
}

} // namespace

int Main(int argc, char **argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

    // The whole list is compared, so the option with another argument beside it goes to
    // CommandLine::parse instead. A QCoreApplication is enough for this path and needs no display.
    if (arguments == QStringList{QString::fromLatin1(CreateDatabaseOption)}) {
        QCoreApplication app(argc, argv);
        QCoreApplication::setApplicationName(title());
        setUnattended();
        return createDefaultDatabase();
    }

    // Parsed before the QApplication is made, because Qt loads its platform plugin in that
    // constructor and a later QT_QPA_PLATFORM would have no effect. A value already set is kept.
    const CommandLine commandLine = CommandLine::parse(arguments);
    // An import run shows no window, so it needs no display either: the swipe
    // monitor and the synchroniser may start it where there is none.
    if (commandLine.isImportRun() && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    QApplication::setApplicationName(title());
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/rotavo/rotavo.svg")));
    // The program ends when frmMain goes, not when the splash does.
    QApplication::setQuitOnLastWindowClosed(false);

    if (commandLine.isImportRun()) {
        // No box is shown. A script or service sets QELM_UNATTENDED and reads
        // the "MSG|..." lines; a person's own run at a terminal reads each
        // message's text as a box would show it.
        if (qEnvironmentVariableIsEmpty("QELM_UNATTENDED"))
            setMessageService(std::make_unique<TerminalMessageService>());
        else
            setUnattended();
        return importRun(commandLine);
    }
    return interactiveRun(app, commandLine);
}

bool UseLayeredWindows()
{
    return modOSVersion::allowsLayeredWindows(modOSVersion::WindowsVersionName())
           || clsAlpha::translucencyAvailable();
}

// Needs an existing application object for the program path. The frmMain constructor calls it, so
// import runs refresh the entries too.
void RegisterFileTypes()
{
    const FileTypes::Refresh refresh = FileTypes::refreshUserEntries(
        FileTypes::userDataHome(), QCoreApplication::applicationFilePath());
    for (const QString &failure : refresh.failures)
        writeProgramLog(QStringLiteral("File types: ") + failure);
}

void CentreForm(QWidget *form)
{
    centreOnScreen(form);
}

// A registered meta object gives the answer without making a control. Only when there is none is a
// creation tried, to get the error's text for the user.
QString controlUnavailable()
{
    ComponentRegistry &registry = ComponentRegistry::instance();
    const QString progId = QString::fromLatin1(ControlProgId);
    if (const QMetaObject *meta = registry.metaObject(progId)) {
        if (!meta->inherits(&QWidget::staticMetaObject))
            return QStringLiteral("%1 is not a control.").arg(progId);
        return QString();
    }
    try {
        delete registry.create(progId);
    } catch (const VbError &error) {
        return error.text();
    }
    return QStringLiteral("%1 cannot be loaded.").arg(progId);
}

// The control is checked before the splash, so a missing one is reported at once. The callback
// refers to mainWindow but copies commandLine, so the caller must keep mainWindow alive until the
// event loop ends.
bool startInteractive(const CommandLine &commandLine, std::unique_ptr<frmMain> &mainWindow)
{
    const QString why = controlUnavailable();
    if (!why.isEmpty()) {
        MsgBox(cannotStartText(why), vbCritical, title());
        return false;
    }
    auto *splash = new frmSplash(UseLayeredWindows(), [&mainWindow, commandLine] {
        try {
            mainWindow = loadMainWindow(commandLine);
        } catch (const VbError &error) {
            MsgBox(cannotStartText(error.text()), vbCritical, title());
            // Makes exec() in interactiveRun return this code. Closing the last window does not
            // quit this program, so without it the loop would run on with nothing shown.
            QCoreApplication::exit(ExitCannotStart);
            return;
        }
        // Queued, so the close that emitted unloaded can finish before the application is told to
        // quit.
        QObject::connect(mainWindow.get(), &frmMain::unloaded, QCoreApplication::instance(),
                         &QCoreApplication::quit, Qt::QueuedConnection);
        mainWindow->show();
        mainWindow->raise();
        mainWindow->activateWindow();
    });
    splash->show();
    return true;
}

std::unique_ptr<frmMain> loadMainWindow(const CommandLine &commandLine)
{
    // The cast gives null for an object that is no widget; it still belongs to this function and
    // is deleted before the raise. A widget passes to frmMain, which makes it a child of its
    // client area.
    QObject *object = CreateObject(QString::fromLatin1(ControlProgId));
    auto *control = qobject_cast<QWidget *>(object);
    if (!control) {
        delete object;
        throw VbError(
            vberr::CannotCreateObject, QStringLiteral("modGeneral::loadMainWindow"),
            QStringLiteral("%1 is not a control.").arg(QString::fromLatin1(ControlProgId)));
    }
    return std::make_unique<frmMain>(commandLine, control);
}

int importRun(const CommandLine &commandLine)
{
    // Said before the tracker control is made: nothing of the file can be
    // stored, and the caller waits for the run to end.
    if (!commandLine.ImportProblem.isEmpty()) {
        MsgBox(QStringLiteral("The swipe file %1 was not imported: %2.")
                   .arg(shownText(QDir::toNativeSeparators(commandLine.ImportFile)),
                        commandLine.ImportProblem),
               vbCritical, title());
        return ExitImportFailed;
    }
    std::unique_ptr<frmMain> form;
    try {
        form = loadMainWindow(commandLine);
    } catch (const VbError &error) {
        MsgBox(cannotStartText(error.text()), vbCritical, title());
        return ExitCannotStart;
    }
    bool called = false;
    // The type of the answer matters: false is a refusal, a number counts the swipes not stored.
    // So false ends in ExitImportFailed, 0 in ExitOk and 3 in ExitSomeNotStored. Bool is kept out
    // of the number test because true would read as 1.
    const QVariant result =
        form->callControl(QStringLiteral("modGeneral::Main"), QStringLiteral("ImportSwipeData"),
                          CallType::Method, {commandLine.ImportFile}, &called);
    form.reset();
    // The import has said what it did; only a file gone before it began is
    // left to say.
    const bool refused = result.metaType().id() == QMetaType::Bool && !result.toBool();
    // A call that failed was already reported by callControl, so only a refusal can add a message
    // here.
    if (!called || refused) {
        if (refused && !QFileInfo(commandLine.ImportFile).isFile())
            MsgBox(QStringLiteral("The swipe sync file could not be imported: it is gone: ")
                       + shownText(commandLine.ImportFile),
                   vbCritical, title());
        return ExitImportFailed;
    }
    if (commandLine.DevelopmentMode)
        MsgBox(QStringLiteral("Completed File Sync : ") + shownText(commandLine.ImportFile),
               vbOKOnly, title());
    // A number: the swipes of the file that were not stored.
    const bool someNotStored =
        result.isValid() && result.metaType().id() != QMetaType::Bool && result.toLongLong() > 0;
    return someNotStored ? ExitSomeNotStored : ExitOk;
}

// An existing file is left as it is and counts as success, so a second run changes nothing.
int createDefaultDatabase()
{
    const QString path = joinPath(appFolder(), QString::fromLatin1(DefaultDatabaseName));
    QTextStream out(stdout);
    if (QFileInfo::exists(path)) {
        out << "The default database is there already: " << path << Qt::endl;
        return ExitOk;
    }
    std::unique_ptr<QObject> maker;
    try {
        maker.reset(CreateObject(QString::fromLatin1(DatabaseMakerProgId)));
    } catch (const VbError &error) {
        MsgBox(QStringLiteral("The default database cannot be made: the database maker is not "
                              "available.\n\n")
                   + error.text(),
               vbCritical, title());
        return ExitCannotStart;
    }
    bool made = false;
    // An error here leaves made false, so its own message is followed by the general one below.
    try {
        made = CallByName(maker.get(), QStringLiteral("CreateStaffDatabase"), CallType::Method,
                          {path, true, false})
                   .toBool();
    } catch (const VbError &error) {
        MsgBox(error.text() + QStringLiteral("\n\nmodGeneral::createDefaultDatabase"), vbCritical,
               title());
    }
    maker.reset();
    // Both the maker's answer and the file are needed: true with no file at the path is a failure
    // too.
    if (!made || !QFileInfo::exists(path)) {
        MsgBox(QStringLiteral("The default database could not be made: ") + path, vbCritical,
               title());
        return ExitImportFailed;
    }
    out << "Made the default database " << path << Qt::endl;
    return ExitOk;
}

} // namespace qelm::modGeneral
