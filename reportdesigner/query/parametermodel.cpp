/*
 * Keeps the report's parameters in three lists: the entries, the lookup detail rows and the plain
 * definitions for a host. A key such as "Key4" ties an entry to its detail row, which holds just
 * the "4"; the definitions carry no key. Adding goes through append(), which feeds the lists
 * together, while modify() and remove() work on entries and detail rows. definitionOf() puts a
 * parameter together from its entry and row, so it reflects those later changes.
 */
#include "parametermodel.h"

namespace qelm::quillet {

using namespace ParameterLabel;

namespace {

LookupDetailRow rowFor(const QString &number, const LookupSetup &lookup)
{
    return LookupDetailRow{number, QString::number(lookup.mode), lookup.sql, lookup.displayField,
                           lookup.returnField};
}

QString numberOfKey(const QString &key)
{
    // Drops the three letters of "Key", so "Key12" gives "12".
    return key.mid(3);
}

} // namespace

void ParameterModel::clear()
{
    m_entries.clear();
    m_lookupRows.clear();
    m_reportParameters.clear();
    m_lastParameterNumber = 0;
}

QString ParameterModel::nextKey()
{
    // Numbers already in the list (a file may have been appended to one
    // renumbered elsewhere) are skipped, so keys stay unique.
    QString key;
    // The counter moves before the test, so the first key after clear() is "Key1". With the
    // counter at 4 and "Key5" taken, the result is "Key6".
    do {
        ++m_lastParameterNumber;
        key = QStringLiteral("Key") + QString::number(m_lastParameterNumber);
    } while (indexOfKey(key) >= 0);
    return key;
}

QString ParameterModel::add(const QString &name, ParamKind kind, const LookupSetup &lookup)
{
    ParameterDef def;
    def.ParamType = static_cast<int>(kind);
    def.ParameterName = name;
    // Lookup values passed for another kind are dropped here.
    if (kind == ParamKind::Lookup) {
        def.Mode = lookup.mode;
        def.DisplayField = lookup.displayField;
        def.ReturnField = lookup.returnField;
        def.SQL = lookup.sql;
    }
    return append(def);
}

QString ParameterModel::append(const ParameterDef &def)
{
    const QString key = nextKey();
    const auto kind = static_cast<ParamKind>(def.ParamType);
    if (kind == ParamKind::Lookup) {
        LookupSetup lookup{def.Mode, def.DisplayField, def.ReturnField, def.SQL};
        m_lookupRows.append(rowFor(numberOfKey(key), lookup));
    }
    m_reportParameters.append(def);
    m_entries.append(ParameterEntry{make(def.ParameterName, kind), key});
    return key;
}

bool ParameterModel::modify(const QString &key, const QString &name, ParamKind kind,
                            const LookupSetup &lookup)
{
    const int entry = indexOfKey(key);
    if (entry < 0)
        return false;
    // The key stays the same under a new label, so the detail row can still be found by it.
    m_entries[entry].label = make(name, kind);
    // Changing a lookup to another kind leaves its detail row in place; a later change back to
    // lookup overwrites that row instead of adding a second.
    if (kind == ParamKind::Lookup) {
        const int row = FindLookupDetailRow(key);
        if (row >= 0)
            m_lookupRows[row] = rowFor(numberOfKey(key), lookup);
        else
            m_lookupRows.append(rowFor(numberOfKey(key), lookup));
    }
    return true;
}

bool ParameterModel::remove(const QString &key)
{
    const int entry = indexOfKey(key);
    if (entry < 0)
        return false;
    m_entries.removeAt(entry);
    // The row is looked up whatever the entry's present kind, which also clears one left from an
    // earlier lookup.
    const int row = FindLookupDetailRow(key);
    if (row >= 0)
        m_lookupRows.removeAt(row);
    return true;
}

int ParameterModel::FindLookupDetailRow(const QString &key) const
{
    const QString number = numberOfKey(key);
    for (int r = 0; r < m_lookupRows.size(); ++r) {
        if (m_lookupRows.at(r).lstIndex == number)
            return r;
    }
    return -1;
}

int ParameterModel::indexOfKey(const QString &key) const
{
    for (int i = 0; i < m_entries.size(); ++i) {
        if (m_entries.at(i).key == key)
            return i;
    }
    return -1;
}

ParameterDef ParameterModel::definitionOf(int entry) const
{
    ParameterDef def;
    // An index out of range gives a default definition: kind 0 with an empty name.
    if (entry < 0 || entry >= m_entries.size())
        return def;
    const ParameterEntry &e = m_entries.at(entry);
    const ParamKind kind = ParameterKindFromLabel(e.label);
    def.ParamType = static_cast<int>(kind);
    def.ParameterName = ParameterNameFromLabel(e.label);
    if (kind == ParamKind::Lookup) {
        const int row = FindLookupDetailRow(e.key);
        // A lookup without a detail row keeps Mode 0 and empty fields.
        if (row >= 0) {
            const LookupDetailRow &r = m_lookupRows.at(row);
            def.Mode = static_cast<qint16>(r.lstMode.toInt());
            def.DisplayField = r.lstDisplayField;
            def.ReturnField = r.lstReturnField;
            def.SQL = r.lstSQL;
        }
    }
    return def;
}

QList<clsParameter *> ParameterModel::makeReportParameters(QObject *parent) const
{
    QList<clsParameter *> objects;
    // With a null parent the caller owns the new objects and must delete them.
    for (const ParameterDef &def : m_reportParameters)
        objects.append(new clsParameter(def, parent));
    return objects;
}

} // namespace qelm::quillet
