/*
 * Checks the tracker's look-ups, the fillers of its combos and staff tree, and the correction of
 * card identifiers against a real database file. That file is built anew before each test, so a
 * test may drop tables, change rows or close the connection without disturbing the next. The code
 * under test reaches the database through the shared connection, which is why tests prepare their
 * cases on that same connection. Message boxes are answered and recorded by a script object, so
 * their number, text and style can be compared.
 */
#include "tracker/core/tests/fixture.h"

#include "tracker/services/modgeneral.h"
#include "trackerstate.h"

#include "platform/core/scriptedmessageservice.h"
#include "platform/core/vberror.h"

#include <QComboBox>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"
#include <QTreeWidget>

using namespace qelm;
namespace mg = qelm::modGeneral;

// Qt Test runs the private slots as tests, with init() before and cleanup() after each one, and
// again for each row of a _data() function. The helpers sit under plain private so that they are
// not taken for tests.
class TestLookups : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void guardedLookups();
    void guardedLookupsWhenNotReady();
    void plainLookups();
    void nextCode();
    void pathAndTextHelpers();
    void dataSource_data();
    void dataSource();
    void selectedListIndex();

    void comboFillers();
    void staffComboTellsNamesApart();
    void fillersOnClosedConnection();
    void staffTree();

    void lettersToDigits();
    void cardIdentifiers_data();
    void cardIdentifiers();
    void checkCardIdsNo();
    void checkCardIdsYes();

private:
    QString cards();
    // Lives as long as the test object; each init() rebuilds the same file in it.
    QTemporaryDir m_dir;
};

void TestLookups::init()
{
    fixture::open(m_dir.filePath(QStringLiteral("staff.mdb")));
}

void TestLookups::cleanup()
{
    // Development mode outlives a test that turns it on. Resetting it here works even when a check
    // failed and left the test early.
    setDevelopmentMode(false);
    // Releases the file, so that the next init() can replace it and the temporary directory can be
    // removed at the end.
    clsData::shared().RtvDataConnection()->close();
}

void TestLookups::guardedLookups()
{
    QCOMPARE(mg::GetLookupDescription(4, 2), QStringLiteral("Holiday"));
    // Table 4 has no value 7: a missing row gives an empty text, not an error.
    QCOMPARE(mg::GetLookupDescription(4, 7), QString());
    QCOMPARE(mg::GetUserRealNameFromID(fixture::Mary), QStringLiteral("Mary O'Neill"));
    // The whole text is compared as one id, so the quotes and OR match no member.
    QCOMPARE(mg::GetUserRealNameFromID(QStringLiteral("' OR '1'='1")), QString());
    // Bound values: apostrophes are found, and never change the statement.
    QCOMPARE(mg::GetUserIDFromRealName(QStringLiteral("Mary O'Neill")), fixture::Mary);
    QCOMPARE(mg::GetDepartmentIDFromName(QStringLiteral("Office's")), fixture::D2);
    QCOMPARE(mg::GetUserIDFromRealName(QStringLiteral("x' OR 'a'='a")), QString());
    // Two members have this name and the look-up promises neither, so either id passes.
    const QString john = mg::GetUserIDFromRealName(QStringLiteral("John Smith"));
    QVERIFY(john == fixture::John1 || john == fixture::John2);
}

void TestLookups::guardedLookupsWhenNotReady()
{
    // Takes the place of the message boxes for this test; shown() lists the ones raised so far.
    ScopedMessageScript script;
    RtvConnection *c = clsData::shared().RtvDataConnection();
    // A failing statement: the table is gone. Silent outside development mode.
    c->execute(QStringLiteral("DROP TABLE tblLookupDataTable"));
    QCOMPARE(mg::GetLookupDescription(4, 1), QString());
    QCOMPARE(script->shown().size(), 0);
    setDevelopmentMode(true);
    // The same failure still returns an empty text, but development mode adds one box that starts
    // with the error number.
    QCOMPARE(mg::GetLookupDescription(4, 1), QString());
    QCOMPARE(script->shown().size(), 1);
    QVERIFY(script->lastText().startsWith(QString::number(vberr::DbTableNotFound)
                                          + QStringLiteral(" - ")));
    // Closed: empty without touching the database, and no box.
    c->close();
    QCOMPARE(mg::GetUserRealNameFromID(fixture::Mary), QString());
    QCOMPARE(script->shown().size(), 1);
}

void TestLookups::plainLookups()
{
    // The second argument picks the answer: 2 gives the department's id, 1 its name.
    QCOMPARE(mg::GetUserDepartment(fixture::Mary, 2), fixture::D1);
    QCOMPARE(mg::GetUserDepartment(fixture::Mary, 1), QStringLiteral("Kitchen"));
    // A member without a tracker row has no department, which is an empty text and not an error.
    QCOMPARE(mg::GetUserDepartment(fixture::NoTracker, 2), QString());
    clsData::shared().RtvDataConnection()->execute(
        QStringLiteral("UPDATE tblTrackerUserInfo SET DepartmentID = 'gone' WHERE UserID = ?"),
        {fixture::Zed});
    // Zed's row now points to a department that does not exist. That raises, unlike the missing
    // tracker row above.
    QVERIFY_THROWS_EXCEPTION(VbError, mg::GetUserDepartment(fixture::Zed, 2));

    // Both ends of the stored absence count: days 100 and 105 are inside, 106 is outside.
    QCOMPARE(mg::GetAbsenceTypeOnDate(fixture::Mary, 100), QStringLiteral("Holiday"));
    QCOMPARE(mg::GetAbsenceTypeOnDate(fixture::Mary, 105), QStringLiteral("Holiday"));
    QCOMPARE(mg::GetAbsenceTypeOnDate(fixture::Mary, 106), QString());
    // The absence exists but its code has no description, so the answer is Unknown rather than the
    // empty text that means no absence.
    QCOMPARE(mg::GetAbsenceTypeOnDate(fixture::John1, 200), QStringLiteral("Unknown"));
    // Two days as the absence editor stores them end as the third begins;
    // a removed absence covers nothing.
    RtvConnection *shared = clsData::shared().RtvDataConnection();
    const QString absence = QStringLiteral(
        "INSERT INTO tblAbsences (AbsenceID, UserID, StartDate, EndDate, AbsentCode, Deleted, "
        "StartTime, EndTime) VALUES (?, ?, ?, ?, 1, ?, '09:00:00', ?)");
    // The end time equals the start time, 09:00, so the absence from 300 to 302 covers days 300
    // and 301 and stops as 302 begins.
    shared->execute(absence, {3, fixture::John2, 300, 302, 0, QStringLiteral("09:00:00")});
    // This one runs to 17:00 on its single day and would cover 310 if its Deleted flag were not
    // -1.
    shared->execute(absence, {4, fixture::John2, 310, 310, -1, QStringLiteral("17:00:00")});
    QCOMPARE(mg::GetAbsenceTypeOnDate(fixture::John2, 301), QStringLiteral("Sick"));
    QCOMPARE(mg::GetAbsenceTypeOnDate(fixture::John2, 302), QString());
    QCOMPARE(mg::GetAbsenceTypeOnDate(fixture::John2, 310), QString());

    // A weekly shift also includes both its first day, 50, and its last, 60.
    QVERIFY(mg::HasWeeklyShiftOnDate(fixture::Mary, 50));
    QVERIFY(mg::HasWeeklyShiftOnDate(fixture::Mary, 60));
    QVERIFY(!mg::HasWeeklyShiftOnDate(fixture::Mary, 61));
    QVERIFY(!mg::HasWeeklyShiftOnDate(fixture::John1, 55));
    // A removed contract covers nothing.
    shared->execute(QStringLiteral("INSERT INTO tblWeeklyShifts (ShiftID, UserID, StartDate, "
                                   "EndDate, ShiftDeleted) VALUES ('S2', ?, 50, 60, 1)"),
                    {fixture::John1});
    QVERIFY(!mg::HasWeeklyShiftOnDate(fixture::John1, 55));

    // The company is reached through the member's tracker row and department; without that row the
    // answer is empty.
    QCOMPARE(mg::GetCompanyIDFromUserID(fixture::John2), fixture::C1);
    QCOMPARE(mg::GetCompanyIDFromUserID(fixture::NoTracker), QString());
    // Looking up by name still finds this company, although FillCompanyCombo() leaves it out of
    // its list.
    QCOMPARE(mg::GetCompanyIDFromName(QStringLiteral("Bygone Ltd")).toString(), fixture::C3);
    // No match gives an invalid variant, which a caller must test for before using it as an id.
    QVERIFY(!mg::GetCompanyIDFromName(QStringLiteral("Nobody's")).isValid());
    QCOMPARE(mg::GetCompanyNameFromID(fixture::C2), QStringLiteral("Zeta Foods"));

    // These look-ups pass a closed connection on as an error, where the guarded ones return an
    // empty text.
    clsData::shared().RtvDataConnection()->close();
    QVERIFY_THROWS_EXCEPTION(VbError, mg::GetCompanyNameFromID(fixture::C2));
}

void TestLookups::nextCode()
{
    RtvConnection *c = clsData::shared().RtvDataConnection();
    // The next code is the highest stored one plus 1, so 2 is the highest here. A column without
    // any values starts at 1, as the next check shows.
    QCOMPARE(mg::GetNextCode(QStringLiteral("tblAbsences"), QStringLiteral("AbsenceID")),
             qint16(3));
    QCOMPARE(mg::GetNextCode(QStringLiteral("tblOvertime"), QStringLiteral("Amount")), qint16(1));
    // 32767 is the largest qint16, so one more cannot be returned and must raise Overflow instead
    // of wrapping to a negative code.
    fixture::addOvertime(*c->connection(), QStringLiteral("u"), 1, 32767, 1, 0);
    try {
        // Caught by hand instead of with the macro, because the error number matters too. QFAIL is
        // reached only when nothing was raised.
        mg::GetNextCode(QStringLiteral("tblOvertime"), QStringLiteral("Amount"));
        QFAIL("no overflow");
    } catch (const VbError &e) {
        QCOMPARE(e.number(), int(vberr::Overflow));
    }
    // Names go into the statement, so only the database's own are taken.
    QVERIFY_THROWS_EXCEPTION(VbError, mg::GetNextCode(QStringLiteral("tblUsers; DROP TABLE x"),
                                                      QStringLiteral("UserDeleted")));
    // A real table does not help an unknown column: both names are checked.
    QVERIFY_THROWS_EXCEPTION(VbError,
                             mg::GetNextCode(QStringLiteral("tblUsers"), QStringLiteral("Nope")));
}

void TestLookups::pathAndTextHelpers()
{
    // Backslash and slash both count as separators. Without one, the whole text is the file name
    // and the folder is empty; otherwise the folder keeps its trailing separator.
    QCOMPARE(mg::GetFileName(QStringLiteral("C:\\a\\b.mdb")), QStringLiteral("b.mdb"));
    QCOMPARE(mg::GetFileName(QStringLiteral("b.mdb")), QStringLiteral("b.mdb"));
    QCOMPARE(mg::GetFileName(QStringLiteral("/srv/db/x.mdb")), QStringLiteral("x.mdb"));
    QCOMPARE(mg::GetFolderFromPath(QStringLiteral("C:\\a\\b.mdb")), QStringLiteral("C:\\a\\"));
    QCOMPARE(mg::GetFolderFromPath(QStringLiteral("b.mdb")), QString());
    QCOMPARE(mg::GetFolderFromPath(QStringLiteral("/srv/db/x.mdb")), QStringLiteral("/srv/db/"));
    // A null string and an invalid variant are different things to Qt, yet both must come out
    // empty.
    QCOMPARE(mg::NullToEmpty(QVariant(QMetaType::fromType<QString>())), QString());
    QCOMPARE(mg::NullToEmpty(QVariant()), QString());
    QCOMPARE(mg::NullToEmpty(12), QStringLiteral("12"));
}

void TestLookups::dataSource_data()
{
    // Each row pairs a connection text with the path expected from it. The value stops at the next
    // semicolon or at the end of the text.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("template") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\x.mdb;"
                                 "Persist Security Info=False"
                              << "C:\\db\\x.mdb";
    QTest::newRow("at end") << "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\x.mdb"
                            << "C:\\db\\x.mdb";
    // When the key is repeated, the last one wins.
    QTest::newRow("last item") << "Data Source=a.mdb;Data Source=/b/c.mdb"
                               << "/b/c.mdb";
    // The path contains a semicolon and an apostrophe. forSetting() must quote it so that the
    // reader neither cuts it at the semicolon nor trips over the apostrophe.
    QTest::newRow("quoted") << db::ConnectionString::forSetting("/a;b/it's.mdb") << "/a;b/it's.mdb";
}

void TestLookups::dataSource()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(mg::GetDataSourceFromConnectionString(text), expected);
}

void TestLookups::selectedListIndex()
{
    QListWidget list;
    // An empty list and a list with nothing selected both give 0, the same answer as a selected
    // first item.
    QCOMPARE(mg::GetSelectedListIndex(&list), qint16(0));
    list.addItems({"a", "b", "c"});
    list.setSelectionMode(QAbstractItemView::MultiSelection);
    QCOMPARE(mg::GetSelectedListIndex(&list), qint16(0));
    list.item(2)->setSelected(true);
    QCOMPARE(mg::GetSelectedListIndex(&list), qint16(2));
    // Setting a state gives the items check boxes, and from then on the ticked item counts: row 2
    // is still selected, but the result is the ticked row 1.
    for (int i = 0; i < 3; ++i)
        list.item(i)->setCheckState(Qt::Unchecked);
    list.item(1)->setCheckState(Qt::Checked);
    QCOMPARE(mg::GetSelectedListIndex(&list), qint16(1));
    // A connection text without a data source raises rather than giving an empty path.
    QVERIFY_THROWS_EXCEPTION(VbError, mg::GetDataSourceFromConnectionString("Provider=SQLite"));
}

// The entries from top to bottom, so one comparison checks content and order together.
static QStringList entries(const QComboBox &combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts.append(combo.itemText(i));
    return texts;
}

void TestLookups::comboFillers()
{
    QComboBox combo;
    // The old entry must be gone after the fill, which shows that the id list is replaced and not
    // added to.
    QStringList ids = {QStringLiteral("stale")};
    mg::FillDepartmentCombo(&combo, fixture::C1, true, &ids);
    QCOMPARE(entries(combo), QStringList({"All Departments", "Kitchen", "Office's"}));
    // The All Departments entry has no id in the list, so combo row n belongs to ids.at(n - 1):
    // row 2 is Office's, ids.at(1).
    QCOMPARE(ids, QStringList({fixture::D1, fixture::D2}));
    QCOMPARE(combo.itemData(2).toString(), ids.at(1));
    // Every department without a company, deleted ones and the seeded one too.
    mg::FillDepartmentCombo(&combo, QString(), false, nullptr);
    // The expected count comes from the table itself, so the check does not depend on how many
    // departments a new database starts with.
    QCOMPARE(combo.count(), clsData::shared()
                                .RtvDataConnection()
                                ->scalar(QStringLiteral("SELECT COUNT(*) FROM tblDepartment"))
                                .toInt());
    QVERIFY(entries(combo).contains(QStringLiteral("Stores")));

    mg::FillCompanyCombo(&combo);
    // Sorted by name, and without the deleted company.
    QCOMPARE(entries(combo), QStringList({"Acme", "Zeta Foods"}));
    QCOMPARE(combo.itemData(0).toString(), fixture::C1);
    mg::FillAbsenceTypeCombo(&combo);
    // Sick comes before Holiday, so the order is not alphabetical; the entry's data holds its
    // code, here 2 for Holiday.
    QCOMPARE(entries(combo), QStringList({"Sick", "Holiday"}));
    QCOMPARE(combo.itemData(1).toInt(), 2);
    mg::FillBonusTypeCombo(&combo);
    QCOMPARE(entries(combo), QStringList({"General", "Training Credit"}));
}

void TestLookups::staffComboTellsNamesApart()
{
    QComboBox combo;
    mg::FillStaffCombo(&combo, QString());
    // No leaver, no deleted member, no member without a tracker row.
    QCOMPARE(entries(combo),
             QStringList({"John Smith", "John Smith", "Mary O'Neill", "Pat Parttime", "Zed Zeta"}));
    // The two Johns read the same and may come in either order, so their ids are sorted before
    // they are compared.
    QStringList johns = {combo.itemData(0).toString(), combo.itemData(1).toString()};
    johns.sort();
    QCOMPARE(johns, QStringList({fixture::John1, fixture::John2}));
    mg::FillStaffCombo(&combo, fixture::C2);
    // Zed is the only member listed for this company.
    QCOMPARE(entries(combo), QStringList({"Zed Zeta"}));
    // The company is compared exactly, as its key is stored.
    mg::FillStaffCombo(&combo, fixture::C2.toLower());
    QCOMPARE(combo.count(), 0);
}

void TestLookups::fillersOnClosedConnection()
{
    // With the connection closed, the fillers must neither raise nor leave old entries behind.
    clsData::shared().RtvDataConnection()->close();
    QComboBox combo;
    combo.addItem(QStringLiteral("old"));
    QStringList ids = {QStringLiteral("kept")};
    mg::FillDepartmentCombo(&combo, fixture::C1, true, &ids);
    QCOMPARE(entries(combo), QStringList({"All Departments"}));
    // The combo has been cleared and given its heading entry, but the caller's id list is left as
    // it was.
    QCOMPARE(ids, QStringList({"kept"}));
    mg::FillStaffCombo(&combo, QString());
    QCOMPARE(combo.count(), 0);
}

// Turns the tree into one line for each node, indented by two spaces a level. A collapsed node
// with children gets the mark (closed), so comparing the lines also checks that the branches were
// opened.
static QStringList treeLines(QTreeWidget &tree)
{
    QStringList lines;
    // A std::function, because the lambda has to call itself by name for the children.
    std::function<void(QTreeWidgetItem *, int)> walk = [&](QTreeWidgetItem *item, int depth) {
        lines.append(QString(depth * 2, QLatin1Char(' ')) + item->text(0)
                     + (item->isExpanded() || item->childCount() == 0 ? "" : " (closed)"));
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
        walk(tree.topLevelItem(i), 0);
    return lines;
}

void TestLookups::staffTree()
{
    QTreeWidget tree;
    QVERIFY(mg::FillStaffTree(&tree, false, fixture::C1));
    // With False the members stand under their departments. Lee Leaver appears here although the
    // staff combo leaves leavers out.
    QCOMPARE(treeLines(tree),
             QStringList({"Departments", "  Kitchen", "    John Smith", "    Lee Leaver",
                          "    Mary O'Neill", "  Office's", "    John Smith", "    Pat Parttime"}));
    // Nodes are found by their key, which is the member's id for a member and the department's id
    // for a department; the parent check below relies on the latter.
    QTreeWidgetItem *mary = mg::findNode(&tree, fixture::Mary);
    QVERIFY(mary);
    QCOMPARE(mary->data(0, mg::NodeImageRole).toString(), QStringLiteral("User"));
    QCOMPARE(mary->parent()->data(0, mg::NodeKeyRole).toString(), fixture::D1);

    QVERIFY(mg::FillStaffTree(&tree, true, fixture::C2));
    // With True there is no heading and no department level, only the members themselves.
    QCOMPARE(treeLines(tree), QStringList({"Zed Zeta"}));

    // A company without staff: empty and False.
    QVERIFY(!mg::FillStaffTree(&tree, true, fixture::C3));
    QCOMPARE(tree.topLevelItemCount(), 0);

    // A member whose department is missing ends the fill, keeping what was added.
    clsData::shared().RtvDataConnection()->execute(
        QStringLiteral("UPDATE tblTrackerUserInfo SET DepartmentID = 'gone' WHERE UserID = ?"),
        {fixture::Mary});
    QVERIFY(!mg::FillStaffTree(&tree, false, fixture::C1));
    // The fill reports failure, yet its heading stays in the tree, so a caller cannot take False
    // to mean an empty tree.
    QVERIFY(treeLines(tree).first().startsWith(QStringLiteral("Departments")));

    // No connection text: a fresh closed connection and False.
    clsData::shared().setRtvDataConnection(new RtvConnection(&tree));
    QVERIFY(!mg::FillStaffTree(&tree, true, QString()));
}

void TestLookups::lettersToDigits()
{
    // Letters count from a = 0 to f = 5. The letter g has no number and gives -1, and the letters
    // checked after it are one lower than their place from zero: k is 9, l is 10 and z is 24.
    QCOMPARE(mg::LettersToDigits(QString()), 0);
    QCOMPARE(mg::LettersToDigits(QStringLiteral("a")), 0);
    QCOMPARE(mg::LettersToDigits(QStringLiteral("F")), 5);
    QCOMPARE(mg::LettersToDigits(QStringLiteral("k")), 9);
    QCOMPARE(mg::LettersToDigits(QStringLiteral("l")), 10);
    QCOMPARE(mg::LettersToDigits(QStringLiteral("z")), 24);
    QCOMPARE(mg::LettersToDigits(QStringLiteral("g")), -1);
    QCOMPARE(mg::LettersToDigits(QStringLiteral("ab")), 1);
    // Alone, g gives -1, but within a longer text it raises.
    QVERIFY_THROWS_EXCEPTION(VbError, mg::LettersToDigits(QStringLiteral("ag")));
}

void TestLookups::cardIdentifiers_data()
{
    // Each letter becomes a single digit and digits stay as they are, so ab12 turns into 0112
    // whatever its case.
    QTest::addColumn<QString>("identifier");
    QTest::addColumn<QString>("digits");
    QTest::newRow("ab12") << "ab12"
                          << "0112";
    QTest::newRow("AB12") << "AB12"
                          << "0112";
    QTest::newRow("k9") << "k9"
                        << "99";
    // Where a letter's number has two digits, only the first is used: z is 24 and gives 2, l is 10
    // and gives 1.
    QTest::newRow("Zulu") << "Zulu"
                          << "2111";
    QTest::newRow("aa7") << "aa7"
                         << "007";
    // Characters the map has no digit for are dropped, and the loop ends.
    QTest::newRow("g") << "g12"
                       << "12";
    // The hyphen and the space vanish, and x adds the final 2.
    QTest::newRow("hyphen") << "12-34 x"
                            << "12342";
    // An identifier with no usable character becomes 0 rather than an empty text.
    QTest::newRow("nothing left") << "--"
                                  << "0";
}

void TestLookups::cardIdentifiers()
{
    QFETCH(QString, identifier);
    QFETCH(QString, digits);
    QCOMPARE(mg::cardIdentifierInDigits(identifier), digits);
}

// The card identifiers of all members, joined in the order of their ids, so that one text
// comparison covers the whole table.
QString TestLookups::cards()
{
    QSqlQuery q = clsData::shared().RtvDataConnection()->query(
        QStringLiteral("SELECT UserCardIdentifier FROM tblUsers ORDER BY UserID"));
    QStringList ids;
    while (q.next())
        ids.append(q.value(0).toString());
    return ids.join(QLatin1Char(','));
}

void TestLookups::checkCardIdsNo()
{
    const QString before = cards();
    // The script answers the first question with No.
    ScopedMessageScript script({"no"});
    mg::CheckCardIDs();
    // Two boxes: the question, then the warning that follows a refusal. The 4 users are the ones
    // whose identifiers contain letters: ab12, Zulu, k9 and aa7.
    QCOMPARE(script->shown().size(), 2);
    QCOMPARE(script->shown().at(0).text,
             QStringLiteral("Rotavo has found 4 users with Card ID's which are incompatible "
                            "with the Rxq Devices\n\nWould you like the system to auto correct "
                            "these now ?"));
    QCOMPARE(script->shown().at(0).style, int(vbYesNo | vbExclamation));
    QCOMPARE(script->lastText(),
             QStringLiteral("You chose not to correct these ID's\n\nIt is highly recommended "
                            "that you change these immediately to avoid swipe errors occuring"));
    // Refusing must leave every stored identifier untouched.
    QCOMPARE(cards(), before);
}

void TestLookups::checkCardIdsYes()
{
    ScopedMessageScript script({"yes"});
    mg::CheckCardIDs();
    // In id order: ab12, Zulu, k9 and aa7 are rewritten, while 1234, 0042 and 777 are kept,
    // leading zeros included.
    QCOMPARE(cards(), QStringLiteral("0112,1234,,0042,777,2111,99,007"));
    QCOMPARE(script->shown().last().style, int(vbInformation));
    const QString names = script->lastText();
    QVERIFY(names.startsWith(QStringLiteral("All Card ID's have now been Corrected for : \n\n")));
    QVERIFY(names.endsWith(QStringLiteral("\n\nThese card's will need to be re-printed")));
    // Counted together with its line break, each corrected member must be named exactly once.
    // Neither John Smith is listed, because their cards needed no change.
    for (const char *name : {"Mary O'Neill\n", "Nia Notrack\n", "Zed Zeta\n", "Pat Parttime\n"})
        QCOMPARE(names.count(QLatin1String(name)), 1);
    QVERIFY(!names.contains(QLatin1String("John Smith")));

    // All compatible now: no question at all.
    script->clear();
    mg::CheckCardIDs();
    QCOMPARE(script->shown().size(), 0);
}

// The test class is declared in this source file, so the moc output has to be included after it.
QELM_TEST_MAIN(TestLookups)
#include "tst_lookups.moc"
