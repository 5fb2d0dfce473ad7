#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

namespace qelm::plr {

class clsAddress;
class clsBooking;
class clsContact;
class clsDBImage;
class clsDocument;
class clsLookups;
class clsMessage;
class clsPaymentMethod;
class clsPreferences;
class clsRegister;
class clsRegisterDetail;
class clsSection;
class clsSession;
class clsUser;
class clsUserFinDetails;
class clsUserGenDetails;
class clsUserStatus;
class clsUserWorkDetails;
class clsVehicle;
class clsWorkPayRate;
class Configuration;
class DUM;
class Functions;
class PermissionsManager;

// The root of the staff-manager data core (ProgID Qelm_PlrCore.Instance). A
// client gives it a connection string and reaches every other object
// through it: one cached object of each record class, the schema maker and
// checker, the look-ups and the permission decoder.
//
// The data environment is one for the whole process: assigning a
// connection string to any Instance replaces it for all, and the end of any
// Instance (or EmptyGarbage) releases it.
//
// The cached objects belong to the Instance. EmptyGarbage only lets go of
// them (the next read makes new ones); they are destroyed with the
// Instance, so an object a client still holds keeps working on what it
// read until then.
class Instance : public QObject
{
    Q_OBJECT
    Q_MOC_INCLUDE("clsaddress.h")
    Q_MOC_INCLUDE("clsbooking.h")
    Q_MOC_INCLUDE("clscontact.h")
    Q_MOC_INCLUDE("clsdbimage.h")
    Q_MOC_INCLUDE("clsdocument.h")
    Q_MOC_INCLUDE("clslookups.h")
    Q_MOC_INCLUDE("clsmessage.h")
    Q_MOC_INCLUDE("clspaymentmethod.h")
    Q_MOC_INCLUDE("clspreferences.h")
    Q_MOC_INCLUDE("clsregister.h")
    Q_MOC_INCLUDE("clsregisterdetail.h")
    Q_MOC_INCLUDE("clssection.h")
    Q_MOC_INCLUDE("clssession.h")
    Q_MOC_INCLUDE("clsuser.h")
    Q_MOC_INCLUDE("clsuserfindetails.h")
    Q_MOC_INCLUDE("clsusergendetails.h")
    Q_MOC_INCLUDE("clsuserstatus.h")
    Q_MOC_INCLUDE("clsuserworkdetails.h")
    Q_MOC_INCLUDE("clsvehicle.h")
    Q_MOC_INCLUDE("clsworkpayrate.h")
    Q_MOC_INCLUDE("configuration.h")
    Q_MOC_INCLUDE("dum.h")
    Q_MOC_INCLUDE("functions.h")
    Q_MOC_INCLUDE("permissionsmanager.h")
    Q_PROPERTY(qelm::plr::Functions *Functions READ functionsObject)
    Q_PROPERTY(bool PassiveMode MEMBER m_passiveMode)
    Q_PROPERTY(qelm::plr::clsLookups *clsLookups READ lookupsObject WRITE setLookupsObject)
    Q_PROPERTY(qelm::plr::clsPaymentMethod *clsPaymentMethod READ paymentMethodObject WRITE
                   setPaymentMethodObject)
    Q_PROPERTY(bool Diagnostics READ Diagnostics WRITE setDiagnostics)
    Q_PROPERTY(bool DevelopmentMode READ DevelopmentMode WRITE setDevelopmentMode)
    Q_PROPERTY(qelm::plr::clsDocument *clsDocument READ documentObject WRITE setDocumentObject)
    Q_PROPERTY(qelm::plr::PermissionsManager *PermissionsManager READ permissionsObject WRITE
                   setPermissionsObject)
    Q_PROPERTY(qelm::plr::clsUserWorkDetails *clsUserWorkDetails READ userWorkDetailsObject WRITE
                   setUserWorkDetailsObject)
    Q_PROPERTY(
        qelm::plr::clsWorkPayRate *clsWorkPayRate READ workPayRateObject WRITE setWorkPayRateObject)
    Q_PROPERTY(qelm::plr::clsMessage *clsMessage READ messageObject WRITE setMessageObject)
    Q_PROPERTY(qelm::plr::clsVehicle *clsVehicle READ vehicleObject WRITE setVehicleObject)
    Q_PROPERTY(QObject *ConnectionOBJ READ ConnectionOBJ)
    Q_PROPERTY(QVariant ConnectionState READ ConnectionState)
    Q_PROPERTY(QString ConnectionString READ ConnectionString WRITE setConnectionString)
    Q_PROPERTY(qelm::plr::clsDBImage *clsDBImage READ dbImageObject WRITE setDbImageObject)
    Q_PROPERTY(QObject *PictureCodec READ pictureCodec WRITE setPictureCodec)
    Q_PROPERTY(qelm::plr::clsBooking *clsBooking READ bookingObject WRITE setBookingObject)
    Q_PROPERTY(qelm::plr::Configuration *Configuration READ configurationObject WRITE
                   setConfigurationObject)
    Q_PROPERTY(qelm::plr::clsUser *CurrentUser READ currentUserObject WRITE setCurrentUserObject)
    Q_PROPERTY(qelm::plr::clsRegisterDetail *clsRegisterDetail READ registerDetailObject WRITE
                   setRegisterDetailObject)
    Q_PROPERTY(qelm::plr::clsRegister *clsRegister READ registerObject WRITE setRegisterObject)
    Q_PROPERTY(qelm::plr::clsUser *clsUser READ userObject WRITE setUserObject)
    Q_PROPERTY(qelm::plr::clsAddress *clsAddress READ addressObject WRITE setAddressObject)
    Q_PROPERTY(qelm::plr::clsContact *clsContact READ contactObject WRITE setContactObject)
    Q_PROPERTY(
        qelm::plr::clsPreferences *clsPreferences READ preferencesObject WRITE setPreferencesObject)
    Q_PROPERTY(qelm::plr::clsSection *clsSection READ sectionObject WRITE setSectionObject)
    Q_PROPERTY(qelm::plr::clsSession *clsSession READ sessionObject WRITE setSessionObject)
    Q_PROPERTY(qelm::plr::clsUserFinDetails *clsUserFinDetails READ userFinDetailsObject WRITE
                   setUserFinDetailsObject)
    Q_PROPERTY(qelm::plr::clsUserGenDetails *clsUserGenDetails READ userGenDetailsObject WRITE
                   setUserGenDetailsObject)
    Q_PROPERTY(
        qelm::plr::clsUserStatus *clsUserStatus READ userStatusObject WRITE setUserStatusObject)
    Q_PROPERTY(qelm::plr::DUM *DUM READ dumObject WRITE setDumObject)

public:
    Q_INVOKABLE explicit Instance(QObject *parent = nullptr);
    // Ends like any Instance: the library's data environment is released.
    ~Instance() override;

    qelm::plr::Functions *functionsObject();
    qelm::plr::clsLookups *lookupsObject();
    void setLookupsObject(qelm::plr::clsLookups *object);
    qelm::plr::clsPaymentMethod *paymentMethodObject();
    void setPaymentMethodObject(qelm::plr::clsPaymentMethod *object);
    bool Diagnostics() const;
    void setDiagnostics(bool on);
    bool DevelopmentMode() const;
    void setDevelopmentMode(bool on);
    qelm::plr::clsDocument *documentObject();
    void setDocumentObject(qelm::plr::clsDocument *object);
    qelm::plr::PermissionsManager *permissionsObject();
    void setPermissionsObject(qelm::plr::PermissionsManager *object);
    qelm::plr::clsUserWorkDetails *userWorkDetailsObject();
    void setUserWorkDetailsObject(qelm::plr::clsUserWorkDetails *object);
    qelm::plr::clsWorkPayRate *workPayRateObject();
    void setWorkPayRateObject(qelm::plr::clsWorkPayRate *object);
    qelm::plr::clsMessage *messageObject();
    void setMessageObject(qelm::plr::clsMessage *object);
    qelm::plr::clsVehicle *vehicleObject();
    void setVehicleObject(qelm::plr::clsVehicle *object);
    // cnnMain of the data environment; nullptr before the first connection.
    QObject *ConnectionOBJ() const;
    // 1 open, 0 closed or none.
    QVariant ConnectionState() const;
    QString ConnectionString() const { return m_connectionString; }
    // Opens the database (replacing the data environment of every Instance)
    // and checks its version. Never raises: a failure is logged and
    // ConnectionState tells the outcome.
    void setConnectionString(const QString &value);
    qelm::plr::clsDBImage *dbImageObject();
    void setDbImageObject(qelm::plr::clsDBImage *object);
    // The codec the pictures of tblImages go through (PictureCodec::use):
    // the front end hands in one of the window library, such as the object
    // of ProgID Qelm_PlrCore.PictureCodec; without one pictures fail with 91.
    QObject *pictureCodec() const;
    void setPictureCodec(QObject *codec);
    qelm::plr::clsBooking *bookingObject();
    void setBookingObject(qelm::plr::clsBooking *object);
    qelm::plr::Configuration *configurationObject();
    void setConfigurationObject(qelm::plr::Configuration *object);
    qelm::plr::clsUser *currentUserObject();
    void setCurrentUserObject(qelm::plr::clsUser *object);
    qelm::plr::clsRegisterDetail *registerDetailObject();
    void setRegisterDetailObject(qelm::plr::clsRegisterDetail *object);
    qelm::plr::clsRegister *registerObject();
    void setRegisterObject(qelm::plr::clsRegister *object);
    qelm::plr::clsUser *userObject();
    void setUserObject(qelm::plr::clsUser *object);
    qelm::plr::clsAddress *addressObject();
    void setAddressObject(qelm::plr::clsAddress *object);
    qelm::plr::clsContact *contactObject();
    void setContactObject(qelm::plr::clsContact *object);
    qelm::plr::clsPreferences *preferencesObject();
    void setPreferencesObject(qelm::plr::clsPreferences *object);
    qelm::plr::clsSection *sectionObject();
    void setSectionObject(qelm::plr::clsSection *object);
    qelm::plr::clsSession *sessionObject();
    void setSessionObject(qelm::plr::clsSession *object);
    qelm::plr::clsUserFinDetails *userFinDetailsObject();
    void setUserFinDetailsObject(qelm::plr::clsUserFinDetails *object);
    qelm::plr::clsUserGenDetails *userGenDetailsObject();
    void setUserGenDetailsObject(qelm::plr::clsUserGenDetails *object);
    qelm::plr::clsUserStatus *userStatusObject();
    void setUserStatusObject(qelm::plr::clsUserStatus *object);
    qelm::plr::DUM *dumObject();
    void setDumObject(qelm::plr::DUM *object);

    // Opens the toolbox's query tool on the current database.
    Q_INVOKABLE void ShowCurrentData();
    // Makes every cached object that is missing, stepping a progress object
    // (anything with Max and Value) once before and once after each.
    Q_INVOKABLE void ForceInitialise(QObject *Progressbar = nullptr, bool ForceNew = false);
    // Lets go of the cached objects and releases the data environment.
    Q_INVOKABLE void EmptyGarbage();
    // A data member's rows or the rows of a statement; the caller owns the
    // record set. nullptr (Nothing) without an open database.
    Q_INVOKABLE QObject *GetDataSet(int DataMember, const QString &SQLSelect = QString());

    // The number of progress steps ForceInitialise takes.
    static constexpr int ForceInitialiseSteps = 23;

private:
    template <class T> T *cached(QPointer<T> &slot, const char *logLine);

    QString m_connectionString;
    bool m_passiveMode = false;
    long m_debugId;
    QPointer<qelm::plr::DUM> m_dum;
    QPointer<qelm::plr::Configuration> m_configuration;
    QPointer<qelm::plr::Functions> m_functions;
    QPointer<qelm::plr::PermissionsManager> m_permissions;
    QPointer<qelm::plr::clsUser> m_currentUser;
    QPointer<qelm::plr::clsUserStatus> m_userStatus;
    QPointer<qelm::plr::clsUserGenDetails> m_userGenDetails;
    QPointer<qelm::plr::clsUserFinDetails> m_userFinDetails;
    QPointer<qelm::plr::clsSession> m_session;
    QPointer<qelm::plr::clsPreferences> m_preferences;
    QPointer<qelm::plr::clsContact> m_contact;
    QPointer<qelm::plr::clsAddress> m_address;
    QPointer<qelm::plr::clsUser> m_user;
    QPointer<qelm::plr::clsRegister> m_register;
    QPointer<qelm::plr::clsRegisterDetail> m_registerDetail;
    QPointer<qelm::plr::clsBooking> m_booking;
    QPointer<qelm::plr::clsDBImage> m_dbImage;
    QPointer<qelm::plr::clsSection> m_section;
    QPointer<qelm::plr::clsVehicle> m_vehicle;
    QPointer<qelm::plr::clsMessage> m_message;
    QPointer<qelm::plr::clsWorkPayRate> m_workPayRate;
    QPointer<qelm::plr::clsUserWorkDetails> m_userWorkDetails;
    QPointer<qelm::plr::clsDocument> m_document;
    QPointer<qelm::plr::clsPaymentMethod> m_paymentMethod;
    QPointer<qelm::plr::clsLookups> m_lookups;
};

} // namespace qelm::plr
