// A new staff database file is its owner's alone, or its group's as well
// in a set-group-ID folder (a group that shares it); SQLite's files beside
// it take its mode.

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
    void newDatabaseIsNotForOthers()
    {
        QTemporaryDir dir;
        const mode_t mask = ::umask(0);
        ::umask(mask);

        const QString own = dir.filePath(QStringLiteral("staff.mdb"));
        {
            std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(own));
            c->execute(QStringLiteral("CREATE TABLE tblSeen (SeenID INTEGER)"));
            QCOMPARE(test::fileMode(own + QStringLiteral("-wal")), 0600);
        }
        QCOMPARE(test::fileMode(own), 0600);

        const QString shared = dir.filePath(QStringLiteral("shared"));
        QVERIFY(QDir().mkpath(shared));
        QCOMPARE(::chmod(QFile::encodeName(shared).constData(), 02770), 0);
        const QString group = shared + QStringLiteral("/staff.mdb");
        std::unique_ptr<db::Connection>(db::Connection::createSqliteFile(group));
        QCOMPARE(test::fileMode(group), int(0660 & ~mask));
    }
};

} // namespace databasemode

using databasemode::TstDatabaseMode;
QELM_TEST_GUILESS_MAIN(TstDatabaseMode)
#include "tst_databasemode.moc"
