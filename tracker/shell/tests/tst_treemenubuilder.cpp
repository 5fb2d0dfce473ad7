// The navigation tree's nodes as the builder makes them from a real staff
// database and a report folder.

#include "shelltestsupport.h"
#include "testmain.h"
#include "treemenubuilder.h"

#include <QTemporaryDir>

using namespace qelm;
using namespace shelltest;

namespace {

// Flattens each node to parent|key|text|image|selectedImage, so one comparison checks content and
// order together. With underCompany empty every node is kept, otherwise just those whose companyId
// equals it. A node without a selected image ends in a bare '|', which the expected lines must
// repeat.
QStringList describe(const NavNodeList &nodes, const QString &underCompany = QString())
{
    QStringList lines;
    for (const NavNode &n : nodes) {
        if (!underCompany.isEmpty() && n.companyId != underCompany)
            continue;
        lines.append(QStringList{n.parentKey, n.key, n.text, n.image, n.selectedImage}.join('|'));
    }
    return lines;
}

// Gives the keys of the direct children in list order; grandchildren are not followed. An empty
// parent yields the top-level nodes, because Qt compares a null and an empty QString as equal.
QStringList childrenOf(const NavNodeList &nodes, const QString &parent)
{
    QStringList keys;
    for (const NavNode &n : nodes) {
        if (n.parentKey == parent)
            keys.append(n.key);
    }
    return keys;
}

// Makes an empty file, since the tests use just the names in the report folder. QVERIFY returns
// from this helper alone: a failed open marks the test as failed, but the calling test runs on.
void touch(const QString &path)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

} // namespace

// Qt Test runs the private slots in the order declared here, with initTestCase before the rest.
// Because a class with Q_OBJECT is defined in a .cpp file, the .moc include at the end has to
// stay.
class TstTreeMenuBuilder : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void twoCompaniesWithTheirCommandsAndReports();
    void globalBranchFollowsCompanyCountAndCardola();
    void noDatabaseStillGivesGlobalHelpAndExit();
    void unreadableCompaniesCostOnlyTheCompanies();
    // Qt Test pairs this with reportTitles by the _data suffix and calls it for the rows; it is
    // not run as a test of its own.
    void reportTitles_data();
    void reportTitles();

private:
    // Has to live as long as the test object, because the database made once in initTestCase is
    // opened again by later tests.
    QTemporaryDir m_dir;
    // Just the path is shared; each test that needs the database opens its own connection on it.
    QString m_database;
    // Holds the generated company identifiers, which the expected keys are built from.
    TwoCompanies m_fixture;
};

// Fills the shared database once. If a check fails here, Qt Test skips the remaining test
// functions, so they need not test for a missing file.
void TstTreeMenuBuilder::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_database = m_dir.filePath(QStringLiteral("staff.mdb"));
    // The connection is released at the end of this function, so the later tests start from what
    // was written to the file.
    std::unique_ptr<Connection> c = makeStaffDatabase(m_database);
    QVERIFY(c);
    m_fixture.fill(*c);
}

void TstTreeMenuBuilder::twoCompaniesWithTheirCommandsAndReports()
{
    const QString reports = m_dir.filePath(QStringLiteral("RtvReports"));
    // A folder that carries the report extension must not become a report node. mkpath also makes
    // the missing parent, so the files below have a place to go.
    QVERIFY(QDir().mkpath(reports + QStringLiteral("/folder.rvr")));
    touch(reports + QStringLiteral("/Staff List.rvr"));
    // The names try the file filter: the expected list further down leaves out notes.txt but takes
    // old.rvr.bak, although .rvr is not its last extension.
    touch(reports + QStringLiteral("/notes.txt"));
    touch(reports + QStringLiteral("/old.rvr.bak"));

    std::unique_ptr<Connection> c(Connection::open(db::ConnectionString::forFile(m_database)));
    // The result is kept in a named variable because nodes below is a reference into it. The false
    // leaves the card application's node out.
    const TreeMenuBuilder::Result built = TreeMenuBuilder::build(c.get(), reports, false);
    QVERIFY(built.errors.isEmpty());
    const NavNodeList &nodes = built.nodes;

    // The extra parentheses round the braced list keep its commas from being read as separate
    // macro arguments.
    QCOMPARE(childrenOf(nodes, QString()), (QStringList{"Companies", "HelpRoot", "ExitRoot"}));
    // By name, the deleted company left out, Global last.
    QCOMPARE(childrenOf(nodes, "Companies"),
             (QStringList{m_fixture.acme, m_fixture.zeta, "Global"}));

    const QString id = m_fixture.acme;
    const QString list = reports + QStringLiteral("/Staff List.rvr");
    const QString old = reports + QStringLiteral("/old.rvr.bak");
    // The lines follow the tree from parent to child. Keys end in the company's identifier, so the
    // same command under two companies stays distinct. The reports come with old.rvr before Staff
    // List; a case-sensitive sort would turn them round, as 'S' (83) comes before 'o' (111).
    const QStringList acme{
        "Companies|" + id + "|Acme|Company|Company",
        id + "|EditRoot" + id + "|Edit|Edit|",
        "EditRoot" + id + "|EditCompany" + id + "|Edit Company Details|LookupTables|",
        id + "|ViewRoot" + id + "|View|View|",
        "ViewRoot" + id + "|ViewRoster" + id + "|Roster|Roster|",
        "ViewRoot" + id + "|ViewPlrBrowser" + id + "|Staff Browser|StaffMember|",
        "ViewRoot" + id + "|ViewDepartmentBrowser" + id + "|Department Browser|DepartmentBrowser|",
        "ViewRoot" + id + "|ViewAbsenceBrowser" + id + "|Absence Browser|Absence|",
        "ViewRoot" + id + "|ViewHolidayBrowser" + id + "|Holiday Browser|Holiday|Holiday",
        "ViewRoot" + id + "|ViewOvertimeBrowser" + id + "|Overtime Browser|Overtime|Overtime",
        "ViewRoot" + id + "|ViewInOutMarker" + id + "|In/Out Marker||",
        "ViewRoot" + id + "|ViewBonusBrowser" + id + "|Bonus Browser||",
        "ViewRoot" + id + "|ViewPayrollBrowser" + id + "|Payroll Browser||",
        id + "|ReportsRoot" + id + "|Reports|Reports|",
        "ReportsRoot" + id + "|TimeSheet" + id + "|Create Time Sheets|TimeSheet|TimeSheet",
        "ReportsRoot" + id + "|UserDetail" + id + "|Print User Detail Report|UserReport|UserReport",
        "ReportsRoot" + id + "|RVR:" + old + id + "|old.rvr|KVZ|KVZ",
        "ReportsRoot" + id + "|RVR:" + list + id + "|Staff List|KVZ|KVZ",
    };
    QCOMPARE(describe(nodes, id), acme);

    // Every company gets the same report files, keyed with its own identifier,
    // and the dispatch finds the file without reading it from the key.
    bool found = false;
    for (const NavNode &n : nodes) {
        if (n.kind == NavNodeKind::ReportFile && n.companyId == m_fixture.zeta
            && n.filePath == list) {
            QCOMPARE(n.key, "RVR:" + list + m_fixture.zeta);
            found = true;
        }
    }
    // Without this check a build that lost the second company's reports would pass, because the
    // comparison inside the loop would then never run.
    QVERIFY(found);

    // The last six nodes are the help branch, a root with four commands, and the single exit node.
    // They belong to no company, so the check above does not cover them.
    QCOMPARE(describe(nodes.mid(nodes.size() - 6)),
             (QStringList{"|HelpRoot|Help|Help|", "HelpRoot|HelpAbout|About|HelpAbout|",
                          "HelpRoot|HelpSupport|Support|HelpSupport|",
                          "HelpRoot|HelpFaulr|Send Fault Report|Fault|",
                          "HelpRoot|HelpManual|View Help Manual|Manual|", "|ExitRoot|Exit|Exit|"}));

    // Parents always come before their children: the order on screen.
    QSet<QString> seen;
    for (const NavNode &n : nodes) {
        // A node passes when it is a root or when its parent's key was inserted on an earlier
        // turn; the key of the first node out of order is printed. A tree filled in one pass
        // depends on this.
        QVERIFY2(n.isRoot() || seen.contains(n.parentKey), qPrintable(n.key));
        seen.insert(n.key);
    }
}

void TstTreeMenuBuilder::globalBranchFollowsCompanyCountAndCardola()
{
    std::unique_ptr<Connection> c(Connection::open(db::ConnectionString::forFile(m_database)));
    // An empty report folder is passed, because this test looks at the Global branch alone.
    NavNodeList nodes = TreeMenuBuilder::build(c.get(), QString(), false).nodes;
    // The last entry is the one that depends on the number of companies, so the first four can be
    // reused below for the case of one company.
    const QStringList global{"EditRoot", "ViewRoot", "OptionsRoot", "FileRoot", "StaffTransfer"};
    QCOMPARE(childrenOf(nodes, "Global"), global);
    QCOMPARE(childrenOf(nodes, "ViewRoot"), QStringList{"ViewSwipeStatusBrowser"});
    QCOMPARE(childrenOf(nodes, "FileRoot"),
             (QStringList{"FileNewDB", "FileOpenDB", "FileNewServerDB", "FileOpenServerDB",
                          "FileBackup"}));
    QCOMPARE(childrenOf(nodes, "EditRoot"), QStringList{"EditLookup"});
    QCOMPARE(childrenOf(nodes, "OptionsRoot"), QStringList{"OptionsPref"});

    // One company left: no transfer between companies; the card application
    // adds its node after the Break Browser.
    c->execute(QStringLiteral("UPDATE tblCompany SET CompanyDeleted = -1 WHERE CompanyID = ?"),
               {m_fixture.zeta});
    nodes = TreeMenuBuilder::build(c.get(), QString(), true).nodes;
    // The company is restored before the comparisons, not after them: a failing QCOMPARE returns
    // at once and would leave the shared database with one company.
    c->execute(QStringLiteral("UPDATE tblCompany SET CompanyDeleted = 0 WHERE CompanyID = ?"),
               {m_fixture.zeta});
    // mid(0, 4) cuts StaffTransfer off the five expected keys.
    QCOMPARE(childrenOf(nodes, "Global"), global.mid(0, 4));
    QCOMPARE(childrenOf(nodes, "ViewRoot"), (QStringList{"ViewSwipeStatusBrowser", "ViewID"}));
    QCOMPARE(childrenOf(nodes, "Companies"), (QStringList{m_fixture.acme, "Global"}));
}

void TstTreeMenuBuilder::noDatabaseStillGivesGlobalHelpAndExit()
{
    // No database open, a closed connection, a database without companies:
    // the commands that need no company are there, and nothing is reported.
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("empty.mdb"));
    // This database has the staff tables but no rows, unlike the bare file used in the next test.
    std::unique_ptr<Connection> emptyDb = makeStaffDatabase(empty);
    QVERIFY(emptyDb);
    std::unique_ptr<Connection> closed(Connection::open(db::ConnectionString::forFile(empty)));
    closed->close();
    // Raw pointers are enough here, since the two owners above outlive the loop. The closed
    // connection is a non-null pointer, so it tries a different path from nullptr.
    const QList<Connection *> databases{nullptr, closed.get(), emptyDb.get()};
    for (Connection *database : databases) {
        const TreeMenuBuilder::Result built = TreeMenuBuilder::build(database, QString(), false);
        QVERIFY(built.errors.isEmpty());
        QCOMPARE(childrenOf(built.nodes, "Companies"), QStringList{"Global"});
        // With no company at all the transfer command is missing as well, just as with one.
        QCOMPARE(childrenOf(built.nodes, "Global"),
                 (QStringList{"EditRoot", "ViewRoot", "OptionsRoot", "FileRoot"}));
        QCOMPARE(childrenOf(built.nodes, QString()),
                 (QStringList{"Companies", "HelpRoot", "ExitRoot"}));
    }
}

void TstTreeMenuBuilder::unreadableCompaniesCostOnlyTheCompanies()
{
    // Declared before the connection so that it is destroyed after it: the database is closed
    // before its folder is removed.
    QTemporaryDir dir;
    // The connection is open, but the staff tables are never made in it, so reading the companies
    // fails instead of finding none.
    std::unique_ptr<Connection> bare(Connection::createSqliteFile(dir.filePath("bare.mdb")));
    const TreeMenuBuilder::Result built = TreeMenuBuilder::build(bare.get(), QString(), false);
    // One failed read gives one error, where a closed or missing database gives none; the two
    // cases must stay apart for the user to be told of real trouble.
    QCOMPARE(built.errors.size(), 1);
    QCOMPARE(childrenOf(built.nodes, "Companies"), QStringList{"Global"});
    QCOMPARE(childrenOf(built.nodes, QString()),
             (QStringList{"Companies", "HelpRoot", "ExitRoot"}));
}

// In each row the title is the file name without its last four characters: old.rvr.bak gives
// old.rvr, and WEEK.RVR gives WEEK, so capitals make no difference.
void TstTreeMenuBuilder::reportTitles_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("title");
    QTest::newRow("plain") << "/r/Staff List.rvr"
                           << "Staff List";
    QTest::newRow("later extension") << "/r/old.rvr.bak"
                                     << "old.rvr";
    QTest::newRow("capitals") << "/r/WEEK.RVR"
                              << "WEEK";
    // A name that is nothing but the extension gives an empty title and must not fail.
    QTest::newRow("short") << "/r/.rvr"
                           << "";
}

// Runs once for each row. The QFETCH names and types have to match the columns added in
// reportTitles_data.
void TstTreeMenuBuilder::reportTitles()
{
    QFETCH(QString, path);
    QFETCH(QString, title);
    QCOMPARE(TreeMenuBuilder::reportTitle(path), title);
}

QELM_TEST_GUILESS_MAIN(TstTreeMenuBuilder)
#include "tst_treemenubuilder.moc"
