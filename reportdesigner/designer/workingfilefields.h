#pragma once

#include "fieldsource.h"

#include <QList>

#include <memory>

namespace qelm::db {
class UserSql;
}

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

    std::unique_ptr<db::UserSql> m_road;
    std::unique_ptr<ReportQueryRunner> m_runner;
    bool m_haveResult = false;
    QString m_statement;
    QStringList m_columns;
    QList<int> m_types;
};

} // namespace qelm::quillet
