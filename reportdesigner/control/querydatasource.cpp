/*
 * Supplies report rows from the statements of the working report file. Calling prepare runs one
 * statement by name and keeps its whole result, and fill then opens a record set on the kept
 * columns and rows, so prepare has to come first. The free functions read the same file for its
 * statement names and its parameters.
 */
#include "querydatasource.h"

#include "query/reportdatacontext.h"
#include "query/reportfile.h"
#include "query/reportqueryrunner.h"
#include "query/reportroad.h"
#include "query/sqlreport.h"
#include "render/quilletstate.h"
#include "render/reportdatasource.h"

#include "platform/core/connection.h"
#include "platform/core/recordsetobject.h"
#include "platform/core/vberror.h"

namespace qelm::quillet {

namespace {

const QString querydatasourceSource = QStringLiteral("QuilletOCX::GenerateOutput");

class QueryDataSource : public ReportDataSource
{
public:
    QStringList statementNames() override { return statementNamesOfWorkingFile(); }

    QString prepare(const QString &statement) override
    {
        m_result = runner().runReportFile(quilletState().workingSqlFile(), statement);
        // A statement that was not prepared or did not run prints nothing:
        // never the rows of the statement before it.
        if (!m_result.prepared || (!m_result.ran && m_result.errorNumber != 0)) {
            // The two fallbacks work apart: a failure that has a number but no description keeps
            // its number and gets the general text.
            const int number = m_result.errorNumber != 0 ? m_result.errorNumber : 3265;
            const QString why =
                m_result.errorDescription.isEmpty()
                    ? QStringLiteral("the report file has no statement of that name")
                    : m_result.errorDescription;
            throw VbError(number, querydatasourceSource,
                          QStringLiteral("Report query '%1' failed: %2").arg(statement, why));
        }
        return m_result.CurrentReportSQL;
    }

    void fill(Recordset &records) override { records.open(m_result.columns, m_result.rows); }

private:
    ReportQueryRunner &runner() { return m_road.runner(); }

    ReportRoad m_road{querydatasourceSource};
    ReportQueryResult m_result;
};

} // namespace

std::unique_ptr<ReportDataSource> makeQueryDataSource()
{
    return std::make_unique<QueryDataSource>();
}

QStringList statementNamesOfWorkingFile()
{
    return ReportFile::statementNames(quilletState().workingSqlFile());
}

QVariantList reportParametersOfWorkingFile(QObject *owner)
{
    SqlReport report;
    // Any status but Loaded gives an empty list, the same answer as a report without parameters.
    if (ReportFile::load(quilletState().workingSqlFile(), report, false,
                         ReportFile::Access::Private)
        != ReportFile::Status::Loaded)
        return {};
    QVariantList parameters;
    // Stored as QObject pointers, since QuilletOCX reads them back with value<QObject *>() to
    // compare their parent with itself.
    for (clsParameter *parameter : report.parameters.makeReportParameters(owner))
        parameters.append(QVariant::fromValue(static_cast<QObject *>(parameter)));
    return parameters;
}

} // namespace qelm::quillet
