// The staff browser's logic over a small staff database, on an SQLite file
// and on the test PostgreSQL server: the tree and the search, the look-ups,
// whole records loaded and saved, card identifiers and the CSV export.

#include "browserfixture.h"
#include "testmain.h"

#include "../cardidgenerator.h"
#include "../staffcsvexport.h"
#include "../stafflookups.h"
#include "../staffrecordstore.h"
#include "../staffsearch.h"
#include "../stafftree.h"

#include "columnrules.h"
#include "staffdb/staffpicture.h"

#include "platform/core/scriptedmessageservice.h"

using namespace qelm;
using namespace qelm::kdl;
using namespace browserfixture;

namespace {

// "parent|text" per node, in the order the tree is built.
QStringList shape(const QList<StaffTreeNode> &nodes)
{
    // Parents are written by text and not by key, which keeps the expected lists readable. A text
    // is known only once its node has passed, so a child placed before its parent would show
    // nothing before the bar and fail the comparison. The root, with no parent, gives
    // "|Departments".
    QHash<QString, QString> texts;
    QStringList lines;
    for (const StaffTreeNode &node : nodes) {
        texts.insert(node.key, node.text);
        lines.append(texts.value(node.parentKey) + QLatin1Char('|') + node.text);
    }
    return lines;
}

int rowsOf(Connection &c, const char *table)
{
    // The table name is joined into the SQL text, so only the tests' own literals may be passed.
    return countOf(c, QStringLiteral("SELECT COUNT(*) FROM ") + QLatin1String(table));
}

QList<int> sixTables(Connection &c)
{
    // One member's record is spread over these six tables. Comparing the counts before and after a
    // save shows whether rows were added, in the order users, contacts, addresses, images, tracker
    // details, bank.
    QList<int> counts;
    for (const char *t :
         {"tblUsers", "tblContacts", "tblAddresss", "tblImages", "tblTrackerUserInfo", "tblBank"})
        counts.append(rowsOf(c, t));
    return counts;
}

} // namespace

// Most tests run once for each backend that backends() adds as data rows, and FETCH_BACKEND()
// gives the test the one to use. Each such test builds its own StaffDatabase, so rows it changes
// or deletes never reach another test. The search, the save checks, the cutting of card
// identifiers and the quoting of CSV fields work on plain values and need no database.
class TstStaffLogic : public QObject
{
    Q_OBJECT
private slots:
    void tree_data();
    void tree();
    void search_data();
    void search();
    void lookups_data() { backends(); }
    void lookups();
    void recordLoad_data() { backends(); }
    void recordLoad();
    void recordSaveRoundTrip_data() { backends(); }
    void recordSaveRoundTrip();
    void newMemberRowsAndLinks_data() { backends(); }
    void newMemberRowsAndLinks();
    void saveChecks_data();
    void saveChecks();
    void failedSaveStoresNothing_data() { backends(); }
    void failedSaveStoresNothing();
    void typedNumbersStoredOrRefused_data() { backends(); }
    void typedNumbersStoredOrRefused();
    void missingTrackerTablesAreAdded_data() { backends(); }
    void missingTrackerTablesAreAdded();
    void cardIdentifiers_data();
    void cardIdentifiers();
    void uniqueCardIdentifier_data() { backends(); }
    void uniqueCardIdentifier();
    void csvExport_data() { backends(); }
    void csvExport();
    void csvField_data();
    void csvField();
};

void TstStaffLogic::tree_data()
{
    // Writes its rows out itself instead of calling backends(), because every backend has to be
    // paired with each choice of company and list. The backend travels as an int.
    QTest::addColumn<int>("backendValue");
    QTest::addColumn<QString>("company");
    QTest::addColumn<bool>("usersOnly");
    QTest::addColumn<QStringList>("expected");
    // Members come in name order, and a department appears just before its first member: Office's
    // comes with Adam, Kitchen only with the first John Smith. The two John Smiths are different
    // members in different departments, so equal names must not be merged. Leavers and its members
    // close the tree.
    const QStringList acme{"|Departments",         "Departments|Office's", "Office's|Adam Ant",
                           "Departments|Kitchen",  "Kitchen|John Smith",   "Office's|John Smith",
                           "Kitchen|Mary O'Neill", "Departments|Leavers",  "Leavers|Leo Leaver"};
    // Leo is expected here as well as under Acme, so choosing a company does not filter the
    // leavers' branch the way it filters the departments.
    const QStringList zeta{"|Departments", "Departments|Stores", "Stores|Zoe Zeta",
                           "Departments|Leavers", "Leavers|Leo Leaver"};
    // With users only there is neither a root nor a department, each member has an empty parent,
    // and the leaver is left out.
    const QStringList acmeUsers{"|Adam Ant", "|John Smith", "|John Smith", "|Mary O'Neill"};
    // Without a company both companies' departments appear in one tree. Nia has no department and
    // hangs directly from the root, in her place by name between Mary and Zoe.
    const QStringList everyone{
        "|Departments",         "Departments|Office's",    "Office's|Adam Ant",
        "Departments|Kitchen",  "Kitchen|John Smith",      "Office's|John Smith",
        "Kitchen|Mary O'Neill", "Departments|Nia Notrack", "Departments|Stores",
        "Stores|Zoe Zeta",      "Departments|Leavers",     "Leavers|Leo Leaver"};
    // Two backends with four rows each give eight runs of tree().
    for (const auto &[name, backend] :
         {std::pair{"sqlite", Backend::SQLite}, std::pair{"postgres", Backend::PostgreSQL}}) {
        QTest::addRow("%s company", name) << int(backend) << Acme << false << acme;
        QTest::addRow("%s other company", name) << int(backend) << Zeta << false << zeta;
        QTest::addRow("%s users only", name) << int(backend) << Acme << true << acmeUsers;
        QTest::addRow("%s no company", name) << int(backend) << QString() << false << everyone;
    }
}

void TstStaffLogic::tree()
{
    FETCH_BACKEND();
    QFETCH(QString, company);
    QFETCH(bool, usersOnly);
    QFETCH(QStringList, expected);
    StaffDatabase db(backend);
    // An empty company stands for all of them, as the "no company" rows expect.
    QCOMPARE(shape(StaffTree::build(db.connection(), usersOnly, company)), expected);
}

void TstStaffLogic::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("shown"); // what the search and then Find Next show
    // Only "Ann" itself equals the text, so ann1 comes first although joanne stands before it in
    // the tree. The second pass ignores case and finds "Joanne" and "Ann Smith". After those three
    // Find Next starts again with ann1, which is not listed twice.
    QTest::newRow("exact first, then partial in tree order")
        << "Ann" << QStringList{"ann1", "joanne", "ann2", "ann1", "joanne"};
    // No text equals "ANN", so the first pass finds nothing and the three matches keep plain tree
    // order, ann1 now after joanne. The fourth entry shows the return to the start.
    QTest::newRow("another case only by the second pass")
        << "ANN" << QStringList{"joanne", "ann1", "ann2", "joanne"};
    QTest::newRow("one match again and again") << "Jo" << QStringList{"joanne", "joanne"};
    // The text is what is searched, but the result is the node's key, here "{D1}".
    QTest::newRow("departments by their text") << "Kitchen" << QStringList{"{D1}", "{D1}"};
    // The root's text would be an exact match, so an empty result shows that it is skipped on
    // purpose.
    QTest::newRow("the root takes no part") << "Departments" << QStringList{"", ""};
    QTest::newRow("found nowhere") << "Zed" << QStringList{"", ""};
    QTest::newRow("empty text") << "" << QStringList{"", ""};
}

void TstStaffLogic::search()
{
    QFETCH(QString, text);
    QFETCH(QStringList, shown);
    // Each node is a key and its text, listed in tree order. "Joanne" stands before "Ann" so that
    // an exact match found first can be told from one that merely comes first.
    const QList<StaffSearch::Node> nodes{{"Departments", "Departments"}, {"{D1}", "Kitchen"},
                                         {"joanne", "Joanne"},           {"ann1", "Ann"},
                                         {"Leavers", "Leavers"},         {"ann2", "Ann Smith"}};
    StaffSearch search;
    QStringList seen{search.search(nodes, text)};
    // The length of the expected list decides how often Find Next is pressed, so a row shows the
    // wrap-around by listing more entries than there are matches.
    while (seen.size() < shown.size())
        seen.append(search.findNext());
    QCOMPARE(seen, shown);

    // Emptying the search keeps the matches but Find Next shows nothing.
    search.search(nodes, QStringLiteral("Ann"));
    QVERIFY(search.search(nodes, QString()).isEmpty());
    QCOMPARE(search.matches().size(), 3);
    QVERIFY(search.findNext().isEmpty());
}

void TstStaffLogic::lookups()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    QCOMPARE(StaffLookups::GetPaymentMethodName(c, 2), QStringLiteral("Monthly"));
    // An unknown code and a Null code both give an empty name and raise no error. QString compares
    // a null and an empty text as equal, so either would pass here.
    QCOMPARE(StaffLookups::GetPaymentMethodName(c, 9), QString());
    QCOMPARE(StaffLookups::GetPaymentMethodName(c, QVariant()), QString());
    QCOMPARE(StaffLookups::GetPaymentMethodCode(c, QStringLiteral("Weekly")), QStringLiteral("1"));
    // The apostrophes in "Office's" and "Mary O'Neill" are there on purpose: names with quotes
    // have to pass through the look-ups unharmed.
    QCOMPARE(StaffLookups::GetDepartmentName(c, Office), QStringLiteral("Office's"));
    QCOMPARE(StaffLookups::GetUserIDFromRealName(c, QStringLiteral("Mary O'Neill")), Mary);
    QCOMPARE(StaffLookups::GetUserIDFromRealName(c, QStringLiteral("Nobody")), QString());
    // The last argument chooses the answer: 2 gives the department's identifier, 1 its name.
    QCOMPARE(StaffLookups::GetUserDepartment(c, Mary, 2), Kitchen);
    QCOMPARE(StaffLookups::GetUserDepartment(c, Mary, 1), QStringLiteral("Kitchen"));
    QCOMPARE(StaffLookups::GetUserDepartment(c, Nia, 2), QString());
    // Points the member at a department that does not exist. The look-up must then answer with
    // nothing and not hand back the dangling identifier.
    c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET DepartmentID = 'gone' "
                             "WHERE UserID = ?"),
              {Adam});
    QCOMPARE(StaffLookups::GetUserDepartment(c, Adam, 2), QString());

    // The first and last entries show the order is by number: sorted as text, code 10 would come
    // straight after 1 and not at the end.
    QStringList ethnic;
    for (const LookupEntry &e : StaffLookups::lookupList(c, StaffLookups::EthnicOrigins))
        ethnic.append(QString::number(e.code) + QLatin1Char(' ') + e.description);
    QCOMPARE(ethnic.size(), 10);
    QCOMPARE(ethnic.first(), QStringLiteral("1 British"));
    QCOMPARE(ethnic.last(), QStringLiteral("10 Carribean"));

    // The company's departments come back by name, Kitchen before Office's. An empty company lifts
    // the filter and brings in the other company's department too, three in all.
    QStringList departments;
    for (const NamedRow &row : StaffLookups::departments(c, Acme))
        departments.append(row.name);
    QCOMPARE(departments, (QStringList{"Kitchen", "Office's"}));
    QCOMPARE(StaffLookups::departments(c, QString()).size(), 3);

    // The next code is one above the highest in use: 1 on the empty table, 8 once 7 is stored. The
    // result is a qint16, so after 32767 there is no next code and the call raises Overflow
    // instead of wrapping to a negative number.
    const QString table = QStringLiteral("tblOvertime");
    const QString field = QStringLiteral("OvertimeID");
    QCOMPARE(StaffLookups::GetNextCode(c, table, field), qint16(1));
    c.execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID) VALUES (7, ?)"), {Mary});
    QCOMPARE(StaffLookups::GetNextCode(c, table, field), qint16(8));
    c.execute(QStringLiteral("INSERT INTO tblOvertime (OvertimeID, UserID) VALUES (32767, ?)"),
              {Mary});
    QCOMPARE(qelm::test::raised([&] { StaffLookups::GetNextCode(c, table, field); }).number(),
             int(vberr::Overflow));
    // Table and field names cannot be bound as SQL parameters, so the function itself has to turn
    // down a text that is more than a name.
    QCOMPARE(qelm::test::raised([&] {
                 StaffLookups::GetNextCode(c, QStringLiteral("tblOvertime; DROP"), field);
             }).number(),
             int(vberr::InvalidProcedureCall));
}

void TstStaffLogic::recordLoad()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    // load() returns an empty optional when there is no complete record, so it is verified before
    // any field is read.
    const std::optional<StaffRecord> mary = StaffRecordStore::load(c, Mary);
    QVERIFY(mary);
    QCOMPARE(mary->name, QStringLiteral("Mary O'Neill"));
    QCOMPARE(mary->startDate, QDate(2004, 8, 22));
    QCOMPARE(mary->dateOfBirth, QDate(1990, 12, 14));
    QCOMPARE(mary->homePhone, QStringLiteral("0161 496 0000"));
    QCOMPARE(mary->workEmail, QStringLiteral("a@example.org"));
    QCOMPARE(mary->workPhone, QString()); // Null shows as an empty text
    QCOMPARE(mary->add1, QStringLiteral("1 High St"));
    QCOMPARE(mary->postcode, QStringLiteral("AB1 2CD"));
    QCOMPARE(mary->cardId, QStringLiteral("CARD00000006"));
    QCOMPARE(mary->payrollRefNo, QStringLiteral("PMar"));
    QCOMPARE(mary->paymentMethodCode.toInt(), 2);
    QCOMPARE(mary->weeklyHours.stored.toDouble(), 37.0);
    // A number box has two sides: stored is what the database held, and typed stays unset until
    // someone enters a text. A save relies on that difference to leave untouched boxes alone.
    QVERIFY(!mary->weeklyHours.typed);
    QCOMPARE(mary->departmentId, Kitchen);
    QCOMPARE(mary->bankName, QStringLiteral("Northern Bank"));
    QVERIFY(mary->picture.isEmpty());
    QVERIFY(!mary->leaving);
    // No position is chosen for this member; an invalid variant and a Null one both count as that.
    QVERIFY(mary->positionCode.isNull() || !mary->positionCode.isValid());

    const std::optional<StaffRecord> leo = StaffRecordStore::load(c, Leo);
    // Testing the optional first keeps leo-> from being evaluated on a missing record.
    QVERIFY(leo && leo->leaving);
    QCOMPARE(leo->leavingDate, QDate(2004, 8, 22));
    QCOMPARE(leo->leavingCode.toInt(), 15);
    QCOMPARE(leo->leavingReason.toInt(), 3);

    // A member who lacks one of the six rows has no record.
    QVERIFY(!StaffRecordStore::load(c, Nia));
    // key() builds the identifier of a member's row in one of the linked tables, here the bank
    // row. Removing it alone is enough to make the whole record unreadable.
    c.execute(QStringLiteral("DELETE FROM tblBank WHERE BankID = ?"), {key(Adam, 'B')});
    QVERIFY(!StaffRecordStore::load(c, Adam));
}

void TstStaffLogic::recordSaveRoundTrip()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    // Saving an existing member has to update the rows in place, so these counts must be the same
    // afterwards.
    const QList<int> before = sixTables(c);
    StaffRecord r = *StaffRecordStore::load(c, Mary);
    r.name = QStringLiteral("Mary O'Neill-Brown");
    r.startDate = QDate(2020, 2, 29);
    r.dateOfBirth = QDate(1971, 6, 5);
    r.homePhone = QStringLiteral("01632 960001");
    r.workPhone = QStringLiteral("01632 960002");
    r.homeMobile = QStringLiteral("07700 900001");
    r.workMobile = QStringLiteral("07700 900002");
    r.homeEmail = QStringLiteral("mary@example.net");
    r.workEmail = QStringLiteral("m.brown@example.org");
    r.add1 = QStringLiteral("2 Low Road");
    r.add2 = QStringLiteral("Upton");
    r.add3 = QStringLiteral("Hillshire");
    r.add4 = QStringLiteral("England");
    // Entered in small letters on purpose: the save turns a postcode into capitals, and "ZZ9 9ZZ"
    // is expected back.
    r.postcode = QStringLiteral("zz9 9zz");
    // The size is given because the data holds zero bytes: without it the text would end at the
    // first one and only four of the eight bytes would be kept.
    r.picture = QByteArray("\x89PNG\0\1\2\0", 8);
    r.cardId = QStringLiteral("ABCDEF123456");
    r.ethnicCode = 3;
    r.maritalStatus = 2;
    r.sex = 2;
    r.leaving = true;
    r.leavingDate = QDate(2025, 1, 31);
    r.leavingCode = 14;
    r.leavingReason = 6;
    r.payrollRefNo = QStringLiteral("PR-77");
    r.paymentMethodCode = 1;
    // Edited numbers go in as typed text, not as values. They are read as numbers during the save,
    // and the blank before the 3 must not get in the way.
    r.weeklyHours.typed = QStringLiteral("22.5");
    r.weeklyShifts.typed = QStringLiteral(" 3");
    r.holidayAllowance.typed = QStringLiteral("150");
    r.departmentId = Office;
    r.positionCode = 4;
    r.gradeCode = 7;
    r.niNumber = QStringLiteral("QQ123456C");
    r.bankName = QStringLiteral("Southern Bank");
    r.bankBranch = QStringLiteral("Upton");
    r.bankAccountNo = QStringLiteral("12345678");
    r.bankSortCode = QStringLiteral("12-34-56");
    r.buildingSocietyRef = QStringLiteral("BS/1");
    // The last argument tells a new member from an existing one; false updates the rows that the
    // record's identifiers point to.
    StaffRecordStore::save(c, r, false);
    QCOMPARE(sixTables(c), before);

    // Reloaded into a second object, so the comparisons below see what the database holds and not
    // what r still has in memory.
    const StaffRecord back = *StaffRecordStore::load(c, Mary);
    QCOMPARE(back.name, r.name);
    QCOMPARE(back.startDate, r.startDate);
    QCOMPARE(back.dateOfBirth, r.dateOfBirth);
    QCOMPARE((QStringList{back.homePhone, back.workPhone, back.homeMobile, back.workMobile,
                          back.homeEmail, back.workEmail}),
             (QStringList{r.homePhone, r.workPhone, r.homeMobile, r.workMobile, r.homeEmail,
                          r.workEmail}));
    QCOMPARE((QStringList{back.add1, back.add2, back.add3, back.add4}),
             (QStringList{r.add1, r.add2, r.add3, r.add4}));
    QCOMPARE(back.postcode, QStringLiteral("ZZ9 9ZZ"));
    QCOMPARE(back.picture, r.picture);
    QCOMPARE(back.cardId, r.cardId);
    QCOMPARE(back.ethnicCode.toInt(), 3);
    QCOMPARE(back.maritalStatus.toInt(), 2);
    QCOMPARE(back.sex.toInt(), 2);
    QVERIFY(back.leaving);
    QCOMPARE(back.leavingDate, r.leavingDate);
    QCOMPARE(back.leavingCode.toInt(), 14);
    QCOMPARE(back.leavingReason.toInt(), 6);
    QCOMPARE(back.payrollRefNo, r.payrollRefNo);
    QCOMPARE(back.paymentMethodCode.toInt(), 1);
    // After a reload the typed text is found as a stored number: "22.5" has become 22.5.
    QCOMPARE(back.weeklyHours.stored.toDouble(), 22.5);
    QCOMPARE(back.weeklyShifts.stored.toInt(), 3);
    QCOMPARE(back.holidayAllowance.stored.toInt(), 150);
    QCOMPARE(back.departmentId, Office);
    QCOMPARE(back.positionCode.toInt(), 4); // the code itself, not a list position
    QCOMPARE(back.gradeCode.toInt(), 7);
    QCOMPARE(back.niNumber, r.niNumber);
    QCOMPARE((QStringList{back.bankName, back.bankBranch, back.bankAccountNo, back.bankSortCode,
                          back.buildingSocietyRef}),
             (QStringList{r.bankName, r.bankBranch, r.bankAccountNo, r.bankSortCode,
                          r.buildingSocietyRef}));
    // Read directly from the table, to see that the save leaves this column Null and does not fill
    // it with 0.
    QVERIFY(c.scalar(QStringLiteral("SELECT WeeklyOvertimeAllowance FROM tblTrackerUserInfo "
                                    "WHERE UserID = ?"),
                     {Mary})
                .isNull());

    // Not leaving stores "0" and no leaving codes, whatever the boxes held.
    // Number boxes left as shown are not written: an empty weekly hours cell
    // stays empty.
    c.execute(QStringLiteral("UPDATE tblTrackerUserInfo SET WeeklyHours = NULL WHERE UserID = ?"),
              {Mary});
    // Loaded again so that no number box carries a typed text any more; reusing the old r would
    // write 22.5 into the emptied cell.
    r = *StaffRecordStore::load(c, Mary);
    r.leaving = false;
    StaffRecordStore::save(c, r, false);
    QVERIFY(c.scalar(QStringLiteral("SELECT WeeklyHours FROM tblTrackerUserInfo WHERE UserID = ?"),
                     {Mary})
                .isNull());
    // The end date column is read as text, because a member who stays is marked there by "0" and
    // not by Null.
    QCOMPARE(c.scalar(QStringLiteral("SELECT UserEndDate FROM tblUsers WHERE UserID = ?"), {Mary})
                 .toString(),
             QStringLiteral("0"));
    // The same record had leaving code 14 and reason 6 a moment ago, so reading 0 for both shows
    // that the save cleared them.
    const StaffRecord stayed = *StaffRecordStore::load(c, Mary);
    QVERIFY(!stayed.leaving);
    QCOMPARE(stayed.leavingCode.toInt(), 0);
    QCOMPARE(stayed.leavingReason.toInt(), 0);
    // Another member's rows are untouched.
    QCOMPARE(StaffRecordStore::load(c, John1)->add1, QStringLiteral("1 High St"));
}

void TstStaffLogic::newMemberRowsAndLinks()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    const QList<int> before = sixTables(c);
    // The record starts without identifiers. save() makes them and writes them back into r, which
    // is why r can be used for the look-ups further down.
    StaffRecord r;
    r.name = QStringLiteral("Nell O'Brien");
    r.startDate = QDate(2024, 3, 1);
    r.dateOfBirth = QDate(2000, 1, 2);
    r.cardId = QStringLiteral("123456789012");
    r.paymentMethodCode = 1;
    r.departmentId = Office;
    StaffRecordStore::save(c, r, true);
    // A new member adds exactly one row to each of the six tables, so every count must have risen
    // by one.
    QList<int> after = before;
    for (int &n : after)
        ++n;
    QCOMPARE(sixTables(c), after);
    QVERIFY(!r.userId.isEmpty());

    // Joins the six tables through their link columns, so a row comes back only if every link
    // leads to an existing row. One wrong identifier would leave the result empty.
    QSqlQuery q = c.query(
        QStringLiteral("SELECT u.UserDeleted, u.UserContactID, c.ContactGUID, "
                       "c.ContactAddressID, a.AddGUID, u.UserImageGUID, i.ImageID, "
                       "t.BankID, b.BankID, i.ImageData "
                       "FROM tblUsers u, tblContacts c, tblAddresss a, tblImages i, "
                       "tblTrackerUserInfo t, tblBank b WHERE u.UserID = ? "
                       "AND c.ContactGUID = u.UserContactID AND a.AddGUID = c.ContactAddressID "
                       "AND i.ImageID = u.UserImageGUID AND t.UserID = u.UserID "
                       "AND b.BankID = t.BankID"),
        {r.userId});
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 0);
    QCOMPARE(q.value(1).toString(), r.contactId);
    QCOMPARE(q.value(3).toString(), r.addressId);
    QCOMPARE(q.value(5).toString(), r.imageId);
    QCOMPARE(q.value(7).toString(), r.bankId);
    // A member saved without a picture reads back as an empty text; the comparison would accept
    // Null as well.
    QCOMPARE(q.value(9).toString(), QString(""));
    // A set drops duplicates, so five entries mean that no identifier was used for two of the
    // rows.
    QCOMPARE(QSet<QString>({r.userId, r.contactId, r.addressId, r.imageId, r.bankId}).size(), 5);
    // A second row would mean that one of the linked rows had been written twice.
    QVERIFY(!q.next());
    const StaffRecord back = *StaffRecordStore::load(c, r.userId);
    QCOMPARE(back.name, r.name);
    QCOMPARE(back.cardId, r.cardId);
    QCOMPARE(back.startDate, r.startDate);
    QVERIFY(!back.leaving);
    // Its number boxes, left empty, are 0.
    QCOMPARE((QList<int>{back.weeklyHours.stored.toInt(), back.weeklyShifts.stored.toInt(),
                         back.holidayAllowance.stored.toInt()}),
             (QList<int>{0, 0, 0}));
    // toInt() turns Null into 0 too, so only this line shows that a real 0 was stored.
    QVERIFY(!back.weeklyHours.stored.isNull());
}

void TstStaffLogic::saveChecks_data()
{
    // An empty message means that the record may be saved.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("message");
    QTest::newRow("empty name") << ""
                                << "123456789012"
                                << "Please Enter a Valid Staff Member Name";
    // Only a name with no characters at all is refused; blanks are not trimmed away first.
    QTest::newRow("blank name passes") << " "
                                       << ""
                                       << "";
    // Eleven characters, one short of the twelve required.
    QTest::newRow("short card") << "Ann"
                                << "12345678901"
                                << "Please Enter a 12 Digit Card ID";
    QTest::newRow("one character") << "Ann"
                                   << "1"
                                   << "Please Enter a 12 Digit Card ID";
    // A card is optional: the length counts only once something has been entered.
    QTest::newRow("no card") << "Ann"
                             << ""
                             << "";
    // Fourteen characters pass, and letters do too, so the rule is a minimum length and not the
    // twelve digits its message speaks of.
    QTest::newRow("long card") << "Ann"
                               << "ABCDEFGHIJKLMN"
                               << "";
}

void TstStaffLogic::saveChecks()
{
    QFETCH(QString, name);
    QFETCH(QString, card);
    QFETCH(QString, message);
    StaffRecord r;
    r.name = name;
    r.cardId = card;
    // check() looks at the record alone and needs no connection, so a caller can ask it before
    // starting a save.
    QCOMPARE(StaffRecordStore::check(r), message);
}

void TstStaffLogic::failedSaveStoresNothing()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    // Taken before the first attempt and compared again after the last one, so a row left behind
    // by any of the failures would show.
    const QList<int> before = sixTables(c);

    // A new member refused at its last row leaves no row at all.
    StaffRecord fresh;
    // Everything but the bank name is acceptable, so the save gets as far as the bank row before
    // 65 characters prove too long for the column. The rows already written must then be taken
    // back.
    fresh.name = QStringLiteral("Too Long");
    fresh.paymentMethodCode = 1;
    fresh.departmentId = Kitchen;
    fresh.bankName = QString(65, 'b');
    QCOMPARE(qelm::test::raised([&] { StaffRecordStore::save(c, fresh, true); }).number(),
             ColumnRules::FieldTooSmall);
    QCOMPARE(sixTables(c), before);
    // The record must not keep identifiers of rows that were rolled back; still without one, it
    // can be corrected and saved as new again.
    QVERIFY(fresh.userId.isEmpty());

    // An existing member whose payment method the list lacks keeps every
    // column, the personal ones written before the failure included.
    StaffRecord mary = *StaffRecordStore::load(c, Mary);
    mary.name = QStringLiteral("Changed");
    mary.paymentMethodCode = QVariant();
    QCOMPARE(qelm::test::raised([&] { StaffRecordStore::save(c, mary, false); }).number(),
             int(vberr::TypeMismatch));
    mary.paymentMethodCode = 1;
    mary.departmentId.clear();
    QCOMPARE(qelm::test::raised([&] { StaffRecordStore::save(c, mary, false); }).number(),
             int(vberr::SubscriptOutOfRange));
    mary.departmentId = Kitchen;
    mary.add1 = QString(33, 'a');
    QCOMPARE(qelm::test::raised([&] { StaffRecordStore::save(c, mary, false); }).number(),
             ColumnRules::FieldTooSmall);
    // All three attempts carried the name "Changed", so finding the old name shows that none of
    // them stored even its first part.
    QCOMPARE(StaffRecordStore::load(c, Mary)->name, QStringLiteral("Mary O'Neill"));
    QCOMPARE(sixTables(c), before);
}

// Save Staff Details stores a number typed into the record's boxes as the
// number meant, read in the locale the boxes show numbers in, or refuses it
// with the box's message and stores nothing of the record. It used to keep
// the leading number of any text ("abc" 0, "7x" 7, "37,5" 37).
void TstStaffLogic::typedNumbersStoredOrRefused()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    // Each row holds a locale, the record's field, its column, the typed text and the number
    // expected in the table, with -1 for a refusal. The same text can go either way: "37,5" is
    // 37.5 in German and refused in British English. Group separators are accepted, so "1,500" and
    // the German "1.500" both mean 1500. Signs, exponents, a third decimal and a part of a shift
    // are refused, and so are 8 shifts a week.
    const TypedNumberCase<RecordNumber StaffRecord::*> cases[] = {
        {"en_GB", &StaffRecord::weeklyHours, "WeeklyHours", "37.5", 37.5},
        {"de_DE", &StaffRecord::weeklyHours, "WeeklyHours", "37,5", 37.5},
        {"en_GB", &StaffRecord::weeklyHours, "WeeklyHours", "37,5", -1},
        {"de_DE", &StaffRecord::weeklyHours, "WeeklyHours", "37.5", -1},
        {"en_GB", &StaffRecord::weeklyHours, "WeeklyHours", "abc", -1},
        {"en_GB", &StaffRecord::weeklyHours, "WeeklyHours", "7x", -1},
        {"en_GB", &StaffRecord::weeklyHours, "WeeklyHours", "-1", -1},
        {"en_GB", &StaffRecord::weeklyHours, "WeeklyHours", "1e3", -1},
        {"en_GB", &StaffRecord::weeklyHours, "WeeklyHours", "37.333", -1},
        {"en_GB", &StaffRecord::weeklyShifts, "WeeklyShifts", "4.5", -1},
        {"en_GB", &StaffRecord::weeklyShifts, "WeeklyShifts", "8", -1},
        {"de_DE", &StaffRecord::weeklyShifts, "WeeklyShifts", "6", 6},
        {"en_GB", &StaffRecord::holidayAllowance, "HolidayAllowance", "1,500", 1500},
        {"de_DE", &StaffRecord::holidayAllowance, "HolidayAllowance", "1.500", 1500},
        {"en_GB", &StaffRecord::holidayAllowance, "HolidayAllowance", "150.5", -1},
    };
    // Reads the raw column, so a load that tidied the value could not hide what was stored.
    const auto storedIn = [&c](const char *column) {
        return c.scalar(QStringLiteral("SELECT %1 FROM tblTrackerUserInfo WHERE UserID = ?")
                            .arg(QLatin1String(column)),
                        {Mary});
    };
    for (const auto &k : cases) {
        // Holds for one turn of the loop only, so a German case cannot change how the next one is
        // read.
        const qelm::test::ScopedLocale locale{QLocale(QLatin1String(k.locale))};
        // Loaded afresh for each case, because an accepted case has changed the row and the typed
        // text of the previous one must not be carried along.
        StaffRecord r = *StaffRecordStore::load(c, Mary);
        (r.*(k.field)).typed = k.text();
        const QVariant before = storedIn(k.column);
        if (k.stored >= 0) {
            // check() and save() have to agree: a number that the check lets through must be
            // stored. Comparing the doubles exactly works because 37.5, 6 and 1500 have exact
            // binary forms.
            QVERIFY2(StaffRecordStore::check(r).isEmpty(), qPrintable(k.row()));
            StaffRecordStore::save(c, r, false);
            QVERIFY2(storedIn(k.column).toDouble() == k.stored, qPrintable(k.row()));
            continue;
        }
        // A second, valid change rides along, so the test can see that a refused number stops the
        // whole record and not just its own column.
        r.name = QStringLiteral("Changed");
        const QString refused = StaffRecordStore::check(r);
        QVERIFY2(refused.endsWith(k.refusalEnd()),
                 qPrintable(k.row() + QStringLiteral(": ") + refused));
        // save() applies the same check itself, so a caller that skips check() is still stopped,
        // with the same message as the error's description.
        const VbError e = qelm::test::raised([&] { StaffRecordStore::save(c, r, false); });
        QCOMPARE(e.number(), int(vberr::TypeMismatch));
        QCOMPARE(e.description(), refused);
        QVERIFY2(storedIn(k.column) == before, qPrintable(k.row()));
        QCOMPARE(StaffRecordStore::load(c, Mary)->name, QStringLiteral("Mary O'Neill"));
    }
}

void TstStaffLogic::missingTrackerTablesAreAdded()
{
    FETCH_BACKEND();
    // With both flags false the fixture leaves out the tracker tables, as the next check confirms.
    StaffDatabase db(backend, false, false);
    Connection &c = db.connection();
    QVERIFY(!c.tableExists(QStringLiteral("tblTrackerUserInfo")));
    // Takes the place of the message service while in scope and records the messages, so the test
    // can read them afterwards.
    ScopedMessageScript script;
    // The load adds the tables but still finds no record: the new tables are empty, so the member
    // has no tracker row.
    QVERIFY(!StaffRecordStore::load(c, Mary));
    QVERIFY(c.tableExists(QStringLiteral("tblTrackerUserInfo")));
    QVERIFY(c.tableExists(QStringLiteral("tblDepartment")));
    // Adding the tables must happen silently; any message shown to the user would appear in this
    // list.
    QCOMPARE(script->texts(), QStringList());
}

void TstStaffLogic::cardIdentifiers_data()
{
    // The plain identifier is a 0 and the first eleven characters of the GUID's last group:
    // 9A3F00B2C71E gives 09A3F00B2C71. The digits form then replaces each letter by its place
    // after A, so A becomes 0, B 1, C 2 and F 5, which makes 090350012271.
    QTest::addColumn<QString>("guid");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("digits");
    QTest::newRow("hex letters") << "{12345678-1234-1234-1234-9A3F00B2C71E}"
                                 << "09A3F00B2C71"
                                 << "090350012271";
    // An all-zero GUID still gives a well-formed identifier of twelve zeros.
    QTest::newRow("failed generator") << "{00000000-0000-0000-0000-000000000000}"
                                      << "000000000000"
                                      << "000000000000";
    // "12345E67890" looks like a number with an exponent, so it must be treated as text
    // throughout; only its E changes, to 4.
    QTest::newRow("reads as a number") << "{12345678-1234-1234-1234-12345E678901}"
                                       << "012345E67890"
                                       << "012345467890";
    QTest::newRow("digits only") << "{12345678-1234-1234-1234-123456789012}"
                                 << "012345678901"
                                 << "012345678901";
}

void TstStaffLogic::cardIdentifiers()
{
    QFETCH(QString, guid);
    QFETCH(QString, plain);
    QFETCH(QString, digits);
    QCOMPARE(CardIdGenerator::cutFromGuid(guid), plain);
    // Starts from the expected plain text and not from the cut above, so a fault in one step does
    // not spoil the check of the other.
    const QString made = CardIdGenerator::CardIDToDigits(plain);
    QCOMPARE(made, digits);
    QCOMPARE(made.size(), 12);
}

void TstStaffLogic::uniqueCardIdentifier()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    // Gives the member the identifier that the first GUID below will produce, so that the first
    // draw meets one already taken.
    c.execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = '012345678901' "
                             "WHERE UserID = ?"),
              {Mary});
    QStringList guids;
    // Stands in for the system's GUID generator and hands out the listed GUIDs in order. A list
    // must hold as many as generate() will draw, since takeFirst() needs a non-empty list.
    auto next = [&] { return guids.takeFirst(); };
    const QString held = QStringLiteral("{12345678-1234-1234-1234-12345678901F}");
    const QString free = QStringLiteral("{12345678-1234-1234-1234-9A3F00B2C71E}");
    // The first GUID gives 012345678901, which is taken, so generate() has to draw again and
    // return the identifier of the second.
    guids = {held, free};
    QCOMPARE(CardIdGenerator::generate(c, false, QString(), next), QStringLiteral("09A3F00B2C71"));
    // The held identifier has no letters, so its digits form is the same and collides again. The
    // second draw is returned with its letters turned into digits.
    guids = {held, free};
    QCOMPARE(CardIdGenerator::generate(c, true, QString(), next), QStringLiteral("090350012271"));
    // The member's own identifier is no other member's.
    guids = {held};
    // One GUID is enough here: naming the member excludes her own row from the search, so the
    // first draw is accepted.
    QCOMPARE(CardIdGenerator::generate(c, false, Mary, next), QStringLiteral("012345678901"));
    // Without the function the system's generator makes them.
    const QString made = CardIdGenerator::generate(c, true, QString());
    QCOMPARE(made.size(), 12);
    // The result is random, so only its form can be checked: twelve characters, all of them
    // digits.
    QVERIFY(std::all_of(made.cbegin(), made.cend(), [](QChar ch) { return ch.isDigit(); }));
}

void TstStaffLogic::csvExport()
{
    FETCH_BACKEND();
    StaffDatabase db(backend);
    Connection &c = db.connection();
    // The two addresses hold what CSV has to quote: a comma and quotation marks in one, a line
    // break in the other.
    c.execute(QStringLiteral("UPDATE tblAddresss SET Add1 = ? WHERE AddGUID = ?"),
              {QStringLiteral("Flat \"B\", 1 High St"), key(Mary, 'E')});
    c.execute(QStringLiteral("UPDATE tblAddresss SET Add1 = ? WHERE AddGUID = ?"),
              {QStringLiteral("Line one\r\nLine two"), key(Adam, 'E')});
    // Six bytes with a zero among them, so the size is given here too. Such data cannot stand in a
    // text file as it is, which is why Base64 is expected in the export.
    const QByteArray picture("\x89PNG\0\xff", 6);
    StaffPicture::write(c, key(Adam, 'F'), picture);
    c.execute(QStringLiteral("DELETE FROM tblAddresss WHERE AddGUID = ?"), {key(John1, 'E')});

    // The position of ImageData is counted from the end, so columns added in the middle of the
    // list do not disturb this check.
    const QStringList fields = StaffCsvExport::fields(c);
    QCOMPARE(fields.mid(0, 2), (QStringList{"UserID", "UserRealName"}));
    QVERIFY(fields.contains(QStringLiteral("ContactEmailWork")));
    QCOMPARE(fields.indexOf(QStringLiteral("ImageData")), fields.size() - 2);

    // Chosen out of order, written in the source's order; a member without an
    // address row is left out; members in name order.
    const QByteArray bytes =
        StaffCsvExport::build(c, {Mary, Nia, John1, Adam},
                              {QStringLiteral("ImageData"), QStringLiteral("Add1"),
                               QStringLiteral("UserRealName"), QStringLiteral("UserEndDate")},
                              true);
    // Each line ends in CR LF, while the break inside the quoted address stays part of its field.
    // Quotation marks within a field are doubled. Members without a picture have an empty last
    // field, which leaves the comma at the end of their lines.
    const QByteArray expected = "UserRealName,UserEndDate,Add1,ImageData\r\n"
                                "Adam Ant,0,\"Line one\r\nLine two\","
                                + picture.toBase64()
                                + "\r\n"
                                  "Mary O'Neill,0,\"Flat \"\"B\"\", 1 High St\",\r\n"
                                  "Nia Notrack,0,1 High St,\r\n";
    QCOMPARE(bytes, expected);
    // With no fields chosen the header and the member's line are both still written, each as an
    // empty line.
    QCOMPARE(StaffCsvExport::build(c, {Mary}, {}, true), QByteArray("\r\n\r\n"));
    // Neither a header nor members leaves nothing to write, not even a line end.
    QCOMPARE(StaffCsvExport::build(c, {}, {QStringLiteral("UserID")}, false), QByteArray());
}

void TstStaffLogic::csvField_data()
{
    // A comma, a quotation mark, a line feed or a carriage return is each enough on its own to put
    // the field in quotation marks; other texts are written without them.
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("field");
    QTest::newRow("plain") << "O'Neill"
                           << "O'Neill";
    QTest::newRow("comma") << "a,b"
                           << "\"a,b\"";
    QTest::newRow("quote") << "say \"hi\""
                           << "\"say \"\"hi\"\"\"";
    QTest::newRow("line feed") << "a\nb"
                               << "\"a\nb\"";
    QTest::newRow("carriage return") << "a\rb"
                                     << "\"a\rb\"";
    QTest::newRow("empty") << ""
                           << "";
    // Blanks at either end are part of the value, so they are neither trimmed nor a reason for
    // quoting.
    QTest::newRow("blanks kept") << " x "
                                 << " x ";
    // A spreadsheet would calculate a text that starts with an equals sign; the apostrophe in
    // front makes it read as text.
    QTest::newRow("formula") << "=1+1"
                             << "'=1+1";
    // A minus sign can also start a formula, but a plain negative number must stay a number, so it
    // gets no apostrophe.
    QTest::newRow("number") << "-5"
                            << "-5";
}

void TstStaffLogic::csvField()
{
    QFETCH(QString, value);
    QFETCH(QString, field);
    QCOMPARE(StaffCsvExport::field(value), field);
}

QELM_TEST_MAIN(TstStaffLogic)
#include "tst_stafflogic.moc"
