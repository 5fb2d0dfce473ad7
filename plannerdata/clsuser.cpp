/*
 * Loads, saves, logs in and logs out one user, together with the detail objects that the user's
 * row links to. GetUSER fetches the record set again, finds the row and lets loadRow fill the
 * fields and link keys; a detail object is made and loaded later, when its accessor is called.
 * SAveUser goes the other way: it saves the detail objects, stores the keys they return in the
 * user row and then reads the links back. Throughout, a detail object counts as loaded when its
 * tGuid equals its entry in m_links.
 */
#include "clsuser.h"

#include "clscontact.h"
#include "clsuserfindetails.h"
#include "clsusergendetails.h"
#include "clsuserstatus.h"
#include "clsuserworkdetails.h"
#include "clsvehicle.h"
#include "plannerdata/modgeneral.h"
#include "permissionsmanager.h"
#include "plrruntime.h"
#include "plrtypes.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/messages.h"
#include "platform/core/passwordhash.h"
#include "platform/toolbox/generalfunctions.h"
#include "platform/toolbox/messagelog.h"
#include "platform/core/vberror.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.clsUser", qelm::plr::clsUser)

namespace qelm::plr {

namespace {

constexpr int UserPropertyError = 9999;

// The order has to match enum Link, because loadRow and SAveUser use one index for both: entry 3,
// usercontactID, fills m_links[Contact].
const char *const linkColumns[] = {"usergendetailsid", "userfindetailsID", "userworkdetailsid",
                                   "usercontactID",    "usercontact1id",   "usercontact2id",
                                   "uservehicle1ID",   "uservehicle2ID",   "usercurrentstatus"};

QVariant nullWhenEmpty(const QString &text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace

clsUser::clsUser(QObject *parent) : RecordBase("clsUser", txravdUsers, parent)
{
    // A VbError from the fetch is logged and shown instead of leaving the constructor, so the
    // object is still created.
    try {
        RefreshData();
    } catch (const VbError &e) {
        messageLog().setError(e);
        MsgBox(writeLog(QStringLiteral("@ UserInit")), vbOKOnly);
    }
}

clsUser::~clsUser()
{
    writeLog(QStringLiteral("Core.Terminate 'clsUser' instance %1").arg(debugNumber()));
}

// Gives the object of one slot, making it at first use as a child of this user. A QPointer turns
// null when its object is deleted, so the next call makes a new one. An empty link matches an
// object with an empty tGuid, and then no row is looked up.
template <class T> T *clsUser::detail(QPointer<T> &slot, Link link, const char *name)
{
    if (!slot)
        slot = new T(this);
    // Loaded only when it does not hold its linked row yet, so that what a
    // client sets on a detail object is what SAveUser writes.
    if (slot->tGuid != m_links[link])
        slot->tGet(m_links[link]);
    writeLog(QStringLiteral("Access User.") + QLatin1String(name));
    return slot;
}

// A detail object is kept and emptied rather than replaced, so a reference
// that the client still holds stays valid.
template <class T> void clsUser::reuse(QPointer<T> &slot)
{
    if (slot)
        slot->ResetValues();
}

clsUserStatus *clsUser::userCurrentStatus()
{
    return detail(m_currentStatus, CurrentStatus, "UserCurrentStatus");
}

void clsUser::setUserCurrentStatus(clsUserStatus *status)
{
    m_currentStatus = status;
}

PermissionsManager *clsUser::userPermissions()
{
    if (!m_permissions)
        m_permissions = new PermissionsManager(this);
    writeLog(QStringLiteral("Access User.UserPermissions"));
    return m_permissions;
}

void clsUser::setUserPermissions(PermissionsManager *permissions)
{
    m_permissions = permissions;
}

clsContact *clsUser::userContact()
{
    return detail(m_contact, Contact, "UserContact");
}

void clsUser::setUserContact(clsContact *contact)
{
    m_contact = contact;
}

clsUserWorkDetails *clsUser::userWorkDetails()
{
    return detail(m_workDetails, WorkDetails, "UserWorkDetails");
}

void clsUser::setUserWorkDetails(clsUserWorkDetails *details)
{
    m_workDetails = details;
}

clsUserFinDetails *clsUser::userFinDetails()
{
    return detail(m_finDetails, FinDetails, "UserFinDetails");
}

void clsUser::setUserFinDetails(clsUserFinDetails *details)
{
    m_finDetails = details;
}

clsUserGenDetails *clsUser::userGenDetails()
{
    return detail(m_genDetails, GenDetails, "UserGenDetails");
}

void clsUser::setUserGenDetails(clsUserGenDetails *details)
{
    m_genDetails = details;
}

clsContact *clsUser::userContact1()
{
    return detail(m_contact1, Contact1, "UserContact1");
}

void clsUser::setUserContact1(clsContact *contact)
{
    m_contact1 = contact;
}

clsVehicle *clsUser::userVehicle1()
{
    return detail(m_vehicle1, Vehicle1, "UserVehicle1");
}

void clsUser::setUserVehicle1(clsVehicle *vehicle)
{
    m_vehicle1 = vehicle;
}

clsVehicle *clsUser::userVehicle2()
{
    return detail(m_vehicle2, Vehicle2, "UserVehicle2");
}

void clsUser::setUserVehicle2(clsVehicle *vehicle)
{
    m_vehicle2 = vehicle;
}

clsContact *clsUser::userContact2()
{
    return detail(m_contact2, Contact2, "UserContact2");
}

void clsUser::setUserContact2(clsContact *contact)
{
    m_contact2 = contact;
}

// Reads the level from the permissions object on each call, so changes made there show up.
// userPermissions makes that object, and loadRow and ClearValues call it; without the object an
// error is raised.
QString clsUser::UserSecurityLevel()
{
    if (!m_permissions)
        modErrorHandling::RaiseError(UserPropertyError,
                                     QStringLiteral("objUser:UserSecurityLevel Property Get"));
    m_securityLevel = m_permissions->SecurityLevelString();
    return m_securityLevel;
}

void clsUser::setUserSecurityLevel(const QString &level)
{
    if (!m_permissions)
        modErrorHandling::RaiseError(UserPropertyError,
                                     QStringLiteral("objUser:UserSecurityLevel Property Let"));
    m_securityLevel = level;
    m_permissions->setSecurityLevelString(level);
}

void clsUser::setUserLoginPassword(const QString &password)
{
    m_password = password;
    // The flag tells a password set to empty text from one never touched, which m_password alone
    // could not.
    m_passwordTyped = true;
}

QVariant clsUser::ClearValues()
{
    for (QString *text :
         {&UserRealName, &UserLoginName, &DatabaseName, &PollingInterval, &CurrentIP,
          &CurrentIPSubnet, &CurrentIPNextFreePortNumber, &UserSystemNumber, &UserSectionID,
          &m_cardIdentifier, &UserImageGuid, &m_securityLevel, &m_password})
        text->clear();
    m_passwordTyped = false;
    UserActive = false;
    UserLoggedIn = false;
    // The links go before the detail objects: were they still set, the accessors below would load
    // the old rows, and so would the next access after the reset.
    for (QString &link : m_links)
        link.clear();
    userContact()->ResetValues();
    userContact1()->ResetValues();
    userContact2()->ResetValues();
    userVehicle1()->ResetValues();
    userVehicle2()->ResetValues();
    userGenDetails()->ResetValues();
    userFinDetails()->ResetValues();
    userWorkDetails()->ResetValues();
    userPermissions()->ResetValues();
    return QVariant();
}

QVariant clsUser::ResetValues()
{
    // Without UserGUID the next SAveUser adds a new row; after ClearValues alone it looks for the
    // old one.
    UserGUID.clear();
    return ClearValues();
}

QVariant clsUser::RefreshData()
{
    fetch(true);
    return QVariant();
}

// Copies the row on which the record set stands, so the caller must have found it first.
bool clsUser::loadRow()
{
    const auto text = [this](const char *name) {
        return textColumn("GetUSER", QLatin1String(name));
    };
    const auto orEmpty = [this](const char *name) {
        return nullToTextColumn("GetUSER", QLatin1String(name));
    };
    const auto flag = [this](const char *name) {
        return asBool(numberColumn("GetUSER", QLatin1String(name)));
    };
    UserGUID = text("userid");
    UserRealName = text("userrealname");
    UserLoginName = text("userloginname");
    // The stored hash stays in the table; only a newly typed password is held.
    m_password.clear();
    m_passwordTyped = false;
    m_securityLevel = text("usersecuritylevel");
    UserLoggedIn = flag("userloggedin");
    UserActive = flag("useractive");
    DatabaseName = orEmpty("userdefaultdatabase");
    PollingInterval = orEmpty("userpollinterval");
    CurrentIP = orEmpty("usercurrentip");
    CurrentIPSubnet = orEmpty("usercurrentsubnet");
    CurrentIPNextFreePortNumber = orEmpty("usernextfreeport");
    UserSystemNumber = orEmpty("usersystemnumber");
    UserSectionID = orEmpty("userdefaultsectionid");
    m_cardIdentifier = orEmpty("UserCardIdentifier");
    // The reset empties each tGuid, which makes detail() load the linked row again. Without it,
    // reloading the same user would keep unsaved edits, since the old tGuid would still equal the
    // link.
    reuse(m_genDetails);
    reuse(m_finDetails);
    reuse(m_workDetails);
    reuse(m_contact);
    reuse(m_contact1);
    reuse(m_contact2);
    reuse(m_vehicle1);
    reuse(m_vehicle2);
    reuse(m_currentStatus);
    for (int link = 0; link < LinkCount; ++link)
        m_links[link] = orEmpty(linkColumns[link]);
    // Going through the accessor makes sure that the permissions object exists, so
    // UserSecurityLevel can be read after a load.
    userPermissions()->setSecurityLevelString(m_securityLevel);
    UserImageGuid = orEmpty("userimageguid");
    return true;
}

QVariant clsUser::GetUSER()
{
    QString id;
    return GetUSER(id);
}

QVariant clsUser::GetUSER(QString &UserID)
{
    RefreshData();
    Recordset &r = rs("GetUSER");
    if (UserID.trimmed().isEmpty())
        UserID = UserGUID;
    QVariant result;
    try {
        if (!r.isEmpty())
            r.MoveFirst();
        doEvents();
        // Text that is not a GUID by itself is cut to its last 38 characters, the length of a GUID
        // in braces (32 digits, 4 hyphens, 2 braces), so a key with a prefix can still be found;
        // right() returns shorter text whole.
        const QString key = toolbox().IsGuid(UserID) ? UserID : UserID.right(38);
        result = r.Find(QStringLiteral("userid ='") + key + QLatin1Char('\''));
        if (result.toBool())
            loadRow();
        else
            ResetValues();
    } catch (const std::exception &) {
        // the result reached so far stands
    }
    return result.isValid() ? result : QVariant(false);
}

// The parameter hides the member of the same name. If no row matches, the fields of the loaded
// user stay as they are.
bool clsUser::GetUSERbyLoginName(const QString &UserLoginName)
{
    RefreshData();
    Recordset &r = rs("GetUSERbyLoginName");
    if (!r.isEmpty())
        r.MoveFirst();
    if (!r.Find(QStringLiteral("userloginname='") + UserLoginName + QStringLiteral("' ")))
        return false;
    QString id = asText(r.value(QStringLiteral("userid")));
    return GetUSER(id).toBool();
}

// A blank argument falls back to the object's own login name or typed password. On success the row
// is marked and saved, then loaded through GetUSER, which also drops the typed password; a wrong
// name or password leaves the fields alone.
bool clsUser::Login(const QString &Username, const QString &Password)
{
    const QString name = Username.trimmed().isEmpty() ? UserLoginName : Username;
    const QString password = Password.trimmed().isEmpty() ? m_password : Password;
    Recordset &r = rs("Login");
    int number = 0;
    QString description;
    try {
        r.Requery();
        if (r.Find(QStringLiteral("userloginname='") + name + QStringLiteral("' "))
            && verifyPassword(nullToText(r.value(QStringLiteral("userpassword"))), password)) {
            r.setValue(QStringLiteral("userloggedin"), 1);
            r.Update();
            QString id = asText(r.value(QStringLiteral("userid")));
            return GetUSER(id).toBool();
        }
    } catch (const VbError &e) {
        number = e.number();
        description = e.description();
    } catch (const std::exception &e) {
        number = vberr::SqlError;
        description = QString::fromLocal8Bit(e.what());
    }
    // A wrong name and a wrong password give the same line, with number 0 and no description: for
    // the name anna it reads "Login Failed :anna:0:".
    writeLog(QStringLiteral("Login Failed :%1:%2:%3").arg(name).arg(number).arg(description));
    return false;
}

bool clsUser::Logout(const QString &Username, const QString &)
{
    const QString name = Username.trimmed().isEmpty() ? UserLoginName : Username;
    Recordset &r = rs("Logout");
    try {
        r.Requery();
        if (!r.Find(QStringLiteral("userloginname='") + name + QStringLiteral("' ")))
            return false;
    } catch (const VbError &e) {
        // An error in the lookup gives False and is shown only with diagnostics on; one from the
        // update below reaches the caller.
        if (diagnostics()) {
            messageLog().setError(e);
            MsgBox(writeLog(QStringLiteral("in plrcore_clsuser.logout")), vbOKOnly);
        }
        return false;
    }
    r.setValue(QStringLiteral("userloggedin"), 0);
    r.Update();
    // Cleared only after Update has returned, so a failed write leaves the flag as it was.
    UserLoggedIn = false;
    return true;
}

// The values are bound in the order of the question marks: for a new user only the name, for a
// saved one also its key, so that its own row does not count as a clash.
bool clsUser::loginNameTaken(const QString &exceptUser) const
{
    QString sql = QStringLiteral("SELECT userloginname FROM tblUsers WHERE userloginname = ?");
    QVariantList params{UserLoginName};
    if (!exceptUser.isEmpty()) {
        sql += QStringLiteral(" AND userid <> ?");
        params.append(exceptUser);
    }
    return modGeneral::DoesThisExist(QStringLiteral("UserLoginName"), sql, params, ConnectionString)
        .toBool();
}

// The name check comes before a row is looked up or added, so a refused save leaves no half-filled
// row behind. The detail rows are saved before finishSave, because the user row needs their keys.
QString clsUser::SAveUser()
{
    Recordset &r = rs("SAveUser");
    // Another user's login name is refused for a new user and a renamed one.
    if (loginNameTaken(UserGUID)) {
        MsgBox(loginNameInUseText(), vbOKOnly);
        return QString();
    }
    if (!UserGUID.isEmpty())
        r.Find(QStringLiteral("userid='") + UserGUID + QStringLiteral("' "));
    else
        addWithNewKey("SAveUser", QStringLiteral("userid"));
    // UserGUID is set only after finishSave, so it is still empty here for a row just added.
    const bool newRow = UserGUID.isEmpty();

    m_securityLevel = userPermissions()->SecurityLevelString();
    const auto put = [this](const char *name, const QVariant &value) {
        setColumn("SAveUser", QLatin1String(name), value);
    };
    put("userrealname", UserRealName);
    put("userloginname", UserLoginName);
    // A new row without a typed password gets a null, as it has no earlier hash to keep.
    if (m_passwordTyped)
        put("userpassword", nullWhenEmpty(hashPassword(m_password)));
    else if (newRow)
        put("userpassword", QVariant());
    put("usersecuritylevel", m_securityLevel);
    put("useractive", UserActive);
    put("userdefaultdatabase", DatabaseName);
    put("userpollinterval", PollingInterval);
    put("usercurrentip", CurrentIP);
    put("usercurrentsubnet", CurrentIPSubnet);
    put("usernextfreeport", CurrentIPNextFreePortNumber);
    put("usersystemnumber", UserSystemNumber);
    put("userdefaultsectionid", nullWhenEmpty(UserSectionID));
    // tPut saves the detail row and returns its key. The accessor first loads a linked row that
    // nobody has opened yet, so that it is written back with its own values and not with empty
    // ones.
    put("usercontactID", userContact()->tPut());
    put("UserCardIdentifier", m_cardIdentifier);
    put("usercontact1id", userContact1()->tPut());
    put("usercontact2id", userContact2()->tPut());
    put("uservehicle1ID", userVehicle1()->tPut());
    put("uservehicle2ID", userVehicle2()->tPut());
    put("userfindetailsID", userFinDetails()->tPut());
    put("usergendetailsid", userGenDetails()->tPut());
    put("userworkdetailsid", userWorkDetails()->tPut());
    // The status is only pointed at: its key is stored, but its row is not saved here.
    put("usercurrentstatus", nullWhenEmpty(userCurrentStatus()->tGuid));
    writeLog(QStringLiteral("SAveUser: %1 %2").arg(UserLoginName, UserImageGuid));
    put("userimageguid", nullWhenEmpty(UserImageGuid));
    UserGUID = finishSave("SAveUser", QStringLiteral("userid"));
    // The links now name the rows just written.
    for (int link = 0; link < LinkCount; ++link)
        m_links[link] = nullToText(r.value(QLatin1String(linkColumns[link])));
    return UserGUID;
}

} // namespace qelm::plr
