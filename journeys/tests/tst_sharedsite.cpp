// The site on the test PostgreSQL server, as a shared site keeps it: the same
// builder makes it (the database maker, then the tracker's import of the
// month), and the unattended import of a day's file stores it there.
#include "journey.h"
#include "sitefixture.h"

#include "platform/core/settings.h"

#include <QProcess>
#include <QTest>
#include "testmain.h"

#include "testsupport.h"

using namespace qelm;
using namespace qelm::journeys;

class tst_SharedSite : public QObject
{
    Q_OBJECT

private slots:
    void siteOnTheServer();
};

void tst_SharedSite::siteOnTheServer()
{
    QELM_REQUIRE_POSTGRES();
    Journey journey;
    journey.step(QStringLiteral("The site made on the PostgreSQL server"));
    SiteFixture site(db::Backend::PostgreSQL);
    QVERIFY2(site.failure().isEmpty(), qPrintable(site.failure()));
    QCOMPARE(site.connection().scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers")).toInt(), 20);
    int stored = 0;
    {
        QSqlQuery q = site.connection().query(QStringLiteral("SELECT * FROM tblRoster"));
        while (q.next())
            for (int n = 1; n <= 50; ++n)
                if (!q.value(QStringLiteral("SwipeDate%1").arg(n)).isNull())
                    ++stored;
    }
    QCOMPARE(stored, site.swipeCount());

    journey.step(QStringLiteral("Rotavo <file>.sync on the shared site"));
    const SiteFixture::Member &member = site.member(QStringLiteral("Rosa Jiménez"));
    QTemporaryDir dir;
    const QString sync = dir.filePath(QStringLiteral("20240402-1.sync"));
    const int day = SiteFixture::dayNumber(QDate(2024, 4, 2));
    test::writeBytes(sync, QStringLiteral("QELM_SYNC_FILE\r\n###########\r\n%1,%2,08:00:00,1\r\n")
                               .arg(member.card)
                               .arg(day)
                               .toUtf8());
    QProcess rotavo;
    rotavo.start(suiteProgram(QStringLiteral("Rotavo")), {sync});
    QVERIFY(rotavo.waitForFinished(20000));
    QVERIFY2(rotavo.exitCode() == 0, rotavo.readAllStandardError().constData());
    QCOMPARE(site.connection()
                 .scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster WHERE UserID = ? AND "
                                        "SwipeDate1 = ?"),
                         {member.id, day})
                 .toInt(),
             1);
}

QELM_TEST_MAIN(tst_SharedSite)

#include "tst_sharedsite.moc"
