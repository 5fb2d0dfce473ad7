// A database that is not a staff database of the suite, named by mistake:
// the import and the recorder refuse it with that reason and change nothing
// in it.

#include "clsrtvcore.h"
#include "modrtvcore.h"
#include "swipefileimport.h"
#include "syncfilewriter.h"

#include "platform/core/connection.h"
#include "platform/core/scriptedmessageservice.h"

#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;

// For each backend, one scratch database holding just an invoices table is offered first to
// SwipeFileImport on the test's own connection, then to clsRtvCore by connection string. Both must
// fail with the same reason, and the test's connection, open throughout, then checks what the
// database holds.
class TstForeignDatabase : public QObject
{
    Q_OBJECT
private slots:
    void refusedAndLeftAlone_data() { test::backendRows(); }
    void refusedAndLeftAlone();
};

void TstForeignDatabase::refusedAndLeftAlone()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{db::Backend(backend)};
    const QString location = places.location(QStringLiteral("accounts"));
    std::unique_ptr<db::Connection> c(test::ScratchDatabases::open(location));
    c->execute(QStringLiteral("CREATE TABLE invoices (number INTEGER, amount INTEGER)"));
    c->execute(QStringLiteral("INSERT INTO invoices (number, amount) VALUES (?, ?)"), {1, 250});
    // Compared with contains, so either path may put words of its own around this part.
    const QString expected = QStringLiteral(
        "is not a staff database of this suite: it has no staff table (tblUsers). Nothing in it "
        "was changed.");

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.sync"));
    // The writer's own header and one swipe line, so the refusal comes from the database, not from
    // a malformed file.
    test::writeBytes(file, SyncFileWriter::headerBytes()
                               + SyncFileWriter::lineBytes({QStringLiteral("C-ANN"), 16075,
                                                            QStringLiteral("08:00:00"), 1}));
    const SwipeImportSummary summary = SwipeFileImport::run(*c, file);
    QVERIFY(!summary.imported);
    QVERIFY2(summary.problem.contains(expected), qPrintable(summary.problem));

    // NewSwipeRecorded returns just false; its reason is read from this script, which must stand
    // before the recorder runs.
    ScopedMessageScript script;
    clsRtvCore recorder;
    recorder.setCurCNNString(test::ScratchDatabases::connectionString(location));
    QString card = QStringLiteral("C-ANN");
    QVERIFY(!recorder.NewSwipeRecorded(card, 1, 16075, QStringLiteral("08:00:00")));
    QVERIFY2(script->lastText().contains(expected), qPrintable(script->lastText()));
    // The refused database must not stay behind as the module's open connection.
    QVERIFY(!modRtvCore::hasOpenConnection());
    modRtvCore::closeAll();

    // The whole list is compared, so a staff table added by either path fails here too.
    QCOMPARE(c->tables(), QStringList{QStringLiteral("invoices")});
    QCOMPARE(c->scalar(QStringLiteral("SELECT amount FROM invoices WHERE number = ?"), {1}).toInt(),
             250);
}

QELM_TEST_MAIN(TstForeignDatabase)

#include "tst_foreigndatabase.moc"
