// A new staff database file is its owner's alone, or its group's as well
// in a set-group-ID folder (a group that shares it), whatever the umask;
// SQLite's files beside it take its mode.

#include "platform/core/connection.h"

#include "testmain.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace qelm;

// Named apart: the folder's tests are compiled together.
namespace databasemode {

class TstDatabaseMode : public QObject
{
    Q_OBJECT

private slots:
    void newDatabaseIsNotForOthers_data()
    {
        QTest::addColumn<int>("umask");
        QTest::addColumn<bool>("setGroup");
        QTest::addColumn<int>("mode");
        for (const int mask : {0000, 0022, 0077}) {
            const QByteArray name = "umask " + QByteArray::number(mask, 8).rightJustified(3, '0');
            QTest::newRow(name + ", own folder") << mask << false << 0600;
            QTest::newRow(name + ", set-group folder") << mask << true << 0660;
        }
    }

    void newDatabaseIsNotForOthers()
    {
        QFETCH(int, umask);
        QFETCH(bool, setGroup);
        QFETCH(int, mode);
        QTemporaryDir dir;
        if (setGroup)
            QCOMPARE(::chmod(QFile::encodeName(dir.path()).constData(), 02770), 0);
        const mode_t before = ::umask(mode_t(umask));
        const QString path = dir.filePath(QStringLiteral("staff.mdb"));
        {
            std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(path));
            c->execute(QStringLiteral("CREATE TABLE tblSeen (SeenID INTEGER)"));
            QCOMPARE(test::fileMode(path + QStringLiteral("-wal")), mode);
        }
        ::umask(before);
        QCOMPARE(test::fileMode(path), mode);
    }
};

} // namespace databasemode

using databasemode::TstDatabaseMode;
QELM_TEST_GUILESS_MAIN(TstDatabaseMode)
#include "tst_databasemode.moc"
