/*
 * Checks the translation of Jet SQL into the SQL of SQLite and PostgreSQL by comparing text; no
 * statement is run on a database. Rows of input go through JetTranslator::translate, and the slots
 * compare the SQL, the parameter count, the result columns or the error raised. Some slots
 * translate with no catalogue, where column types are unknown, and others pass foldedCatalogue in
 * the writer options, so that names and types can be looked up. Expected SQL is compared to the
 * last space and parenthesis, so a change in how the writer groups or casts shows up in many rows
 * at once.
 */
#include "platform/core/jetcatalogue.h"
#include "platform/core/jettranslator.h"
#include "testsupport.h"
#include "platform/core/vberror.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::db;

namespace {

// Two tables as a server that folds names stores them, one with a date.
JetCatalogue foldedCatalogue()
{
    JetCatalogue c;
    CatalogueTable users;
    users.name = QStringLiteral("tblusers");
    // The start date is kept as Text here, so comparing it with a number has to convert it, while
    // paid in the other table is a real Date.
    users.columns = {{QStringLiteral("userid"), SqlType::Text, true},
                     {QStringLiteral("userrealname"), SqlType::Text, true},
                     {QStringLiteral("userdeleted"), SqlType::Integer, false},
                     {QStringLiteral("userstartdate"), SqlType::Text, true}};
    c.add(users);
    CatalogueTable bonus;
    bonus.name = QStringLiteral("tblbonus");
    // userid is in both tables on purpose: the row that expects 3079 needs a name that two tables
    // share.
    bonus.columns = {{QStringLiteral("userid"), SqlType::Text, true},
                     {QStringLiteral("bonusamount"), SqlType::Number, false},
                     {QStringLiteral("deleted"), SqlType::Integer, false},
                     {QStringLiteral("paid"), SqlType::Date, false}};
    c.add(bonus);
    return c;
}

} // namespace

// Qt Test calls a slot once for each row of the function with the same name and _data. A failed
// QCOMPARE or QVERIFY2 returns from the slot at once, so where a slot loops over the backends, a
// failure on SQLite leaves PostgreSQL untried for that row.
class TstJetTranslator : public QObject
{
    Q_OBJECT
private slots:
    void translates_data();
    void translates();
    void postgresNames_data();
    void postgresNames();
    void literalsStayAsWritten_data();
    void literalsStayAsWritten();
    void refuses_data();
    void refuses();
    void resultColumns();
    void deepTextIsRefusedAndLongListsTranslate_data();
    void deepTextIsRefusedAndLongListsTranslate();
};

void TstJetTranslator::translates_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("sqlite");
    QTest::addColumn<QString>("postgres");

    // The year comes first or last, and the month is read before the day unless that is
    // impossible: 1/2/2004 is 2 January, but 25/12/2004 is 25 December, as there is no month 25. A
    // literal with no time gets midnight, and 3:05 PM becomes 15:05.
    QTest::newRow("date literals, year first and month first, with a time")
        << "SELECT #2004/12/25#, #12/25/2004#, #25/12/2004#, #2004-12-25 10:30:00#, #1/2/2004 3:05 "
           "PM#"
        << "SELECT '2004-12-25 00:00:00' AS Expr1000, '2004-12-25 00:00:00' AS Expr1001, "
           "'2004-12-25 00:00:00' AS Expr1002, '2004-12-25 10:30:00' AS Expr1003, "
           "'2004-01-02 15:05:00' AS Expr1004"
        << "SELECT TIMESTAMP '2004-12-25 00:00:00' AS \"Expr1000\", TIMESTAMP '2004-12-25 "
           "00:00:00' AS \"Expr1001\", TIMESTAMP '2004-12-25 00:00:00' AS \"Expr1002\", "
           "TIMESTAMP '2004-12-25 10:30:00' AS \"Expr1003\", TIMESTAMP '2004-01-02 15:05:00' AS "
           "\"Expr1004\"";
    QTest::newRow("a time alone is on day zero")
        << "SELECT #10:30#"
        << "SELECT '1899-12-30 10:30:00' AS Expr1000"
        << "SELECT TIMESTAMP '1899-12-30 10:30:00' AS \"Expr1000\"";
    // In both engines || with a Null gives Null, so an operand that may be Null is turned into
    // empty text first. The literal 'x' cannot be Null and is written bare.
    QTest::newRow("& joins text, Null counting as empty")
        << "SELECT a & 'x' & 3 FROM t"
        << "SELECT (jet_text(a) || 'x' || jet_text(3)) AS Expr1000 FROM t"
        << "SELECT (coalesce(CAST(a AS text), '') || 'x' || coalesce(pg_temp.jtext(CAST(3 AS "
           "double precision)), '')) AS \"Expr1000\" FROM t";
    // A chain of one level is written flat; other levels keep their parentheses.
    QTest::newRow("chains stay flat")
        << "SELECT 1 + 2 - 3 + 4 * 5 * 6, 1 - (2 + 3) FROM t WHERE a IN (1, 2, 3) AND b NOT IN "
           "('x')"
        << "SELECT (1 + 2 - 3 + (4 * 5 * 6)) AS Expr1000, (1 - (2 + 3)) AS Expr1001 FROM t WHERE "
           "(((a) IN (1, 2, 3)) AND ((b) COLLATE NOCASE NOT IN ('x')))"
        << "SELECT (1 + 2 - 3 + (4 * 5 * 6)) AS \"Expr1000\", (1 - (2 + 3)) AS \"Expr1001\" FROM t "
           "WHERE ((a IN (1, 2, 3)) AND (b NOT IN ('x')))";
    // Unlike &, + gets no guard against Null, so a Null operand makes the whole text Null. The
    // operator is chosen by the operands: two texts give ||, two numbers give a plain sum.
    QTest::newRow("+ on two texts joins them, on numbers adds")
        << "SELECT 'a' + 'b', 1 + 2, 1.5 + 2"
        << "SELECT ('a' || 'b') AS Expr1000, (1 + 2) AS Expr1001, (1.5 + 2) AS Expr1002"
        << "SELECT (CAST('a' AS text) || CAST('b' AS text)) AS \"Expr1000\", (1 + 2) AS "
           "\"Expr1001\", (1.5 + 2) AS \"Expr1002\"";
    QTest::newRow("/ is a fraction, \\ whole division, Mod, ^")
        << "SELECT 7 / 2, 7 \\ 2, 7 Mod 2, 2 ^ 3"
        << "SELECT jet_div(7, 2) AS Expr1000, jet_idiv(7, 2) AS Expr1001, jet_mod(7, 2) AS "
           "Expr1002, jet_pow(2, 3) AS Expr1003"
        << "SELECT (CAST(7 AS double precision) / CAST(2 AS double precision)) AS \"Expr1000\", "
           "(CAST(7 AS bigint) / CAST(2 AS bigint)) AS \"Expr1001\", mod(CAST(7 AS bigint), CAST(2 "
           "AS bigint)) AS \"Expr1002\", power(CAST(2 AS double precision), CAST(3 AS double "
           "precision)) AS \"Expr1003\"";
    QTest::newRow("precedence: ^ before unary minus, * before \\, \\ before Mod, Mod before +")
        << "SELECT -2 ^ 2, 1 + 7 Mod 4 \\ 2 * 3, 2 ^ -1"
        << "SELECT (-jet_pow(2, 2)) AS Expr1000, (1 + jet_mod(7, jet_idiv(4, (2 * 3)))) AS "
           "Expr1001, jet_pow(2, (-1)) AS Expr1002"
        << "SELECT (-power(CAST(2 AS double precision), CAST(2 AS double precision))) AS "
           "\"Expr1000\", (1 + mod(CAST(7 AS bigint), CAST((CAST(4 AS bigint) / CAST((2 * 3) AS "
           "bigint)) AS bigint))) AS \"Expr1001\", power(CAST(2 AS double precision), CAST((-1) "
           "AS double precision)) AS \"Expr1002\"";
    // The sum is made first and then joined as text: 1 + 2 is 3, and joined with 3 that gives
    // "33". The other grouping would add 1 to the text "23".
    QTest::newRow("& binds below +")
        << "SELECT 1 + 2 & 3"
        << "SELECT (jet_text((1 + 2)) || jet_text(3)) AS Expr1000"
        << "SELECT (coalesce(pg_temp.jtext(CAST((1 + 2) AS double precision)), '') || "
           "coalesce(pg_temp.jtext(CAST(3 AS double precision)), '')) AS \"Expr1000\"";
    // SQLite yields 1 for a true comparison, so a minus sign is enough to get -1. PostgreSQL
    // yields a boolean, which has no minus and must be cast to integer first.
    QTest::newRow("True and False are -1 and 0; a condition as a value is -1")
        << "SELECT True, False, (1 = 1) FROM t WHERE x = True"
        << "SELECT -1 AS Expr1000, 0 AS Expr1001, (-(1 = 1)) AS Expr1002 FROM t WHERE (x = -1)"
        << "SELECT -1 AS \"Expr1000\", 0 AS \"Expr1001\", (-CAST((1 = 1) AS integer)) AS "
           "\"Expr1002\" FROM t WHERE (x = -1)";
    // The first NOT takes the whole comparison, so it reads NOT (0 = (NOT 0)). The inner one turns
    // the bits of 0 into -1, 0 = -1 is false, and the outer NOT makes it true. PostgreSQL accepts
    // only a boolean as a condition, so y is compared with 0 there; SQLite takes the number as it
    // is.
    QTest::newRow("Not on a number works on its bits; a number as a condition is non-zero")
        << "SELECT x FROM t WHERE NOT (0) = NOT (0) AND y"
        << "SELECT x FROM t WHERE ((NOT (0 = (~0))) AND y)"
        << "SELECT x AS \"x\" FROM t WHERE ((NOT (0 = (~CAST(0 AS bigint)))) AND "
           "(pg_temp.jnum(CAST(y AS text)) <> 0))";
    QTest::newRow("DELETE * FROM loses its *") << "DELETE * FROM t WHERE a = 1"
                                               << "DELETE FROM t WHERE (a = 1)"
                                               << "DELETE FROM t WHERE (a = 1)";
    QTest::newRow("DELETE t.* FROM t") << "DELETE t.* FROM t"
                                       << "DELETE FROM t"
                                       << "DELETE FROM t";
    // TOP stands at the front but LIMIT must follow ORDER BY, so the count is held until the end
    // of its own select. The inner 1 and the outer 3 must not change places.
    QTest::newRow("TOP n becomes a limit, also in a subquery")
        << "SELECT TOP 3 a FROM t WHERE a IN (SELECT TOP 1 b FROM u ORDER BY b DESC) ORDER BY a"
        << "SELECT a FROM t WHERE (a IN (SELECT b FROM u ORDER BY b DESC LIMIT 1)) ORDER BY a "
           "LIMIT 3"
        << "SELECT a AS \"a\" FROM t WHERE (a IN (SELECT b AS \"b\" FROM u ORDER BY b DESC "
           "LIMIT 1)) ORDER BY a LIMIT 3";
    // A LIMIT written at the end of a UNION would cut the joined result, and SQLite refuses one
    // before the UNION keyword. The member with TOP is therefore wrapped in a select of its own,
    // which needs a table alias.
    QTest::newRow("TOP in a UNION member")
        << "SELECT TOP 1 a FROM t UNION ALL SELECT b FROM u ORDER BY a"
        << "SELECT * FROM (SELECT a FROM t LIMIT 1) AS jet_top1 UNION ALL SELECT b FROM u ORDER "
           "BY a"
        << "SELECT * FROM (SELECT a AS \"a\" FROM t LIMIT 1) AS jet_top1 UNION ALL SELECT b AS "
           "\"b\" FROM u ORDER BY \"a\"";
    // DISTINCT would be wrong here: two records with the same a are still two rows under
    // DISTINCTROW.
    QTest::newRow("DISTINCTROW over one table is dropped") << "SELECT DISTINCTROW a FROM t"
                                                           << "SELECT a FROM t"
                                                           << "SELECT a AS \"a\" FROM t";
    QTest::newRow("DISTINCTROW over several tables is DISTINCT")
        << "SELECT DISTINCTROW t.a FROM t INNER JOIN u ON t.k = u.k"
        << "SELECT DISTINCT t.a FROM t INNER JOIN u ON (t.k = u.k)"
        << "SELECT DISTINCT t.a AS \"a\" FROM t INNER JOIN u ON (t.k = u.k)";
    // Double quotes change their meaning: in the source they enclose text, in the output names. So
    // "it's" becomes a single-quoted text with its apostrophe doubled, and the bracketed names
    // take the double quotes.
    QTest::newRow("[names] and double-quoted strings")
        << "SELECT [Order Details].[Unit Price] AS [Net Price] FROM [Order Details] WHERE x = "
           "\"it's\""
        << "SELECT \"Order Details\".\"Unit Price\" AS \"Net Price\" FROM \"Order Details\" WHERE "
           "(x = 'it''s' COLLATE NOCASE)"
        << "SELECT \"Order Details\".\"Unit Price\" AS \"Net Price\" FROM \"Order Details\" WHERE "
           "(x = 'it''s')";
    // PostgreSQL treats a backslash in a pattern as an escape by default, and ESCAPE '' turns that
    // off, so O\_% means O, a backslash, one character and then anything on both engines. ILIKE is
    // needed there because its LIKE heeds case.
    QTest::newRow("LIKE keeps % and _, ignores case, no escape")
        << "SELECT a FROM t WHERE a LIKE 'O\\_%' AND b NOT LIKE '_x'"
        << "SELECT a FROM t WHERE ((a LIKE 'O\\_%') AND (b NOT LIKE '_x'))"
        << "SELECT a AS \"a\" FROM t WHERE ((CAST(a AS text) ILIKE CAST('O\\_%' AS text) ESCAPE "
           "'') AND (CAST(b AS text) NOT ILIKE CAST('_x' AS text) ESCAPE ''))";
    // The engines don't let one column of a select list use the alias of another, so the
    // expression behind the alias is put in its place. The added parentheses keep it whole:
    // without them an alias for x + 3 used in a * 2 would multiply only the 3.
    QTest::newRow("an alias of the select list used in another column")
        << "SELECT x * 3 AS a, a + 2 AS b FROM t ORDER BY b"
        << "SELECT (x * 3) AS a, (((x * 3)) + 2) AS b FROM t ORDER BY ((((x * 3)) + 2))"
        << "SELECT (pg_temp.jnum(CAST(x AS text)) * CAST(3 AS double precision)) AS \"a\", "
           "(((pg_temp.jnum(CAST(x AS text)) * CAST(3 AS double precision))) + 2) AS \"b\" FROM t "
           "ORDER BY ((((pg_temp.jnum(CAST(x AS text)) * CAST(3 AS double precision))) + 2))";
    // Nz without a second argument falls back to empty text, and with one to that value. IsNull
    // used as a column is a condition as a value, so it gives -1 or 0.
    QTest::newRow("IIf, Nz, IsNull")
        << "SELECT IIf(a > 1, 'big', 'small'), Nz(b), Nz(c, 0), IsNull(d) FROM t"
        << "SELECT CASE WHEN (a > 1) THEN 'big' ELSE 'small' END AS Expr1000, coalesce(b, '') AS "
           "Expr1001, coalesce(c, 0) AS Expr1002, (-(d IS NULL)) AS Expr1003 FROM t"
        << "SELECT CASE WHEN (a > 1) THEN CAST('big' AS text) ELSE CAST('small' AS text) END AS "
           "\"Expr1000\", coalesce(CAST(b AS text), CAST('' AS text)) AS \"Expr1001\", coalesce(c, "
           "0) AS \"Expr1002\", (-CAST((d IS NULL) AS integer)) AS \"Expr1003\" FROM t";
    QTest::newRow("$ forms")
        << "SELECT Left$(a, 2), Format$(b, 'Short Date') FROM t"
        << "SELECT \"Left$\"(a, 2) AS Expr1000, \"Format$\"(b, 'Short Date') AS Expr1001 FROM t"
        << "SELECT pg_temp.jside(pg_temp.jneed(CAST(a AS text)), CAST(2 AS double precision), "
           "false) AS \"Expr1000\", pg_temp.jformat(CAST(b AS text), CAST('Short Date' AS text)) "
           "AS "
           "\"Expr1001\" FROM t";
    // Only two of the three question marks are parameters; the one in quotes is a text and is
    // compared as one.
    QTest::newRow("? outside quoted text is a parameter")
        << "SELECT a FROM t WHERE b = ? AND c = '?' AND d LIKE ?"
        << "SELECT a FROM t WHERE ((b = ?) AND (c = '?' COLLATE NOCASE) AND (d LIKE ?))"
        << "SELECT a AS \"a\" FROM t WHERE ((b = ?) AND (c = '?') AND (CAST(d AS text) ILIKE "
           "CAST(? AS text) ESCAPE ''))";
    QTest::newRow("INSERT and UPDATE")
        << "INSERT INTO t (a, b) VALUES (True, #2004/12/25#)"
        << "INSERT INTO t (a, b) VALUES (-1, '2004-12-25 00:00:00')"
        << "INSERT INTO t (a, b) VALUES (-1, TIMESTAMP '2004-12-25 00:00:00')";
}

void TstJetTranslator::translates()
{
    QFETCH(QString, jet);
    QFETCH(QString, sqlite);
    QFETCH(QString, postgres);
    // With no catalogue the type of a column is unknown, so PostgreSQL gets a conversion such as
    // pg_temp.jnum around x in arithmetic, and plain names go out unquoted as they were written.
    QCOMPARE(JetTranslator::translate(jet, Backend::SQLite).sql, sqlite);
    QCOMPARE(JetTranslator::translate(jet, Backend::PostgreSQL).sql, postgres);
}

void TstJetTranslator::postgresNames_data()
{
    // This column holds either the expected SQL or, as a plain number, the error the translation
    // must raise.
    QTest::addColumn<QString>("jet");
    QTest::addColumn<QString>("postgres");

    // PostgreSQL compares quoted names exactly, so the stored lower-case spelling must be used
    // inside the statement. The AS gives the result column back the spelling of the query.
    QTest::newRow("names match the catalogue in any case, quoted as stored")
        << "SELECT UserRealName, TBLUSERS.userid FROM tblUsers WHERE UserDeleted = False"
        << "SELECT \"userrealname\" AS \"UserRealName\", \"tblusers\".\"userid\" AS \"userid\" "
           "FROM \"tblusers\" WHERE (\"userdeleted\" = 0)";
    // A quoted alias is matched by case too, so bonuscredits in the condition has to be written as
    // BonusCredits, the way the alias was declared.
    QTest::newRow("a table alias is written as given and found in any case")
        << "SELECT BonusCredits.BonusAmount FROM tblBonus AS BonusCredits WHERE "
           "bonuscredits.Deleted = False"
        << "SELECT \"BonusCredits\".\"bonusamount\" AS \"BonusAmount\" FROM \"tblbonus\" AS "
           "\"BonusCredits\" WHERE (\"BonusCredits\".\"deleted\" = 0)";
    // The column userrealname compares with the literal directly, but the result of Left does not,
    // so both sides are cast to citext to keep case out of it. The text column userstartdate goes
    // through pg_temp.jnum because 100 is a number.
    QTest::newRow("text columns compare as citext; text and numbers convert")
        << "SELECT UserID FROM tblUsers WHERE UserRealName = 'o''neill' AND UserStartDate > 100 "
           "AND Left(UserRealName, 1) = 'O'"
        << "SELECT \"userid\" AS \"UserID\" FROM \"tblusers\" WHERE ((\"userrealname\" = "
           "'o''neill') AND (pg_temp.jnum(\"userstartdate\") > 100) AND "
           "(CAST(pg_temp.jside(\"userrealname\", CAST(1 AS double precision), false) AS citext) "
           "= CAST('O' AS citext)))";
    // A number added to a date counts days, so the 1 is multiplied by an interval of one day.
    QTest::newRow("a date column, a date literal and day arithmetic")
        << "SELECT Paid + 1 FROM tblBonus WHERE Paid >= #2004/12/25#"
        << "SELECT (\"paid\" + (CAST(1 AS double precision) * INTERVAL '1 day')) AS \"Expr1000\" "
           "FROM \"tblbonus\" WHERE (\"paid\" >= TIMESTAMP '2004-12-25 00:00:00')";
    QTest::newRow("an unqualified name two tables have is refused")
        << "SELECT UserID FROM tblUsers, tblBonus"
        << "3079";
    QTest::newRow("a field the table lacks") << "SELECT tblUsers.Salary FROM tblUsers"
                                             << "-2147217904";
    // The casts follow the types in the slot's options by position: Text, Integer and Date give
    // text, bigint and timestamp.
    QTest::newRow("parameters take their values' types")
        << "SELECT UserID FROM tblUsers WHERE UserRealName LIKE ? AND UserDeleted = ? AND "
           "DateValue(?) = #2004/12/25#"
        << "SELECT \"userid\" AS \"UserID\" FROM \"tblusers\" WHERE ((\"userrealname\" ILIKE "
           "CAST(? AS text) ESCAPE '') AND (\"userdeleted\" = CAST(? AS bigint)) AND "
           "(date_trunc('day', pg_temp.jneed(CAST(? AS timestamp))) = TIMESTAMP '2004-12-25 "
           "00:00:00'))";
}

void TstJetTranslator::postgresNames()
{
    QFETCH(QString, jet);
    QFETCH(QString, postgres);
    const JetCatalogue catalogue = foldedCatalogue();
    jet::WriterOptions options;
    options.catalogue = &catalogue;
    // One type for each ? in order of appearance. The rows without parameters translate with the
    // same list.
    options.parameterTypes = {SqlType::Text, SqlType::Integer, SqlType::Date};
    bool number = false;
    // toInt succeeds only if the whole text is a number, so "3079" is taken as an error number and
    // a SELECT statement as SQL.
    const int expectedError = postgres.toInt(&number);
    if (number) {
        QCOMPARE(
            test::errorNumber([&] { JetTranslator::translate(jet, Backend::PostgreSQL, options); }),
            expectedError);
        return;
    }
    QCOMPARE(JetTranslator::translate(jet, Backend::PostgreSQL, options).sql, postgres);
}

void TstJetTranslator::literalsStayAsWritten_data()
{
    QTest::addColumn<QString>("literal");
    // These texts would each mean something outside quotes: a date, an operator, a name, a comment
    // or a parameter. They are set between single quotes as they stand, so the apostrophe in it''s
    // is already doubled.
    for (const char *text : {"#2004/12/25#", "a & b", "[Name]", "say \"True\"", "True", "it''s ?",
                             "-- not a comment", "x Mod y \\ z ^ 2", "DELETE * FROM"})
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TstJetTranslator::literalsStayAsWritten()
{
    QFETCH(QString, literal);
    const QString jet = QStringLiteral("SELECT '%1' AS v").arg(literal);
    for (Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
        const QString sql = JetTranslator::translate(jet, backend).sql;
        // The quotes are part of the search, so the literal must come through whole and with
        // nothing added at either end.
        QVERIFY2(sql.contains(QLatin1Char('\'') + literal + QLatin1Char('\'')), qPrintable(sql));
        // The row with a question mark needs this: a ? inside text must not be counted, or the
        // caller would be asked for a value that has no place.
        QCOMPARE(JetTranslator::translate(jet, backend).parameterCount, 0);
    }
}

void TstJetTranslator::refuses_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<int>("number");
    // A part of the error's description, not all of it. Positions count characters of the source
    // from 1, blanks included: CREATE after two blanks is at position 3.
    QTest::addColumn<QString>("names");

    QTest::newRow("crosstab")
        << "TRANSFORM Sum(x) SELECT a FROM t GROUP BY a PIVOT b" << int(vberr::DbNotSupported)
        << "TRANSFORM ... PIVOT (a crosstab query) cannot be translated at position 1";
    QTest::newRow("table definition")
        << "  CREATE TABLE x (a int)" << int(vberr::DbNotSupported)
        << "A table definition (CREATE) cannot be translated at position 3";
    QTest::newRow("drop") << "DROP TABLE tblUsers" << int(vberr::DbNotSupported)
                          << "(DROP) cannot be translated at position 1";
    QTest::newRow("second statement")
        << "SELECT a FROM t; DELETE FROM t" << int(vberr::DbSyntaxError)
        << "found after the end of the statement ('DELETE'); only one statement can run at a "
           "time at position 18";
    // The translator itself refuses a function it doesn't know, so the name does not reach the
    // engine.
    QTest::newRow("unknown function")
        << "SELECT a, Shell('rm') FROM t" << int(vberr::DbUndefinedFunction)
        << "Undefined function 'Shell' in expression at position 11";
    // Len without the $ is known, as resultColumns uses it, so this row shows that a $ form is not
    // accepted merely because the plain name exists.
    QTest::newRow("$ form of a function without one")
        << "SELECT Len$(a) FROM t" << int(vberr::DbUndefinedFunction) << "'Len$'";
    QTest::newRow("wrong argument count")
        << "SELECT Left(a) FROM t" << int(vberr::DbSyntaxError)
        << "Wrong number of arguments used with function 'Left' at position 8";
    QTest::newRow("make-table query")
        << "SELECT a INTO b FROM t" << int(vberr::DbNotSupported) << "SELECT ... INTO";
    QTest::newRow("bad date literal") << "SELECT #2004/13/45#" << int(vberr::DbSyntaxError)
                                      << "Invalid date literal #2004/13/45# at position 8";
    QTest::newRow("unclosed text") << "SELECT 'abc FROM t" << int(vberr::DbSyntaxError)
                                   << "Unclosed quoted text at position 8";
    // Aliases are replaced by their expressions, and here a needs b while b needs a, so replacing
    // them would go on without end.
    QTest::newRow("alias that uses itself")
        << "SELECT b + 1 AS a, a + 1 AS b FROM t" << int(vberr::DbCircularAlias)
        << "Circular reference caused by alias";
    QTest::newRow("missing operand") << "SELECT a + FROM t" << int(vberr::DbSyntaxError)
                                     << "a value expected, found 'FROM' at position 12";
}

void TstJetTranslator::refuses()
{
    QFETCH(QString, jet);
    QFETCH(int, number);
    QFETCH(QString, names);
    for (Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
        // The error is caught and returned as a value, so that its number and its description can
        // both be checked.
        const VbError e = test::raised([&] { JetTranslator::translate(jet, backend); });
        QCOMPARE(e.number(), number);
        QVERIFY2(e.description().contains(names), qPrintable(e.description()));
    }
}

void TstJetTranslator::resultColumns()
{
    // As the dialect names them: declared names, aliases and Expr1000 on.
    const JetCatalogue catalogue = foldedCatalogue();
    // The spellings belong to the class and not to the catalogue above, and nothing here takes
    // them back. Slots run in the order they are declared, so this one must stay after
    // postgresNames, whose first row expects userid to come back in lower case; here the written
    // userrealname comes back as UserRealName.
    JetCatalogue::addSpellings({QStringLiteral("UserID"), QStringLiteral("UserRealName"),
                                QStringLiteral("UserDeleted"), QStringLiteral("UserStartDate")});
    jet::WriterOptions options;
    options.catalogue = &catalogue;
    const JetTranslation t = JetTranslator::translate(
        QStringLiteral("SELECT *, userrealname, Len(UserID), UserDeleted AS Gone FROM tblUsers"),
        Backend::PostgreSQL, options);
    QStringList names;
    for (const jet::OutputColumn &c : t.columns)
        names.append(c.name);
    // The * is spelled out as the four columns of the table, then come the three written ones.
    // Expr numbers count only the columns without a name, so Len(UserID) is Expr1000 although it
    // is the sixth column.
    QCOMPARE(names, QStringList({"UserID", "UserRealName", "UserDeleted", "UserStartDate",
                                 "UserRealName", "Expr1000", "Gone"}));
    QVERIFY2(t.sql.startsWith(QLatin1String(
                 "SELECT \"tblusers\".\"userid\" AS \"UserID\", \"tblusers\".\"userrealname\" AS "
                 "\"UserRealName\"")),
             qPrintable(t.sql));
    // Index 3 is UserStartDate, whose type comes from the catalogue; index 5 is the Len
    // expression, whose type the translator works out.
    QCOMPARE(t.columns.at(3).type, SqlType::Text);
    QCOMPARE(t.columns.at(5).type, SqlType::Integer);
}

void TstJetTranslator::deepTextIsRefusedAndLongListsTranslate_data()
{
    QTest::addColumn<QString>("jet");
    QTest::addColumn<bool>("translates");
    const auto repeat = [](const char *text, int times) {
        return QString::fromLatin1(text).repeated(times);
    };
    // Far above the limit of 200 levels, so a row passes only if its form is refused in time or
    // doesn't count as nesting at all.
    const int many = 10000;
    QTest::newRow("parentheses") << "SELECT " + repeat("(", many) + "1" + repeat(")", many)
                                 << false;
    QTest::newRow("Not") << "SELECT a FROM t WHERE " + repeat("NOT ", many) + "a" << false;
    QTest::newRow("minus") << "SELECT " + repeat("-", many) + "1" << false;
    QTest::newRow("IIf") << "SELECT " + repeat("IIf(a, ", many) + "1" + repeat(", 2)", many)
                         << false;
    QTest::newRow("sub-selects") << "SELECT " + repeat("(SELECT ", many) + "1" + repeat(")", many)
                                 << false;
    // A chain of powers counts as nesting, as do the joins and unions below, while sums, joined
    // texts, And, Or and In lists of the same length do not.
    QTest::newRow("powers") << "SELECT 2" + repeat(" ^ 1", many) << false;
    QTest::newRow("joins") << "SELECT 1 FROM t" + repeat(" INNER JOIN t ON 1 = 1", many) << false;
    QTest::newRow("unions") << "SELECT 1" + repeat(" UNION SELECT 1", many) << false;
    // The limit must leave room for nesting that people do write: 40 parentheses in the select
    // list, and 20 Nots around 20 nested IIfs in the condition.
    QTest::newRow("real nesting") << "SELECT " + repeat("(", 40) + "1" + repeat(")", 40)
                                         + " FROM t WHERE " + repeat("NOT ", 20)
                                         + "a = " + repeat("IIf(a, ", 20) + "1" + repeat(", 2)", 20)
                                  << true;
    QTest::newRow("long And list")
        << "SELECT a FROM t WHERE a = 0" + repeat(" AND a = 1", many) << true;
    QTest::newRow("long Or list") << "SELECT a FROM t WHERE a = 0" + repeat(" OR a = 1", many)
                                  << true;
    // Each repeat adds two terms, so this is a chain of 20,001 numbers with + and - mixed on one
    // level.
    QTest::newRow("long sum") << "SELECT 1" + repeat(" + 1 - 2", many) << true;
    QTest::newRow("long join of texts") << "SELECT 'a'" + repeat(" & a", many) + " FROM t" << true;
    QTest::newRow("long In list") << "SELECT a FROM t WHERE a IN (0" + repeat(", 1", many) + ")"
                                  << true;
}

void TstJetTranslator::deepTextIsRefusedAndLongListsTranslate()
{
    QFETCH(QString, jet);
    QFETCH(bool, translates);
    for (Backend backend : {Backend::SQLite, Backend::PostgreSQL}) {
        const VbError e = test::raised([&] { JetTranslator::translate(jet, backend); });
        if (translates) {
            // An error number of 0 stands for no error raised; the description is shown if there
            // was one after all.
            QVERIFY2(e.number() == 0, qPrintable(e.description()));
            // Goes on to the next backend; a return here would leave PostgreSQL unchecked.
            continue;
        }
        QCOMPARE(e.number(), int(vberr::DbQueryTooComplex));
        // Only the start is compared, because the position at which the limit is passed depends on
        // the row.
        QVERIFY2(e.description().startsWith(QLatin1String("Query is too complex: it nests more "
                                                          "than 200 levels deep at position ")),
                 qPrintable(e.description()));
    }
}

QELM_TEST_GUILESS_MAIN(TstJetTranslator)
#include "tst_jettranslator.moc"
