#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace qelm {

// A control's design-time properties: values are saved by name, and a value
// equal to its default is left out so the bag stays small.
class PropertyBag
{
public:
    PropertyBag() = default;
    explicit PropertyBag(QVariantMap values) : m_values(std::move(values)) {}

    // The saved value converted to the default's type; raises 380 when it
    // cannot be.
    QVariant readProperty(const QString &name, const QVariant &defaultValue) const;
    // A value equal to the default removes any saved one.
    void writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue);

    const QVariantMap &values() const { return m_values; }
    QVariantMap &values() { return m_values; }

private:
    QVariantMap m_values;
};

} // namespace qelm
