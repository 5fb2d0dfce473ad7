#pragma once

#include "platform/colors.h"
#include "platform/core/componentregistry.h"

#include <QString>
#include <QVariant>

// Reading the toolbox controls' 0x00BBGGRR colour properties.
namespace qelm::tbx {

// A Long from a bag or a late-bound call: numbers, Booleans, and texts in
// decimal or the "&H..." hexadecimal form of stored settings.
quint32 toLong(const QVariant &value, quint32 fallback);

// A colour property of a design-time bag; a missing or unreadable one is the
// default.
quint32 readColor(const PropertyBag &bag, const QString &key, quint32 defaultValue);

} // namespace qelm::tbx
