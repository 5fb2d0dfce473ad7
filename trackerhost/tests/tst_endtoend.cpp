// Rotavo with the real tracker control, once libQelm_Rotavo.so is built beside
// the program: a swipe file imported from the command line, a backup offered
// for restore on start, and the tracker window under Xvfb. Skipped while the
// control is missing.
#include "trackerhost/frmmain.h"
#include "trackerhost/modgeneral.h"

#include "platform/appfolder.h"
#include "platform/componentregistry.h"
#include "platform/connection.h"
#include "platform/connectionstring.h"
#include "platform/regfile.h"
#include "platform/scriptedmessageservice.h"
#include "platform/settings.h"
#include "platform/vberror.h"
#include "platform/zipwriter.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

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

QByteArray fileHash(const QString &path)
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
template<typename Steps>
void guarded(Steps steps)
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
    void importRunStoresTheSwipes();
    void backupIsOfferedForRestoreOnStart();
    void startsOnTheDefaultDatabaseUnderXvfb();

private:
    void importRunStoresTheSwipesSteps();
    void backupIsOfferedForRestoreOnStartSteps();
    void startsOnTheDefaultDatabaseUnderXvfbSteps();
};

void tst_EndToEnd::initTestCase()
{
    if (!realLibrariesBuilt())
        QSKIP("libQelm_Rotavo.so and libQelm_KdlCore.so are not built in the bin folder yet");
}

void tst_EndToEnd::importRunStoresTheSwipes()
{
    guarded([&] { importRunStoresTheSwipesSteps(); });
}

void tst_EndToEnd::importRunStoresTheSwipesSteps()
{
    QTemporaryDir dir;
    const QString database = dir.filePath(QStringLiteral("site data/staff.mdb"));
    QDir().mkpath(QFileInfo(database).absolutePath());
    makeStaffDatabase(database);
    {
        std::unique_ptr<db::Connection> connection(
            db::Connection::open(db::ConnectionString::forFile(database)));
        connection->execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, "
                                           "UserCardIdentifier, UserActive, UserDeleted) "
                                           "VALUES (?, ?, ?, ?, ?)"),
                            {userId, QStringLiteral("Ann Example"), cardId, -1, 0});
    }
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("LastRtvDB"), database);

    const int day = int(QDate(1980, 1, 1).daysTo(QDate(2024, 3, 4)));
    const QString sync = dir.filePath(QStringLiteral("in box/2024-03-04.sync"));
    QDir().mkpath(QFileInfo(sync).absolutePath());
    {
        QFile file(sync);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,08:00:00,1\r\n"
                                  "%1,%2,12:30:00,2\r\n")
                       .arg(cardId)
                       .arg(day)
                       .toUtf8());
    }
    const QByteArray before = fileHash(sync);

    QProcess rotavo;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    rotavo.setProcessEnvironment(env);
    rotavo.start(binFolder() + "/Rotavo", {"/" + sync});
    QVERIFY(rotavo.waitForFinished(120000));
    QVERIFY2(rotavo.exitStatus() == QProcess::NormalExit && rotavo.exitCode() == 0,
             rotavo.readAllStandardError().constData());
    QCOMPARE(fileHash(sync), before);

    std::unique_ptr<db::Connection> connection(
        db::Connection::open(db::ConnectionString::forFile(database)));
    QSqlQuery row = connection->query(
        QStringLiteral("SELECT SwipeDate1, SwipeTime1, SwipeCode1, SwipeTime2, SwipeCode2, "
                       "SwipeTime3 FROM tblRoster WHERE UserID = ?"),
        {userId});
    QVERIFY(row.next());
    QCOMPARE(row.value(0).toInt(), day);
    QCOMPARE(row.value(1).toString(), QStringLiteral("08:00:00"));
    QCOMPARE(row.value(2).toInt(), 1);
    QCOMPARE(row.value(3).toString(), QStringLiteral("12:30:00"));
    QCOMPARE(row.value(4).toInt(), 2);
    QVERIFY(row.value(5).isNull());
    QVERIFY(!row.next());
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
}

int main(int argc, char **argv)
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
        for (int i = 0; i < argc; ++i)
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

#include "tst_endtoend.moc"
