/*
 * Turns loosely typed bag values into 32-bit colour numbers, with a fallback for whatever cannot
 * be read.
 */
#include "toolboxsupport.h"

namespace qelm::tbx {

quint32 toLong(const QVariant &value, quint32 fallback)
{
    if (!value.isValid() || value.isNull())
        return fallback;
    if (value.typeId() == QMetaType::QString)
        return colorFromText(value.toString(), fallback);
    // True becomes -1 as a Long, with all bits set, not 1.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 0xFFFFFFFFu : 0u;
    bool ok = false;
    const qlonglong number = value.toLongLong(&ok);
    // Keeps the low 32 bits, so a negative Long such as -2147483633 becomes 0x8000000F.
    return ok ? quint32(number) : fallback;
}

quint32 readColor(const PropertyBag &bag, const QString &key, quint32 defaultValue)
{
    return toLong(bag.readProperty(key, QVariant()), defaultValue);
}

} // namespace qelm::tbx
