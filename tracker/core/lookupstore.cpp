/*
 * Reads and edits the lookup lists, whose headings are rows of tblLookupTable and whose entries
 * are rows of tblLookupDataTable. Each database operation opens its own connection through open
 * and drops it on return, so only the connection string lasts between calls. Neither add nor
 * rename checks the description; a caller that wants numbers kept out asks isNumeric first and
 * shows numericText.
 */
#include "lookupstore.h"

#include "platform/core/connection.h"

#include <QLocale>

namespace qelm {

LookupStore::LookupStore(const QString &connectionString) : m_connectionString(connectionString) {}

LookupStore::~LookupStore() = default;

std::unique_ptr<db::Connection> LookupStore::open() const
{
    return std::unique_ptr<db::Connection>(db::Connection::open(m_connectionString));
}

QList<QPair<qint32, QString>> LookupStore::tables()
{
    std::unique_ptr<db::Connection> c = open();
    QList<QPair<qint32, QString>> rows;
    {
        // The query has a block of its own, so it is finished before the connection it reads from
        // is closed on return.
        QSqlQuery q = c->query(QStringLiteral("SELECT TableNumber, Description FROM "
                                              "tblLookupTable ORDER BY TableNumber"));
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString()});
    }
    return rows;
}

QList<QPair<qint32, QString>> LookupStore::values(qint32 tableNumber)
{
    std::unique_ptr<db::Connection> c = open();
    QList<QPair<qint32, QString>> rows;
    {
        QSqlQuery q = c->query(QStringLiteral("SELECT DataValue, Description FROM "
                                              "tblLookupDataTable WHERE TableNumber = ? "
                                              "ORDER BY DataValue"),
                               {tableNumber});
        while (q.next())
            rows.append({q.value(0).toInt(), q.value(1).toString()});
    }
    return rows;
}

qint32 LookupStore::add(qint32 tableNumber, const QString &description)
{
    std::unique_ptr<db::Connection> c = open();
    const QVariant largest = c->scalar(QStringLiteral("SELECT MAX(DataValue) FROM "
                                                      "tblLookupDataTable WHERE TableNumber = ?"),
                                       {tableNumber});
    // MAX over no rows is Null, which gives the first entry code 1. Codes 1, 2 and 5 give 6: gaps
    // are not filled.
    const qint32 code = largest.isNull() || !largest.isValid() ? 1 : largest.toInt() + 1;
    c->execute(QStringLiteral("INSERT INTO tblLookupDataTable (TableNumber, DataValue, "
                              "Description) VALUES (?, ?, ?)"),
               {tableNumber, code, description});
    return code;
}

void LookupStore::rename(qint32 tableNumber, qint32 dataValue, const QString &description)
{
    std::unique_ptr<db::Connection> c = open();
    // Only the text changes; the code stays, so records that hold it show the new description. A
    // code that is not in the list matches no row.
    c->execute(QStringLiteral("UPDATE tblLookupDataTable SET Description = ? "
                              "WHERE TableNumber = ? AND DataValue = ?"),
               {description, tableNumber, dataValue});
}

bool LookupStore::isNumeric(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    t.toDouble(&ok);
    if (!ok)
        QLocale().toDouble(t, &ok);
    return ok;
}

QString LookupStore::numericText()
{
    return QStringLiteral("Numeric Values are not allowed in Lookup Data Values");
}

} // namespace qelm
