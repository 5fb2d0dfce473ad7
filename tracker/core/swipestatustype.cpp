/*
 * Loads the visible status types for the day analysis and converts their colour on request.
 * Colour, length and limit stay as the database gave them, so a null can still be told from 0.
 */
#include "swipestatustype.h"

#include "platform/core/connection.h"
#include "platform/core/vbrt.h"

#include <QSqlQuery>

#include <optional>

namespace qelm {

QList<SwipeStatusType> SwipeStatusType::visible(db::Connection &connection)
{
    // StatusCode settles equal priorities, which keeps the order the same from one read to the
    // next.
    QSqlQuery q = connection.query(QStringLiteral(
        "SELECT StatusCode, StatusDescription, StatusColor, StatusLength, StatusLimit "
        "FROM tblSwipeStatus WHERE StatusVisible <> 0 "
        "ORDER BY StatusPriority ASC NULLS FIRST, StatusCode"));
    QList<SwipeStatusType> types;
    while (q.next()) {
        SwipeStatusType type;
        type.code = q.value(0).isNull() ? 0 : q.value(0).toInt();
        type.description = q.value(1).toString();
        type.colour = q.value(2);
        type.length = q.value(3);
        type.limit = q.value(4);
        types.append(type);
    }
    return types;
}

std::optional<quint32> SwipeStatusType::colourValue() const
{
    // Checked first because Val would turn blank text into 0, which is black.
    if (colour.isNull() || colour.toString().trimmed().isEmpty())
        return std::nullopt;
    try {
        return quint32(vb::CLng(QVariant(vb::Val(colour.toString()))));
    } catch (const VbError &) {
        // A number too large for CLng counts as no colour.
        return std::nullopt;
    }
}

} // namespace qelm
