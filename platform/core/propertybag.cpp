/*
 * Reads and writes a control's saved properties in one map, matching names without regard to case.
 * The caller's default steers both ways: it sets the type a read returns and decides whether a
 * write keeps an entry at all. Reading and writing should therefore pass the same default, since a
 * value left out comes back as whatever default the reader gives.
 */
#include "propertybag.h"

#include "latebound.h"
#include "latebound_p.h"

#include "vberror.h"

namespace qelm {

QVariant PropertyBag::readProperty(const QString &name, const QVariant &defaultValue) const
{
    auto it = m_values.constFind(name);
    if (it == m_values.constEnd()) {
        // The map's own lookup is case-sensitive, so a name saved in another case is found only by
        // this scan.
        for (it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                break;
        }
        if (it == m_values.constEnd())
            return defaultValue;
    }
    // With an invalid default there is no type to convert to, and the value is returned as stored.
    if (!defaultValue.isValid() || it->metaType() == defaultValue.metaType())
        return *it;
    try {
        return convertForCall(*it, defaultValue.metaType());
    } catch (const VbError &) {
        throw VbError(vberr::InvalidPropertyValue, QStringLiteral("PropertyBag::ReadProperty"),
                      QStringLiteral("Invalid property value: %1 = %2 (a %3 was expected)")
                          .arg(it.key(), latebound::describe(*it),
                               QLatin1StringView(defaultValue.typeName())));
    }
}

void PropertyBag::writeProperty(const QString &name, const QVariant &value,
                                const QVariant &defaultValue)
{
    // One entry per name, whatever case an older bag used.
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = m_values.erase(it);
        else
            ++it;
    }
    bool isDefault = false;
    if (defaultValue.isValid()) {
        try {
            isDefault = convertForCall(value, defaultValue.metaType()) == defaultValue;
        } catch (const VbError &) {
            // A value that does not convert cannot equal the default, so it is kept as given.
            isDefault = false;
        }
    }
    if (!isDefault)
        m_values.insert(name, value);
}

} // namespace qelm
