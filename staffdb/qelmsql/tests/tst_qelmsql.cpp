/*
 * Runs the built qelm-sql program as a separate process and compares its exit status, output and
 * error text with what is expected. tool() does the running and hands back a Run, which the test
 * methods check. The translation test needs no database, while the read-only test fills a scratch
 * staff database for each backend and looks at it again afterwards.
 */
#include "platform/core/connection.h"
#include "testsupport.h"

#include <QProcess>
#include <QTest>
#include "testmain.h"

#include <memory>

using namespace qelm;
using namespace qelm::db;

namespace {

// What one run of the tool left behind. The status stays -1 when the process does not start,
// crashes or runs out of time, which cannot be confused with the tool's own 0, 1 and 2.
struct Run
{
    int status = -1;
    QString out;
    QString err;
};

Run tool(const QStringList &arguments, const QString &input)
{
    QProcess p;
    p.start(QStringLiteral(QELM_SQL_TOOL), arguments);
    p.write(input.toUtf8());
    // The tool reads to the end of its input, so with the channel left open it would wait for more
    // until the time limit.
    p.closeWriteChannel();
    Run r;
    if (!p.waitForFinished(60000))
        return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

} // namespace

class TstQelmSql : public QObject
{
    Q_OBJECT
private slots:
    void translates();
    void runsReadOnly_data();
    void runsReadOnly();
    void refusesABadCommandLine();
};

void TstQelmSql::translates()
{
    Run r = tool({QStringLiteral("--translate"), QStringLiteral("sqlite")},
                 QStringLiteral("SELECT * FROM [tbl Users] WHERE d = #2004/12/25# AND x = True\n"
                                "\n"
                                "SELECT Foo(a) FROM t\n"
                                "DELETE * FROM t\n"));
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QStringLiteral("SELECT * FROM \"tbl Users\" WHERE ((d = '2004-12-25 "
                                   "00:00:00') AND (x = -1))\nDELETE FROM t\n"));
    QCOMPARE(r.err, QStringLiteral("line 3: 3085 - Undefined function 'Foo' in expression at "
                                   "position 8\n"));

    // TOP 2 moves to the end as LIMIT 2, coalesce makes a Null operand of & count as empty text,
    // and the unnamed expression is called Expr1000.
    r = tool({QStringLiteral("--translate"), QStringLiteral("postgresql")},
             QStringLiteral("SELECT TOP 2 a & 'x' FROM t\n"));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("SELECT (coalesce(CAST(a AS text), '') || 'x') AS \"Expr1000\" "
                                   "FROM t LIMIT 2\n"));
}

void TstQelmSql::runsReadOnly_data()
{
    QTest::addColumn<Backend>("backend");
    QTest::newRow("SQLite") << Backend::SQLite;
    QTest::newRow("PostgreSQL") << Backend::PostgreSQL;
}

void TstQelmSql::runsReadOnly()
{
    QFETCH(Backend, backend);
    if (backend == Backend::PostgreSQL)
        QELM_REQUIRE_POSTGRES();
    test::ScratchDatabases places(backend);
    // The apostrophe makes the connection string carry a quote character.
    const QString database = places.location(QStringLiteral("staff's"));
    {
        auto c = test::makeStaffDatabase(database, false);
        test::addStaffMember(*c, QStringLiteral("{U1}"), QStringLiteral("O'Neill"), QVariant());
        test::addStaffMember(*c, QStringLiteral("{U2}"), QStringLiteral("Smith"), QVariant(), true);
        // The start date is a day count held as text: 1 January 1980 plus 9556 days is 1 March
        // 2006, the Started value expected below. The tab has to come out as \t.
        c->execute(QStringLiteral("UPDATE tblUsers SET UserStartDate = '9556', UserDOB = ? "
                                  "WHERE UserID = '{U1}'"),
                   {QStringLiteral("tab\there")});
    }

    // The value is lower case while the stored name is O'Neill, so the row is found only if the
    // comparison ignores case.
    const Run r =
        tool({QStringLiteral("--db"), test::ScratchDatabases::connectionString(database),
              QStringLiteral("--param"), QStringLiteral("o'neill")},
             QStringLiteral(
                 "SELECT UserRealName, DateAdd('d', UserStartDate, #1980/01/01#) AS Started, 1/3, "
                 "Null AS Nothing, UserDOB FROM tblUsers WHERE UserRealName = ?\n"
                 "DELETE * FROM tblUsers\n"
                 "SELECT Count(*) AS N FROM tblUsers WHERE UserDeleted = False\n"
                 "SELECT 1/0\n"
                 "SELECT * FROM tblAddresss\n"));
    // The refused DELETE and the division by zero make the status 1, while the other statements
    // still print. The count is 1 because Smith was added as deleted, and tblAddresss has no rows,
    // so just its header appears.
    QCOMPARE(r.status, 1);
    // Fields named as declared, also on a server that folds names.
    QCOMPARE(r.out, QStringLiteral("UserRealName\tStarted\tExpr1000\tNothing\tUserDOB\n"
                                   "O'Neill\t2006-03-01 00:00:00\t0.333333333333333\t\ttab\\there\n"
                                   "N\n"
                                   "1\n"
                                   "AddGUID\tAdd1\tAdd2\tAdd3\tAdd4\tPostcode\n"));
    QVERIFY2(r.err.startsWith(QStringLiteral("line 2: 3027 - Cannot update.")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("line 4: 11 - Division by zero")), qPrintable(r.err));

    // The rows are all still there.
    std::unique_ptr<Connection> c(test::ScratchDatabases::open(database));
    QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM tblUsers")).toInt(), 2);
}

void TstQelmSql::refusesABadCommandLine()
{
    // Both command lines are refused before any input is read or a database opened.
    QCOMPARE(tool({}, QString()).status, 2);
    QCOMPARE(tool({QStringLiteral("--translate"), QStringLiteral("oracle")}, QString()).status, 2);
    test::ScratchDatabases places;
    const Run r =
        tool({QStringLiteral("--db"),
              test::ScratchDatabases::connectionString(places.location(QStringLiteral("none")))},
             QStringLiteral("SELECT 1\n"));
    // The command line itself is well formed, so a database that cannot be opened gives 1 and not
    // 2.
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("3024")), qPrintable(r.err));
}

QELM_TEST_GUILESS_MAIN(TstQelmSql)
#include "tst_qelmsql.moc"
