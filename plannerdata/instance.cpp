/*
 * Hands out the data core's objects from weak slots that are filled on first read, and manages the
 * database connection they work on. Assigning a connection string empties the slots, puts a new
 * data environment in place, opens it and then runs the structure and version checks.
 * ForceInitialise fills most slots ahead of need, while EmptyGarbage clears them and releases the
 * environment. The slots belong to one Instance, but the environment is reached through modGeneral
 * and shared, so a change made here reaches other Instances too.
 */
#include "instance.h"

#include "clsaddress.h"
#include "clsbooking.h"
#include "clscontact.h"
#include "clsdbimage.h"
#include "clsdocument.h"
#include "clslookups.h"
#include "clsmessage.h"
#include "clspaymentmethod.h"
#include "plannerdata/clspreferences.h"
#include "clsregister.h"
#include "clsregisterdetail.h"
#include "clssection.h"
#include "clssession.h"
#include "clsuser.h"
#include "clsuserfindetails.h"
#include "clsusergendetails.h"
#include "clsuserstatus.h"
#include "clsuserworkdetails.h"
#include "clsvehicle.h"
#include "clsworkpayrate.h"
#include "configuration.h"
#include "dataenvironment.h"
#include "plannerdata/dum.h"
#include "functions.h"
#include "plannerdata/modgeneral.h"
#include "permissionsmanager.h"
#include "picturecodec.h"
#include "plrruntime.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/vberror.h"
#include "platform/toolbox/generalfunctions.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.Instance", qelm::plr::Instance)

namespace qelm::plr {

Instance::Instance(QObject *parent) : QObject(parent), m_debugId(modClassIDGenerator::NextClassID())
{
    writeLog(QStringLiteral("Core.Initialise 'Instance' instance %1").arg(m_debugId));
}

// The cached objects are children and are deleted by the QObject base destructor, after this body
// has run. Their own destructors therefore run when the environment has already been released.
Instance::~Instance()
{
    writeLog(QStringLiteral("Core.Terminate-Start"));
    EmptyGarbage();
    writeLog(QStringLiteral("Core.Terminate-Finish"));
}

// Returns the slot's object, making one with this Instance as parent if the slot is empty. A
// QPointer goes null by itself when its object is deleted elsewhere, so the next read makes a new
// object instead of returning a dangling pointer. The log line is written at each read, not just
// when an object is made.
template <class T> T *Instance::cached(QPointer<T> &slot, const char *logLine)
{
    if (!slot)
        slot = new T(this);
    if (logLine)
        writeLog(QLatin1String(logLine));
    return slot;
}

Functions *Instance::functionsObject()
{
    return cached(m_functions, "Access Core.Functions");
}

clsLookups *Instance::lookupsObject()
{
    return cached(m_lookups, "Access Core.clsLookups");
}

// Stores the pointer without taking ownership: the object keeps its parent, and the slot goes null
// if its owner deletes it. A replaced object made here stays a child until the Instance ends.
// Setting nullptr makes the next read build a new one. The other object setters work the same way.
void Instance::setLookupsObject(clsLookups *object)
{
    m_lookups = object;
}

clsPaymentMethod *Instance::paymentMethodObject()
{
    return cached(m_paymentMethod, "Access Core.clsPaymentMethods");
}

void Instance::setPaymentMethodObject(clsPaymentMethod *object)
{
    m_paymentMethod = object;
}

bool Instance::Diagnostics() const
{
    return diagnostics();
}

void Instance::setDiagnostics(bool on)
{
    // The qualified name is needed: a plain setDiagnostics would find this member first and call
    // itself without end. The same holds for setDevelopmentMode.
    qelm::plr::setDiagnostics(on);
}

bool Instance::DevelopmentMode() const
{
    return developmentMode();
}

void Instance::setDevelopmentMode(bool on)
{
    qelm::plr::setDevelopmentMode(on);
}

clsDocument *Instance::documentObject()
{
    return cached(m_document, "Access Core.clsDocument");
}

void Instance::setDocumentObject(clsDocument *object)
{
    m_document = object;
}

PermissionsManager *Instance::permissionsObject()
{
    return cached(m_permissions, "Access Core.PermissionsManager");
}

void Instance::setPermissionsObject(PermissionsManager *object)
{
    m_permissions = object;
}

clsUserWorkDetails *Instance::userWorkDetailsObject()
{
    return cached(m_userWorkDetails, "Access Core.UserWorkDetails");
}

void Instance::setUserWorkDetailsObject(clsUserWorkDetails *object)
{
    m_userWorkDetails = object;
}

clsWorkPayRate *Instance::workPayRateObject()
{
    return cached(m_workPayRate, "Access Core.clsWorkPayrate");
}

void Instance::setWorkPayRateObject(clsWorkPayRate *object)
{
    m_workPayRate = object;
}

clsMessage *Instance::messageObject()
{
    return cached(m_message, "Access Core.clsMessage");
}

void Instance::setMessageObject(clsMessage *object)
{
    m_message = object;
}

clsVehicle *Instance::vehicleObject()
{
    return cached(m_vehicle, "Access Core.clsVehicle");
}

void Instance::setVehicleObject(clsVehicle *object)
{
    m_vehicle = object;
}

QObject *Instance::ConnectionOBJ() const
{
    DataEnvironment *environment = modGeneral::environment();
    // A borrowed pointer that does not keep the connection alive, so fetch it again after a new
    // connection string or EmptyGarbage.
    return environment ? environment->cnnMain().get() : nullptr;
}

QVariant Instance::ConnectionState() const
{
    DataEnvironment *environment = modGeneral::environment();
    return environment && environment->cnnMain() ? environment->cnnMain()->state() : 0;
}

void Instance::setConnectionString(const QString &value)
{
    // Kept before anything can fail, so the string can be read back after a failed open and
    // ForceInitialise can try it again. That method passes m_connectionString itself, which makes
    // this a harmless self-assignment.
    m_connectionString = value;
    // The log gets the masked form of the string, not the string as given.
    writeLog(QStringLiteral("Instance.ConnectionString=") + maskedConnectionString(value));
    try {
        // Empties the slots first, so the configuration and DUM objects used below are made anew
        // and not carried over from the previous connection.
        EmptyGarbage();
        doEvents();
        // Installed before it is opened, so after a failed open environment() returns this
        // unopened environment, not null.
        modGeneral::setEnvironment(std::make_unique<DataEnvironment>());
        modGeneral::environment()->open(value);
        // The version check runs only when the structure check returns true.
        if (configurationObject()->CheckCorrectDataStructure(false))
            dumObject()->CheckDatabaseVersion();
    } catch (...) {
        // The reason goes with it: a front end reads the log to mend its string.
        writeLog(QStringLiteral("Instance.Connectionstring Error: ")
                 + errorOf(std::current_exception()).description());
    }
}

clsDBImage *Instance::dbImageObject()
{
    return cached(m_dbImage, "Access Core.clsDBimage");
}

void Instance::setDbImageObject(clsDBImage *object)
{
    m_dbImage = object;
}

// The codec is held by PictureCodec, not in a slot here, so it is shared between Instances and
// EmptyGarbage leaves it in place.
QObject *Instance::pictureCodec() const
{
    return PictureCodec::inUse();
}

void Instance::setPictureCodec(QObject *codec)
{
    PictureCodec::use(codec);
}

clsBooking *Instance::bookingObject()
{
    return cached(m_booking, "Access Core.clsBooking");
}

void Instance::setBookingObject(clsBooking *object)
{
    m_booking = object;
}

Configuration *Instance::configurationObject()
{
    return cached(m_configuration, "Access Core.Configuration");
}

void Instance::setConfigurationObject(Configuration *object)
{
    m_configuration = object;
}

// A separate slot from m_user though the class is the same, so loading another user through
// userObject leaves the current user alone.
clsUser *Instance::currentUserObject()
{
    return cached(m_currentUser, "Access Core.CurrentUser");
}

void Instance::setCurrentUserObject(clsUser *object)
{
    m_currentUser = object;
}

clsRegisterDetail *Instance::registerDetailObject()
{
    // The null log line means that reads of this object leave no trace in the log.
    return cached(m_registerDetail, nullptr);
}

void Instance::setRegisterDetailObject(clsRegisterDetail *object)
{
    m_registerDetail = object;
}

clsRegister *Instance::registerObject()
{
    return cached(m_register, "Access Core.clsRegister");
}

void Instance::setRegisterObject(clsRegister *object)
{
    m_register = object;
}

clsUser *Instance::userObject()
{
    return cached(m_user, "Access Core.clsUser");
}

void Instance::setUserObject(clsUser *object)
{
    m_user = object;
}

clsAddress *Instance::addressObject()
{
    return cached(m_address, "Access Core.clsAddress");
}

void Instance::setAddressObject(clsAddress *object)
{
    m_address = object;
}

clsContact *Instance::contactObject()
{
    return cached(m_contact, "Access Core.clsContact");
}

void Instance::setContactObject(clsContact *object)
{
    m_contact = object;
}

clsPreferences *Instance::preferencesObject()
{
    return cached(m_preferences, "Access Core.clsPreferences");
}

void Instance::setPreferencesObject(clsPreferences *object)
{
    m_preferences = object;
}

clsSection *Instance::sectionObject()
{
    return cached(m_section, "Access Core.clsSection");
}

void Instance::setSectionObject(clsSection *object)
{
    m_section = object;
}

clsSession *Instance::sessionObject()
{
    return cached(m_session, "Access Core.clsSession");
}

void Instance::setSessionObject(clsSession *object)
{
    m_session = object;
}

clsUserFinDetails *Instance::userFinDetailsObject()
{
    return cached(m_userFinDetails, "Access Core.clsUserFindetails");
}

void Instance::setUserFinDetailsObject(clsUserFinDetails *object)
{
    m_userFinDetails = object;
}

clsUserGenDetails *Instance::userGenDetailsObject()
{
    return cached(m_userGenDetails, "Access Core.UsergenDetails");
}

void Instance::setUserGenDetailsObject(clsUserGenDetails *object)
{
    m_userGenDetails = object;
}

clsUserStatus *Instance::userStatusObject()
{
    return cached(m_userStatus, "Access Core.userstatus");
}

void Instance::setUserStatusObject(clsUserStatus *object)
{
    m_userStatus = object;
}

DUM *Instance::dumObject()
{
    return cached(m_dum, "Access Core.DUM");
}

void Instance::setDumObject(DUM *object)
{
    m_dum = object;
}

void Instance::ShowCurrentData()
{
    const DataEnvironment *environment = modGeneral::environment();
    // Takes the string from the shared environment, not from m_connectionString, since another
    // Instance may have opened the current database.
    const QString text = environment && environment->cnnMain()
                             ? environment->cnnMain()->connectionString()
                             : QString();
    toolbox().ShowVistrel(text, QString(), QVariant());
}

void Instance::ForceInitialise(QObject *Progressbar, bool ForceNew)
{
    writeLog(QStringLiteral("Core.ForceInitialise-Start"));
    // Reconnecting empties the slots, so the calls below build new objects. Without ForceNew,
    // filled slots are kept and only count as a step.
    if (ForceNew)
        setConnectionString(m_connectionString);
    int counter = 0;
    const auto step = [&] {
        if (!Progressbar)
            return;
        ++counter;
        // Max is set before Value at each step, so Value stays within range from the first call.
        CallByName(Progressbar, QStringLiteral("Max"), CallType::Let, {ForceInitialiseSteps});
        CallByName(Progressbar, QStringLiteral("Value"), CallType::Let, {counter});
        doEvents();
    };
    try {
        // The one step outside make: if the progress object fails here, the method ends before the
        // list below is made, though a ForceNew reconnect has already happened.
        step();
    } catch (const std::exception &) {
        return;
    }
    // If a constructor throws, its slot stays empty for a later read to fill and its step is
    // skipped, so one such failure ends the count at 22 of 23. If only the step throws, the object
    // is already in its slot.
    const auto make = [&]<class T>(QPointer<T> &slot) {
        try {
            if (!slot)
                slot = new T(this);
            step();
        } catch (const std::exception &) {
            // the rest are made all the same
        }
    };
    // The 22 calls below and the first step add up to ForceInitialiseSteps, 23; change that
    // constant when a call is added or removed. The functions, look-ups and configuration slots
    // are not in the list and are filled when first read.
    make(m_permissions);
    make(m_userWorkDetails);
    make(m_workPayRate);
    make(m_message);
    make(m_vehicle);
    make(m_dbImage);
    make(m_section);
    make(m_booking);
    make(m_registerDetail);
    make(m_register);
    make(m_user);
    make(m_address);
    make(m_contact);
    make(m_paymentMethod);
    make(m_preferences);
    make(m_session);
    make(m_userFinDetails);
    make(m_userGenDetails);
    make(m_userStatus);
    make(m_dum);
    make(m_currentUser);
    make(m_document);
    writeLog(QStringLiteral("Core.ForceInitialise-Finish"));
}

// Each slot of the class has to be cleared here, or an object from the old connection would still
// be handed out after a new one is opened. m_connectionString is kept, so ForceInitialise with
// ForceNew can reconnect afterwards.
void Instance::EmptyGarbage()
{
    writeLog(QStringLiteral("Core.EmptyGarbage-Start"));
    m_permissions = nullptr;
    m_userWorkDetails = nullptr;
    m_workPayRate = nullptr;
    m_message = nullptr;
    m_vehicle = nullptr;
    m_dbImage = nullptr;
    m_section = nullptr;
    m_booking = nullptr;
    m_registerDetail = nullptr;
    m_register = nullptr;
    m_user = nullptr;
    m_address = nullptr;
    m_contact = nullptr;
    m_paymentMethod = nullptr;
    m_preferences = nullptr;
    m_session = nullptr;
    m_userFinDetails = nullptr;
    m_userGenDetails = nullptr;
    m_userStatus = nullptr;
    m_document = nullptr;
    m_lookups = nullptr;
    m_configuration = nullptr;
    m_dum = nullptr;
    m_currentUser = nullptr;
    m_functions = nullptr;
    modGeneral::releaseEnvironment();
    writeLog(QStringLiteral("Core.EmptyGarbage-Finish"));
}

QObject *Instance::GetDataSet(int DataMember, const QString &SQLSelect)
{
    // A blank statement is not logged, but it is still passed on with DataMember.
    if (!SQLSelect.trimmed().isEmpty())
        writeLog(QStringLiteral("GETDATASET:") + SQLSelect);
    // release() gives up the smart pointer's ownership, and the record set gets no parent here, so
    // it does not end with the Instance.
    return modGeneral::iGetDataSet(DataMember, SQLSelect).release();
}

} // namespace qelm::plr
