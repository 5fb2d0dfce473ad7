// Long flat lists in user SQL run on both backends: a chain of one operator
// is written as a chain, not as one parenthesis a term, and IN (...) as IN,
// so neither the engine's parser nor its expression depth refuses them.

#include "platform/core/connection.h"
#include "platform/core/usersql.h"
#include "testsupport.h"

#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace qelm::db;

class TstFlatSql : public QObject
{
    Q_OBJECT

private slots:
    void longListsRun_data() { test::backendRows(); }
    void longListsRun();
    void inKeepsTheRulesOfItsComparisons_data() { test::backendRows(); }
    void inKeepsTheRulesOfItsComparisons();

private:
    // A table of three staff with their hours, on a new database.
    std::unique_ptr<Connection> hoursTable(test::ScratchDatabases &places)
    {
        std::unique_ptr<Connection> c(test::ScratchDatabases::open(places.location("flat")));
        const bool pg = c->backend() == Backend::PostgreSQL;
        // Text as the staff database keeps it; its maker adds citext.
        c->prepareForMaker(QStringLiteral("TstFlatSql::hoursTable"));
        c->execute(QStringLiteral("CREATE TABLE tblHours (Name %1, Hours integer, Rate %2)")
                       .arg(pg ? QStringLiteral("citext") : QStringLiteral("TEXT COLLATE NOCASE"),
                            pg ? QStringLiteral("double precision") : QStringLiteral("REAL")));
        for (const QVariantList &row :
             QList<QVariantList>{{"Ann", 7, 1.5}, {"O'Neil", 3, 2.0}, {"Zoë", QVariant(), 0.5}})
            c->execute(QStringLiteral("INSERT INTO tblHours VALUES (?, ?, ?)"), row);
        return c;
    }
};

void TstFlatSql::longListsRun()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{Backend(backend)};
    std::unique_ptr<Connection> c = hoursTable(places);
    UserSql road(*c);

    // 500 terms: Hours + 1 - 1 + Hours ... ; Ann's 7 hours 250 times is 1750.
    QStringList terms;
    for (int i = 0; i < 250; ++i)
        terms << QStringLiteral("Hours") << QStringLiteral("%1").arg(i % 2 ? 1 : -1);
    QString sum = terms.first();
    for (int i = 1; i < terms.size(); ++i)
        sum += (terms.at(i).startsWith(QLatin1Char('-')) ? QStringLiteral(" - ")
                                                         : QStringLiteral(" + "))
               + QString(terms.at(i)).remove(QLatin1Char('-'));
    UserSqlResult r = road.run(QStringLiteral("SELECT ") + sum
                               + QStringLiteral(" FROM tblHours WHERE Name = 'ann'"));
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows.at(0).at(0).toLongLong(), 1750);

    // 500 products of a real column and texts joined 500 times.
    r = road.run(QStringLiteral("SELECT Rate") + QStringLiteral(" * 1").repeated(499)
                 + QStringLiteral(", Name") + QStringLiteral(" & '.'").repeated(499)
                 + QStringLiteral(" FROM tblHours WHERE Name = 'O''Neil'"));
    QCOMPARE(r.rows.at(0).at(0).toDouble(), 2.0);
    QCOMPARE(r.rows.at(0).at(1).toString(),
             QStringLiteral("O'Neil") + QString(499, QLatin1Char('.')));

    // IN with 5,000 numbers, texts and bound values.
    QStringList numbers;
    QStringList names;
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < 5000; ++i) {
        numbers << QString::number(i * 3 + 1); // 7 is there, 3 is not
        names << QStringLiteral("'Name %1'").arg(i);
        marks << QStringLiteral("?");
        values << QStringLiteral("Name %1").arg(i);
    }
    names.last() = QStringLiteral("'o''neil'");
    values.last() = QStringLiteral("ZOë");
    r = road.run(QStringLiteral("SELECT Name FROM tblHours WHERE Hours IN (") + numbers.join(", ")
                 + QStringLiteral(") ORDER BY Name"));
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows.at(0).at(0).toString(), QStringLiteral("Ann"));
    r = road.run(QStringLiteral("SELECT Name FROM tblHours WHERE Name IN (") + names.join(", ")
                 + QStringLiteral(")"));
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows.at(0).at(0).toString(), QStringLiteral("O'Neil"));
    r = road.run(QStringLiteral("SELECT Name FROM tblHours WHERE Name IN (") + marks.join(", ")
                     + QStringLiteral(")"),
                 values);
    QCOMPARE(r.rows.size(), 1);
    QCOMPARE(r.rows.at(0).at(0).toString(), QStringLiteral("Zoë"));
}

void TstFlatSql::inKeepsTheRulesOfItsComparisons()
{
    QELM_FETCH_BACKEND();
    test::ScratchDatabases places{Backend(backend)};
    std::unique_ptr<Connection> c = hoursTable(places);
    UserSql road(*c);
    // Text without regard to case, Null in the list or on the left, Not In.
    const QList<QPair<QString, QStringList>> cases = {
        {QStringLiteral("Name IN ('ANN', 'zoë')"), {"Ann", "Zoë"}},
        {QStringLiteral("'ANN' IN ('x', 'ann')"), {"Ann", "O'Neil", "Zoë"}},
        {QStringLiteral("Name NOT IN ('ann', Null)"), {}},
        {QStringLiteral("Name NOT IN ('ann')"), {"O'Neil", "Zoë"}},
        {QStringLiteral("Hours IN (3, Null)"), {"O'Neil"}},
        {QStringLiteral("Hours NOT IN (3, 4)"), {"Ann"}},
        {QStringLiteral("Hours IN ('7', 3)"), {"Ann", "O'Neil"}},
        {QStringLiteral("Hours IN (Rate * 2, 7)"), {"Ann"}},
    };
    for (const auto &[where, expected] : cases) {
        const UserSqlResult r = road.run(QStringLiteral("SELECT Name FROM tblHours WHERE ") + where
                                         + QStringLiteral(" ORDER BY Name"));
        QStringList names;
        for (const QVariantList &row : r.rows)
            names << row.at(0).toString();
        QVERIFY2(names == expected, qPrintable(where + QStringLiteral(": ") + names.join('|')));
    }
}

QELM_TEST_MAIN(TstFlatSql)
#include "tst_flatsql.moc"
