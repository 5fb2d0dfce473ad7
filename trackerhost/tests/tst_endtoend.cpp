// Rotavo with the real tracker control, once libQelm_Rotavo.so is built beside
// the program: a swipe file imported from the command line, a backup offered
// for restore on start, and the tracker window under Xvfb. Skipped while the
// control is missing.
#include "trackerhost/frmmain.h"
#include "trackerhost/modgeneral.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"
#include "platform/core/regfile.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"
#include "platform/core/vberror.h"
#include "platform/core/zipwriter.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <QTest>
#include "testmain.h"
#include "testsupport.h"

#include <unistd.h>

#include <memory>
#include <vector>

using namespace qelm;

namespace {

QString binFolder()
{
    return qEnvironmentVariable("QELM_HOST_BIN");
}

bool realLibrariesBuilt()
{
    return QFile::exists(binFolder() + "/libQelm_Rotavo.so")
           && QFile::exists(binFolder() + "/libQelm_KdlCore.so");
}

QByteArray endToEndFileHash(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
               : QByteArray();
}

// A staff database made by the real database maker.
void makeStaffDatabase(const QString &path)
{
    std::unique_ptr<QObject> maker(CreateObject(QStringLiteral("Qelm_KdlCore.DUM")));
    QVERIFY(CallByName(maker.get(), QStringLiteral("CreateStaffDatabase"), CallType::Method,
                       {path, true, false})
                .toBool());
}

// A failure raised by the libraries fails the case instead of ending the run.
template <typename Steps> void guarded(Steps steps)
{
    try {
        steps();
    } catch (const VbError &error) {
        QFAIL(qPrintable(error.source() + QStringLiteral(": ") + error.text()));
    }
}

const QString cardId = QStringLiteral("{5A1D3E2B-0C4F-4B7A-9E61-2D8C0F3B7A11}");
const QString userId = QStringLiteral("{0F6C2B51-8D3A-4E29-B7C4-1A9E5D2F6C80}");

} // namespace

class tst_EndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void importRunSaysWhatItStored_data();
    void importRunSaysWhatItStored();
    void twoImportRunsTogether();
    void importRunIntoTheDefaultDatabase();
    void importRunSpellsOutWhatATerminalActsOn();
    void importRunIntoAServerDatabase();
    void backupIsOfferedForRestoreOnStart();
    void startsOnTheDefaultDatabaseUnderXvfb();

private:
    void backupIsOfferedForRestoreOnStartSteps();
    void startsOnTheDefaultDatabaseUnderXvfbSteps();
};

void tst_EndToEnd::initTestCase()
{
    if (!realLibrariesBuilt())
        QSKIP("libQelm_Rotavo.so and libQelm_KdlCore.so are not built in the bin folder yet");
}

void tst_EndToEnd::importRunSaysWhatItStored_data()
{
    QTest::addColumn<QStringList>("lines"); // after the header; "@" is Ann's card, "#" the day
    QTest::addColumn<int>("times");         // runs with the same file
    QTest::addColumn<bool>("unattended");   // QELM_UNATTENDED set, as a script runs it
    QTest::addColumn<int>("exitCode");      // of the last run
    QTest::addColumn<QString>("message");   // its start; "" for none
    QTest::addColumn<QString>("logged");    // its entry in the log
    QTest::addColumn<QStringList>("stored");

    const QStringList both{"08:00:00|1", "12:30:00|2"};
    const QStringList unknown{"@,#,08:00:00,1", "NOBODY,#,09:00:00,1", "@,#,12:30:00,2"};
    const QStringList bad{"@,#,08:00:00,1", "@,#,25:61:00,2"};
    QTest::newRow("all stored") << QStringList{"@,#,08:00:00,1", "@,#,12:30:00,2"} << 1 << false
                                << 0 << "" << "" << both;
    // Nothing went wrong: its summary goes to the log alone.
    QTest::newRow("sent again") << QStringList{"@,#,08:00:00,1", "@,#,12:30:00,2"} << 2 << false
                                << 0 << "" << "" << both;
    // A person's run at a terminal reads the message as a box shows it, its
    // lines as lines; the log keeps them as the entry's lines.
    QTest::newRow("unknown card")
        << unknown << 1 << false << 3
        << "The swipe file @F was imported: 2 swipes stored, 1 not stored.\n\nNot stored:\n"
           "Line 4: no staff member has the identifier 'NOBODY'"
        << "Exclamation: The swipe file @F was imported: 2 swipes stored, 1 not stored.\n"
           "  Not stored:\n  Line 4: no staff member has the identifier 'NOBODY'"
        << both;
    QTest::newRow("bad line") << bad << 1 << false << 1
                              << "The swipe file @F was not imported: 1 line is not a swipe"
                              << "Critical: The swipe file @F was not imported: 1 line is not "
                                 "a swipe"
                              << QStringList();
    // A script's run keeps its one "MSG|..." line a message.
    QTest::newRow("unknown card, unattended")
        << unknown << 1 << true << 3
        << "MSG|Exclamation|Rotavo|The swipe file @F was imported: 2 swipes stored, 1 not "
           "stored.\\n\\nNot stored:\\nLine 4: no staff member has the identifier 'NOBODY'"
        << "MSG|Exclamation|Rotavo|The swipe file @F was imported: 2 swipes stored, 1 not "
           "stored.\\n\\nNot stored:\\nLine 4: no staff member has the identifier 'NOBODY'"
        << both;
    QTest::newRow("bad line, unattended")
        << bad << 1 << true << 1
        << "MSG|Critical|Rotavo|The swipe file @F was not imported: 1 line is not a swipe"
        << "MSG|Critical|Rotavo|The swipe file @F was not imported: 1 line is not a swipe"
        << QStringList();
}

namespace {

// A staff database with Ann and her card at a location (a file, or a
// database on the PostgreSQL server), named as the tracker's last one.
QString siteDatabase(const QString &location)
{
    if (!db::ConnectionString::isConnectionText(location))
        QDir().mkpath(QFileInfo(location).absolutePath());
    makeStaffDatabase(location);
    std::unique_ptr<db::Connection> connection(
        db::Connection::open(db::ConnectionString::forSetting(location)));
    connection->execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, "
                                       "UserCardIdentifier, UserActive, UserDeleted) "
                                       "VALUES (?, ?, ?, ?, ?)"),
                        {userId, QStringLiteral("Ann Example"), cardId, -1, 0});
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("LastRtvDB"), location);
    return location;
}

QString siteDatabase(const QTemporaryDir &dir)
{
    return siteDatabase(dir.filePath(QStringLiteral("site data/staff.mdb")));
}

void writeSyncFile(const QString &path, const QStringList &lines)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("QELM_SYNC_FILE\r\n###########\r\n" + lines.join(QStringLiteral("\r\n")).toUtf8()
               + "\r\n");
}

// A person's run, unless unattended (QELM_UNATTENDED, as scripts run it).
QProcess *startImport(const QString &sync, QObject *parent, const QString &home = QString(),
                      bool unattended = false)
{
    auto *rotavo = new QProcess(parent);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.remove(QStringLiteral("QELM_UNATTENDED"));
    if (unattended)
        env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    if (!home.isEmpty())
        env.insert(QStringLiteral("QELM_HOME"), home);
    rotavo->setProcessEnvironment(env);
    rotavo->start(binFolder() + "/Rotavo", {"/" + sync});
    return rotavo;
}

// "<time>|<code>" of Ann's swipes.
QStringList storedSwipes(const QString &database)
{
    std::unique_ptr<db::Connection> connection(
        db::Connection::open(db::ConnectionString::forSetting(database)));
    QStringList swipes;
    QSqlQuery row =
        connection->query(QStringLiteral("SELECT * FROM tblRoster WHERE UserID = ?"), {userId});
    while (row.next()) {
        for (int n = 1; n <= 50 && !row.value(QStringLiteral("SwipeDate%1").arg(n)).isNull(); ++n)
            swipes << row.value(QStringLiteral("SwipeTime%1").arg(n)).toString() + "|"
                          + row.value(QStringLiteral("SwipeCode%1").arg(n)).toString();
    }
    return swipes;
}

} // namespace

void tst_EndToEnd::importRunSaysWhatItStored()
{
    QFETCH(QStringList, lines);
    QFETCH(int, times);
    QFETCH(bool, unattended);
    QFETCH(int, exitCode);
    QFETCH(QString, message);
    QFETCH(QString, logged);
    QFETCH(QStringList, stored);
    guarded([&] {
        QTemporaryDir dir;
        const QString database = siteDatabase(dir);
        const int day = int(QDate(1980, 1, 1).daysTo(QDate(2024, 3, 4)));
        for (QString &line : lines)
            line.replace(QLatin1Char('#'), QString::number(day)).replace(QLatin1Char('@'), cardId);
        const QString sync = dir.filePath(QStringLiteral("in box/2024-03-04.sync"));
        writeSyncFile(sync, lines);
        const QByteArray before = endToEndFileHash(sync);

        QString errors;
        const QString home = dir.filePath(QStringLiteral("home"));
        for (int run = 1; run <= times; ++run) {
            std::unique_ptr<QProcess> rotavo(startImport(sync, nullptr, home, unattended));
            QVERIFY(rotavo->waitForFinished(120000));
            QCOMPARE(rotavo->exitStatus(), QProcess::NormalExit);
            errors = QString::fromUtf8(rotavo->readAllStandardError());
            if (run == times)
                QVERIFY2(rotavo->exitCode() == exitCode, qPrintable(errors));
        }
        const QString log =
            QString::fromUtf8(test::fileBytes(home + QStringLiteral("/Logs/Rotavo.log")));
        const QString file = QDir::toNativeSeparators(sync);
        message.replace(QStringLiteral("@F"), file);
        logged.replace(QStringLiteral("@F"), file);
        // Standard error keeps the text's line breaks: no written "\n".
        QVERIFY2(!errors.contains(QLatin1String("\\n")), qPrintable(errors));
        const QStringList messages = test::messageLines(errors.toUtf8());
        if (message.isEmpty()) {
            QVERIFY2(messages.isEmpty(), qPrintable(errors));
        } else if (unattended) {
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages.first().startsWith(message), qPrintable(messages.first()));
        } else {
            QVERIFY2(messages.isEmpty() && errors.contains(message), qPrintable(errors));
        }
        if (!logged.isEmpty()) {
            QVERIFY2(log.contains(QStringLiteral(" ") + logged), qPrintable(log));
            QCOMPARE(log.contains(QLatin1String("MSG|")), unattended);
        }
        QCOMPARE(endToEndFileHash(sync), before);
        QCOMPARE(storedSwipes(database), stored);
        // A run that stored everything (or found it there) wrote its summary
        // to the log, as a plain entry.
        if (exitCode == 0) {
            QVERIFY2(log.contains(file + QStringLiteral(" was imported: ")), qPrintable(log));
            QVERIFY2(!log.contains(QLatin1String("MSG|")), qPrintable(log));
        }
    });
}

// On a PC where the tracker's window never ran, a run into the default
// database of the application folder names it in the log alone when every
// swipe is stored; on standard error too when something is not stored.
void tst_EndToEnd::importRunIntoTheDefaultDatabase()
{
    guarded([&] {
        QTemporaryDir dir;
        const QString home = dir.filePath(QStringLiteral("home"));
        const QString fallback = home + QStringLiteral("/qelm_kdl.mdb");
        siteDatabase(fallback);
        // No tracker database is set in this run's settings.
        const test::ScopedEnvironment settings("XDG_CONFIG_HOME",
                                               QFile::encodeName(dir.filePath("config")));
        const int day = int(QDate(1980, 1, 1).daysTo(QDate(2024, 3, 4)));
        const QString note = QStringLiteral("No tracker database is set, so the swipes of %1 go "
                                            "into the default database %2.");
        for (const bool unknown : {false, true}) {
            const QString sync = dir.filePath(unknown ? "two.sync" : "one.sync");
            QStringList lines{QStringLiteral("%1,%2,08:00:00,1").arg(cardId).arg(day)};
            if (unknown)
                lines << QStringLiteral("NOBODY,%1,09:00:00,1").arg(day);
            writeSyncFile(sync, lines);
            std::unique_ptr<QProcess> rotavo(startImport(sync, nullptr, home));
            QVERIFY(rotavo->waitForFinished(120000));
            const QByteArray errors = rotavo->readAllStandardError();
            QVERIFY2(rotavo->exitCode() == (unknown ? 3 : 0), errors.constData());
            const QString said = note.arg(QDir::toNativeSeparators(sync),
                                          QDir::toNativeSeparators(fallback));
            // A person's run: the note and the summary as a person reads them.
            const QString shown = QString::fromUtf8(errors);
            QVERIFY2(shown.contains(said + QLatin1Char('\n')) == unknown
                         && shown.contains(QLatin1String(" was imported: ")) == unknown
                         && !shown.contains(QLatin1String("MSG|")),
                     errors.constData());
            const QString logged =
                QString::fromUtf8(test::fileBytes(home + QStringLiteral("/Logs/Rotavo.log")));
            QVERIFY2(logged.contains(said), qPrintable(logged));
        }
    });
}

// The swipe monitor and the synchroniser may start two imports at once:
// the second waits for the first, and each stores exactly its own swipes.
void tst_EndToEnd::twoImportRunsTogether()
{
    guarded([&] {
        QTemporaryDir dir;
        const QString database = siteDatabase(dir);
        QStringList first;
        QStringList second;
        for (int i = 0; i < 400; ++i) {
            (i % 2 ? second : first)
                << QStringLiteral("%1,%2,08:00:00,1").arg(cardId).arg(10000 + i);
        }
        writeSyncFile(dir.filePath(QStringLiteral("a.sync")), first);
        writeSyncFile(dir.filePath(QStringLiteral("b.sync")), second);
        QObject owner;
        QProcess *a = startImport(dir.filePath(QStringLiteral("a.sync")), &owner);
        QProcess *b = startImport(dir.filePath(QStringLiteral("b.sync")), &owner);
        for (QProcess *rotavo : {a, b}) {
            QVERIFY(rotavo->waitForFinished(300000));
            QVERIFY2(rotavo->exitStatus() == QProcess::NormalExit && rotavo->exitCode() == 0,
                     rotavo->readAllStandardError().constData());
        }
        const QStringList swipes = storedSwipes(database);
        QCOMPARE(swipes.size(), 400);
        QCOMPARE(swipes.count(QStringLiteral("08:00:00|1")), 400);
    });
}

// A bad line that would clear the screen, set the window's title or turn the
// text round, in a folder whose name would clear the screen too: the import
// run's message reaches standard error and Logs/Rotavo.log with those
// spelled out, never as they stand.
void tst_EndToEnd::importRunSpellsOutWhatATerminalActsOn()
{
    guarded([&] {
        QTemporaryDir dir;
        const QString database = siteDatabase(dir);
        const QString esc(QChar(0x1b));
        const QString sync = dir.filePath("in " + esc + "[2J box/2024-03-04.sync");
        writeSyncFile(sync, {cardId + ",16500,08:00:00,1",
                             cardId + "," + esc + "[2J" + esc + "]0;owned" + QChar(7)
                                 + QChar(0x202E) + "gnp,08:00:00,1",
                             "half\rline"});
        const QString home = dir.filePath(QStringLiteral("home"));
        QProcess rotavo;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QELM_HOME"), home);
        rotavo.setProcessEnvironment(env);
        rotavo.start(binFolder() + "/Rotavo", {"/" + sync});
        QVERIFY(rotavo.waitForFinished(120000));
        const QByteArray errors = rotavo.readAllStandardError();
        QVERIFY2(rotavo.exitCode() == 1, errors.constData());
        QFile log(home + QStringLiteral("/Logs/Rotavo.log"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        const QByteArray logged = log.readAll();
        for (const QByteArray &said : {errors, logged}) {
            QVERIFY2(said.contains("was not imported: 3 lines are not a swipe"), said.constData());
            for (const char *raw : {"\x1b", "\x07", "\xE2\x80\xAE", "\r"})
                QVERIFY2(!said.contains(raw), said.toPercentEncoding(" \n").constData());
            for (const char *spelled :
                 {"in \\x1b[2J box", "'\\x1b[2J\\x1b]0;owned\\x07\\u202egnp'"})
                QVERIFY2(said.contains(spelled), said.constData());
        }
        QCOMPARE(storedSwipes(database), QStringList());
    });
}

// A site whose staff database is on a PostgreSQL server names it in the
// setting; the import run stores into it, and nothing twice.
void tst_EndToEnd::importRunIntoAServerDatabase()
{
    QELM_REQUIRE_POSTGRES();
    guarded([&] {
        test::ScratchDatabases places(db::Backend::PostgreSQL);
        const QString server = siteDatabase(places.location(QStringLiteral("site")));
        QTemporaryDir dir;
        const QString sync = dir.filePath(QStringLiteral("door.sync"));
        writeSyncFile(sync, {cardId + ",16500,08:00:00,1", cardId + ",16500,12:30:00,2"});
        for (int run = 0; run < 2; ++run) {
            std::unique_ptr<QProcess> rotavo(startImport(sync, nullptr));
            QVERIFY(rotavo->waitForFinished(120000));
            QVERIFY2(rotavo->exitStatus() == QProcess::NormalExit && rotavo->exitCode() == 0,
                     rotavo->readAllStandardError().constData());
        }
        QCOMPARE(storedSwipes(server), (QStringList{"08:00:00|1", "12:30:00|2"}));
        DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                      QStringLiteral("LastRtvDB"));
    });
}

void tst_EndToEnd::backupIsOfferedForRestoreOnStart()
{
    guarded([&] { backupIsOfferedForRestoreOnStartSteps(); });
}

void tst_EndToEnd::backupIsOfferedForRestoreOnStartSteps()
{
    QTemporaryDir dir;
    const QString content = dir.filePath(QStringLiteral("content"));
    QDir().mkpath(content);
    makeStaffDatabase(content + "/staff.mdb");
    // The earlier test's database is gone with its folder.
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                  QStringLiteral("LastRtvDB"));
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("CompanyName"), QStringLiteral("Example Ltd"));
    RegFile::exportSettings(content + "/RtvSettings.reg", QStringLiteral("Rotavo"),
                            QStringLiteral("Preferences"));
    const QString backup = dir.filePath(QStringLiteral("saved/week 1.rvk"));
    QDir().mkpath(QFileInfo(backup).absolutePath());
    ZipWriter writer(backup);
    writer.setBaseFolder(content);
    writer.addPaths({QStringLiteral("staff.mdb"), QStringLiteral("RtvSettings.reg")});
    writer.write();

    const QString restoreTo = dir.filePath(QStringLiteral("restored"));
    QDir().mkpath(restoreTo);
    // The folder to restore into, then No to opening the restored database.
    ScopedMessageScript script({restoreTo, QStringLiteral("no")});
    CommandLine line;
    line.RestoreFile = backup;
    std::unique_ptr<frmMain> form = modGeneral::loadMainWindow(line);
    form->show();
    QTRY_VERIFY_WITH_TIMEOUT(script->shown().size() >= 2, 60000);
    QCOMPARE(script->shown().at(0).kind, QStringLiteral("Folder"));
    QCOMPARE(script->shown().at(0).title,
             QStringLiteral("Browse for the folder you wish to restore your data in to"));
    QCOMPARE(script->shown().at(1).text,
             QStringLiteral("Would you like to open this database now ?"));
    QVERIFY(QFile::exists(restoreTo + "/staff.mdb"));
}

void tst_EndToEnd::startsOnTheDefaultDatabaseUnderXvfb()
{
    guarded([&] { startsOnTheDefaultDatabaseUnderXvfbSteps(); });
}

void tst_EndToEnd::startsOnTheDefaultDatabaseUnderXvfbSteps()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (xvfb-run)");
    // As scripts/run.sh does it: the default database first, then the program,
    // which opens it when no other database was used before.
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                  QStringLiteral("LastRtvDB"));
    QProcess maker;
    maker.start(binFolder() + "/Rotavo", {QStringLiteral("--create-default-database")});
    QVERIFY(maker.waitForFinished(120000));
    QVERIFY2(maker.exitCode() == 0, maker.readAllStandardError().constData());
    QVERIFY(QFile::exists(joinPath(appFolder(), QStringLiteral("qelm_kdl.mdb"))));

    ScopedMessageScript script;
    std::unique_ptr<frmMain> form;
    QVERIFY(modGeneral::startInteractive(CommandLine(), form));
    QTRY_VERIFY_WITH_TIMEOUT(form && form->isVisible() && form->Rotavo1()->isVisible(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const auto trees = form->Rotavo1()->findChildren<QTreeView *>();
            for (const QTreeView *tree : trees)
                if (tree->isVisible() && tree->model() && tree->model()->rowCount() > 0)
                    return true;
            return false;
        }(),
        60000);
    QCOMPARE(form->windowTitle(), QStringLiteral("Rotavo"));
    QCOMPARE(form->Rotavo1()->geometry(), form->centralWidget()->rect());
    // Kept beside the test's files for a look by eye.
    form->grab().save(appFolder() + "/rotavo-xvfb.png");

    // Global, File, Backup Rotavo in the running program, its database open.
    QTreeWidget *tree = nullptr;
    for (QTreeWidget *candidate : form->Rotavo1()->findChildren<QTreeWidget *>()) {
        if (candidate->isVisible())
            tree = candidate;
    }
    QVERIFY(tree);
    const QList<QTreeWidgetItem *> nodes =
        tree->findItems(QStringLiteral("Backup Rotavo"), Qt::MatchExactly | Qt::MatchRecursive);
    QCOMPARE(nodes.size(), 1);
    QTemporaryDir out;
    ScopedMessageScript backup({out.filePath(QStringLiteral("week1")), "ok", "ok"});
    emit tree->itemClicked(nodes.first(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(backup->texts().size(), 2, 60000);
    QCOMPARE(backup->texts().last(), QStringLiteral("Backup Complete"));
    QVERIFY(QFileInfo(out.filePath(QStringLiteral("week1.rvk"))).size() > 0);
}

static int runEndToEnd(int argc, char **argv)
{
    // The window test needs a real X server: the whole test runs again under
    // xvfb-run when the real control is there to be tested.
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (realLibrariesBuilt() && !xvfbRun.isEmpty()
        && qEnvironmentVariableIsEmpty("QELM_E2E_UNDER_XVFB")) {
        qputenv("QELM_E2E_UNDER_XVFB", "1");
        qputenv("QT_QPA_PLATFORM", "xcb");
        const QByteArray program = xvfbRun.toLocal8Bit();
        std::vector<char *> arguments{const_cast<char *>(program.constData()),
                                      const_cast<char *>("-a"), const_cast<char *>("-s"),
                                      const_cast<char *>("-screen 0 1280x1024x24")};
        // The program holds the folder's tests: the test is named again.
        const QByteArray test = qelm::test::chosenTest();
        arguments.push_back(argv[0]);
        arguments.push_back(const_cast<char *>(test.constData()));
        for (int i = 1; i < argc; ++i)
            arguments.push_back(argv[i]);
        arguments.push_back(nullptr);
        execv(program.constData(), arguments.data());
        qWarning("xvfb-run could not be started; the window test is skipped");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    tst_EndToEnd test;
    return QTest::qExec(&test, argc, argv);
}
QELM_TEST_REGISTER(runEndToEnd)

#include "tst_endtoend.moc"
