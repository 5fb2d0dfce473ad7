// The site on the test PostgreSQL server, as a shared site keeps it: the same
// builder makes it (the database maker, then the tracker's import of the
// month), and the unattended import of a day's file stores it there. An
// office PC whose role may only read and write the tables then works there
// as a day asks: it imports a day's file and opens the tracker.
#include "journey.h"
#include "sitefixture.h"
#include "swipecore/syncfilewriter.h"
#include "trackerstart.h"

#include "platform/core/connectionstring.h"
#include "platform/core/settings.h"
#include "platform/core/vberror.h"

#include <QRandomGenerator>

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

private:
    // Imports a file of one swipe of the member on that day through
    // `Rotavo <file>.sync`; the process's standard error when it failed, or
    // why the file could not be written.
    static QString importDay(const SiteFixture::Member &member, const QDate &date,
                             const QTemporaryDir &dir);
};

QString tst_SharedSite::importDay(const SiteFixture::Member &member, const QDate &date,
                                  const QTemporaryDir &dir)
{
    const QString sync = dir.filePath(date.toString(QStringLiteral("yyyyMMdd")) + "-1.sync");
    try {
        SyncFileWriter::writeFile(
            sync, {{member.card, SiteFixture::dayNumber(date), QStringLiteral("08:00:00"), 1}});
    } catch (const VbError &e) {
        return e.source() + QStringLiteral(": ") + e.text();
    }
    QProcess rotavo;
    rotavo.start(suiteProgram(QStringLiteral("Rotavo")), {sync});
    if (!rotavo.waitForFinished(20000))
        return QStringLiteral("Rotavo did not end");
    return rotavo.exitCode() == 0 ? QString() : QString::fromUtf8(rotavo.readAllStandardError());
}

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
    const auto storedOn = [&](const QDate &date) {
        return site.connection()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM tblRoster WHERE UserID = ? AND "
                                   "SwipeDate1 = ?"),
                    {member.id, SiteFixture::dayNumber(date)})
            .toInt();
    };
    QString failed = importDay(member, QDate(2024, 4, 2), dir);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(storedOn(QDate(2024, 4, 2)), 1);

    journey.step(QStringLiteral("An office PC whose role only reads and writes the tables"));
    // As the README tells the server's administrator: a role of its own with
    // the rights of daily use, and its password in PGPASSWORD as the others'.
    const QString role = QStringLiteral("qelm_office_%1")
                             .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    site.connection().execute(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD '%2'")
                                  .arg(role, qEnvironmentVariable("PGPASSWORD")));
    site.connection().execute(
        QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA public TO %1")
            .arg(role));
    const db::ConnectionString server = db::ConnectionString::parse(site.connectionString());
    const QString office =
        QStringLiteral("Provider=PostgreSQL;Host=%1;Port=%2;Database=%3;User ID=%4")
            .arg(server.value(QStringLiteral("Host")), server.value(QStringLiteral("Port")),
                 server.value(QStringLiteral("Database")), role);
    SaveSetting(QStringLiteral("Rotavo"), QStringLiteral("Preferences"),
                QStringLiteral("LastRtvDB"), office);
    failed = importDay(member, QDate(2024, 4, 3), dir);
    QVERIFY2(failed.isEmpty(), qPrintable(failed));
    QCOMPARE(storedOn(QDate(2024, 4, 3)), 1);
    {
        // The tracker's window on the office's role: its start reads and
        // rebuilds what the reports read, and says nothing.
        ScopedMessageScript script;
        std::unique_ptr<frmMain> form;
        QTreeWidget *tree = nullptr;
        startTracker(form, tree, site.companies().at(0).name);
        QVERIFY2(script->shown().isEmpty(),
                 qPrintable(script->texts().join(QStringLiteral(" | "))));
    }
    site.makeCurrent();
    site.connection().execute(QStringLiteral("DROP OWNED BY %1").arg(role));
    site.connection().execute(QStringLiteral("DROP ROLE %1").arg(role));
}

QELM_TEST_MAIN(tst_SharedSite)

#include "tst_sharedsite.moc"
