// Part of every precompiled header, after Qt's headers: the containers most
// of the suite's sources fill and read (a QVariantMap of values, lists of
// strings and values, a hash of values by name), instantiated once in the
// header instead of again in each source. Nothing calls this function; it
// declares nothing a source could lean on in place of its own includes.
#pragma once

namespace qelm_precompiled {

inline void instantiateCommonContainers()
{
    QVariantMap map;
    map.insert(QString(), QVariant());
    (void)map.value(QString());
    QVariantList values;
    values.append(QVariant());
    QStringList strings;
    strings.append(QString());
    strings.emplaceBack();
    QHash<QString, QVariant> hash;
    hash.insert(QString(), QVariant());
    (void)hash.value(QString());
}

} // namespace qelm_precompiled
