/*
 * Serves three levels of lookup records through one object: tables, data items and user values,
 * with a recordset and a set of properties for each. CurrentMode decides which level tPut and tGet
 * work on; tGet may change it according to its arguments, while tPut takes it as it stands.
 * level() picks the recordset and keyOf() the key column for that mode. RefreshData obtains the
 * three recordsets and runs on construction, before the other methods need them.
 */
#include "clslookups.h"

#include "plannerdata/modgeneral.h"
#include "plrruntime.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsLookups", qelm::plr::clsLookups)

namespace qelm::plr {

namespace {

// Names the key column for a mode. Any mode not listed falls to the user column, so tPut and tGet
// check the range before they call this.
const char *keyOf(int mode)
{
    switch (mode) {
    case enplrluTableID:
    case enplrluTableDesc:
        return "lookuptableguid";
    case enplrluDataID:
    case enplrluDataDesc:
        return "lookupdataguid";
    default:
        return "lookupuserguid";
    }
}

} // namespace

// Passes -1 where the other record classes pass their table, because the three recordsets are held
// here and not in RecordBase.
clsLookups::clsLookups(QObject *parent) : RecordBase("clsLookups", -1, parent)
{
    RefreshData(true);
    // A new object thus starts on the table level: a tPut without a mode chosen saves a lookup
    // table.
    CurrentMode = enplrluTableDesc;
}

// The recordsets are deleted here through their unique_ptr members, which needs the full Recordset
// type from recordset.h.
clsLookups::~clsLookups() = default;

Recordset &clsLookups::level(int mode, const char *member) const
{
    // Relies on the order of the mode values: the table modes lowest, then the data modes, then
    // the user mode. enplrluDataID, for example, is above enplrluTableDesc but not above
    // enplrluDataDesc, so it gives m_data. tPut and tGet compare in the same way, so a new mode
    // must fit this order.
    const std::unique_ptr<Recordset> &rs = mode <= enplrluTableDesc  ? m_tables
                                           : mode <= enplrluDataDesc ? m_data
                                                                     : m_users;
    // RefreshData accepts a recordset that could not be had; it is reported here, when a method
    // first needs it.
    if (!rs)
        raiseNoObject(where(member));
    return *rs;
}

// Saves the record of the current level and returns its key, or empty text without touching a
// recordset when CurrentMode is out of range.
QString clsLookups::tPut()
{
    if (CurrentMode < enplrluTableID || CurrentMode > enplrluLookupUserID)
        return QString();
    Recordset &r = level(CurrentMode, "tPut");
    const QString key = QLatin1String(keyOf(CurrentMode));
    // A reference to the member itself, so the assignment at the end updates the key property of
    // the level being saved.
    QString &guid = CurrentMode <= enplrluTableDesc  ? TableGuid
                    : CurrentMode <= enplrluDataDesc ? DataGuid
                                                     : LookupUserGUID;
    if (!guid.isEmpty()) {
        r.Find(key + QStringLiteral("='") + guid + QLatin1Char('\''));
    } else {
        addRowWithNewKey(r, key, where("tPut"));
    }
    if (CurrentMode <= enplrluTableDesc) {
        r.setValue(QStringLiteral("lookuptablename"), TableDescription);
        r.setValue(QStringLiteral("lookuptablesectionownerid"),
                   guidTextToFieldValue(TableSectionOwnerID));
        r.setValue(QStringLiteral("lookuptabletype"), Tabletype);
    } else if (CurrentMode <= enplrluDataDesc) {
        r.setValue(QStringLiteral("lookupdataitemdescription"), DataDescription);
        r.setValue(QStringLiteral("lookupdataitemtype"), DataItemType);
        r.setValue(QStringLiteral("lookupdatatableguid"), DataTableGuid);
        r.setValue(QStringLiteral("lookupdataitemmin"), DataItemMin);
        r.setValue(QStringLiteral("lookupdataitemmax"), DataItemMax);
        r.setValue(QStringLiteral("lookupdataitemstep"), DataItemStep);
        r.setValue(QStringLiteral("lookupdataitemdefault"), DataItemDefault);
        r.setValue(QStringLiteral("lookupdataitemtable"), DataItemTable);
        r.setValue(QStringLiteral("lookupdataitemfield"), DataItemField);
    } else {
        // The row's own key is LookupUserGUID; UserDataGuid is an ordinary column of the user row.
        r.setValue(QStringLiteral("lookupuserdataguid"), UserDataGuid);
        r.setValue(QStringLiteral("UserGUID"), UserGUID);
        r.setValue(QStringLiteral("lookupuserdatavalue"), UserDataValue);
    }
    r.Update();
    // Read back from the row after Update, so the key of a newly added row reaches both the
    // property and the caller.
    guid = asText(r.value(key));
    return guid;
}

bool clsLookups::tGet(const QString &tTableGuid, const QString &tTableDescription,
                      const QString &tDataGuid, const QString &tDataDescription,
                      const QString &tUserLookupGuid)
{
    // The order is the precedence: the three keys come before the two descriptions. With both
    // tTableDescription and tDataGuid given, tDataGuid is met first and the mode becomes
    // enplrluDataID.
    const std::pair<const QString *, int> choices[] = {{&tTableGuid, enplrluTableID},
                                                       {&tDataGuid, enplrluDataID},
                                                       {&tUserLookupGuid, enplrluLookupUserID},
                                                       {&tTableDescription, enplrluTableDesc},
                                                       {&tDataDescription, enplrluDataDesc}};
    // If every argument is blank, the loop changes nothing and the earlier CurrentMode stays in
    // force.
    for (const auto &[argument, mode] : choices) {
        if (!argument->trimmed().isEmpty()) {
            CurrentMode = mode;
            break;
        }
    }
    if (CurrentMode < enplrluTableID || CurrentMode > enplrluLookupUserID)
        return false;
    Recordset &r = level(CurrentMode, "tGet");
    const QString &guid = CurrentMode <= enplrluTableDesc  ? tTableGuid
                          : CurrentMode <= enplrluDataDesc ? tDataGuid
                                                           : tUserLookupGuid;
    if (!r.isEmpty())
        r.Find(QLatin1String(keyOf(CurrentMode)) + QStringLiteral("='") + guid + QLatin1Char('\''));
    const auto text = [&r](const char *column) { return asText(r.value(QLatin1String(column))); };
    // Only the properties of the chosen level are filled. Loading a data item, for instance,
    // leaves TableGuid and TableDescription as they were.
    if (CurrentMode <= enplrluTableDesc) {
        TableDescription = text("lookuptablename");
        TableSectionOwnerID = text("lookuptablesectionownerid");
        Tabletype = vb::CInt(r.value(QStringLiteral("lookuptabletype")));
        TableGuid = tTableGuid;
    } else if (CurrentMode <= enplrluDataDesc) {
        DataDescription = text("lookupdataitemdescription");
        DataItemType = vb::CLng(r.value(QStringLiteral("lookupdataitemtype")));
        DataTableGuid = text("lookupdatatableguid");
        DataItemMin = text("lookupdataitemmin");
        DataItemMax = text("lookupdataitemmax");
        DataItemStep = text("lookupdataitemstep");
        DataItemDefault = text("lookupdataitemdefault");
        DataItemTable = text("lookupdataitemtable");
        DataItemField = text("lookupdataitemfield");
        DataGuid = tDataGuid;
    } else {
        UserDataValue = text("lookupuserdatavalue");
        UserGUID = text("UserGUID");
        UserDataGuid = text("lookupuserdataguid");
        LookupUserGUID = tUserLookupGuid;
    }
    return false;
}

// The same as ClearValues, which already empties the keys of the three levels.
QVariant clsLookups::ResetValues()
{
    return ClearValues();
}

QVariant clsLookups::ClearValues()
{
    // TableGuid, DataGuid and LookupUserGUID are in this list, so the next tPut adds a row
    // whichever level it saves.
    for (QString *text :
         {&DataItemMin, &DataItemMax, &DataItemStep, &DataItemDefault, &DataItemTable,
          &DataItemField, &LookupUserGUID, &UserDataValue, &UserDataGuid, &UserGUID, &DataTableGuid,
          &DataDescription, &DataGuid, &TableSectionOwnerID, &TableDescription, &TableGuid})
        text->clear();
    Tabletype = 0;
    DataItemType = 0;
    // Back to the table level; to save a data item or user value next, CurrentMode has to be set
    // again. The recordsets are kept.
    CurrentMode = enplrluTableID;
    return QVariant();
}

QVariant clsLookups::RefreshData(bool ForceRefresh)
{
    // Assigning releases the previous recordsets, so a reference obtained from level() must not be
    // kept across this call.
    m_tables = modGeneral::iGetDataSet(txravdLookupTables);
    m_data = modGeneral::iGetDataSet(txravdLookupData);
    m_users = modGeneral::iGetDataSet(txravdUserLookups);
    // The recordsets are obtained anew in either case; the flag adds a Requery on top.
    if (ForceRefresh) {
        for (Recordset *rs : {m_tables.get(), m_data.get(), m_users.get()}) {
            // A recordset that is null is passed over, so the other levels stay usable.
            if (rs)
                rs->Requery();
        }
    }
    return QVariant();
}

} // namespace qelm::plr
