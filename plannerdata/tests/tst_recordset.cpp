// The record set layer the data core stands on, on both backends: rows in
// the order they were added, finds, Null apart from "", writes.

#include "plrtestsupport.h"
#include "testmain.h"

#include "plannerdata/dum.h"
#include "plannerdata/modgeneral.h"
#include "plannerdata/recordset.h"

using namespace qelm::plr;
using namespace plrtest;

// Checks Recordset as a cursor over a small table that the helper builds afresh for each run. A
// test moves to a row, changes it with setValue, sends it with Update and calls Requery to read
// the database again from the first row. Finds and misuse are checked too, the latter by the
// number of the error raised. Ordering and writes run on the rows from backendRows, while the find
// criteria run on SQLite.
class TstRecordset : public QObject
{
    Q_OBJECT

private slots:
    void rowsInInsertionOrder_data() { qelm::test::backendRows(); }
    void rowsInInsertionOrder();
    void find_data();
    void find();
    void writes_data() { qelm::test::backendRows(); }
    void writes();

private:
    // A table tblT (k key, t text, n int, b bit, m money) with rows a, b, c.
    std::unique_ptr<Recordset> table(Instance &instance, int backend);

    Databases m_databases;
};

// Returns the record set standing on the first row, "a", which the tests take as their starting
// point.
std::unique_ptr<Recordset> TstRecordset::table(Instance &instance, int backend)
{
    // Has to come first: openConnection below takes no argument and relies on the connection set
    // up here.
    instance.setConnectionString(m_databases.make(backend));
    DUM maker;
    // QVERIFY leaves its function with a bare return, which would not compile in one that returns
    // a pointer. Inside the lambda it does, but a failure then ends the lambda alone and the code
    // below still runs. MakeSQLTable's result tests false on success.
    [&] {
        QVERIFY(!maker.MakeSQLTable(QStringLiteral("tblT"),
                                    {QStringLiteral("k uniqueidentifier not null"),
                                     QStringLiteral("t nvarchar(32)"), QStringLiteral("n int"),
                                     QStringLiteral("b bit default 0"), QStringLiteral("m money")},
                                    true, QStringLiteral("k"), QStringLiteral("tIndex")));
    }();
    auto rs = Recordset::openTable(modGeneral::openConnection(), QStringLiteral("tblT"));
    int n = 0;
    for (const char *text : {"a", "O'Neil", "c"}) {
        rs->AddNew();
        // The counter goes up here, before n is used again, which gives {K1} with 10, {K2} with 20
        // and {K3} with 30. Columns b and m are left unwritten on purpose, for the checks of
        // default and Null.
        rs->setValue(QStringLiteral("k"), QStringLiteral("{K%1}").arg(++n));
        rs->setValue(QStringLiteral("t"), QLatin1String(text));
        rs->setValue(QStringLiteral("n"), n * 10);
        rs->Update();
    }
    rs->Requery();
    return rs;
}

void TstRecordset::rowsInInsertionOrder()
{
    QELM_FETCH_BACKEND();
    Instance instance;
    std::unique_ptr<Recordset> rs = table(instance, backend);
    QCOMPARE(rs->fieldNames().size(), 5);

    // Changing the first row does not move it to the end.
    QVERIFY(rs->Find(QStringLiteral("t = 'a'")));
    rs->setValue(QStringLiteral("n"), 99);
    rs->Update();
    rs->Requery();
    QStringList order;
    // Requery has put the cursor back on the first row, so this loop sees the whole table.
    for (; !rs->eof(); rs->MoveNext())
        order.append(rs->value(QStringLiteral("t")).toString());
    QCOMPARE(order, (QStringList{"a", "O'Neil", "c"}));

    // A clone sees the same rows and writes the same database rows.
    std::unique_ptr<Recordset> copy = rs->clone();
    QVERIFY(copy->Find(QStringLiteral("t = 'c'")));
    // The deletion goes through the clone, so rs has to be queried again before its count drops
    // from 3 to 2.
    copy->Delete();
    rs->Requery();
    QCOMPARE(rs->recordCount(), 2);
}

void TstRecordset::find_data()
{
    QTest::addColumn<QString>("criterion");
    QTest::addColumn<QString>("found"); // t of the row found, "" for none
    QTest::newRow("text") << "t = 'c'"
                          << "c";
    QTest::newRow("any case") << "T='C'"
                              << "c";
    // The inner apostrophe is not doubled and a blank follows the last quote, yet the whole of
    // O'Neil must be taken as the value.
    QTest::newRow("apostrophe inside") << "t='O'Neil' "
                                       << "O'Neil";
    QTest::newRow("number") << "n = 20"
                            << "O'Neil";
    QTest::newRow("number as text") << "n = '30'"
                                    << "c";
    QTest::newRow("like") << "t LIKE 'o%'"
                          << "O'Neil";
    // The star works as a wildcard just as % does, and case is ignored here as well.
    QTest::newRow("like star") << "t like '*l'"
                               << "O'Neil";
    QTest::newRow("nothing") << "t = 'd'"
                             << "";
    // Column m is Null in all three rows, and Null does not count as 0.
    QTest::newRow("Null meets nothing") << "m = 0"
                                        << "";
}

void TstRecordset::find()
{
    QFETCH(QString, criterion);
    QFETCH(QString, found);
    Instance instance;
    std::unique_ptr<Recordset> rs = table(instance, int(Backend::SQLite));
    QCOMPARE(rs->Find(criterion), !found.isEmpty());
    // A find without a match leaves the cursor at the end, not on the row where it started.
    if (found.isEmpty())
        QVERIFY(rs->eof());
    else
        QCOMPARE(rs->value(QStringLiteral("t")).toString(), found);

    // A find goes on from the current row only.
    rs->MoveLast();
    QVERIFY(!rs->Find(QStringLiteral("t = 'a'")));
    // A value that is neither quoted nor a number is a malformed criterion; an unknown column in a
    // well-formed one has a different error.
    QCOMPARE(raised([&] { rs->Find(QStringLiteral("t = {K1}")); }).number(),
             Recordset::ErrBadArguments);
    QCOMPARE(raised([&] { rs->Find(QStringLiteral("nope = 'a'")); }).number(),
             Recordset::ErrItemNotFound);
}

void TstRecordset::writes()
{
    QELM_FETCH_BACKEND();
    Instance instance;
    std::unique_ptr<Recordset> rs = table(instance, backend);

    // Null and "" stay apart; a default fills what was not written.
    QVERIFY(rs->value(QStringLiteral("m")).isNull());
    QCOMPARE(rs->value(QStringLiteral("b")).toInt(), 0);
    // Even a null QString is stored as "". Writing Null takes an invalid QVariant, as further
    // down.
    rs->setValue(QStringLiteral("t"), QString());
    rs->setValue(QStringLiteral("m"), 12.5);
    rs->setValue(QStringLiteral("b"), true);
    rs->Update();
    rs->Requery();
    QVERIFY(!rs->value(QStringLiteral("t")).isNull());
    QCOMPARE(rs->value(QStringLiteral("t")).toString(), QString());
    QCOMPARE(rs->value(QStringLiteral("m")).toDouble(), 12.5);
    // True reads back as -1, the Visual Basic value, so compare with 0 and not with 1.
    QCOMPARE(rs->value(QStringLiteral("b")).toInt(), -1);
    rs->setValue(QStringLiteral("t"), QVariant());
    rs->Update();
    rs->Requery();
    QVERIFY(rs->value(QStringLiteral("t")).isNull());

    // The mismatch is raised by setValue itself, before any Update.
    QCOMPARE(raised([&] { rs->setValue(QStringLiteral("n"), QStringLiteral("ten")); }).number(),
             qelm::vberr::TypeMismatch);
    rs->MoveLast();
    // One step past the last row: there is no current row, and reading a value raises an error
    // instead of giving Null.
    rs->MoveNext();
    QCOMPARE(raised([&] { rs->value(QStringLiteral("t")); }).number(), Recordset::ErrNoCurrentRow);

    auto statement = Recordset::openStatement(
        modGeneral::openConnection(), QStringLiteral("SELECT t FROM tblT WHERE n > ?"), {15});
    // Of 10, 20 and 30, two are above the bound 15. A record set opened from a statement can be
    // read but refuses setValue.
    QCOMPARE(statement->recordCount(), 2);
    QCOMPARE(
        raised([&] { statement->setValue(QStringLiteral("t"), QStringLiteral("x")); }).number(),
        Recordset::ErrNotUpdatable);
}

QELM_TEST_MAIN(TstRecordset)
#include "tst_recordset.moc"
