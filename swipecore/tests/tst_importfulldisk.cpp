// A full disk during the import is said as error 61, as wherever a file is
// written, whether the database runs out of room or the file system does.

#include "swipecore/tests/stafffixture.h"
#include "swipefileimport.h"

#include "platform/core/connection.h"
#include "platform/core/connectionstring.h"

#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;

// Named apart: the folder's tests are compiled together.
namespace importfulldisk {

class TestImportFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void fullDiskIsError61_data()
    {
        QTest::addColumn<bool>("fileSystem");
        QTest::newRow("database at its page limit") << false;
        QTest::newRow("file system full") << true;
    }

    void fullDiskIsError61()
    {
        QFETCH(bool, fileSystem);
        QTemporaryDir dir;
        const QString database = dir.filePath(QStringLiteral("staff.mdb"));
        std::unique_ptr<db::Connection> c = fixture::createStaffDatabase(database);
        fixture::addStaff(*c, fixture::userIdFor(1), QStringLiteral("Ann Able"),
                          QStringLiteral("CARD-A"));
        c->scalar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        QByteArray bytes = "QELM_SYNC_FILE\r\n###########\r\n";
        for (int i = 0; i < 3000; ++i)
            bytes += QStringLiteral("CARD-A,%1,08:00:00,1\r\n").arg(9000 + i).toUtf8();
        const QString path = dir.filePath(QStringLiteral("in.sync"));
        test::writeBytes(path, bytes);

        SwipeImportSummary summary;
        if (fileSystem) {
            // No file (the write-ahead log the import writes first) may grow
            // past 64 kB, off a page boundary so that the write that fails
            // is a short one, as on a full disk.
            test::FileSizeLimit full(64 * 1024 + 100);
            summary = SwipeFileImport::run(*c, path);
        } else {
            const int pages = c->scalar(QStringLiteral("PRAGMA page_count")).toInt();
            c->scalar(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 4));
            summary = SwipeFileImport::run(*c, path);
        }
        QVERIFY(!summary.imported);
        QVERIFY2(summary.problem.startsWith(QStringLiteral("61 - Disk full: ")),
                 qPrintable(summary.problem));
        QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM tblRoster")).toInt(), 0);
    }
};

} // namespace importfulldisk

using importfulldisk::TestImportFullDisk;
QELM_TEST_MAIN(TestImportFullDisk)
#include "tst_importfulldisk.moc"
