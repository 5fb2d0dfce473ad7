/*
 * Runs the SQL tool as a child process and checks its exit status, output and error text.
 * initTestCase runs first, as Qt Test arranges, and writes a small SQLite database whose
 * connection string m_database carries to the read-only test. The tests go through tool, which
 * feeds statements on standard input, one to a line, and gathers the answer in a Run.
 */
#include "platform/connection.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace qelm::db;

namespace {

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
    // Gives the child its end of input; without it the child could go on waiting for more.
    p.closeWriteChannel();
    Run r;
    // A child that fails to start, or runs past a minute, leaves status at -1, as a crash does
    // below; no test expects -1.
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
    void initTestCase();
    void translates();
    void runsReadOnly();
    void refusesABadCommandLine();

private:
    QTemporaryDir m_dir;
    QString m_database;
};

void TstQelmSql::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // The quote in the name checks that it survives the connection string.
    const QString path = m_dir.filePath(QStringLiteral("staff's.mdb"));
    std::unique_ptr<Connection> c(Connection::createSqliteFile(path));
    c->execute(QStringLiteral("CREATE TABLE tblUsers (UserID text COLLATE NOCASE, UserRealName "
                              "text COLLATE NOCASE, UserStartDate integer, UserDeleted integer, "
                              "Notes text COLLATE NOCASE)"));
    // The doubled quote is SQL's escape for O'Neill; the tab is a real one, which the tool must
    // print as a backslash and t.
    c->execute(QStringLiteral("INSERT INTO tblUsers VALUES ('{U1}', 'O''Neill', 9556, 0, "
                              "'tab\there')"));
    c->execute(QStringLiteral("INSERT INTO tblUsers VALUES ('{U2}', 'Smith', 9557, -1, NULL)"));
    m_database = ConnectionString::forFile(path);
}

void TstQelmSql::translates()
{
    Run r = tool({QStringLiteral("--translate"), QStringLiteral("sqlite")},
                 QStringLiteral("SELECT * FROM [tbl Users] WHERE d = #2004/12/25# AND x = True\n"
                                "\n"
                                "SELECT Foo(a) FROM t\n"
                                "DELETE * FROM t\n"));
    // One failed statement makes the status 1, though the lines around it are still translated.
    QCOMPARE(r.status, 1);
    QCOMPARE(r.out, QStringLiteral("SELECT * FROM \"tbl Users\" WHERE ((d = '2004-12-25 "
                                   "00:00:00') AND (x = -1))\nDELETE FROM t\n"));
    QCOMPARE(r.err, QStringLiteral("line 3: 3085 - Undefined function 'Foo' in expression at "
                                   "position 8\n"));

    r = tool({QStringLiteral("--translate"), QStringLiteral("postgresql")},
             QStringLiteral("SELECT TOP 2 a & 'x' FROM t\n"));
    QCOMPARE(r.status, 0);
    QCOMPARE(r.out, QStringLiteral("SELECT (coalesce(CAST(a AS text), '') || 'x') AS \"Expr1000\" "
                                   "FROM t LIMIT 2\n"));
}

void TstQelmSql::runsReadOnly()
{
    const Run r = tool(
        {QStringLiteral("--db"), m_database, QStringLiteral("--param"), QStringLiteral("o'neill")},
        QStringLiteral(
            "SELECT UserRealName, DateAdd('d', UserStartDate, #1980/01/01#) AS Started, 1/3, "
            "Null AS Nothing, Notes FROM tblUsers WHERE UserRealName = ?\n"
            "DELETE * FROM tblUsers\n"
            "SELECT Count(*) AS N FROM tblUsers WHERE UserDeleted = False\n"
            "SELECT 1/0\n"));
    QCOMPARE(r.status, 1);
    // 9556 days after 1980/01/01 is 2006-03-01. Null prints as an empty field, and the parameter
    // o'neill finds O'Neill despite its case. Only {U1} has UserDeleted 0, so N is 1.
    QCOMPARE(r.out, QStringLiteral("UserRealName\tStarted\tExpr1000\tNothing\tNotes\n"
                                   "O'Neill\t2006-03-01 00:00:00\t0.333333333333333\t\ttab\\there\n"
                                   "N\n"
                                   "1\n"));
    QVERIFY2(r.err.startsWith(QStringLiteral("line 2: 3027 - Cannot update.")), qPrintable(r.err));
    QVERIFY2(r.err.contains(QStringLiteral("line 4: 11 - Division by zero")), qPrintable(r.err));

    // The rows are all still there.
    std::unique_ptr<Connection> c(Connection::open(m_database));
    QCOMPARE(c->scalar(QStringLiteral("SELECT count(*) FROM tblUsers")).toInt(), 2);
}

void TstQelmSql::refusesABadCommandLine()
{
    // Status 2 is for a command line the tool cannot use; a missing database file, below, gives 1
    // as a failed statement does.
    QCOMPARE(tool({}, QString()).status, 2);
    QCOMPARE(tool({QStringLiteral("--translate"), QStringLiteral("oracle")}, QString()).status, 2);
    const Run r = tool({QStringLiteral("--db"), QStringLiteral("Provider=SQLite;Data Source=")
                                                    + m_dir.filePath(QStringLiteral("none.mdb"))},
                       QStringLiteral("SELECT 1\n"));
    QCOMPARE(r.status, 1);
    QVERIFY2(r.err.contains(QStringLiteral("3024")), qPrintable(r.err));
}

QTEST_GUILESS_MAIN(TstQelmSql)
#include "tst_qelmsql.moc"
