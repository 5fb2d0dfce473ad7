// A Password= in the synchroniser server's database setting is never used
// for connecting, and its window's database box does not show it.
#include "fennixsettings.h"
#include "frmserver.h"

#include "platform/core/settings.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/trayicon.h"

#include <QLineEdit>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::fennix;

// Stores a connection text that ends in a password, loads it into the server's window and checks
// that the database box keeps the other parts unchanged.
class TestPasswordHidden : public QObject
{
    Q_OBJECT

private slots:
    void databaseBoxShowsNoPassword()
    {
        FakeTrayIcon::install();
        SaveSetting(serverTitle(), section(), QStringLiteral("DBPath"),
                    QStringLiteral("Provider=PostgreSQL;Host=db.site;Database=staff;User "
                                   "ID=office;Password=s3cret-pw"));
        ScopedMessageScript script;
        FrmServer frm(false);
        frm.LoadSettings();
        QCOMPARE(frm.txtDB()->text(),
                 QStringLiteral("Provider=PostgreSQL;Host=db.site;Database=staff;User ID=office"));
        // Looks through every line edit in the window, not just the database box, so a password
        // copied into another one is found too.
        for (const QLineEdit *box : frm.findChildren<QLineEdit *>())
            QVERIFY2(!box->text().contains(QStringLiteral("s3cret")), qPrintable(box->text()));
        // Removes the stored text so that a later load does not pick it up.
        DeleteSetting(serverTitle(), section());
    }
};

QELM_TEST_MAIN(TestPasswordHidden)

#include "tst_passwordhidden.moc"
