#pragma once

#include "recordbase.h"

#include <QPointer>

namespace qelm::plr {

class clsContact;
class clsUserFinDetails;
class clsUserGenDetails;
class clsUserStatus;
class clsUserWorkDetails;
class clsVehicle;
class PermissionsManager;

// A user (tblUsers) who may log in to the staff-planning front end, with
// the detail rows it owns (three contacts, two vehicles, general, financial
// and work details, current status) and its permissions.
//
// Passwords are kept as Argon2id hashes. UserLoginPassword holds only a
// password the client typed since the user was loaded: the stored hash is
// never handed out and never serves as a password, and SAveUser hashes a
// typed password (an untouched one leaves the stored hash as it is).
class clsUser : public RecordBase
{
    Q_OBJECT
    Q_MOC_INCLUDE("clscontact.h")
    Q_MOC_INCLUDE("clsuserfindetails.h")
    Q_MOC_INCLUDE("clsusergendetails.h")
    Q_MOC_INCLUDE("clsuserstatus.h")
    Q_MOC_INCLUDE("clsuserworkdetails.h")
    Q_MOC_INCLUDE("clsvehicle.h")
    Q_MOC_INCLUDE("permissionsmanager.h")
    Q_PROPERTY(QString ConnectionString MEMBER ConnectionString)
    Q_PROPERTY(qelm::plr::clsUserStatus *UserCurrentStatus READ userCurrentStatus WRITE
                   setUserCurrentStatus)
    Q_PROPERTY(qelm::plr::PermissionsManager *UserPermissions READ userPermissions WRITE
                   setUserPermissions)
    Q_PROPERTY(QString UserCardIdentifier READ UserCardIdentifier)
    Q_PROPERTY(QString UserCardIdentifer READ UserCardIdentifier WRITE setUserCardIdentifer)
    Q_PROPERTY(QString UserSectionID MEMBER UserSectionID)
    Q_PROPERTY(QString UserImageGuid MEMBER UserImageGuid)
    Q_PROPERTY(qelm::plr::clsContact *UserContact READ userContact WRITE setUserContact)
    Q_PROPERTY(qelm::plr::clsUserWorkDetails *UserWorkDetails READ userWorkDetails WRITE
                   setUserWorkDetails)
    Q_PROPERTY(
        qelm::plr::clsUserFinDetails *UserFinDetails READ userFinDetails WRITE setUserFinDetails)
    Q_PROPERTY(
        qelm::plr::clsUserGenDetails *UserGenDetails READ userGenDetails WRITE setUserGenDetails)
    Q_PROPERTY(qelm::plr::clsContact *UserContact1 READ userContact1 WRITE setUserContact1)
    Q_PROPERTY(qelm::plr::clsVehicle *UserVehicle1 READ userVehicle1 WRITE setUserVehicle1)
    Q_PROPERTY(qelm::plr::clsVehicle *UserVehicle2 READ userVehicle2 WRITE setUserVehicle2)
    Q_PROPERTY(qelm::plr::clsContact *UserContact2 READ userContact2 WRITE setUserContact2)
    Q_PROPERTY(QString CurrentIPNextFreePortNumber MEMBER CurrentIPNextFreePortNumber)
    Q_PROPERTY(QString CurrentIPSubnet MEMBER CurrentIPSubnet)
    Q_PROPERTY(QString CurrentIP MEMBER CurrentIP)
    Q_PROPERTY(QString UserSystemNumber MEMBER UserSystemNumber)
    Q_PROPERTY(QString PollingInterval MEMBER PollingInterval)
    Q_PROPERTY(QString DatabaseName MEMBER DatabaseName)
    Q_PROPERTY(bool UserActive MEMBER UserActive)
    Q_PROPERTY(bool UserLoggedIn MEMBER UserLoggedIn)
    Q_PROPERTY(QString UserSecurityLevel READ UserSecurityLevel WRITE setUserSecurityLevel)
    Q_PROPERTY(QString UserLoginPassword READ UserLoginPassword WRITE setUserLoginPassword)
    Q_PROPERTY(QString UserLoginName MEMBER UserLoginName)
    Q_PROPERTY(QString UserRealName MEMBER UserRealName)
    Q_PROPERTY(QString UserGUID MEMBER UserGUID)
    Q_PROPERTY(long ClassDebugID READ debugNumber)

public:
    // The message of a login name that another user has.
    static QString loginNameInUseText()
    {
        return QStringLiteral("Unable to save this user. The user login name is already in use.");
    }

    Q_INVOKABLE explicit clsUser(QObject *parent = nullptr);
    ~clsUser() override;

    clsUserStatus *userCurrentStatus();
    void setUserCurrentStatus(clsUserStatus *status);
    PermissionsManager *userPermissions();
    void setUserPermissions(PermissionsManager *permissions);
    Q_INVOKABLE QVariant ClearValues();
    Q_INVOKABLE QVariant ResetValues();
    QString UserCardIdentifier() const { return m_cardIdentifier; }
    void setUserCardIdentifer(const QString &value) { m_cardIdentifier = value; }
    clsContact *userContact();
    void setUserContact(clsContact *contact);
    // Checks the login name and typed password against the table and marks
    // the user logged in; False (with the log line "Login Failed :<name>:
    // <number>:<description>") otherwise. An empty password never logs in.
    Q_INVOKABLE bool Login(const QString &Username = QString(),
                           const QString &Password = QString());
    Q_INVOKABLE bool Logout(const QString &Username = QString(),
                            const QString &Password = QString());
    clsUserWorkDetails *userWorkDetails();
    void setUserWorkDetails(clsUserWorkDetails *details);
    clsUserFinDetails *userFinDetails();
    void setUserFinDetails(clsUserFinDetails *details);
    clsUserGenDetails *userGenDetails();
    void setUserGenDetails(clsUserGenDetails *details);
    clsContact *userContact1();
    void setUserContact1(clsContact *contact);
    clsVehicle *userVehicle1();
    void setUserVehicle1(clsVehicle *vehicle);
    clsVehicle *userVehicle2();
    void setUserVehicle2(clsVehicle *vehicle);
    clsContact *userContact2();
    void setUserContact2(clsContact *contact);
    QString UserSecurityLevel();
    void setUserSecurityLevel(const QString &level);
    QString UserLoginPassword() const { return m_password; }
    void setUserLoginPassword(const QString &password);
    Q_INVOKABLE QVariant RefreshData();

    // Loads the user with that key (a blank one: the object's own UserGUID,
    // written back to the caller's variable); True when found.
    Q_INVOKABLE QVariant GetUSER(QString &UserID);
    Q_INVOKABLE QVariant GetUSER();
    Q_INVOKABLE bool GetUSERbyLoginName(const QString &UserLoginName);
    // Writes the user and every detail row; the user's key, or "" when the
    // login name belongs to another user (which is said in a message box).
    Q_INVOKABLE QString SAveUser();

    QString ConnectionString;
    QString UserSectionID;
    QString UserImageGuid;
    QString CurrentIPNextFreePortNumber;
    QString CurrentIPSubnet;
    QString CurrentIP;
    QString UserSystemNumber;
    QString PollingInterval;
    QString DatabaseName;
    bool UserActive = false;
    bool UserLoggedIn = false;
    QString UserLoginName;
    QString UserRealName;
    QString UserGUID;

private:
    enum Link {
        GenDetails,
        FinDetails,
        WorkDetails,
        Contact,
        Contact1,
        Contact2,
        Vehicle1,
        Vehicle2,
        CurrentStatus,
        LinkCount
    };
    template <class T> T *detail(QPointer<T> &slot, Link link, const char *name);
    template <class T> void reuse(QPointer<T> &slot);
    bool loginNameTaken(const QString &exceptUser) const;
    bool loadRow();

    QString m_securityLevel;
    QString m_password; // typed by the client since the last load
    bool m_passwordTyped = false;
    QString m_cardIdentifier;
    QString m_links[LinkCount];
    QPointer<clsUserGenDetails> m_genDetails;
    QPointer<clsUserFinDetails> m_finDetails;
    QPointer<clsUserWorkDetails> m_workDetails;
    QPointer<clsContact> m_contact;
    QPointer<clsContact> m_contact1;
    QPointer<clsContact> m_contact2;
    QPointer<clsVehicle> m_vehicle1;
    QPointer<clsVehicle> m_vehicle2;
    QPointer<clsUserStatus> m_currentStatus;
    QPointer<PermissionsManager> m_permissions;
};

} // namespace qelm::plr
