#pragma once

#include "../staffrecord.h"
#include "../staffsearch.h"

#include <QObject>
#include <QString>
#include <QWidget>

#include <optional>

class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace qelm {
class PropertyBag;
}

namespace qelm::kdl {

class EmergencyTab;
class MedicalTab;
class NotesTab;
class QualificationsTab;
class Searcher;
class ShiftsTab;
class StaffRecordForm;

// The staff records browser (ProgID Qelm_KdlCore.ctlStaffBrowser): the
// staff of one company in a tree with a search box beneath it, and the
// record of the member clicked on seven tabs (only the first in the card
// application's mode), saved with one button. Its methods also create, open
// and close staff databases, export staff to a CSV file and add a member.
// Hosts call it late-bound by the member names below.
class ctlStaffBrowser : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{1270235D-7A32-4320-9902-6204E3915CA8}")
    Q_CLASSINFO("InterfaceID", "{97343287-2257-444B-BD41-3DEE830F91C7}")
    Q_CLASSINFO("EventInterfaceID", "{7DF8B987-614A-487D-B205-71FDA1587C7E}")
    Q_CLASSINFO("DispId 0x68030004", "UsingRxqMode")
    Q_CLASSINFO("DispId 0x68030003", "BrowserMode")
    Q_CLASSINFO("DispId 0x68030001", "SBDevelopmentMode")
    Q_CLASSINFO("DispId 0x68030000", "curConnection")
    Q_CLASSINFO("DispId 0x6003001C", "CloseDB")
    Q_CLASSINFO("DispId 0x6003001D", "NewDB")
    Q_CLASSINFO("DispId 0x6003001E", "OpenDB")
    Q_CLASSINFO("DispId 0x6003001F", "ExportStaffMembers")
    Q_CLASSINFO("DispId 0x60030020", "AddStaffMember")
    Q_CLASSINFO("DispId 0x60030037", "LoadDepartments")
    Q_CLASSINFO("DispId 0x60030038", "LoadEthnicOrigins")
    Q_CLASSINFO("DispId 0x60030039", "LoadMaritalStatus")
    Q_CLASSINFO("DispId 0x6003003A", "LoadUserSexes")
    Q_CLASSINFO("DispId 0x6003003B", "LoadLeavingFields")
    Q_CLASSINFO("DispId 0x6003003C", "LoadPositions")
    Q_CLASSINFO("DispId 0x6003003D", "LoadQualifications")
    Q_CLASSINFO("DispId 0x6003003E", "LoadGrades")
    Q_CLASSINFO("DispId 0x6003003F", "LoadPaymentMethods")
    Q_CLASSINFO("DispId 0x60030044", "LoadBrowser")
    Q_CLASSINFO("EventDispId 0x00000001", "BrowserResize")
    Q_PROPERTY(bool UsingRxqMode READ UsingRxqMode WRITE setUsingRxqMode)
    Q_PROPERTY(int BrowserMode READ BrowserMode WRITE setBrowserMode)
    Q_PROPERTY(bool SBDevelopmentMode READ SBDevelopmentMode WRITE setSBDevelopmentMode)
    Q_PROPERTY(QObject *curConnection READ curConnection WRITE setCurConnection)

public:
    enum BrowserType { Cardola = 0, Rotavo = 1 };
    Q_ENUM(BrowserType)

    // The width the control always takes, in twips.
    static constexpr double Width = 11715;

    Q_INVOKABLE explicit ctlStaffBrowser(QWidget *parent = nullptr);
    ~ctlStaffBrowser() override;

    bool UsingRxqMode() const { return RxqMode; }
    void setUsingRxqMode(bool value) { RxqMode = value; }
    int BrowserMode() const { return m_mode; }
    void setBrowserMode(int mode);
    bool SBDevelopmentMode() const;
    void setSBDevelopmentMode(bool value);
    // The library's StaffConnection (a db::Connection); nothing until set.
    QObject *curConnection() const;
    void setCurConnection(QObject *connection);

    Q_INVOKABLE void CloseDB();
    Q_INVOKABLE void NewDB();
    Q_INVOKABLE void OpenDB();
    Q_INVOKABLE void ExportStaffMembers();
    Q_INVOKABLE void AddStaffMember();
    Q_INVOKABLE void LoadDepartments();
    Q_INVOKABLE void LoadEthnicOrigins();
    Q_INVOKABLE void LoadMaritalStatus();
    Q_INVOKABLE void LoadUserSexes();
    Q_INVOKABLE void LoadLeavingFields();
    Q_INVOKABLE void LoadPositions();
    Q_INVOKABLE void LoadQualifications(const QString &uID);
    Q_INVOKABLE void LoadGrades();
    Q_INVOKABLE void LoadPaymentMethods();
    // Remembers the company and builds its staff tree; false when there is
    // no usable connection or the tree cannot be built.
    Q_INVOKABLE bool LoadBrowser(const QString &CompID);

    // The design-time property bag: "BrowserMode", default 0.
    void InitProperties();
    void ReadProperties(const PropertyBag &bag);
    void WriteProperties(PropertyBag &bag) const;

    // Shows the member of a node's key, as a click on the node does.
    void showNode(const QString &key);
    // The search box's events.
    void SearchStaff(const QString &SearchString);
    void findNext();
    // The record of the form stored (cmdSave).
    void saveRecord();
    // Empties the record's fields.
    void ClearStaffForm();
    // Writes the export of the members to the file (asks for the fields).
    void ExportStaffToCSV(const QStringList &UserIDs, const QString &FilePath);

    bool RxqMode = false;
    QString CompanyID;
    QString CurrentUserID;
    bool NewMember = false;
    // The record on show; empty when none is.
    std::optional<StaffRecord> UserRecord;

    QTreeWidget *tvwStaff() const { return m_tree; }
    Searcher *Searcher1() const { return m_searcher; }
    QFrame *fraStaff() const { return m_staffFrame; }
    QFrame *fraInfo() const { return m_infoFrame; }
    QLabel *lblInfo() const { return m_info; }
    QLabel *lblMemberName() const { return m_memberName; }
    QTabWidget *SSTab1() const { return m_tabs; }
    QPushButton *cmdSave() const { return m_save; }
    QPushButton *cmdSetupOvertime() const { return m_setupOvertime; }
    QFrame *tabFrame(int index) const;
    StaffRecordForm *recordForm() const { return m_form; }
    EmergencyTab *emergencyTab() const { return m_emergency; }
    MedicalTab *medicalTab() const { return m_medical; }
    NotesTab *notesTab() const { return m_notes; }
    QualificationsTab *qualificationsTab() const { return m_qualifications; }
    ShiftsTab *shiftsTab() const { return m_shifts; }
    const StaffSearch &search() const { return m_search; }

signals:
    void BrowserResize();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void build();
    void ApplyBrowserMode();
    void switchTab(int index);
    bool FillStaffTree(QTreeWidget *tree, bool usersOnly, const QString &companyId);
    void LoadStaffRecord();
    void fillAllLists();
    void hideRecord();
    QString generateCardId();
    void setupOvertime();

    int m_mode = Cardola;
    StaffSearch m_search;
    QTreeWidget *m_tree = nullptr;
    Searcher *m_searcher = nullptr;
    QFrame *m_staffFrame = nullptr;
    QFrame *m_infoFrame = nullptr;
    QLabel *m_info = nullptr;
    QLabel *m_memberName = nullptr;
    QTabWidget *m_tabs = nullptr;
    QFrame *m_frames[7] = {};
    QPushButton *m_save = nullptr;
    QPushButton *m_setupOvertime = nullptr;
    StaffRecordForm *m_form = nullptr;
    EmergencyTab *m_emergency = nullptr;
    MedicalTab *m_medical = nullptr;
    NotesTab *m_notes = nullptr;
    QualificationsTab *m_qualifications = nullptr;
    ShiftsTab *m_shifts = nullptr;
};

} // namespace qelm::kdl
