#pragma once

// Pieces the late-bound calls, their conversions and events share; not for
// use outside the platform's component files.

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaType>
#include <QString>
#include <QVariant>

namespace qelm::latebound {

// "qelm::clsSample" -> "clsSample": error sources name the class as its users know it.
QString shortClassName(const QMetaObject *meta);
bool sameName(const char *metaName, const QString &name);
// A value as an error message shows it.
QString describe(const QVariant &value);
// The raw integer of an enumeration value, whatever its storage size.
qint64 enumValue(const QVariant &value);
// Handed to the caller: object pointers as plain QObject* and enumerations as
// numbers, the way late-bound callers see every object and enum.
QVariant normalized(QVariant value);
// A copy of the value behind an argument pointer of a signal or method.
QVariant fromArgument(QMetaType type, const void *data);
// moc records no meta-type for a reference parameter ("bool&"); its type is
// the one named without the '&'.
QMetaType parameterType(const QMetaMethod &method, int i);

} // namespace qelm::latebound
