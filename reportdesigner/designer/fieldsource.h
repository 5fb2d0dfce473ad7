#pragma once

#include <QString>
#include <QStringList>

namespace qelm::quillet {

// What the field panel asks of the report's statements: their result
// fields and the ADO type code of a field. Tests give one of their own.
class FieldSource
{
public:
    virtual ~FieldSource();
    // The result field names of a statement of the working report file.
    // Raises VbError when the statement cannot be run.
    virtual QStringList fieldNames(const QString &statement) = 0;
    // The ADO type code of a field of a statement's result; raises VbError
    // when the statement cannot be run or has no such field.
    virtual int fieldType(const QString &statement, const QString &field) = 0;
};

} // namespace qelm::quillet
