/*
 * Loads and saves sections and follows the chain of their owners. tGet and tGetByDescription fetch
 * the record set again before they search, while tPut writes the properties under tGuid and keeps
 * the returned key. SectionOwners works apart from that set, with one query per level starting at
 * tGuid. The section mode is both a property and the SectionType column: loading a row sets it,
 * and changing it through its setter fetches the set again.
 */
#include "clssection.h"

#include "plannerdata/modgeneral.h"
#include "plrruntime.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsSection", qelm::plr::clsSection)

namespace qelm::plr {

clsSection::clsSection(QObject *parent) : RecordBase("clsSection", txravdSections, parent)
{
    RefreshData(true);
}

// Lists the owners from the nearest upwards, without the section itself. If A belongs to B and B
// to C, A gives B, C; an empty tGuid gives an empty list.
QStringList clsSection::SectionOwners()
{
    QStringList owners;
    // Keys already met, in upper case so that spelling does not matter. The section itself is
    // among them: with A owned by B and B by A, the walk from A returns B and stops, where it
    // would otherwise never end.
    QStringList seen{tGuid.toUpper()};
    QString current = tGuid;
    while (!current.trimmed().isEmpty()) {
        std::unique_ptr<Recordset> row =
            modGeneral::iGetDataSet(txravdSections,
                                    QStringLiteral("SELECT sectionowner FROM tblSections WHERE "
                                                   "sectionguid = ?"),
                                    {current});
        if (!row)
            raiseNoObject(where("SectionOwners"));
        // A key without a row ends the chain quietly; an owner that names a missing section is
        // still in the list.
        if (row->eof())
            break;
        const QString owner = nullToText(row->value(QStringLiteral("sectionowner")));
        if (owner.isEmpty() || seen.contains(owner.toUpper()))
            break;
        owners.append(owner);
        seen.append(owner.toUpper());
        current = owner;
    }
    return owners;
}

QVariant clsSection::ResetValues()
{
    tGuid.clear();
    return ClearValues();
}

QVariant clsSection::ClearValues()
{
    for (QString *text : {&tDescription, &tSymbol, &tPrefPop, &tMinPop, &tMaxPop})
        text->clear();
    return QVariant();
}

// Fetches the set again on each call, even for an unchanged mode, so a row found before has to be
// searched for again.
void clsSection::setTSectionMode(int mode)
{
    m_sectionMode = mode;
    RefreshData(true);
}

QString clsSection::tPut()
{
    startSave("tPut", QStringLiteral("SectionGUID"), tGuid);
    setColumn("tPut", QStringLiteral("sectioncode"), tSymbol);
    setColumn("tPut", QStringLiteral("SectionDescription"), tDescription);
    setColumn("tPut", QStringLiteral("sectionminpop"), tMinPop);
    setColumn("tPut", QStringLiteral("sectionmaxpop"), tMaxPop);
    setColumn("tPut", QStringLiteral("sectionprefpop"), tPrefPop);
    // A blank owner is stored as null; SectionOwners reads null as an empty text and takes it as
    // the top of the chain.
    setColumn("tPut", QStringLiteral("sectionowner"),
              tOwner.trimmed().isEmpty() ? QVariant() : QVariant(tOwner));
    // Mode 0 means that no type is chosen, so the SectionType column is left out of the save.
    if (m_sectionMode != 0)
        setColumn("tPut", QStringLiteral("SectionType"), m_sectionMode);
    tGuid = finishSave("tPut", QStringLiteral("SectionGUID"));
    return tGuid;
}

bool clsSection::tGet(const QString &GUID)
{
    bool found = false;
    RefreshData(true);
    tGuid = GUID;
    // Without a data environment the caller learns it (error 91).
    Recordset &r = rs("tGet");
    try {
        if (r.isEmpty())
            return false;
        // The key search below goes on from the current row, so it has to start at the first one.
        r.MoveFirst();
        if (!findKey("tGet", QStringLiteral("sectionguid"), tGuid, false)) {
            ResetValues();
            return false;
        }
        tSymbol = textColumn("tGet", QStringLiteral("sectioncode"));
        tDescription = textColumn("tGet", QStringLiteral("SectionDescription"));
        tMinPop = textColumn("tGet", QStringLiteral("sectionminpop"));
        tMaxPop = textColumn("tGet", QStringLiteral("sectionmaxpop"));
        tPrefPop = textColumn("tGet", QStringLiteral("sectionprefpop"));
        tOwner = nullToTextColumn("tGet", QStringLiteral("sectionowner"));
        // Set before the type is converted: if SectionType cannot be read, the section still
        // counts as found and the previous mode stays. A failure in an earlier column gives False,
        // with the columns before it already loaded.
        found = true;
        // Assigned directly, not through setTSectionMode, which would fetch the set again in the
        // middle of the load.
        m_sectionMode = vb::CInt(column("tGet", QStringLiteral("SectionType")));
    } catch (const std::exception &) {
        // the result reached so far stands
    }
    return found;
}

// Finds only the key here and leaves the loading to tGet, which fetches and searches once more. If
// several sections share the description, the first one that Find reaches is taken.
bool clsSection::tGetByDescription(const QString &SectionDescription)
{
    RefreshData(true);
    if (!rs("tGetByDescription")
             .Find(QStringLiteral("sectiondescription='") + SectionDescription
                   + QLatin1Char('\''))) {
        ResetValues();
        return false;
    }
    return tGet(asText(column("tGetByDescription", QStringLiteral("SectionGUID"))));
}

QVariant clsSection::RefreshData(bool ForceRefresh)
{
    fetch(ForceRefresh);
    return QVariant();
}

} // namespace qelm::plr
