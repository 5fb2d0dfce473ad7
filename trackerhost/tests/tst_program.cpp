// Runs the Rotavo program itself, with the stand-in tracker control, the way
// other programs and the desktop start it.
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"
#include "testsupport.h"

#include <unistd.h>

namespace {

// What one run of the program left behind, gathered once it has ended. If the run had to be
// killed, only errors is filled in.
struct Run
{
    // Stays -1 when the program crashed or did not end in time, so it cannot be mistaken for one
    // of the program's own codes 0, 1 and 2.
    int exitCode = -1;
    QString errors;   // standard error, Qt's own warnings included
    QString messages; // the boxes the program showed, one "MSG|..." line each
    QString output;
    QStringList calls; // what the stand-in control was asked, in order
};

// Gives an empty array when the file cannot be opened, which differs from the hash of an empty
// file.
QByteArray fileHash(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
}

// Creates the parent folders first, so tests can name paths such as "in box/day 1.sync" directly.
// A failed QVERIFY marks the test as failed but returns only from this helper.
void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

// Starts the program as a separate process for each case and judges it from outside: by exit code,
// standard error, the files it leaves and the log of its tracker control. Everything is kept in a
// temporary folder made anew for each test, and run() points the program's own folders there.
class tst_Program : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void importRunShowsNoWindow_data();
    void importRunShowsNoWindow();
    void failedImportEndsWithAnError();
    void unreadableSyncFileEndsTheRun_data();
    void unreadableSyncFileEndsTheRun();
    void backupIsRestoredAtTheFirstActivation();
    void missingControlIsSaidPlainly_data();
    void missingControlIsSaidPlainly();
    void startsAndShowsItsWindowUnderXvfb();
    void createsTheDefaultDatabaseOnce();

private:
    // An empty program means Rotavo itself. When a wrapper such as setpriv or xvfb-run is given
    // instead, the arguments must name Rotavo too.
    Run run(const QStringList &arguments, const QMap<QString, QString> &environment = {},
            const QString &program = QString());
    // QELM_HOST_BIN has to name the folder of the built program; otherwise init finds nothing
    // there and skips every test.
    QString rotavo() const { return qEnvironmentVariable("QELM_HOST_BIN") + "/Rotavo"; }

    std::unique_ptr<QTemporaryDir> m_dir;
};

void tst_Program::init()
{
    // Runs before every test function and every data row. Replacing the pointer deletes the
    // previous folder with all its files.
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    if (!QFile::exists(rotavo()))
        QSKIP("the Rotavo program is not built");
}

Run tst_Program::run(const QStringList &arguments, const QMap<QString, QString> &environment,
                     const QString &program)
{
    const QString log = m_dir->filePath(QStringLiteral("calls.log"));
    // A test may run the program several times in one folder; removing the log keeps calls of an
    // earlier run out of this result.
    QFile::remove(log);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_HOME"), m_dir->filePath(QStringLiteral("app")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir->filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("QELM_FAKE_ROTAVO_LOG"), log);
    // Unattended is the default for these runs, so nothing waits for someone to press a button. A
    // test can take it out again through its environment.
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    for (auto it = environment.cbegin(); it != environment.cend(); ++it) {
        // The caller's values are applied last and so win over the ones above. A null QString
        // removes the variable altogether, while an empty but non-null one sets it to empty text.
        if (it.value().isNull())
            env.remove(it.key());
        else
            env.insert(it.key(), it.value());
    }
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(m_dir->path());
    process.start(program.isEmpty() ? rotavo() : program, arguments);
    Run result;
    // Generous: a stuck program fails the test instead of hanging CTest.
    if (!process.waitForFinished(120000)) {
        process.kill();
        // After kill the process still has to be waited for, or QProcess would be destroyed while
        // its child is running.
        process.waitForFinished();
        result.errors = QStringLiteral("did not end");
        return result;
    }
    // exitCode() means nothing after a crash, so it is only read after a normal end.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.errors = QString::fromUtf8(process.readAllStandardError());
    result.output = QString::fromUtf8(process.readAllStandardOutput());
    result.messages = qelm::test::messageLines(result.errors.toUtf8()).join('\n');
    QFile calls(log);
    // No log simply leaves the list empty. Tests rely on that to show that the control was never
    // created.
    if (calls.open(QIODevice::ReadOnly))
        result.calls = QString::fromUtf8(calls.readAll()).split('\n', Qt::SkipEmptyParts);
    return result;
}

void tst_Program::importRunShowsNoWindow_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" is the sync file, "#" a backup
    QTest::addColumn<bool>("development");
    // The file may come with a slash in front, as "/" followed by its full path; the expected
    // calls hold the path without that extra slash.
    QTest::newRow("as the monitor passes it") << QStringList{"/@"} << false;
    QTest::newRow("backup too, development mode")
        << QStringList{"#", "/developmentmode", "@"} << true;
}

void tst_Program::importRunShowsNoWindow()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, development);
    const QString sync = m_dir->filePath(QStringLiteral("in box/day 1.sync"));
    const QString backup = m_dir->filePath(QStringLiteral("week.rvk"));
    writeFile(sync, "QELM_SYNC_FILE\r\n###########\r\nCARD1,16000,08:00:00,1\r\n");
    writeFile(backup, "PK");
    for (QString &argument : arguments)
        argument.replace('@', sync).replace('#', backup);
    // Taken before the run so that the later comparison shows the import left the swipe file as it
    // was.
    const QByteArray before = fileHash(sync);

    // The null value takes QT_QPA_PLATFORM out of the environment, so the import has to manage
    // without a display platform being chosen for it.
    const Run result = run(arguments, {{"QT_QPA_PLATFORM", QString()}});
    QCOMPARE(result.exitCode, 0);
    // The control is hidden from creation to destruction, and none of the start sequence
    // (WindowShown, SetupControl and so on) appears between.
    QCOMPARE(result.calls,
             (QStringList{
                 "Created|hidden",
                 "ApplicationPath|" + m_dir->filePath(QStringLiteral("app")) + "|hidden",
                 QStringLiteral("DevelopmentMode|%1|hidden").arg(development ? "True" : "False"),
                 "ImportSwipeData|" + sync + "|hidden", "Destroyed|hidden"}));
    QCOMPARE(fileHash(sync), before);
    // Only development mode announces a completed import; an ordinary run must stay silent.
    if (development)
        QCOMPARE(result.messages, QStringLiteral("MSG|None|Rotavo|Completed File Sync : ") + sync);
    else
        QCOMPARE(result.messages, QString());
    // File types are looked after on every start, import runs included.
    QVERIFY(QFile::exists(m_dir->filePath("data/applications/Rotavo.desktop")));
    QVERIFY(QFile::exists(m_dir->filePath("data/mime/packages/Rotavo.xml")));
}

void tst_Program::failedImportEndsWithAnError()
{
    const QString sync = m_dir->filePath(QStringLiteral("day.sync"));
    writeFile(sync, "QELM_SYNC_FILE\r\n###########\r\n");
    // The fake control is told to fail in ImportSwipeData, so the file itself is readable and the
    // error comes from the import call.
    const Run result = run({sync}, {{"QELM_FAKE_ROTAVO_FAIL", "ImportSwipeData"}});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.messages,
             QStringLiteral("MSG|Critical|Rotavo|Error in modGeneral::Main "
                            "(Rotavo1.ImportSwipeData) : 5 - Invalid procedure call or argument"));
}

void tst_Program::unreadableSyncFileEndsTheRun_data()
{
    QTest::addColumn<QStringList>("arguments"); // "@" is the test folder
    QTest::addColumn<QString>("file");          // what they name, in the test folder
    QTest::addColumn<QString>("there");         // "", "folder", "link" (to nothing), "locked"
    QTest::addColumn<bool>("unattended");
    QTest::addColumn<QString>("why");

    // A path with a space arrives in pieces when unquoted. "/", "@/in" and "box/gone.sync" must be
    // put together again as the one file "in box/gone.sync" in the test folder, which is the name
    // the message has to show.
    QTest::newRow("missing, unquoted as the monitor passes it")
        << QStringList{"/", "@/in", "box/gone.sync"} << "in box/gone.sync"
        << "" << true << "there is no such file";
    QTest::newRow("missing, a person's run")
        << QStringList{"@/in box/gone.sync"} << "in box/gone.sync"
        << "" << false << "there is no such file";
    QTest::newRow("a folder") << QStringList{"/@/in box/day.sync"} << "in box/day.sync"
                              << "folder" << true << "it is a folder, not a file";
    // Split at the space like the first row, but without the slash in front. The reason must name
    // the link's target, not only the link.
    QTest::newRow("a link to nothing")
        << QStringList{"@/in", "box/day.sync"} << "in box/day.sync"
        << "link" << true << "it is a link to @/gone/day.sync, which does not exist";
    QTest::newRow("no rights") << QStringList{"@/in box/day.sync"} << "in box/day.sync"
                               << "locked" << true << "it cannot be read: Permission denied";
}

// An import run whose file cannot be read ends by itself, saying why, with
// no window: the swipe monitor and scripts wait for it.
void tst_Program::unreadableSyncFileEndsTheRun()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, file);
    QFETCH(QString, there);
    QFETCH(bool, unattended);
    QFETCH(QString, why);
    for (QString &argument : arguments)
        argument.replace('@', m_dir->path());
    // The reason may hold a path as well: in the link row "@" stands for the test folder inside
    // the expected text.
    why.replace('@', m_dir->path());
    const QString named = m_dir->filePath(file);
    QVERIFY(QDir().mkpath(QFileInfo(named).absolutePath()));
    if (there == QLatin1String("folder")) {
        // Makes a folder under the very name the program is given as its file.
        QVERIFY(QDir().mkpath(named));
    } else if (there == QLatin1String("link")) {
        // The target gone/day.sync is never created, so the link exists but leads nowhere.
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("gone/day.sync")), named));
    } else if (there == QLatin1String("locked")) {
        writeFile(named, "QELM_SYNC_FILE\r\n###########\r\nCARD1,16000,08:00:00,1\r\n");
        // An empty set of permissions takes reading away from the owner too, while the file can
        // still be found.
        QVERIFY(QFile::setPermissions(named, {}));
    }

    // A window, were one shown, would say so in the calls and end the run.
    QMap<QString, QString> environment{{"QELM_FAKE_ROTAVO_REPORT", "1"}};
    if (!unattended)
        environment.insert(QStringLiteral("QELM_UNATTENDED"), QString());
    QString program;
    if (there == QLatin1String("locked") && ::geteuid() == 0) {
        // Root reads any file: the run is the user nobody's.
        program = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (program.isEmpty())
            QSKIP("setpriv is not installed");
        // Everything after "--" is the command to run. Dropping the extra groups leaves the
        // process with only the access that the folder grants to others.
        const QStringList asNobody{"--reuid=65534", "--regid=65534", "--clear-groups", "--"};
        const QString app = m_dir->filePath(QStringLiteral("app"));
        QVERIFY(QDir().mkpath(app));
        const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner
                              | QFileDevice::ExeOwner | QFileDevice::ReadOther
                              | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // The test folder belongs to the current user, so it has to be opened up before nobody can
        // enter it or write the log and runtime folder in it.
        for (const QString &folder : {m_dir->path(), app})
            QVERIFY(QFile::setPermissions(folder, everyone));
        // A trial run with the same user. Any result but 0 counts as out of reach, including a
        // folder further up that nobody may not enter, and skips the row instead of failing it.
        if (QProcess::execute(program, asNobody + QStringList{"test", "-w", app}) != 0)
            QSKIP("The user nobody cannot reach the test folder here.");
        // The order is fixed: setpriv's own options, then the program it starts, then that
        // program's arguments.
        arguments = asNobody + QStringList{rotavo()} + arguments;
        // Its runtime folder in the test's own, not one of nobody's in the
        // shared temporary folder that would outlive the test.
        const QString runtime = m_dir->filePath(QStringLiteral("runtime-nobody"));
        // Created by nobody so that nobody owns it, with mode 700 as a runtime folder needs. This
        // works only after the test folder has been made writable above.
        QCOMPARE(QProcess::execute(program, asNobody + QStringList{"mkdir", "-m", "700", runtime}),
                 0);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    }

    const Run result = run(arguments, environment, program);
    // The standard error text is shown on failure, since it tells an early end of the wrapper from
    // one of Rotavo itself.
    QVERIFY2(result.exitCode == 1, qPrintable(result.errors));
    // The tracker control was never made, so no window either.
    QCOMPARE(result.calls, QStringList());
    const QString said = QStringLiteral("The swipe file %1 was not imported: %2.").arg(named, why);
    // The program's log lies below QELM_HOME, which run() sets to the app folder of this test.
    const QString log = QString::fromUtf8(
        qelm::test::fileBytes(m_dir->filePath(QStringLiteral("app/Logs/Rotavo.log"))));
    // The same sentence is expected by two routes. Unattended, it is a message box written out as
    // a MSG line; otherwise no MSG line may appear, and the sentence stands in standard error and
    // in the log as a Critical entry.
    if (unattended) {
        QCOMPARE(result.messages, QStringLiteral("MSG|Critical|Rotavo|") + said);
        QVERIFY2(log.contains(QStringLiteral(" MSG|Critical|Rotavo|") + said), qPrintable(log));
    } else {
        QVERIFY2(result.messages.isEmpty() && result.errors.contains(said),
                 qPrintable(result.errors));
        QVERIFY2(log.contains(QStringLiteral(" Critical: ") + said), qPrintable(log));
    }
}

void tst_Program::backupIsRestoredAtTheFirstActivation()
{
    const QString backup = m_dir->filePath(QStringLiteral("saved/week 1.rvk"));
    writeFile(backup, "PK");
    // The report switch makes the control describe its window in one further line; the run then
    // ends with code 0 without anyone closing it.
    const Run result = run({"/diagnostic", backup}, {{"QELM_FAKE_ROTAVO_REPORT", "1"}});
    QCOMPARE(result.exitCode, 0);
    // Leaves out the three calls made while loading, as they come before the first activation.
    const QStringList started = result.calls.mid(3);
    QCOMPARE(started.mid(0, 5),
             (QStringList{"WindowShown", "ShowWizard|shown", "RestoreBackup|" + backup + "|shown",
                          "SetupControl|shown", "BackupPreferences|shown"}));
    // value() gives an empty string when there is no sixth entry, so a missing report fails the
    // comparison instead of stopping the test program.
    QCOMPARE(started.value(5),
             QStringLiteral("Report|title=Rotavo    (Diagnostic Mode)|window=visible|"
                            "control=visible|tree=visible|fills=yes|active=yes"));
    QCOMPARE(result.calls.count(QStringLiteral("SetupControl|shown")), 1);
    QCOMPARE(result.messages, QString());
}

void tst_Program::missingControlIsSaidPlainly_data()
{
    QTest::addColumn<bool>("importRun");
    QTest::newRow("interactive") << false;
    QTest::newRow("import") << true;
}

void tst_Program::missingControlIsSaidPlainly()
{
    QFETCH(bool, importRun);
    const QString empty = m_dir->filePath(QStringLiteral("nolibs"));
    QVERIFY(QDir().mkpath(empty));
    QStringList arguments;
    if (importRun) {
        arguments.append(m_dir->filePath(QStringLiteral("a.sync")));
        // The file exists, so the import row gets past the check for a readable file and fails on
        // the missing control.
        writeFile(arguments.first(), "QELM_SYNC_FILE\r\n");
    }
    const Run result = run(arguments, {{"QELM_LIBRARY_PATH", empty}});
    // Code 2 stands for a missing component in both kinds of start, apart from the 1 of a failed
    // or unreadable import.
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.messages,
             QStringLiteral("MSG|Critical|Rotavo|Rotavo cannot start: its tracker control "
                            "Qelm_Rotavo.ctlRotavo is not available.\\n\\n429 - Component can't "
                            "create object \"Qelm_Rotavo.ctlRotavo\": no component library in ")
                 + empty + QStringLiteral(" registers it"));
}

void tst_Program::startsAndShowsItsWindowUnderXvfb()
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        QSKIP("xvfb-run is not installed");
    const Run result =
        run({"-a", "-s", "-screen 0 1280x1024x24", rotavo()},
            {{"QT_QPA_PLATFORM", "xcb"}, {"QELM_FAKE_ROTAVO_REPORT", "1"}, {"DISPLAY", QString()}},
            xvfbRun);
    QVERIFY2(result.exitCode == 0, qPrintable(result.errors));
    QCOMPARE(result.calls.count(QStringLiteral("SetupControl|shown")), 1);
    // xvfb-run and the X server add nothing to this list, as it is read from the control's own log
    // file.
    const QStringList reports = result.calls.filter(QRegularExpression("^Report\\|"));
    QCOMPARE(reports.size(), 1);
    // Only the start of the line is compared. It ends at "fills=yes", so whether the window is
    // active is not checked here.
    QVERIFY2(reports.first().startsWith(
                 QLatin1String("Report|title=Rotavo|window=visible|control=visible|tree=visible|"
                               "fills=yes")),
             qPrintable(reports.first()));
}

void tst_Program::createsTheDefaultDatabaseOnce()
{
    const QString dumLog = m_dir->filePath(QStringLiteral("dum.log"));
    const QString database = m_dir->filePath(QStringLiteral("app/qelm_kdl.mdb"));
    const QMap<QString, QString> environment{{"QELM_FAKE_DUM_LOG", dumLog}};

    Run result = run({"--create-default-database"}, environment);
    QCOMPARE(result.exitCode, 0);
    QVERIFY(QFile::exists(database));
    QFile log(dumLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    // One call only, with the full path of the database and the flags True and False.
    QCOMPARE(log.readAll(), ("CreateStaffDatabase|" + database + "|True|False\n").toUtf8());
    // Closed so that the same QFile can be opened again below; opening it while it is open would
    // fail.
    log.close();
    QVERIFY(result.calls.isEmpty()); // the tracker control is not needed for this

    result = run({"--create-default-database"}, environment);
    // Finding the database already made counts as success, not as an error.
    QCOMPARE(result.exitCode, 0);
    QVERIFY(result.output.contains(QStringLiteral("there already")));
    QVERIFY(log.open(QIODevice::ReadOnly));
    // Still the one line from the first run, so the maker was not called again for an existing
    // file.
    QCOMPARE(log.readAll().count('\n'), 1);
    log.close();

    // Without this the next run would stop at "there already" and never reach the maker's refusal.
    QVERIFY(QFile::remove(database));
    result = run({"--create-default-database"}, {{"QELM_FAKE_DUM_REFUSE", "1"}});
    QCOMPARE(result.exitCode, 1);
    QCOMPARE(result.messages,
             "MSG|Critical|Rotavo|The default database could not be made: " + database);
    // A refused attempt must leave no file behind, or the next start would take it for a finished
    // database.
    QVERIFY(!QFile::exists(database));

    // The test folder holds no component library, so here the maker itself is missing. That gives
    // code 2, where a refusal gives 1.
    result = run({"--create-default-database"}, {{"QELM_LIBRARY_PATH", m_dir->path()}});
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.messages.startsWith(
        QLatin1String("MSG|Critical|Rotavo|The default database cannot be made: the database "
                      "maker is not available.")));
}

QELM_TEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"
