#pragma once

#include "fieldsource.h"

#include "query/reportroad.h"

#include <QList>

namespace qelm::quillet {

class ReportQueryRunner;

// Fields of the working report file's statements, run on the shared report
// connection through the read-only road. The last result is kept, so the
// type of a dropped field does not run its statement again.
class WorkingFileFields : public FieldSource
{
public:
    WorkingFileFields();
    ~WorkingFileFields() override;

    QStringList fieldNames(const QString &statement) override;
    int fieldType(const QString &statement, const QString &field) override;

private:
    void run(const QString &statement);
    ReportQueryRunner &runner();

    ReportRoad m_road;
    bool m_haveResult = false;
    QString m_statement;
    QStringList m_columns;
    QList<int> m_types;
};

} // namespace qelm::quillet
