/*
 * Gets column names and types by running a statement of the working report file. Both public
 * methods go through run, which keeps the last good result along with the statement it came from;
 * failures leave as VbError.
 */
#include "workingfilefields.h"

#include "query/reportqueryrunner.h"
#include "query/reportroad.h"
#include "render/quilletstate.h"

#include "platform/core/vberror.h"

namespace qelm::quillet {

namespace {

const QString workingfilefieldsSource = QStringLiteral("QuilletOCX::lstDBFields");

} // namespace

FieldSource::~FieldSource() = default;

WorkingFileFields::WorkingFileFields() : m_road(workingfilefieldsSource) {}
WorkingFileFields::~WorkingFileFields() = default;

ReportQueryRunner &WorkingFileFields::runner()
{
    return m_road.runner();
}

void WorkingFileFields::run(const QString &statement)
{
    // The old result is dropped before the query, so a failed run cannot leave earlier columns to
    // be taken for this statement's.
    m_haveResult = false;
    m_columns.clear();
    m_types.clear();
    const ReportQueryResult result =
        runner().runReportFile(quilletState().workingSqlFile(), statement);
    if (!result.ran) {
        // A failure that carries no number of its own is raised as 3265.
        throw VbError(result.errorNumber != 0 ? result.errorNumber : 3265, workingfilefieldsSource,
                      QStringLiteral("Report query '%1' failed: %2")
                          .arg(statement, result.errorDescription.isEmpty()
                                              ? QStringLiteral("it gave no result")
                                              : result.errorDescription));
    }
    m_statement = statement;
    m_columns = result.columns;
    m_types = result.columnTypes;
    m_haveResult = true;
}

QStringList WorkingFileFields::fieldNames(const QString &statement)
{
    // Asking for the names runs the statement even when its result is kept, which also refreshes
    // what fieldType uses.
    run(statement);
    return m_columns;
}

int WorkingFileFields::fieldType(const QString &statement, const QString &field)
{
    if (!m_haveResult || m_statement != statement)
        run(statement);
    for (qsizetype i = 0; i < m_columns.size(); ++i) {
        // The first column matching in any case wins; a column without a type entry answers 0.
        if (m_columns.at(i).compare(field, Qt::CaseInsensitive) == 0)
            return i < m_types.size() ? m_types.at(i) : 0;
    }
    throw VbError(3265, workingfilefieldsSource,
                  QStringLiteral("Item cannot be found in the collection corresponding to the "
                                 "requested name or ordinal (%1)")
                      .arg(field));
}

} // namespace qelm::quillet
