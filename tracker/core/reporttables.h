#pragma once

#include "platform/core/connectionstring.h"

#include <QList>
#include <QString>
#include <QStringList>

// The report database of the tracker library (module modGeneral): a
// separate database into which the report runner copies query results.
namespace qelm::modGeneral {

// ADO field type codes that choose a report column's type.
enum AdoFieldType : int {
    adDate = 7,
    adGUID = 72,
    adNumeric = 131,
    adVarWChar = 202,
    adLongVarWChar = 203,
};

struct ReportField
{
    QString name;
    int adoType = 0;
};

// A new temporary name "~Rtv....mdb" with UseTemporary (the file is not
// made); otherwise DatabasePath. A failure of the temporary name shows
// "<number> - <description>" and answers empty text.
QString GetReportDatabaseName(const QString &DatabasePath, bool UseTemporary);

// Creates TableName in the destination database with one column per field
// of SourceSQL's result in the source database, and an index over its
// key-like columns. Connection or query failures show "<number> -
// <description>" (critical, "Rotavo") and end; a table name that is not a
// plain name, or a failure while composing, shows "Whilst creating the
// table ...". A failing drop, create or index statement is silent.
void CreateTableFromQuery(const QString &DestConnectionString, const QString &TableName,
                          const QString &SourceSQL, const QString &SourceConnectionString,
                          bool DropFirst);

// The column type of an ADO field type: "nvarchar(128)", "nvarchar(255)",
// "decimal(2)", "memo" or "date".
QString reportColumnType(int adoType);
// The ADO type of a result column from its declared type (SQLite) or, when
// it has none, from the type of its values.
int adoTypeOfColumn(const QString &declaredType, int metaTypeId);
// "create table T ( A nvarchar(255) ,  B date )", blanks exactly so; names
// that are not plain are double-quoted.
QString reportCreateStatement(const QString &TableName, const QList<ReportField> &Fields,
                              db::Backend backend = db::Backend::SQLite);
// The key-like fields: every GUID field and text fields whose name ends in
// GUID, ID, guid or id; at most ten.
QStringList reportIndexFields(const QList<ReportField> &Fields);
// "CREATE INDEX Tindex ON T (A,B)"; empty when there is no index field.
QString reportIndexStatement(const QString &TableName, const QList<ReportField> &Fields);

} // namespace qelm::modGeneral
