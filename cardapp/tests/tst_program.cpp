// The program itself under Xvfb: it starts on the default database in the
// application folder and shows its window with the tree and the page control.

#include "testsupport.h"

#include "platform/core/connection.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

// Runs the built program as a separate process and judges it from outside, by its exit code, its
// standard error and the one-line report it leaves behind. The single test builds a staff database
// in a scratch folder, points the child at that folder through environment variables and waits for
// it to end. It then opens the same database again and compares it with the report, so the report
// and the database must agree on the company.
class tst_Program : public QObject
{
    Q_OBJECT

private slots:
    void startsOnTheDefaultDatabaseUnderXvfb();
};

void tst_Program::startsOnTheDefaultDatabaseUnderXvfb()
{
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    // A missing wrapper skips the test, while a missing program further down fails it.
    if (xvfbRun.isEmpty())
        QSKIP("xvfb-run is not installed");
    const QString program =
        QDir(qEnvironmentVariable("QELM_LIBRARY_PATH")).filePath(QStringLiteral("Cardola"));
    QVERIFY2(QFile::exists(program), qPrintable(program));

    QTemporaryDir home;
    const QString app = home.filePath(QStringLiteral("app"));
    QVERIFY(QDir().mkpath(app));
    const QString database = app + QStringLiteral("/qelm_kdl.mdb");
    {
        // The block closes this connection before the child process opens the same file.
        std::unique_ptr<db::Connection> c = test::makeStaffDatabase(database);
        c->execute(QStringLiteral("DELETE FROM tblCompany"));
    }
    const QString report = home.filePath(QStringLiteral("report.txt"));

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QELM_HOME"), app);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("QELM_UNATTENDED"), QStringLiteral("1"));
    env.insert(QStringLiteral("QELM_CARDOLA_REPORT"), report);
    // Without DISPLAY the child cannot reach the desktop of whoever runs the test; xvfb-run sets
    // its own.
    env.remove(QStringLiteral("DISPLAY"));
    process.setProcessEnvironment(env);
    // With -a the wrapper picks a free server number, so runs side by side do not collide.
    process.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"),
                            QStringLiteral("-screen 0 1280x1024x24"), program});
    QVERIFY(process.waitForFinished(120000));
    const QString errors = QString::fromLocal8Bit(process.readAllStandardError());
    QVERIFY2(process.exitCode() == 0, qPrintable(errors));
    // A message logged on standard error fails the test even when the exit code is 0.
    QVERIFY2(!errors.contains(QLatin1String("MSG|")), qPrintable(errors));

    QFile file(report);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(errors));
    const QString line = QString::fromUtf8(file.readAll()).trimmed();
    // The prefix stops at the opening brace because the identifier differs from run to run; its
    // value is compared with the table below.
    QVERIFY2(line.startsWith(QLatin1String("title=Cardola|window=visible|tree=visible|nodes=6|"
                                           "page=placed|data=set|company={")),
             qPrintable(line));
    // The empty company table got its one company, which the page uses.
    std::unique_ptr<db::Connection> c(
        db::Connection::open(QStringLiteral("Provider=SQLite;Data Source=") + database));
    QCOMPARE(c->scalar(QStringLiteral("SELECT COUNT(*) FROM tblCompany")).toInt(), 1);
    QVERIFY(
        line.endsWith(c->scalar(QStringLiteral("SELECT CompanyID FROM tblCompany")).toString()));
}

QELM_TEST_GUILESS_MAIN(tst_Program)
#include "tst_program.moc"
