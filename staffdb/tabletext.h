#pragma once

#include "platform/core/connectionstring.h"

#include <QString>
#include <QStringList>

namespace qelm {

// The text of the staff schema's CREATE TABLE statements, made from the field
// strings tables are declared with ("UserID nvarchar(255) not null"), shared
// by the database makers and the schema writer.
class TableText
{
public:
    // The declared-to-backend type mapping, the one place where the field
    // strings' types become each backend's column types. Raises error 5 for
    // a field string that cannot be read.
    static QString columnDefinition(const QString &fieldString, db::Backend backend);
    // "create table <name> (<columns>)"; *composed receives the text made
    // before a failure.
    static QString createTableStatement(const QString &tableName, const QStringList &fieldStrings,
                                        db::Backend backend, QString *composed = nullptr);
    // Names that may stand in SQL text: letters, digits and underscores.
    static bool isPlainName(const QString &name);
};

} // namespace qelm
