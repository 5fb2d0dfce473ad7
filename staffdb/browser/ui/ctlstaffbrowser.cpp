/*
 * Runs the staff browser control: a tree of departments and members with a search box below it,
 * and beside them a record form spread over seven tab pages. A click on a member or a search match
 * leads to showNode, which sets CurrentUserID, loads UserRecord and hands over to LoadStaffRecord
 * to fill the tab helpers. Those helpers fetch the member through callbacks into this control, so
 * both fields must be set before any of them loads. Saving writes the form back to the store,
 * rebuilds the tree and hides the record. The database connection is held by StaffData, not by the
 * control, and NewMember decides whether a save adds a member or updates one.
 */
#include "ctlstaffbrowser.h"

#include "../cardidgenerator.h"
#include "../staffcsvexport.h"
#include "../staffdata.h"
#include "../staffrecordstore.h"
#include "../stafftree.h"
#include "emergencytab.h"
#include "formbuilder.h"
#include "frmnewmember.h"
#include "frmovertimebrowser.h"
#include "staffdb/browser/ui/frmselector.h"
#include "medicaltab.h"
#include "notestab.h"
#include "qualificationstab.h"
#include "searcher.h"
#include "shiftstab.h"
#include "stafftreeview.h"
#include "staffrecordform.h"

#include "commonroutines.h"
#include "staffdb/dum.h"
#include "kdlcore.h"

#include "platform/core/appfolder.h"
#include "platform/core/componentregistry.h"
#include "platform/core/connection.h"
#include "platform/core/connectionsource.h"
#include "platform/core/connectionstring.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/core/wholefile.h"
#include "platform/modalwindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTabWidget>
#include <QHeaderView>
#include <QTreeWidget>

QELM_REGISTER_COMPONENT("Qelm_KdlCore.ctlStaffBrowser", qelm::kdl::ctlStaffBrowser)

namespace qelm::kdl {

namespace {

// The captions, the frame names and the places below are parallel arrays: entry i of each
// describes the same page. A page added or moved in one must be changed in all three, and the
// count 7 is also written out in build and tabFrame.
const char *const tabCaptions[] = {"&Personal", "&Financial", "&Qualifications", "&Overtime",
                                   "&Medical",  "&Emergency", "&Notes"};
const char *const tabFrameNames[] = {"fraPersonal", "fraFinance", "fraQualifications",
                                     "fraOvertime", "fraMedical", "fraEmergency",
                                     "fraNotes"};
// Each row is left, top, width and height, in the layout units that the other FormBuilder calls
// take, not in pixels.
const double tabFramePlaces[7][4] = {{255, 1320, 7995, 5910}, {210, 1365, 8025, 5835},
                                     {300, 1530, 7935, 4095}, {285, 1860, 7935, 4095},
                                     {390, 1890, 7560, 4920}, {210, 1365, 8010, 5295},
                                     {255, 1650, 7935, 4095}};

const QString databaseFilter = QStringLiteral("Microsoft Access Databases (*.mdb)");

QString supportParagraph()
{
    return QStringLiteral("\n\n") + DUM::supportContactText();
}

} // namespace

// The order matters: build makes the widgets that all later steps use, and InitProperties reaches
// the tabs, the Save button, the tree and the notes. Filling the lists runs under trapErrors and
// only with a connection present, so a control can be made before any database is open.
ctlStaffBrowser::ctlStaffBrowser(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ctlStaffBrowser"));
    FormBuilder::paintWhite(this);
    build();
    trapErrors(QStringLiteral("UserControl_Initialize"), [this] {
        NewMember = false;
        if (StaffData::StaffConnection())
            fillAllLists();
        m_emergency->NewContact = false;
    });
    // A control placed anew takes the default mode.
    InitProperties();
    // Comes after InitProperties because ApplyBrowserMode has by then worked out the height, which
    // is kept here while the width is set to its fixed value.
    resize(FormBuilder::pixelsX(Width), height());
}

ctlStaffBrowser::~ctlStaffBrowser() = default;

void ctlStaffBrowser::build()
{
    const FormBuilder form(this);
    m_tree = form.make<QTreeWidget>("tvwStaff", 0, 30, 3135, 6930);
    m_tree->setHeaderHidden(true);
    // A long name scrolls into view instead of being cut short.
    m_tree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_tree->header()->setStretchLastSection(false);
    m_searcher = form.make<Searcher>("Searcher1", 0, 6975, 3105, 960);

    // The info panel lies inside the area of the staff frame, which is raised above it at the end
    // of build. Showing a record therefore covers this text, and hiding the staff frame brings it
    // back into view.
    m_infoFrame = form.frame("fraInfo", 5595, 1000, 4050, 1290);
    m_info = FormBuilder(m_infoFrame)
                 .label("lblInfo",
                        QStringLiteral("Click on a User to View "
                                       "their Details"),
                        180, 255, 3600, 855);
    m_info->setAlignment(Qt::AlignCenter);
    m_info->setWordWrap(true);
    m_info->setFont(QFont(QStringLiteral("Verdana"), 15));

    m_staffFrame = form.frame("fraStaff", 3180, 15, 9315, 7875);
    FormBuilder::paintWhite(m_staffFrame);
    const FormBuilder staff(m_staffFrame);
    m_memberName = staff.label("lblMemberName", QString(), 60, 90, 8400, 540);
    m_memberName->setAlignment(Qt::AlignCenter);
    m_memberName->setFont(QFont(QStringLiteral("Verdana"), 18));
    QPalette grey = m_memberName->palette();
    grey.setColor(QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    m_memberName->setPalette(grey);
    m_tabs = staff.make<QTabWidget>("SSTab1", 60, 675, 8445, 6690);
    // The tab widget gets empty pages, since it serves only as the strip; the content sits in
    // m_frames and is swapped by switchTab.
    for (const char *caption : tabCaptions)
        m_tabs->addTab(new QWidget, QString::fromLatin1(caption));
    // The pages lie over the tab strip's page area, siblings of it.
    for (int i = 0; i < 7; ++i) {
        const double *p = tabFramePlaces[i];
        m_frames[i] = staff.frame(tabFrameNames[i], p[0], p[1], p[2], p[3]);
        // The first frame is shown by hand because currentChanged is connected only further down,
        // so adding the tabs above does not reach switchTab.
        m_frames[i]->setVisible(i == 0);
        m_frames[i]->raise();
    }
    // Save is a child of the staff frame, so it can be seen only while that frame is shown,
    // whatever its own visible flag says.
    m_save = staff.button("cmdSave", QStringLiteral("Save Staff Details"), 45, 7395, 8415, 420);
    m_save->hide();
    m_staffFrame->hide();

    // Controls the layout holds hidden.
    form.date("DTPicker1", 0, 0, 1320, 315)->hide();
    form.date("DTEnd", 0, 0, 1320, 315)->hide();
    form.button("cmdTrackerInfo", QStringLiteral("View Tracker Info"), 0, 0, 1500, 315)->hide();
    form.label("Label15", QString(), 0, 0, 1000, 240)->hide();
    form.label("lblEnd", QStringLiteral("End"), 0, 0, 1000, 240)->hide();

    // The form spans three pages and the name label. Pages 1 and 2 are also given to the shifts
    // and qualifications helpers, so those frames hold widgets from more than one owner.
    m_form = new StaffRecordForm({m_frames[0], m_frames[1], m_frames[2], m_memberName}, this);
    m_qualifications = new QualificationsTab(m_frames[2], [this] { return CurrentUserID; });
    const FormBuilder overtime(m_frames[3]);
    m_setupOvertime = overtime.button("cmdSetupOvertime", QStringLiteral("Setup Overtime"), 2880,
                                      1500, 2175, 495);
    overtime
        .label("lblOvertimeLimit", QStringLiteral("Weekly Overtime Limit"), 2880, 900, 2175, 240)
        ->hide();
    // Evaluated on each call rather than once, so the helpers follow the selection. The loaded
    // record's ID comes first, and CurrentUserID stands in while no record is loaded, as after a
    // save.
    auto member = [this] { return UserRecord ? UserRecord->userId : CurrentUserID; };
    m_medical = new MedicalTab(m_frames[4], member);
    m_emergency = new EmergencyTab(m_frames[5], this, member);
    m_notes = new NotesTab(
        m_frames[6], [this] { return CurrentUserID; }, [this] { return CompanyID; });
    m_shifts = new ShiftsTab(m_frames[1], m_form->txtHolidayAllowance(), member);
    // The form and the shifts tab need boxes from each other: ShiftsTab takes the holiday
    // allowance box when it is made, so the form can be given the shift boxes only afterwards.
    m_form->setShiftBoxes(m_shifts->txtWeeklyHours(), m_shifts->txtShifts(),
                          m_shifts->txtAnnualSalary(), m_shifts->txtHourlyRate());
    m_form->setCardIdMaker([this] { return generateCardId(); });
    m_staffFrame->raise();

    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        trapErrors(QStringLiteral("SSTab1_Click"), [&] { switchTab(index); });
    });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *item) {
        const QString key = StaffTreeView::keyOf(item);
        trapErrors(QStringLiteral("tvwStaff_NodeClick"), [&] { showNode(key); });
    });
    connect(m_searcher, &Searcher::SearchChanged, this, [this](const QString &text) {
        trapErrors(QStringLiteral("Searcher1_SearchChanged"), [&] { SearchStaff(text); });
    });
    connect(m_searcher, &Searcher::FindNext, this,
            trapped(QStringLiteral("Searcher1_FindNext"), [this] { findNext(); }));
    connect(m_save, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSave_Click"), [this] { saveRecord(); }));
    connect(m_setupOvertime, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSetupOvertime_Click"), [this] { setupOvertime(); }));
}

QFrame *ctlStaffBrowser::tabFrame(int index) const
{
    // Any index outside 0 to 6 gives null. QTabWidget reports -1 when it has no current page, and
    // switchTab then simply leaves all frames hidden.
    return index >= 0 && index < 7 ? m_frames[index] : nullptr;
}

// --- Properties --------------------------------------------------------------

void ctlStaffBrowser::setBrowserMode(int mode)
{
    m_mode = mode;
    ApplyBrowserMode();
}

bool ctlStaffBrowser::SBDevelopmentMode() const
{
    return KdlCore::developmentMode();
}

void ctlStaffBrowser::setSBDevelopmentMode(bool value)
{
    KdlCore::setDevelopmentMode(value);
}

// Reads the connection held by StaffData. Setting it below replaces that same connection, so the
// change reaches everything else that works through StaffData, not just this control.
QObject *ctlStaffBrowser::curConnection() const
{
    return StaffData::StaffConnection();
}

void ctlStaffBrowser::setCurConnection(QObject *connection)
{
    StaffData::setStaffConnection(
        db::connectionFrom(connection, QStringLiteral("ctlStaffBrowser.curConnection")));
}

void ctlStaffBrowser::InitProperties()
{
    setBrowserMode(Cardola);
    ApplyBrowserMode();
}

void ctlStaffBrowser::ReadProperties(const PropertyBag &bag)
{
    // The default of 0 matches the one in WriteProperties, so a bag without an entry reads back as
    // mode 0. Change both together.
    setBrowserMode(bag.readProperty(QStringLiteral("BrowserMode"), 0).toInt());
}

void ctlStaffBrowser::WriteProperties(PropertyBag &bag) const
{
    bag.writeProperty(QStringLiteral("BrowserMode"), m_mode, 0);
}

// --- Layout ------------------------------------------------------------------

void ctlStaffBrowser::ApplyBrowserMode()
{
    // Mode 0 shows the personal tab alone; every other mode shows all seven,
    // whenever it is set, so a host that sets the mode after making the
    // control gets the tabs it asked for.
    const bool all = m_mode != Cardola;
    // The personal tab is selected before the others are hidden, so the current page is never one
    // that is about to disappear.
    if (!all && m_tabs->currentIndex() != 0)
        m_tabs->setCurrentIndex(0);
    for (int i = 1; i < m_tabs->count(); ++i)
        m_tabs->setTabVisible(i, all);
    // The control ends just below Save. In layout units that is 7395 + 420 + 100 = 7915, before
    // rounding to pixels.
    const int bottom = m_save->y() + m_save->height() + FormBuilder::pixelsY(100);
    if (height() != bottom)
        resize(width(), bottom);
    // Uses the height set just above, so the resize has to come first. With 7915 the tree is 6915
    // high; starting at 50 it ends at 6965, just above the search box at 6975.
    m_tree->setGeometry(m_tree->x(), FormBuilder::pixelsY(50), m_tree->width(),
                        std::max(0, height() - FormBuilder::pixelsY(1000)));
    m_notes->resetDates();
}

// Keeps the width fixed while the height stays free. An event with another width only triggers a
// corrective resize; that resize brings an event with the right width, which ends the recursion
// and is the one that emits BrowserResize.
void ctlStaffBrowser::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int width = FormBuilder::pixelsX(Width);
    if (event->size().width() != width) {
        resize(width, event->size().height());
        return;
    }
    emit BrowserResize();
}

void ctlStaffBrowser::switchTab(int index)
{
    // The frames are siblings stacked over one another, so all are hidden before the chosen one is
    // raised and shown. Otherwise a larger page would stick out from behind a smaller one.
    for (QFrame *frame : m_frames)
        frame->hide();
    if (QFrame *frame = tabFrame(index)) {
        frame->raise();
        frame->show();
    }
}

// --- Database ----------------------------------------------------------------

bool ctlStaffBrowser::LoadBrowser(const QString &CompID)
{
    // Kept beyond this call: later refills of the tree, the department list, the notes and the
    // export all use this CompanyID. It is stored even when the fill below fails.
    CompanyID = CompID;
    return FillStaffTree(m_tree, false, CompID);
}

// Returns false when there is no connection, when its connection string is empty, or when a
// VbError stops the reopening or the build. The error text appears only in development mode, so a
// caller that needs to tell the user must look at the result.
bool ctlStaffBrowser::FillStaffTree(QTreeWidget *tree, bool usersOnly, const QString &companyId)
{
    db::Connection *c = StaffData::StaffConnection();
    try {
        if (!c || c->connectionString().isEmpty())
            return false;
        // A connection that was closed but still has its string is opened again here, so a closed
        // connection alone does not make the fill fail.
        if (!c->isOpen())
            c->reopen(c->connectionString());
        // Built whole before the tree changes, so a failed build leaves the
        // tree as it was.
        StaffTreeView::fill(tree, StaffTree::build(*c, usersOnly, companyId));
        return true;
    } catch (const VbError &e) {
        if (KdlCore::developmentMode())
            MsgBox(e.text(), vbOKOnly);
        return false;
    }
}

void ctlStaffBrowser::CloseDB()
{
    // The display is emptied before the connection is closed, and hiding the record uncovers the
    // info panel that carries the new message.
    m_tree->clear();
    ClearStaffForm();
    hideRecord();
    m_info->setText(QStringLiteral("No Database Selected"));
    if (db::Connection *c = StaffData::StaffConnection())
        c->close();
}

void ctlStaffBrowser::NewDB()
{
    trapErrors(QStringLiteral("NewDB"), [this] {
        QString path;
        bool overwrite = false;
        // Asks until there is a usable path: a name not yet taken ends the loop with overwrite
        // false, a confirmed existing one ends it with overwrite true, and answering No shows the
        // dialog again. Cancelling leaves the whole operation.
        for (;;) {
            FileDialogRequest request;
            request.title = QStringLiteral("New Database");
            request.filter = databaseFilter;
            request.initialDir = appFolder();
            // The dialog's own prompt is turned off because the question below asks the same thing
            // and also records the answer for CreateStaffDatabase.
            request.overwritePrompt = false;
            path = messages().saveFileName(request);
            if (path.isEmpty())
                return;
            if (!QFileInfo::exists(path))
                break;
            if (MsgBox(QStringLiteral("Are you sure you want to overwrite the existing file ?"),
                       vbYesNo | vbQuestion)
                == vbYes) {
                overwrite = true;
                break;
            }
        }
        bool created = false;
        {
            // The inner scope destroys the maker before the outcome is reported and before the new
            // database is opened.
            DUM maker;
            created = maker.CreateStaffDatabase(path, true, overwrite);
        }
        if (!created) {
            MsgBox(QStringLiteral("The database '%1' could not be created.").arg(path), vbCritical);
            return;
        }
        // Remembered before the question, so the new database stays the last connection string
        // even if the user chooses not to open it now.
        StaffData::setLastConnectionString(db::ConnectionString::forSetting(path));
        if (MsgBox(QStringLiteral("Database created\n\nWould you like to open this database "
                                  "now ?"),
                   vbYesNo | vbQuestion)
            != vbYes)
            return;
        StaffData::openStaffConnection(StaffData::LastConnectionString());
        FillStaffTree(m_tree, false, CompanyID);
    });
}

void ctlStaffBrowser::OpenDB()
{
    trapErrors(QStringLiteral("OpenDB"), [this] {
        for (;;) {
            FileDialogRequest request;
            request.title = QStringLiteral("Open Database");
            request.filter = databaseFilter;
            request.initialDir = appFolder();
            const QString path = messages().openFileName(request);
            if (path.isEmpty())
                return;
            const QString text = db::ConnectionString::forSetting(path);
            StaffData::setLastConnectionString(text);
            // The file is tried on a connection of its own: one refused leaves
            // the database open before it open and shown.
            QList<StaffTreeNode> nodes;
            bool valid = false;
            try {
                std::unique_ptr<db::Connection> trial(db::Connection::open(text));
                nodes = StaffTree::build(*trial, false, CompanyID);
                // Reached only when both opening the file and building the tree from it succeeded.
                // A database that opens but lacks what the tree needs is thus refused as well.
                valid = true;
            } catch (const VbError &e) {
                if (KdlCore::developmentMode())
                    MsgBox(e.text(), vbOKOnly);
            }
            if (valid) {
                StaffData::openStaffConnection(text);
                // Reuses the nodes read through the trial connection, which was closed with its
                // scope, so the tree is not read a second time.
                StaffTreeView::fill(m_tree, nodes);
                hideRecord();
                return;
            }
            if (MsgBox(QStringLiteral("The Database you have selected is not a valid Cardola "
                                      "Database\n\nWould you like to select another database ?"),
                       vbYesNo | vbQuestion)
                != vbYes)
                return;
        }
    });
}

// --- Lists -------------------------------------------------------------------

void ctlStaffBrowser::LoadDepartments()
{
    m_form->LoadDepartments(StaffData::openConnection(), CompanyID);
}

void ctlStaffBrowser::LoadEthnicOrigins()
{
    m_form->LoadEthnicOrigins(StaffData::openConnection());
}

void ctlStaffBrowser::LoadMaritalStatus()
{
    m_form->LoadMaritalStatus(StaffData::openConnection());
}

void ctlStaffBrowser::LoadUserSexes()
{
    m_form->LoadUserSexes(StaffData::openConnection());
}

void ctlStaffBrowser::LoadLeavingFields()
{
    m_form->LoadLeavingFields();
}

void ctlStaffBrowser::LoadPositions()
{
    m_form->LoadPositions(StaffData::openConnection());
}

void ctlStaffBrowser::LoadQualifications(const QString &uID)
{
    m_qualifications->LoadQualifications(uID);
}

void ctlStaffBrowser::LoadGrades()
{
    m_form->LoadGrades(StaffData::openConnection());
}

void ctlStaffBrowser::LoadPaymentMethods()
{
    m_form->LoadPaymentMethods(StaffData::openConnection());
}

// Each loader asks StaffData for the connection itself, so callers here test StaffConnection
// first.
void ctlStaffBrowser::fillAllLists()
{
    LoadDepartments();
    LoadPaymentMethods();
    LoadMaritalStatus();
    LoadPositions();
    LoadGrades();
    LoadUserSexes();
    LoadLeavingFields();
    LoadEthnicOrigins();
}

// --- Tree and record ---------------------------------------------------------

void ctlStaffBrowser::hideRecord()
{
    m_staffFrame->hide();
    m_save->hide();
}

void ctlStaffBrowser::showNode(const QString &key)
{
    // Clicking a department leaves the selected member and the shown record as they are.
    if (StaffTree::isDepartmentKey(key))
        return;
    // Set before anything is loaded, because the qualifications and notes tabs ask for this ID
    // through their callbacks.
    CurrentUserID = key;
    // Grades, positions and ethnic origins are filled only while empty, whereas LoadStaffRecord
    // refills the other lists for each member shown.
    if (m_form->cmbGrade()->count() == 0)
        LoadGrades();
    if (m_form->cmbPosition()->count() == 0)
        LoadPositions();
    if (m_form->cmbEthnic()->count() == 0)
        LoadEthnicOrigins();
    LoadQualifications(key);
    // Dropped before the load, so a failed load cannot leave the previous member's record in place
    // under the new CurrentUserID.
    UserRecord.reset();
    try {
        UserRecord = StaffRecordStore::load(
            StaffData::requireConnection(QStringLiteral("ctlStaffBrowser")), key);
    } catch (const VbError &e) {
        MsgBox(e.text() + supportParagraph(), vbOKOnly);
    }
    if (UserRecord)
        LoadStaffRecord();
    m_tabs->setCurrentIndex(0);
    // Checked only now because LoadStaffRecord resets UserRecord when it fails. The frame and Save
    // thus appear only for a record that was loaded and shown completely.
    m_staffFrame->setVisible(UserRecord.has_value());
    m_save->setVisible(UserRecord.has_value());
    m_shifts->fraShift()->hide();
}

// Needs UserRecord to hold a value, as it is dereferenced without a test; showNode checks this
// before calling.
void ctlStaffBrowser::LoadStaffRecord()
{
    try {
        if (StaffData::StaffConnection()) {
            LoadDepartments();
            LoadPaymentMethods();
            LoadMaritalStatus();
            LoadUserSexes();
            LoadLeavingFields();
            m_notes->LoadNotes();
        }
        // Comes after the lists have been refilled, so the record's values are put into boxes that
        // already have their entries.
        m_form->show(*UserRecord);
        m_emergency->LoadEmergencyContacts();
        m_medical->LoadMedicalConditions();
        m_shifts->LoadWeeklyShifts();
    } catch (const VbError &e) {
        MsgBox(e.text() + supportParagraph(), vbOKOnly);
        // A record half shown is no record to save: nothing of another
        // member stays under a visible Save.
        UserRecord.reset();
        ClearStaffForm();
    }
}

void ctlStaffBrowser::SearchStaff(const QString &SearchString)
{
    // Collected anew from the tree on each search, so the search sees the nodes as they stand now.
    // Departments are included, but a match on one changes nothing, since showNode ignores
    // department keys.
    QList<StaffSearch::Node> nodes;
    for (QTreeWidgetItem *item : StaffTreeView::nodes(m_tree))
        nodes.append({StaffTreeView::keyOf(item), item->text(0)});
    const QString key = m_search.search(nodes, SearchString);
    // Tested after the search call, so m_search is also told of the emptied text. Clearing the box
    // hides the record, while text without a match leaves the current one on display.
    if (SearchString.isEmpty()) {
        m_staffFrame->hide();
        return;
    }
    if (!key.isEmpty())
        showNode(key);
}

void ctlStaffBrowser::findNext()
{
    const QString key = m_search.findNext();
    // A match that a rebuilt tree no longer holds shows nothing.
    if (key.isEmpty() || !StaffTreeView::find(m_tree, key))
        return;
    showNode(key);
}

void ctlStaffBrowser::ClearStaffForm()
{
    m_form->clear();
    m_notes->clearFilters();
}

// A new member has no ID yet, so an empty one is passed instead of CurrentUserID, which may still
// name the member selected earlier.
QString ctlStaffBrowser::generateCardId()
{
    return CardIdGenerator::generate(
        StaffData::requireConnection(QStringLiteral("ctlStaffBrowser")), RxqMode,
        NewMember ? QString() : CurrentUserID);
}

void ctlStaffBrowser::saveRecord()
{
    StaffRecord record = m_form->read();
    // An empty text means the record is accepted; anything else is the message to show, and the
    // form stays as it is for correction.
    const QString refusal = StaffRecordStore::check(record);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, vbCritical);
        return;
    }
    // Without a loaded record and outside the adding of a member there is nothing to update.
    if (!NewMember && !UserRecord)
        return;
    try {
        StaffRecordStore::save(StaffData::requireConnection(QStringLiteral("ctlStaffBrowser")),
                               record, NewMember);
    } catch (const VbError &e) {
        // Nothing was stored: the form and NewMember stay, so the next save
        // tries the same again.
        MsgBox(e.text() + QStringLiteral("\n\nUser Save Aborted"), vbOKOnly);
        return;
    }
    // Reached only after a successful save. The tree is rebuilt because a name or department may
    // have changed; if the rebuild fails, the old tree stays although the record is stored.
    UserRecord.reset();
    FillStaffTree(m_tree, false, CompanyID);
    ClearStaffForm();
    hideRecord();
    NewMember = false;
}

void ctlStaffBrowser::AddStaffMember()
{
    trapErrors(QStringLiteral("AddStaffMember"), [this] {
        frmNewMember window(this);
        if (StaffData::StaffConnection())
            fillAllLists();
        window.cmbDepartment()->clear();
        const QComboBox *departments = m_form->cmbDepartment();
        // A new member must be placed in a department, so with none in the list the window is not
        // opened at all.
        if (departments->count() == 0)
            return;
        // Copied in the same order, so stDepIndex can be applied directly to the form's own list:
        // index 2 is the third department in both.
        for (int i = 0; i < departments->count(); ++i)
            window.cmbDepartment()->addItem(departments->itemText(i), departments->itemData(i));
        window.cmbDepartment()->setCurrentIndex(0);
        execModal(&window);
        if (!window.Saving)
            return;
        // Empties the form first, so that no details of the member shown before are saved with the
        // new one.
        ClearStaffForm();
        m_form->txtName()->setText(window.stName);
        m_form->cmbDepartment()->setCurrentIndex(window.stDepIndex);
        // Must be set before the two clicks below, since generateCardId and saveRecord both read
        // it. The clicks run their handlers at once, so the card ID step is finished before the
        // save starts.
        NewMember = true;
        m_tabs->setCurrentIndex(0);
        m_form->cmdGenCardID()->click();
        m_save->click();
    });
}

void ctlStaffBrowser::setupOvertime()
{
    frmOvertimeBrowser window(this);
    // The ID is that of the selected member, but the name is taken from the form's box and so
    // includes an edit that has not been saved.
    window.ovUserID = CurrentUserID;
    window.ovUserName = m_form->txtName()->text();
    execModal(&window);
}

// --- Export ------------------------------------------------------------------

void ctlStaffBrowser::ExportStaffMembers()
{
    trapErrors(QStringLiteral("ExportStaffMembers"), [this] {
        QStringList chosen;
        {
            // The scope closes the selector before the file dialog opens; only the checked keys
            // are carried out of it, and they serve as the user IDs for the export.
            frmSelector selector(this);
            selector.UseKeysInCollection = true;
            db::Connection &c = StaffData::requireConnection(QStringLiteral("ExportStaffMembers"));
            StaffTreeView::fill(selector.tvwStaff(), StaffTree::build(c, true, CompanyID), true);
            execModal(&selector);
            chosen = selector.colChecked;
        }
        if (chosen.isEmpty())
            return;
        // Static, so it lasts as long as the program and is shared by all instances of the
        // control. The next export starts in the same folder with the same file name.
        static QString lastFile;
        FileDialogRequest request;
        request.title = QStringLiteral("Export Staff Member(s)");
        request.filter = QStringLiteral("CSV Files (*.csv)");
        request.fileName = lastFile;
        request.initialDir = lastFile.isEmpty() ? appFolder() : QFileInfo(lastFile).absolutePath();
        // Turned off because ExportStaffToCSV asks about an existing file itself, which also
        // covers callers that pass a path directly.
        request.overwritePrompt = false;
        const QString path = messages().saveFileName(request);
        if (path.isEmpty())
            return;
        lastFile = path;
        ExportStaffToCSV(chosen, path);
    });
}

void ctlStaffBrowser::ExportStaffToCSV(const QStringList &UserIDs, const QString &FilePath)
{
    if (QFileInfo::exists(FilePath)
        && MsgBox(QStringLiteral("Would you,like to overwrite the existing file ?"),
                  vbYesNo | vbQuestion)
               != vbYes)
        return;
    // Taken before the field selector opens, so a missing connection stops the export before the
    // user makes any choices.
    db::Connection &c = StaffData::requireConnection(QStringLiteral("ExportStaffToCSV"));
    QStringList fields;
    {
        frmSelector selector(this);
        selector.setWindowTitle(QStringLiteral("Select Export Fields"));
        selector.addTexts(StaffCsvExport::fields(c));
        execModal(&selector);
        fields = selector.colChecked;
    }
    const bool header = MsgBox(QStringLiteral("Would you like to include Field Names in the "
                                              "exported file ?"),
                               vbYesNo | vbQuestion)
                        == vbYes;
    // Whole or not at all: the old file stays until the new one is complete.
    writeWholeFile(FilePath, StaffCsvExport::build(c, UserIDs, fields, header),
                   QStringLiteral("ctlStaffBrowser::ExportStaffToCSV"));
    MsgBox(QStringLiteral("Export Complete"), vbQuestion | vbOKOnly);
}

} // namespace qelm::kdl
