#pragma once

#include <QDateTime>
#include <QVariant>

namespace qelm::db {

// Booleans are stored as the staff database keeps them: True -1, False 0.
inline int boolValue(bool value)
{
    return value ? -1 : 0;
}
// Null reads as False, any non-zero number as True, and text "True"/"False"
// (any case) or a number as such; other text raises a type mismatch (13).
bool readBool(const QVariant &value);
// A stored date: ISO text "yyyy-MM-dd HH:mm:ss" (SQLite) or a timestamp
// (PostgreSQL). Null answers an invalid QDateTime; other text raises 13.
QDateTime readDateTime(const QVariant &value);
// A value as the drivers should bind it. Only a null QVariant (invalid, or
// typed null as read from a NULL column) becomes SQL NULL: a QString is
// always text, so an unset QString stores "", as callers that write an empty
// field expect. Booleans become -1 and 0, dates and times the stored text.
QVariant bindableValue(const QVariant &value);

} // namespace qelm::db
