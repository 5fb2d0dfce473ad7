/*
 * Gives the data core its numeric codes and two small value types. The enums are registered with
 * Qt's meta-object system through Q_NAMESPACE and Q_ENUM_NS, so their names and numbers can be
 * looked up at run time. The two structs are gadgets whose fields can be read and written as
 * properties, and the metatype declarations let them travel in a QVariant. Since clients keep
 * these numbers, an existing value must hold its meaning and a new one needs an unused number.
 */
#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// The public types of the staff-manager data core, with the values its
// clients store and pass.
namespace qelm::plr {
// The enums below are unscoped, so their enumerators share this one namespace: a new name must
// differ from those of the other enums too, not just its own.
Q_NAMESPACE

enum tMode { eAdd = 1, eEdit = 2, eRemove = 3 };
// Consecutive numbers, not bits: eRemove is 3, which is also eAdd | eEdit, so compare with == and
// not with a mask. amrEditMode numbers differently (2 is eEdit here but nView there), so a plain
// cast between them changes the meaning.
Q_ENUM_NS(tMode)

enum OCXProperties {
    OCXAllProperties = 0,
    OCXName = 1,
    OCXVerMajor = 2,
    OCXVerMinor = 3,
    OCXVerRevision = 4,
    OCXVerDate = 5
};
Q_ENUM_NS(OCXProperties)

enum Avail_DataMembers {
    txravdUsers = 0,
    txravdActions = 1,
    txravdAddresss = 2,
    txravdAreas = 3,
    txravdDepartments = 4,
    txravdCompanys = 5,
    txravdParameters = 6,
    txravdUserPreferences = 7,
    txravdRooms = 8,
    txravdSessions = 9,
    txravdContacts = 10,
    txravdRegisters = 11,
    txravdUserStatus = 12,
    txravdUserWorkDetails = 13,
    txravdPaymentMethods = 14,
    txravdUserFinDetails = 15,
    txravdSites = 16,
    txravdUserGenDetails = 17,
    txravdBookings = 18,
    txravdSections = 19,
    txravdImages = 20,
    txravdMessages = 21,
    txravdWorkPayRates = 22,
    txravdWorkPayRateItems = 23,
    txravdLookupTables = 24,
    txravdLookupData = 25,
    txravdUserLookups = 26,
    txravdVehicles = 27,
    txravdDocuments = 28
};
Q_ENUM_NS(Avail_DataMembers)

enum tRegisterType { trtPerHourNumbers = 0, trtPerUser = 1, trtPerSection = 2, trtRegStats = 3 };
Q_ENUM_NS(tRegisterType)

enum BankAccountType { BankAccount = 0, BuildingSociety = 1, SavingsAccount = 2 };
Q_ENUM_NS(BankAccountType)

enum ViewType { AllVisible = 0, TextOnly = 1, CaptionOnly = 2 };
Q_ENUM_NS(ViewType)

enum eTxrSectionTypes {
    eTXRSTCompany = 1,
    eTXRSTSite = 2,
    eTXRSTDepartment = 3,
    eTXRSTRoom = 4,
    eTXRSTArea = 5
};
// Begins at 1, so 0 stands for no section type. The numbers differ from those of tTypeMode:
// eTXRSTSite is 2 while nSite is 8.
Q_ENUM_NS(eTxrSectionTypes)

enum ePlrMessageTypes { eplrNormalMessage = 0, eplrSystemMessage = 1 };
Q_ENUM_NS(ePlrMessageTypes)

enum txrMouseButtonStates { txrmbsUp = 0, txrmbsDown = 1 };
Q_ENUM_NS(txrMouseButtonStates)

enum txrDragDirections {
    txrddlgLeft = 1,
    txrddlgright = 2,
    txrddlgUp = 3,
    txrddlgDown = 4,
    txrddrgLeft = 5,
    txrddrgRight = 6,
    txrddrgUp = 7,
    txrddrgDown = 8,
    txrddmgLeft = 9,
    txrddmgRight = 10,
    txrddmgUp = 11,
    txrddmgDown = 12,
    txrddrgLeftSnapTo = 13,
    txrddrgRightSnapto = 14
};
Q_ENUM_NS(txrDragDirections)

enum txrRegisterLineTypes {
    txrrltSession = 0,
    txrrltRegister = 1,
    txrrltRegisterHeader = 2,
    txrrltRegisterTotals = 3
};
Q_ENUM_NS(txrRegisterLineTypes)

enum txrRegisterSnaps { txrrsnHour = 0, txrrsnHalf = 1, txrrsnQuarter = 2, txrrsn5Mins = 3 };
Q_ENUM_NS(txrRegisterSnaps)

enum txrBlockInsertDirections { txrbidBefore = 0, txrbidAfter = 1, txrbidInbetween = 2 };
Q_ENUM_NS(txrBlockInsertDirections)

enum txrDocTypes { txrdtFile = 1, txrdtImage = 2, txrdtLocDB = 4, txrdtlocFile = 8 };
// Each value has its own bit, so several fit in one int: txrdtFile | txrdtlocFile is 9.
Q_ENUM_NS(txrDocTypes)

enum plrLookupDataDisplayType {
    lddtText = 1,
    lddtNumber = 2,
    lddtDate = 3,
    lddtDateTime = 4,
    lddtTime = 5,
    lddtLookupCombo = 6,
    lddtCombo = 7,
    lddtBoolean = 8,
    lddtSpinner = 9
};
Q_ENUM_NS(plrLookupDataDisplayType)

enum enplrluModes {
    enplrluTableID = 0,
    enplrluTableDesc = 1,
    enplrluDataID = 2,
    enplrluDataDesc = 3,
    enplrluLookupUserID = 4
};
Q_ENUM_NS(enplrluModes)

enum tTypeMode {
    nSession = 0,
    nRoom = 1,
    nDepartment = 2,
    nArea = 3,
    nUserBookings = 4,
    nSectionBookings = 5,
    nUser = 6,
    nCompany = 7,
    nSite = 8,
    nSections = 9,
    nAreaObjects = 10,
    nAreaUsers = 11,
    nWorkPayRatesItems = 12,
    nWorkPayRates = 13,
    nDocuments = 14
};
Q_ENUM_NS(tTypeMode)

enum amrEditMode { nAdd = 0, nModify = 1, nView = 2 };
Q_ENUM_NS(amrEditMode)

enum tImageType { tdbimage = 0, tFilename = 1 };
Q_ENUM_NS(tImageType)

enum tScannerMode { tImage = 0, tDoc = 1 };
Q_ENUM_NS(tScannerMode)

enum enPlr_Permissions {
    enPlrp_OtherUsersDetails = 0,
    enPlrp_OwnDetails = 1,
    enPlrp_OtherUsersRosters = 2,
    enPlrp_OwnRosters = 3,
    enPlrp_OtherUsersFinDetails = 4,
    enPlrp_OwnFinDetails = 5,
    enPlrp_OtherUserConfidentialDetails = 6,
    enPlrp_OwnConfidentialDetails = 7,
    enPlrp_OtherUsersPermissions = 8,
    enPlrp_OwnPermissions = 9,
    enPlrp_OtherUsersPassword = 10,
    enPlrp_OwnPassword = 11,
    enPlrp_Messages = 12,
    enPlrp_Reporting = 13,
    enPlrp_OwnAttendances = 14,
    enPlrp_OtherAttendances = 15,
    enPlrp_WorkPayRates = 16,
    enPlrp_Sessions = 17,
    enPlrp_Sections = 18
};
Q_ENUM_NS(enPlr_Permissions)

enum enPlr_PermissionTypes {
    enPlrpt_Add = 1,
    enPlrpt_Edit = 2,
    enPlrpt_Remove = 4,
    enPlrpt_View = 8
};
// One bit for each kind, so a set fits in one int: enPlrpt_Add | enPlrpt_View is 9, and 9 &
// enPlrpt_Edit is 0. The enPlr_Permissions values are consecutive and can't be combined this way.
Q_ENUM_NS(enPlr_PermissionTypes)

// The span of a register line, as texts of the front end.
struct txrHourOffset
{
    // Q_GADGET ends in a private section, so the public: below is needed to keep the fields open
    // to ordinary code.
    Q_GADGET
    Q_PROPERTY(QString txrhoFrom MEMBER txrhoFrom)
    Q_PROPERTY(QString txrhoTo MEMBER txrhoTo)
public:
    QString txrhoFrom;
    QString txrhoTo;
};

// One node of the front end's section tree as it remembers it.
struct txrTreeSmallNode
{
    Q_GADGET
    Q_PROPERTY(QString txrtsnID MEMBER txrtsnID)
    Q_PROPERTY(bool txrtsnExpanded MEMBER txrtsnExpanded)
    Q_PROPERTY(bool txrtsnSelected MEMBER txrtsnSelected)
public:
    QString txrtsnID;
    bool txrtsnExpanded = false;
    bool txrtsnSelected = false;
};

} // namespace qelm::plr

// Stands outside the namespace because the macro specialises a Qt template at global scope, hence
// the full type names.
Q_DECLARE_METATYPE(qelm::plr::txrHourOffset)
Q_DECLARE_METATYPE(qelm::plr::txrTreeSmallNode)
