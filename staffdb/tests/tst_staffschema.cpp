// The schema declaration, the upgrade plan and the type mapping, without a
// database.

#include "staffdbtestsupport.h"
#include "testmain.h"

#include "dataupgrades.h"
#include "staffschema.h"
#include "tabletext.h"
#include "staffseed.h"
#include "upgradeplan.h"
#include "weeklyhoursvalue.h"

#include <QSet>

using namespace qelm;
using namespace staffdbtest;

// Holds the parts of the schema against each other and against expected lists: the declared
// tables, the upgrade steps that lead to them, the seed lists and the users view. One numbering
// ties them together: a new database starts at version 1 and step n brings it to version n + 1, so
// the column that step 4 adds carries version 5. The remaining tests feed single texts to the type
// mapping in TableText and to the reader of old swipe times, with good and bad input in their data
// rows.
class TstStaffSchema : public QObject
{
    Q_OBJECT
private slots:
    void declarationMatchesTheDataModel();
    void planAddsEveryLaterColumnOnce();
    void seedListsAreTheDocumentedOnes();
    void usersViewStatementIsExact();
    void columnDefinition_data();
    void columnDefinition();
    void unreadableFieldStrings_data();
    void unreadableFieldStrings();
    void oldSwipeTexts_data();
    void oldSwipeTexts();
};

// Compares tables and columns by position, so their order is checked as well as their content. The
// sizes are compared first, and a failed check leaves the function, which keeps the later indexes
// in range.
void TstStaffSchema::declarationMatchesTheDataModel()
{
    const QList<ExpectedTable> expected = expectedSchema();
    const QList<SchemaTable> &declared = StaffSchema::tables();
    QCOMPARE(declared.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i) {
        const ExpectedTable &e = expected.at(i);
        const SchemaTable &d = declared.at(i);
        QCOMPARE(d.name, e.name);
        // A table expected at step 0 belongs to version 1, the state before any upgrade; one made
        // by step 2 has version 3.
        QCOMPARE(d.version, e.step + 1);
        QCOMPARE(d.indexName, e.indexName);
        QCOMPARE(d.indexColumn, e.indexColumn);
        QCOMPARE(d.columns.size(), e.columns.size());
        for (qsizetype c = 0; c < e.columns.size(); ++c) {
            const SchemaColumn &dc = d.columns.at(c);
            const ExpectedTable::Column &ec = e.columns.at(c);
            // Names the failing column, as in tblUsers.UserDOB, since the bare conditions below
            // would not say which one it was. The array is kept in a variable so that constData
            // stays valid.
            const QByteArray where = (d.name + QLatin1Char('.') + dc.name).toUtf8();
            QVERIFY2(dc.name == ec.name, where.constData());
            QVERIFY2(dc.type == ec.type, where.constData());
            QVERIFY2(dc.notNull == ec.notNull, where.constData());
            // A column made with its table belongs to the table's version.
            QVERIFY2(dc.version == (ec.step ? ec.step + 1 : d.version), where.constData());
        }
    }
    QStringList versionOne;
    for (const ExpectedTable &e : expected) {
        // tblParameters is held back here and appended after the loop, because the version-one
        // list must end with it wherever the schema declares it.
        if (e.step == 0 && e.name != QLatin1String("tblParameters"))
            versionOne.append(e.name);
    }
    versionOne.append(QStringLiteral("tblParameters"));
    QCOMPARE(StaffSchema::versionOneTables(true), versionOne);
    // Without the tracker tables only these five are left, again with tblParameters last.
    QCOMPARE(StaffSchema::versionOneTables(false),
             (QStringList{QStringLiteral("tblUsers"), QStringLiteral("tblContacts"),
                          QStringLiteral("tblAddresss"), QStringLiteral("tblImages"),
                          QStringLiteral("tblParameters")}));
}

// Checks both directions. The first loop holds each action of the plan against the schema and
// notes what it adds or creates; the second goes through the schema and requires that everything
// later than version 1 was noted.
void TstStaffSchema::planAddsEveryLaterColumnOnce()
{
    QSet<QString> added;
    QSet<QString> created;
    for (int step = 1; step <= UpgradePlan::StepCount; ++step) {
        for (const UpgradeAction &a : UpgradePlan::step(step)) {
            if (a.kind == UpgradeAction::AddColumn) {
                const SchemaTable &t = StaffSchema::table(a.table);
                const SchemaColumn *c = t.column(a.column);
                QVERIFY2(c, qPrintable(a.table + QLatin1Char('.') + a.column));
                QCOMPARE(c->version, step + 1);
                // Built from the schema's spelling of the names, not the plan's, so that it
                // matches the keys looked up in the second loop.
                const QString key = t.name + QLatin1Char('.') + c->name;
                // A column added by two steps would pass the version check only once, but one
                // listed twice within a step is caught here alone.
                QVERIFY2(!added.contains(key), qPrintable(key));
                added.insert(key);
            } else if (a.kind == UpgradeAction::CreateTable) {
                const SchemaTable &t = StaffSchema::table(a.table);
                // Step 1 also makes version-1 tracker tables a database lacks.
                QVERIFY2(t.version == step + 1 || (step == 1 && t.version == 1),
                         qPrintable(a.table));
                created.insert(t.name);
            } else if (a.kind == UpgradeAction::SeedList) {
                // The list must name the step that seeds it: lists 5, 6 and 7 belong to step 2,
                // and list 18 to step 11.
                QCOMPARE(StaffSeed::lookupList(a.list).step, step);
            } else if (a.kind == UpgradeAction::ChangeColumnType) {
                // Weekly hours, read to the places their column keeps.
                const SchemaColumn *c = StaffSchema::table(a.table).column(a.column);
                QVERIFY2(c, qPrintable(a.table + QLatin1Char('.') + a.column));
                // WeeklyHours is the only column whose type a step may change. Its declared type
                // has to be the one that results, decimal(12,2) for two places.
                QCOMPARE(c->name, QStringLiteral("WeeklyHours"));
                QCOMPARE(c->type, QStringLiteral("decimal(12,%1)").arg(WeeklyHoursValue::Places));
            }
        }
    }
    for (const SchemaTable &t : StaffSchema::tables()) {
        if (t.version > 1)
            QVERIFY2(created.contains(t.name), qPrintable(t.name));
        for (const SchemaColumn &c : t.columns) {
            // Only a column younger than its table needs an action of its own. tblQualifications
            // comes with step 2 as version 3 and its Deleted with step 3 as version 4, while its
            // other columns of version 3 arrive with the table.
            if (c.version > t.version)
                QVERIFY2(added.contains(t.name + QLatin1Char('.') + c.name), qPrintable(c.name));
        }
    }
    // One past the last step must raise and not return an empty list, which a caller could take
    // for a step with nothing to do.
    QVERIFY(raised([] { UpgradePlan::step(UpgradePlan::StepCount + 1); }).number()
            == vberr::InvalidProcedureCall);
}

void TstStaffSchema::seedListsAreTheDocumentedOnes()
{
    const QStringList lines = dataLines(QStringLiteral("lookup-lists.txt"));
    QCOMPARE(StaffSeed::lookupLists().size(), lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line has the form number|name|entry;entry. Empty parts are skipped, so a list without
        // entries compares as an empty list and not as one blank entry.
        const QStringList parts = lines.at(i).split(QLatin1Char('|'));
        const LookupListSeed &seed = StaffSeed::lookupLists().at(i);
        QCOMPARE(seed.number, parts.at(0).toInt());
        QCOMPARE(seed.name, parts.at(1));
        QCOMPARE(seed.entries, parts.at(2).split(QLatin1Char(';'), Qt::SkipEmptyParts));
    }
}

void TstStaffSchema::usersViewStatementIsExact()
{
    const QStringList lines = dataLines(QStringLiteral("qryUsers.sql"));
    // The file must give exactly one line, because the view's statement is compared as one string,
    // spaces included.
    QCOMPARE(lines.size(), 1);
    QCOMPARE(StaffSchema::usersViewStatement(), lines.first());
}

void TstStaffSchema::columnDefinition_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");

    // NOCASE and citext both compare letters without regard to case, so an identifier matches in
    // either spelling on both backends.
    QTest::newRow("identifier") << "ContactAddressID uniqueidentifier"
                                << "ContactAddressID text COLLATE NOCASE"
                                << "ContactAddressID citext";
    // The file engine's identifiers accept Null, as the Jet columns did.
    QTest::newRow("identifier not null") << "UserID uniqueidentifier not null"
                                         << "UserID text COLLATE NOCASE"
                                         << "UserID citext NOT NULL";
    QTest::newRow("text not null") << "UserID nvarchar(255) not null"
                                   << "UserID text COLLATE NOCASE NOT NULL"
                                   << "UserID citext NOT NULL";
    // In the file database 300 characters lose the NOT NULL that 255 keep in the row above. The
    // two rows leave open where between them the change falls.
    QTest::newRow("long text loses not null on files") << "Notes nvarchar(300) not null"
                                                       << "Notes text COLLATE NOCASE"
                                                       << "Notes citext NOT NULL";
    QTest::newRow("spaced length") << "BankID nvarchar (128)"
                                   << "BankID text COLLATE NOCASE"
                                   << "BankID citext";
    QTest::newRow("memo") << "Comment memo"
                          << "Comment text COLLATE NOCASE"
                          << "Comment citext";
    QTest::newRow("int") << "StatusCode int not null"
                         << "StatusCode integer NOT NULL"
                         << "StatusCode integer NOT NULL";
    // The narrower range is lost on both backends, which is why ColumnRules has to refuse a value
    // such as 40000.
    QTest::newRow("smallint") << "UserDeleted smallint"
                              << "UserDeleted integer"
                              << "UserDeleted integer";
    // SQLite has no date type of its own, so the file database keeps dates as text.
    QTest::newRow("date") << "LastModified date"
                          << "LastModified text"
                          << "LastModified timestamp";
    QTest::newRow("currency") << "HourlyRate currency"
                              << "HourlyRate numeric(19,4)"
                              << "HourlyRate numeric(19,4)";
    // The flag stays a number on the server, since a PostgreSQL boolean would not accept 0 as its
    // default.
    QTest::newRow("bit with default") << "UserActive bit default 0"
                                      << "UserActive integer DEFAULT 0"
                                      << "UserActive smallint DEFAULT 0";
    QTest::newRow("decimal") << "WeeklyHours decimal(12,2)"
                             << "WeeklyHours numeric(12,2)"
                             << "WeeklyHours numeric(12,2)";
    QTest::newRow("money") << "HourlyRate money"
                           << "HourlyRate numeric(19,4)"
                           << "HourlyRate numeric(19,4)";
    QTest::newRow("image") << "ImageData image"
                           << "ImageData blob"
                           << "ImageData bytea";
    // Type words are read in any case, while the column name keeps the spelling it was given.
    QTest::newRow("upper case") << "Flag INT NOT NULL"
                                << "Flag integer NOT NULL"
                                << "Flag integer NOT NULL";
}

void TstStaffSchema::columnDefinition()
{
    QFETCH(QString, field);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    QCOMPARE(TableText::columnDefinition(field, Backend::SQLite), sqlite);
    QCOMPARE(TableText::columnDefinition(field, Backend::PostgreSQL), postgres);
}

void TstStaffSchema::unreadableFieldStrings_data()
{
    QTest::addColumn<QString>("field");
    QTest::newRow("no length") << "Name nvarchar";
    QTest::newRow("no type") << "Name";
    // blob is what the mapping writes for SQLite, not a word it reads; a field string has to say
    // image.
    QTest::newRow("unknown type") << "Picture blob";
    QTest::newRow("statement in the name") << "x);DROP TABLE tblUsers;-- int";
    // The type is a known one, but the text after it is not part of a field string, so the whole
    // string is refused and nothing of it reaches a statement.
    QTest::newRow("statement in the type") << "Name int); DROP TABLE tblUsers; --";
}

void TstStaffSchema::unreadableFieldStrings()
{
    QFETCH(QString, field);
    for (Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
        const VbError e = raised([&] { TableText::columnDefinition(field, backend); });
        QCOMPARE(e.number(), vberr::InvalidProcedureCall);
    }
    QString composed;
    const VbError e = raised([&] {
        // The good field comes first so that the error strikes halfway. The text composed so far,
        // with the first column and its comma, is still handed back, and it is a fragment, not a
        // statement to run.
        TableText::createTableStatement(QStringLiteral("tblX"), {QStringLiteral("A int"), field},
                                  Backend::SQLite, &composed);
    });
    QCOMPARE(e.number(), vberr::InvalidProcedureCall);
    QCOMPARE(composed, QStringLiteral("create table tblX (A integer,"));
}

void TstStaffSchema::oldSwipeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    // An invalid date-time is the expected answer for text that cannot be read; the reader does
    // not raise.
    const QDateTime nothing;
    QTest::newRow("day first") << "02/01/1980 08:30:00"
                               << QDateTime(QDate(1980, 1, 2), QTime(8, 30));
    QTest::newRow("short forms") << "2/1/1980 8:05" << QDateTime(QDate(1980, 1, 2), QTime(8, 5));
    QTest::newRow("afternoon") << "31/12/2003 1:02:03 PM"
                               << QDateTime(QDate(2003, 12, 31), QTime(13, 2, 3));
    // Twelve am is hour 0 of the same day, whereas in the row above 1 PM becomes 13.
    QTest::newRow("midnight hour")
        << "31/12/2003 12:15:00 am" << QDateTime(QDate(2003, 12, 31), QTime(0, 15));
    QTest::newRow("two-digit year")
        << "05/06/04 10:00:00" << QDateTime(QDate(2004, 6, 5), QTime(10, 0));
    // 98 is read as 1998 and 04 above as 2004, so the century turns somewhere between them. A
    // missing time counts as midnight.
    QTest::newRow("last century") << "05/06/98" << QDateTime(QDate(1998, 6, 5), QTime(0, 0));
    QTest::newRow("iso") << "2004-06-05 10:11:12"
                         << QDateTime(QDate(2004, 6, 5), QTime(10, 11, 12));
    // A time alone gets 30 December 1899, the zero day of OLE Automation dates.
    QTest::newRow("time only") << "07:45:00" << QDateTime(QDate(1899, 12, 30), QTime(7, 45));
    // The parts are not swapped to month first when the day-first reading fails; the text counts
    // as unreadable.
    QTest::newRow("month 13") << "01/13/2004 10:00:00" << nothing;
    QTest::newRow("hour 25") << "01/01/2004 25:00:00" << nothing;
    QTest::newRow("words") << "yesterday" << nothing;
}

void TstStaffSchema::oldSwipeTexts()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    QCOMPARE(DataUpgrades::readOldSwipe(text), expected);
    // Only the rows for 2 January 1980 reach this check. That date must have day number 1, which
    // fixes where the count of days starts.
    if (expected.isValid() && expected.date() == QDate(1980, 1, 2))
        QCOMPARE(DataUpgrades::dayNumber(expected.date()), 1);
}

QELM_TEST_GUILESS_MAIN(TstStaffSchema)
#include "tst_staffschema.moc"
