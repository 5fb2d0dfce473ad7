// A Password= in the monitor's database setting is never used for
// connecting, and no box of the window shows it.
#include "monitor/frmmain.h"
#include "monitor/modgeneral.h"
#include "monitor/modpreferences.h"

#include "comports.h"
#include "modrtvcore.h"
#include "platform/core/settings.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/trayicon.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::glimmet;

// The setting is stored before the window is built, so each data row checks what start-up makes of
// it: the database path the window reports, the text of each line edit and the lines of the swipe
// log.
class TestPasswordHidden : public QObject
{
    Q_OBJECT

private slots:
    // The two rows differ in the key's spelling and place: Password at the end, PWD between two
    // other pairs. The shown column is the setting with that one pair and one semicolon taken out,
    // the other pairs in their old order.
    void trackerDatabaseBoxShowsNoPassword_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Password") << QStringLiteral(
            "Provider=PostgreSQL;Host=db.site;Database=staff;User ID=door;Password=s3cret-pw")
                                  << QStringLiteral(
                                         "Provider=PostgreSQL;Host=db.site;Database=staff;User "
                                         "ID=door");
        QTest::newRow("Pwd in the middle")
            << QStringLiteral(
                   "Provider=PostgreSQL;Host=db.site;PWD=s3cret-pw;Database=staff;User ID=door")
            << QStringLiteral("Provider=PostgreSQL;Host=db.site;Database="
                              "staff;User ID=door");
    }

    void trackerDatabaseBoxShowsNoPassword()
    {
        QFETCH(QString, setting);
        QFETCH(QString, shown);
        // Clears what an earlier row or test stored, so that the setting under test is the one the
        // window finds.
        DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Monitor"));
        modGeneral::setRxqModeOnly(false);
        FakeTrayIcon::install();
        QTemporaryDir dir;
        // The ports point at names in an empty temporary folder, so the window meets no real
        // device of the machine.
        for (int port = 1; port <= 4; ++port)
            ComPorts::setDevicePath(port, dir.filePath(QStringLiteral("absent%1").arg(port)));
        modPreferences::setLastDB(setting);

        ScopedMessageScript script;
        frmMain window;
        window.Form_Activate();
        QCOMPARE(window.databasePath(), shown);
        // Looks for the piece s3cret rather than the whole value, so a password shown in part
        // fails too.
        for (const QLineEdit *box : window.findChildren<QLineEdit *>())
            QVERIFY2(!box->text().contains(QStringLiteral("s3cret")), qPrintable(box->text()));
        for (const QString &line : window.logLines())
            QVERIFY2(!line.contains(QStringLiteral("s3cret")), qPrintable(line));
        modRtvCore::closeAll();
    }
};

QELM_TEST_MAIN(TestPasswordHidden)

#include "tst_passwordhidden.moc"
