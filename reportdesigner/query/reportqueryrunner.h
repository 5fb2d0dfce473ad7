#pragma once

#include "reportquerystate.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace qelm::db {
class Connection;
class UserSql;
} // namespace qelm::db

namespace qelm::quillet {

class SqlReport;

// One report query, prepared and run.
struct ReportQueryResult
{
    bool prepared = false;    // the values were put in: CurrentReportSQL holds it
    bool ran = false;         // the statement ran; false: no rows to print
    QString statementText;    // as stored, before values (RunReportQuery's answer)
    QString CurrentReportSQL; // with the values written in
    QString boundSql;         // what ran: '?' for each value
    QVariantList boundValues;
    QStringList columns;    // the result's column names, in order
    QList<int> columnTypes; // ADO type code of each column
    QList<QVariantList> rows;
    int errorNumber = 0; // why it did not run
    QString errorDescription;

    // "<number> - <description>"; empty when it ran.
    QString errorText() const;
};

// Turns one named statement of a report into its rows: every parameter's
// label is replaced by its value and the statement runs once, read-only.
//
// Values: a lookup parameter takes the host's value given under its return
// field, else its lookup query's first row (the name and value are then
// appended to the host's collections, so later statements use the same
// answer); a Date, Number or String parameter takes the host's value given
// under its name (or, when the host's field at its position is empty, that
// position's value). While GeneratingOutput is set, a result without rows is
// retried with the next row of the lookups the runner chose itself; a
// host's value is never swapped.
class ReportQueryRunner
{
public:
    // Runs on the host's connection (never closed by the runner) through a
    // read-only road of its own, made at the first run.
    explicit ReportQueryRunner(db::Connection &connection);
    // Runs on the given road.
    explicit ReportQueryRunner(db::UserSql &road);
    ~ReportQueryRunner();
    ReportQueryRunner(const ReportQueryRunner &) = delete;
    ReportQueryRunner &operator=(const ReportQueryRunner &) = delete;

    ReportQueryResult run(const SqlReport &report, const QString &statementName,
                          QStringList &paramFields, QVariantList &paramValues,
                          bool generatingOutput);

    // RunReportQueryForTable: reads its own copy of the report file at path
    // (the working copy) and runs statementName on the library-wide values:
    // CurrentReportSQL is set whenever the statement was prepared. A missing
    // file or statement runs nothing and leaves CurrentReportSQL as it was;
    // a file with a wrong first line says "This is not a valid Vantrel
    // Report".
    ReportQueryResult runReportFile(const QString &path, const QString &statementName,
                                    ReportQueryState &state = ReportQueryState::current());

    // GetCollectionIndex: 1-based position of value (with letter case); 0
    // when absent.
    static int GetCollectionIndex(const QStringList &collection, const QString &value);

    // Shows why a data box prints nothing ("Report query '<name>' failed:
    // <number> - <description>").
    static void reportFailure(const QString &statementName, const ReportQueryResult &result);

private:
    db::UserSql &road();

    db::Connection *m_connection = nullptr;
    db::UserSql *m_road = nullptr;
    std::unique_ptr<db::UserSql> m_ownRoad;
};

} // namespace qelm::quillet
