#include "querydatasource.h"

#include "render/reportdatasource.h"

#include "platform/vberror.h"

namespace qelm::quillet {

namespace {

class QueryDataSource : public ReportDataSource
{
public:
    QStringList statementNames() override { return statementNamesOfWorkingFile(); }
    QString prepare(const QString &statement) override
    {
        throw VbError(vberr::MemberNotSupported, QStringLiteral("QuilletOCX::GenerateOutput"),
                      QStringLiteral("The statement %1 cannot be run yet").arg(statement));
    }
    void fill(Recordset &) override {}
};

} // namespace

std::unique_ptr<ReportDataSource> makeQueryDataSource()
{
    return std::make_unique<QueryDataSource>();
}

QStringList statementNamesOfWorkingFile()
{
    return {};
}

QVariantList reportParametersOfWorkingFile()
{
    return {};
}

} // namespace qelm::quillet
