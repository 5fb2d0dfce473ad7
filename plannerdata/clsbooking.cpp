/*
 * Holds one booking in properties and moves it to and from a row of the booking recordset. tPut
 * converts on the way out: blank pay rate and section keys become nulls, and the numeric texts
 * become numbers. tGet turns them back into text, so callers work with plain strings. The
 * recordset is fetched on construction, and a VbError from that fetch is caught in RefreshData.
 */
#include "clsbooking.h"

#include "plrruntime.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/messages.h"
#include "platform/toolbox/messagelog.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsBooking", qelm::plr::clsBooking)

namespace qelm::plr {

namespace {

// Gives an empty QVariant for text that is blank after trimming, and otherwise the text as it
// came: "  " becomes null, while " 12" keeps its space. tGet reads the same two columns through
// nullToTextColumn.
QVariant nullWhenBlank(const QString &text)
{
    return text.trimmed().isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

clsBooking::clsBooking(QObject *parent) : RecordBase("clsBooking", txravdBookings, parent)
{
    RefreshData();
}

QVariant clsBooking::ResetValues()
{
    tGuid.clear();
    return ClearValues();
}

// Keeps tGuid, so the object still stands for the same row; ResetValues empties the key first and
// then comes here.
QVariant clsBooking::ClearValues()
{
    // Going through pointers clears the properties themselves, not copies. A new text property has
    // to join this list to be emptied.
    for (QString *text :
         {&tDescription, &tCode, &tUserGuid, &tWorkPayRateID, &tStartDay, &tEndDay, &tSectionID,
          &tPattern, &tPriority, &tAddedBySwipeCard, &tSessionString, &tSessionStringStart})
        text->clear();
    tEditable = false;
    tOverideAllOthersForDay = false;
    return QVariant();
}

QString clsBooking::tPut()
{
    startSave("tPut", QStringLiteral("bookingguid"), tGuid);
    setColumn("tPut", QStringLiteral("bookingDescription"), tDescription);
    setColumn("tPut", QStringLiteral("bookingCode"), tCode);
    setColumn("tPut", QStringLiteral("bookinguserguid"), tUserGuid);
    setColumn("tPut", QStringLiteral("bookingworkPayRateID"), nullWhenBlank(tWorkPayRateID));
    setColumn("tPut", QStringLiteral("bookingStartDay"), tStartDay);
    setColumn("tPut", QStringLiteral("bookingendday"), tEndDay);
    setColumn("tPut", QStringLiteral("bookingSectionID"), nullWhenBlank(tSectionID));
    setColumn("tPut", QStringLiteral("BookingPattern"), tPattern);
    setColumn("tPut", QStringLiteral("bookingIsRegular"), tIsRegular);
    // Val reads the number at the start of the text, so "3" is stored as 3 and an empty priority
    // as 0. The same holds for the swipe card column below.
    setColumn("tPut", QStringLiteral("bookingPriority"), vb::Val(tPriority));
    setColumn("tPut", QStringLiteral("bookingaddedbyswipecard"), vb::Val(tAddedBySwipeCard));
    setColumn("tPut", QStringLiteral("bookingOverideAllOthersForDay"), tOverideAllOthersForDay);
    setColumn("tPut", QStringLiteral("BookingSessionString"), tSessionString);
    setColumn("tPut", QStringLiteral("BookingSessionStringStart"), tSessionStringStart);
    // tEditable is not among the columns above, nor does tGet set it; it lives in the object
    // alone.
    tGuid = finishSave("tPut", QStringLiteral("bookingguid"));
    return tGuid;
}

void clsBooking::tGet(const QString &GUID)
{
    if (GUID.trimmed().isEmpty())
        return;
    if (!findKey("tGet", QStringLiteral("bookingguid"), GUID))
        return;
    tDescription = textColumn("tGet", QStringLiteral("bookingDescription"));
    tCode = textColumn("tGet", QStringLiteral("bookingCode"));
    tUserGuid = textColumn("tGet", QStringLiteral("bookinguserguid"));
    tWorkPayRateID = nullToTextColumn("tGet", QStringLiteral("bookingworkPayRateID"));
    tStartDay = textColumn("tGet", QStringLiteral("bookingStartDay"));
    tEndDay = textColumn("tGet", QStringLiteral("bookingendday"));
    tSectionID = nullToTextColumn("tGet", QStringLiteral("bookingSectionID"));
    tPattern = textColumn("tGet", QStringLiteral("BookingPattern"));
    tIsRegular = asBool(column("tGet", QStringLiteral("bookingIsRegular")));
    tPriority = textColumn("tGet", QStringLiteral("bookingPriority"));
    tAddedBySwipeCard = textColumn("tGet", QStringLiteral("bookingaddedbyswipecard"));
    tOverideAllOthersForDay =
        asBool(column("tGet", QStringLiteral("bookingOverideAllOthersForDay")));
    tSessionString = textColumn("tGet", QStringLiteral("BookingSessionString"));
    tSessionStringStart = textColumn("tGet", QStringLiteral("BookingSessionStringStart"));
    // The key is taken as the caller passed it, and not before the last column has been read.
    tGuid = GUID;
}

QVariant clsBooking::RefreshData()
{
    try {
        fetch(true);
    } catch (const VbError &e) {
        // Outside development mode the failure is dropped without a message, and the caller gets
        // the same empty result as on success.
        if (developmentMode()) {
            messageLog().setError(e);
            MsgBox(writeLog(QStringLiteral("clsbooking.refreshdata")), vbOKOnly);
        }
    }
    return QVariant();
}

} // namespace qelm::plr
