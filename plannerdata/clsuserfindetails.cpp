/*
 * Moves one user's financial details between a table row and the fields. tGet queries again, finds
 * the row by key and copies its columns; tPut writes the fields and returns the row's key, which
 * clsUser stores as its link. clsUser calls ResetValues when it loads a user, so one object serves
 * for several rows in turn.
 */
#include "clsuserfindetails.h"

#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsUserFinDetails", qelm::plr::clsUserFinDetails)

namespace qelm::plr {

clsUserFinDetails::clsUserFinDetails(QObject *parent)
    : RecordBase("clsUserFinDetails", txravdUserFinDetails, parent)
{
    RefreshData();
}

QString clsUserFinDetails::tPut()
{
    startSave("tPut", QStringLiteral("userfinid"), tGuid);
    setColumn("tPut", QStringLiteral("userNIorSSnumber"), tNISSNumber);
    setColumn("tPut", QStringLiteral("userNISSCat"), tNISSCat);
    setColumn("tPut", QStringLiteral("userTaxCode"), tTaxCode);
    setColumn("tPut", QStringLiteral("userAccountType"), tAccountType);
    setColumn("tPut", QStringLiteral("userAccSortCode"), tAccSortCode);
    setColumn("tPut", QStringLiteral("userAccountNumber"), tAccountNumber);
    // This column and the default pay rate hold GUIDs and go through guidTextToFieldValue; the
    // other fields are stored as they are held.
    setColumn("tPut", QStringLiteral("userpaymentmethodguid"),
              guidTextToFieldValue(tPaymentMethod));
    setColumn("tPut", QStringLiteral("userworksnumber"), tWorksNumber);
    setColumn("tPut", QStringLiteral("userpayrollnumber"), tPayRollNumber);
    setColumn("tPut", QStringLiteral("userbacsrefnumber"), tBACSRefNumber);
    setColumn("tPut", QStringLiteral("userbuildsocrolenumber"), tBuildingSocietyRoleNumber);
    setColumn("tPut", QStringLiteral("userdefaultworkpayrateid"),
              guidTextToFieldValue(tDefaultWorkPayRateID));
    tGuid = finishSave("tPut", QStringLiteral("UserFinId"));
    return tGuid;
}

void clsUserFinDetails::tGet(const QString &UserFinId)
{
    // The rows may date from the constructor's fetch, so they are read again before the search.
    rs("tGet").Requery();
    // The blank test comes first, so a blank key resets the object without a search.
    if (UserFinId.trimmed().isEmpty()
        || !findKey("tGet", QStringLiteral("userfinid"), UserFinId, false)) {
        ResetValues();
        return;
    }
    tGuid = textColumn("tGet", QStringLiteral("userfinid"));
    tNISSNumber = textColumn("tGet", QStringLiteral("userNIorSSNumber"));
    tNISSCat = textColumn("tGet", QStringLiteral("userNISSCat"));
    tTaxCode = textColumn("tGet", QStringLiteral("userTaxCode"));
    tAccountType = vb::CLng(column("tGet", QStringLiteral("userAccountType")));
    tAccSortCode = textColumn("tGet", QStringLiteral("userAccSortCode"));
    // Kept as the column's own variant and not turned into text, so that tPut writes back the
    // value that was read.
    tAccountNumber = column("tGet", QStringLiteral("userAccountNumber"));
    tPaymentMethod = nullToTextColumn("tGet", QStringLiteral("userPaymentMethodGUID"));
    tWorksNumber = textColumn("tGet", QStringLiteral("userworksnumber"));
    tPayRollNumber = textColumn("tGet", QStringLiteral("userpayrollnumber"));
    tBACSRefNumber = textColumn("tGet", QStringLiteral("userbacsrefnumber"));
    tBuildingSocietyRoleNumber = textColumn("tGet", QStringLiteral("userbuildsocrolenumber"));
    tDefaultWorkPayRateID = nullToTextColumn("tGet", QStringLiteral("userdefaultworkpayrateid"));
}

QVariant clsUserFinDetails::RefreshData()
{
    fetch(true);
    return QVariant();
}

QVariant clsUserFinDetails::ResetValues()
{
    // With tGuid empty, clsUser sees that the object does not match a link that is set and loads
    // the row at the next access.
    tGuid.clear();
    return ClearValues();
}

QVariant clsUserFinDetails::ClearValues()
{
    for (QString *text :
         {&tDefaultWorkPayRateID, &tBuildingSocietyRoleNumber, &tBACSRefNumber, &tPayRollNumber,
          &tWorksNumber, &tPaymentMethod, &tNISSNumber, &tAccSortCode, &tTaxCode, &tNISSCat})
        text->clear();
    tAccountType = 0;
    // An empty string and not an invalid variant, which is also what a new object starts with.
    tAccountNumber = QString();
    return QVariant();
}

} // namespace qelm::plr
