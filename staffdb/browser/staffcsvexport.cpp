/*
 * Builds the staff export as CSV text from one joined query over four tables. fields() offers the
 * column names of that query, and build() runs the same query, picks columns by those names and
 * writes the rows of the chosen members. Both translate reported names through schemaName, so a
 * name offered by one is recognised by the other.
 */
#include "staffcsvexport.h"

#include "staffdb/staffpicture.h"
#include "staffschema.h"

#include "platform/core/connection.h"
#include "platform/core/csvtext.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>

namespace qelm::kdl {

namespace {

// schemaName searches in this order, and the first table that knows a name decides its spelling.
// The order matches the FROM clause of sourceQuery.
const QStringList &sourceTables()
{
    static const QStringList tables{QStringLiteral("tblUsers"), QStringLiteral("tblContacts"),
                                    QStringLiteral("tblAddresss"), QStringLiteral("tblImages")};
    return tables;
}

// The joins are inner ones: a member whose contact, address or picture row is missing yields no
// row and cannot be exported, even when chosen.
QString sourceQuery()
{
    return QStringLiteral("SELECT * FROM tblUsers, tblContacts, tblAddresss, tblImages "
                          "WHERE tblContacts.ContactGUID = tblUsers.UserContactID "
                          "AND tblAddresss.AddGUID = tblContacts.ContactAddressID "
                          "AND tblImages.ImageID = tblUsers.UserImageGUID "
                          "ORDER BY tblUsers.UserRealName, tblUsers.UserID");
}

// A server may fold the names it reports to lower case: the schema's
// spelling is the one users know.
QString schemaName(const QString &reported)
{
    for (const QString &table : sourceTables()) {
        if (const SchemaColumn *column = StaffSchema::table(table).column(reported))
            return column->name;
    }
    return reported;
}

QString valueText(const QString &field, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Picture data is binary and would not survive as plain text, so it is written in Base64.
    if (field.compare(QLatin1String("ImageData"), Qt::CaseInsensitive) == 0)
        return QString::fromLatin1(StaffPicture::fromColumn(value).toBase64());
    return value.toString();
}

} // namespace

QString StaffCsvExport::field(const QString &value)
{
    return CsvText::field(value);
}

// The names come from the description of the result, not from its rows, so they are available even
// when no member matches.
QStringList StaffCsvExport::fields(db::Connection &c)
{
    QSqlQuery q = c.query(sourceQuery());
    const QSqlRecord record = q.record();
    QStringList names;
    for (int i = 0; i < record.count(); ++i)
        names.append(schemaName(record.fieldName(i)));
    return names;
}

QByteArray StaffCsvExport::build(db::Connection &c, const QStringList &userIds,
                                 const QStringList &chosenFields, bool header)
{
    QSqlQuery q = c.query(sourceQuery());
    const QSqlRecord record = q.record();
    QList<int> columns;
    QStringList names;
    int userColumn = -1;
    for (int i = 0; i < record.count(); ++i) {
        const QString name = schemaName(record.fieldName(i));
        // Only the first column of this name identifies the member; a later one does not replace
        // it.
        if (userColumn < 0 && name == QLatin1String("UserID"))
            userColumn = i;
        // The loop follows the source, so the order of chosenFields has no effect: choosing B, A
        // from a source with A, B writes A, B. A name that occurs in two tables brings in both
        // columns.
        if (chosenFields.contains(name)) {
            columns.append(i);
            names.append(name);
        }
    }
    // Members are filtered here, not in the query. An identifier listed twice still gives one line
    // per source row, and an unknown one gives none.
    const QSet<QString> wanted(userIds.cbegin(), userIds.cend());
    QString text;
    if (header)
        text += CsvText::line(names) + QLatin1String(CsvText::LineEnd);
    while (q.next()) {
        if (userColumn < 0 || !wanted.contains(q.value(userColumn).toString()))
            continue;
        QStringList line;
        // columns and names were filled in step, so index i means the same field in both, and in
        // the header line.
        for (qsizetype i = 0; i < columns.size(); ++i)
            line.append(field(valueText(names.at(i), q.value(columns.at(i)))));
        text += line.join(QLatin1Char(',')) + QLatin1String(CsvText::LineEnd);
    }
    return text.toUtf8();
}

} // namespace qelm::kdl
