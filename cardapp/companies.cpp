/*
 * Reads the company table and settles which company the program works with. choose ties the parts
 * together: it lists the table, may let insertDefault fill an empty one, and falls back on the
 * selector only when several rows remain. Errors of the database calls pass through to the caller.
 */
#include "companies.h"

#include "staffdb/modgenguid.h"
#include "staffdb/staffseed.h"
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
    // The key is made here and not by the database, so it can be answered without reading the new
    // row back.
    const QString id = modGenGUID::GenerateGUID();
    // The same placeholder the database maker seeds.
    const CompanySeed seed = StaffSeed::defaultCompany();
    // The values are bound by position and must follow the order of the column list.
    connection.execute(
        QStringLiteral("INSERT INTO tblCompany (CompanyID,CompanyName,CompanyAddress1,"
                       "CompanyAddress2,CompanyAddress3,CompanyAddress4,CompanyPostcode,"
                       "CompanyTelephone,CompanyFax,CompanyDeleted,Tndwin32Path) "
                       "VALUES (?,?,?,?,?,?,?,?,?,?,?)"),
        {id, seed.name, seed.address1, seed.address2, seed.address3, seed.address4,
         seed.postcode, seed.telephone, seed.fax, 0, seed.tndwin32Path});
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
        // Listed again so that the answer comes from the table itself; if the new row does not
        // show up, the result is the empty string below.
        rows = list(connection, false);
    }
    if (rows.size() == 1)
        return rows.first().id;
    if (rows.isEmpty())
        return QString();
    // Without a selector the first row in the database's own order is taken.
    return selector ? selector() : rows.first().id;
}

} // namespace qelm::cardapp
