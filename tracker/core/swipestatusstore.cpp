/*
 * Reads and writes tblSwipeStatus through a connection it only refers to, which must outlive the
 * store. first returns a status with its row reference, and change finds the row again by that
 * reference, so an edit may rename the type. Tolerance is not stored itself: reading takes the
 * length from the limit, and writing adds it back.
 */
#include "swipestatusstore.h"

#include "rosterrow.h"

#include "recordlookups.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QRegularExpression>
#include <QSqlQuery>

namespace qelm {

SwipeStatusStore::SwipeStatusStore(db::Connection &connection) : m_connection(connection) {}

QStringList SwipeStatusStore::names(int browserState)
{
    QString sql = QStringLiteral("SELECT StatusName FROM tblSwipeStatus WHERE StatusVisible <> 0");
    if (browserState == 1)
        sql += QStringLiteral(" AND StatusInternal <> 0");
    else if (browserState == 2)
        sql += QStringLiteral(" AND StatusInternal = 0");
    // A column name cannot be bound as a value, so the backend's row reference goes into the text.
    // A name held by several rows is listed once for each.
    sql += QStringLiteral(" ORDER BY %1").arg(RosterRow::rowRefColumn(m_connection.backend()));
    QSqlQuery q = m_connection.query(sql);
    QStringList names;
    while (q.next())
        names << q.value(0).toString();
    return names;
}

void SwipeStatusStore::hide(const QString &name)
{
    // The rows stay in the table, and a name that matches none passes silently.
    m_connection.execute(
        QStringLiteral("UPDATE tblSwipeStatus SET StatusVisible = 0 WHERE StatusName = ?"), {name});
}

std::optional<SwipeStatusStore::Status> SwipeStatusStore::first(const QString &name)
{
    const QString ref = RosterRow::rowRefColumn(m_connection.backend());
    QSqlQuery q = m_connection.query(
        QStringLiteral("SELECT %1, StatusName, StatusDescription, StatusColor, StatusLength, "
                       "StatusLimit, StatusWork FROM tblSwipeStatus WHERE StatusName = ? "
                       "ORDER BY %1")
            .arg(ref),
        {name});
    if (!q.next())
        return std::nullopt;
    Status status;
    status.rowRef = q.value(0);
    status.name = q.value(1).toString();
    status.description = q.value(2).toString();
    // The colour is kept as decimal text; Val reads blank text as 0, and a number beyond CLng's
    // range raises to the caller.
    status.colour = vb::CLng(QVariant(vb::Val(q.value(3).toString())));
    const qint32 length = q.value(4).isNull() ? 0 : q.value(4).toInt();
    const qint32 limit = q.value(5).isNull() ? 0 : q.value(5).toInt();
    status.length = length;
    // Length 30 and limit 40 give a tolerance of 10; add and change store 30 + 10 again.
    status.tolerance = limit - length;
    // Only a stored 1 means work; null and other numbers read as false.
    status.work = !q.value(6).isNull() && q.value(6).toInt() == 1;
    return status;
}

// With 7 as the largest code, GetNextCode gives 8 and the new row gets 9.
qint32 SwipeStatusStore::add(const Status &s)
{
    // The code after the next one, as the editor always gave.
    const qint32 code = qint32(modGeneral::GetNextCode(QStringLiteral("tblSwipeStatus"),
                                                       QStringLiteral("StatusCode")))
                        + 1;
    m_connection.execute(
        QStringLiteral("INSERT INTO tblSwipeStatus (StatusCode, StatusName, StatusDescription, "
                       "StatusColor, StatusLength, StatusLimit, StatusWork, StatusHasFinish, "
                       "StatusVisible, StatusEditable, StatusInternal) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, 1, 1, 1, 1)"),
        {code, s.name, s.description, QString::number(s.colour), s.length, s.length + s.tolerance,
         s.work ? 1 : 0});
    return code;
}

void SwipeStatusStore::change(const Status &s)
{
    const QString ref = RosterRow::rowRefColumn(m_connection.backend());
    // The code and the visible, editable and internal flags are left as they were.
    const int changed = m_connection.execute(
        QStringLiteral("UPDATE tblSwipeStatus SET StatusName = ?, StatusDescription = ?, "
                       "StatusColor = ?, StatusLength = ?, StatusLimit = ?, StatusWork = ?, "
                       "StatusHasFinish = 1 WHERE %1 = ?")
            .arg(ref),
        {s.name, s.description, QString::number(s.colour), s.length, s.length + s.tolerance,
         s.work ? 1 : 0, s.rowRef});
    // No row matched, so the error keeps the edit from being lost unnoticed. A status without a
    // rowRef ends here too, since null equals nothing in SQL.
    if (changed == 0) {
        throw VbError(
            3021, QStringLiteral("frmSwipeStatusEditor::cmdSave"),
            QStringLiteral("The swipe status '%1' is no longer in the database.").arg(s.name));
    }
}

std::optional<qint32> SwipeStatusStore::minutes(const QString &text)
{
    // Nine digits at most keep the number within an int: 999999999 fits, while ten digits could
    // overflow.
    static const QRegularExpression whole(QStringLiteral("^\\s*(\\d{1,9})\\s*$"));
    const QRegularExpressionMatch m = whole.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return m.captured(1).toInt();
}

} // namespace qelm
