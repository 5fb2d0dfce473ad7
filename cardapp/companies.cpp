#include "companies.h"

#include "staffdb/modgenguid.h"
#include "platform/core/connection.h"

#include <QSqlQuery>

namespace qelm::cardapp {

QList<CompanyRow> Companies::list(db::Connection &connection, bool byName)
{
    QSqlQuery query = connection.query(
        byName ? QStringLiteral(
            "SELECT CompanyID, CompanyName FROM tblCompany ORDER BY CompanyName asc")
               : QStringLiteral("SELECT CompanyID, CompanyName FROM tblCompany"));
    QList<CompanyRow> rows;
    while (query.next())
        rows.append({query.value(0).toString(), query.value(1).toString()});
    return rows;
}

QString Companies::insertDefault(db::Connection &connection)
{
    const QString id = modGenGUID::GenerateGUID();
    connection.execute(
        QStringLiteral("INSERT INTO tblCompany (CompanyID,CompanyName,CompanyAddress1,"
                       "CompanyAddress2,CompanyAddress3,CompanyAddress4,CompanyPostcode,"
                       "CompanyTelephone,CompanyFax,CompanyDeleted,Tndwin32Path) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
        {id, QStringLiteral("My Company"), QStringLiteral("Address Line 1"),
         QStringLiteral("Address Line 2"), QStringLiteral("Address Line 3"),
         QStringLiteral("Address Line 4"), QStringLiteral("Postcode"), QStringLiteral("Telephone"),
         QStringLiteral("Fax"), 0, QString::fromLatin1(DefaultTndwin32Path)});
    return id;
}

QString Companies::choose(db::Connection &connection, bool addDefault,
                          const std::function<QString()> &selector)
{
    QList<CompanyRow> rows = list(connection, false);
    if (rows.isEmpty()) {
        if (!addDefault)
            return QString();
        insertDefault(connection);
        rows = list(connection, false);
    }
    if (rows.size() == 1)
        return rows.first().id;
    if (rows.isEmpty())
        return QString();
    return selector ? selector() : rows.first().id;
}

} // namespace qelm::cardapp
