/*
 * Holds a contact's details and the address object that belongs to it. Saving and loading run
 * through both: tPut saves the address to learn its key and stores that in the contact row, and
 * tGet reads the key from the row and has the address load itself. The address object is made on
 * demand, so the methods reach it through tAddress() and not through m_address.
 */
#include "clscontact.h"

#include "clsaddress.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsContact", qelm::plr::clsContact)

namespace qelm::plr {

clsContact::clsContact(QObject *parent) : RecordBase("clsContact", txravdContacts, parent)
{
    RefreshData();
}

// Nothing is deleted by hand: an address made by tAddress has the contact as its QObject parent
// and goes with it.
clsContact::~clsContact() = default;

clsAddress *clsContact::tAddress()
{
    // m_address is also null after its object was destroyed elsewhere or after
    // setTAddress(nullptr); in both cases a fresh address is made here.
    if (!m_address)
        m_address = new clsAddress(this);
    return m_address;
}

void clsContact::setTAddress(clsAddress *address)
{
    m_address = address;
}

QVariant clsContact::ClearValues()
{
    tName.clear();
    tPhoneHome.clear();
    tPhoneWork.clear();
    tPhoneHomeMobile.clear();
    tPhoneWorkMobile.clear();
    tEmailHome.clear();
    tEmailWork.clear();
    tInstMessID.clear();
    // The address loses its key too, while the contact keeps its own. An address given through
    // setTAddress is emptied in place.
    tAddress()->ResetValues();
    return QVariant();
}

QVariant clsContact::ResetValues()
{
    tGuid.clear();
    return ClearValues();
}

QString clsContact::tPut()
{
    startSave("tPut", QStringLiteral("contactguid"), tGuid);
    setColumn("tPut", QStringLiteral("contactname"), tName);
    setColumn("tPut", QStringLiteral("contactphonehome"), tPhoneHome);
    setColumn("tPut", QStringLiteral("contactphonework"), tPhoneWork);
    setColumn("tPut", QStringLiteral("contactphonehomemobile"), tPhoneHomeMobile);
    setColumn("tPut", QStringLiteral("contactphoneworkmobile"), tPhoneWorkMobile);
    setColumn("tPut", QStringLiteral("contactemailhome"), tEmailHome);
    setColumn("tPut", QStringLiteral("contactemailwork"), tEmailWork);
    setColumn("tPut", QStringLiteral("contactinstmessid"), tInstMessID);
    // The address is saved between startSave and finishSave because this column needs its key.
    // With no address yet, tAddress makes an empty one and that is saved.
    setColumn("tPut", QStringLiteral("contactaddressid"), tAddress()->tPut());
    tGuid = finishSave("tPut", QStringLiteral("contactguid"));
    return tGuid;
}

void clsContact::tGet(const QString &GUID)
{
    // A blank key empties the contact, whereas a key without a row, below, leaves it as it was.
    if (GUID.trimmed().isEmpty()) {
        ResetValues();
        return;
    }
    if (!findKey("tGet", QStringLiteral("contactguid"), GUID))
        return;
    tGuid = textColumn("tGet", QStringLiteral("contactguid"));
    tName = textColumn("tGet", QStringLiteral("contactname"));
    tPhoneHome = textColumn("tGet", QStringLiteral("contactphonehome"));
    tPhoneWork = textColumn("tGet", QStringLiteral("contactphonework"));
    tPhoneHomeMobile = textColumn("tGet", QStringLiteral("contactphonehomemobile"));
    tPhoneWorkMobile = textColumn("tGet", QStringLiteral("contactphoneworkmobile"));
    tEmailHome = textColumn("tGet", QStringLiteral("contactemailhome"));
    tEmailWork = textColumn("tGet", QStringLiteral("contactemailwork"));
    tInstMessID = textColumn("tGet", QStringLiteral("contactinstmessid"));
    tAddress()->tGet(nullToTextColumn("tGet", QStringLiteral("contactaddressid")));
}

QVariant clsContact::RefreshData()
{
    // Nothing is caught here, so an error from the fetch reaches the caller, the constructor
    // included.
    fetch(true);
    return QVariant();
}

} // namespace qelm::plr
