/*
 * Shows overtime periods in a dialog and lets the user narrow, add to, change and delete them.
 * Each showing runs activate(), which loads the list unfiltered and then rebuilds the department
 * and user combos. A filter reaches the list only through the Apply button, where chosenFilter()
 * reads the widgets and LoadOvertime() hands the result to the query. BrowserMode and the ov
 * fields decide what is queried, so they must be set before the dialog is shown. The database
 * connection is the one StaffData holds, not one kept here.
 */
#include "frmglobalovertimebrowser.h"

#include "../staffdata.h"
#include "formbuilder.h"
#include "frmovertimeedit.h"
#include "overtimelist.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/errortrap.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>

namespace qelm::kdl {

namespace {

// Window heights in twips for the two states of the Data View button. The filter frame starts at
// 4785 and is 1515 high, so it ends at 6300 and fits inside 6750.
constexpr double OpenHeight = 6750;
constexpr double ClosedHeight = 5235;

db::Connection &connection()
{
    return StaffData::requireConnection(QStringLiteral("frmGlobalOvertimeBrowser"));
}

} // namespace

frmGlobalOvertimeBrowser::frmGlobalOvertimeBrowser(QWidget *parent) : QDialog(parent)
{
    FormBuilder::setUpWindow(this, "frmGlobalOvertimeBrowser", QStringLiteral("Overtime Browser"),
                             8400, 4845);
    m_list = OvertimeList::makeList(this);
    m_add = OvertimeList::makeButton(this, "cmdAdd", QStringLiteral("Add"), 120);
    m_modify = OvertimeList::makeButton(this, "cmdModify", QStringLiteral("Modify"), 705);
    m_remove = OvertimeList::makeButton(this, "cmdRemove", QStringLiteral("Remove"), 1260);
    const FormBuilder form(this);
    m_dataView = form.button("cmdDataView", QStringLiteral("&Data View"), 7035, 4320, 1320, 420);
    m_apply = form.button("cmdApply", QStringLiteral("Apply"), 7035, 4950, 1320, 420);
    m_frame = form.frame("fraDataView", 105, 4785, 6870, 1515);
    m_frame->setFrameShape(QFrame::StyledPanel);
    // This builder's parent is the frame, so its coordinates count from the frame's top left
    // corner: DTStart at 255 lies at 4785 + 255 = 5040 in the window.
    const FormBuilder inFrame(m_frame);
    m_applyDates =
        inFrame.check("chkApplyDates", QStringLiteral("Apply Date Range"), 240, 285, 1800, 300);
    inFrame.caption(QStringLiteral("Start Date"), 2040, 285, 930, 240);
    m_start = inFrame.date("DTStart", 3030, 255, 1275, 300);
    inFrame.caption(QStringLiteral("End Date"), 4320, 285, 855, 240);
    m_end = inFrame.date("DTEnd", 5235, 255, 1275, 300);
    inFrame.caption(QStringLiteral("Department"), 60, 675, 1035, 240);
    m_departments = inFrame.combo("cmbDep", 1155, 645, 3480, 315);
    inFrame.caption(QStringLiteral("User"), 60, 1020, 1035, 240);
    m_users = inFrame.combo("cmbUsers", 1155, 990, 3480, 315);

    // A new period has no id yet, hence 0. With the user id empty, the editor preselects the
    // member by ovUserName instead.
    connect(m_add, &QPushButton::clicked, this, trapped(QStringLiteral("cmdAdd_Click"), [this] {
                edit(frmOvertimeEdit::AddMode, 0, QString(), ovUserName);
            }));
    connect(m_modify, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdModify_Click"), [this] {
                // An id of 0 means that no row is chosen, and the click then does nothing.
                if (const qint32 id = OvertimeList::chosenId(m_list)) {
                    edit(frmOvertimeEdit::ChangeMode, id, OvertimeList::chosenUserId(m_list),
                         OvertimeList::chosenName(m_list));
                }
            }));
    connect(m_remove, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdRemove_Click"), [this] {
                if (const qint32 id = OvertimeList::chosenId(m_list))
                    OvertimePeriods::remove(connection(), id);
                // Runs whether or not a row was removed, and without a filter, so the full list
                // comes back even after an Apply.
                LoadOvertime();
            }));
    connect(m_dataView, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdDataView_Click"), [this] {
                // Openness is judged by exact height, which works because both sides go through
                // the same pixelsY conversion. Any other height counts as closed, including the
                // initial 4845, so the first click opens the area.
                const bool open = height() == FormBuilder::pixelsY(OpenHeight);
                setFixedHeight(FormBuilder::pixelsY(open ? ClosedHeight : OpenHeight));
            }));
    connect(m_apply, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdApply_Click"), [this] { LoadOvertime(chosenFilter()); }));
    connect(m_departments, &QComboBox::currentIndexChanged, this,
            trapped(QStringLiteral("cmbDep_Click"), [this] { departmentChosen(); }));
}

// The connection is stored in StaffData, so the other forms that ask StaffData for theirs get this
// one too.
void frmGlobalOvertimeBrowser::SetDataConn(db::Connection *DataConn)
{
    StaffData::setStaffConnection(DataConn);
}

void frmGlobalOvertimeBrowser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    trapErrors(QStringLiteral("Form_Activate"), [this] { activate(); });
}

void frmGlobalOvertimeBrowser::LoadOvertime(const OvertimeFilter &filter)
{
    // Emptied before the query, so that a failure leaves no rows of an earlier load behind.
    OvertimeList::reset(m_list, OvertimeList::CompanyColumns);
    try {
        db::Connection &c = connection();
        // Only mode 2 reads ovCompanyID and the filter. Any other mode lists the periods of
        // ovUserID, and the filter has no effect there.
        const QList<OvertimePeriod> periods =
            BrowserMode == 2 ? OvertimePeriods::forCompany(c, ovCompanyID, filter)
                             : OvertimePeriods::forMember(c, ovUserID);
        OvertimeList::add(m_list, OvertimeList::CompanyColumns, periods, Clock::today());
    } catch (const VbError &e) {
        OvertimeList::reportLoadError(e.description());
    }
}

OvertimeFilter frmGlobalOvertimeBrowser::chosenFilter() const
{
    OvertimeFilter filter;
    filter.applyDates = m_applyDates->isChecked();
    filter.first = m_start->date();
    filter.last = m_end->date();
    // Index 0 is the "All" entry and -1 means no choice. Both leave the id unset, so only a real
    // entry narrows the result; the user combo below follows the same rule.
    if (m_departments->currentIndex() > 0)
        filter.departmentId = m_departments->currentData().toString();
    if (m_users->currentIndex() > 0)
        filter.userId = m_users->currentData().toString();
    return filter;
}

void frmGlobalOvertimeBrowser::activate()
{
    LoadOvertime();
    // The result may be null, and the combos then hold just their "All" entries. The date widgets
    // and their check box are not touched here and keep what the user entered.
    db::Connection *c = StaffData::openConnection();
    {
        // Clearing and refilling changes the current index, which would otherwise call
        // departmentChosen() in the middle of the rebuild.
        const QSignalBlocker quiet(m_departments);
        m_departments->clear();
        m_departments->addItem(QStringLiteral("All Departments"));
        if (c) {
            for (const NamedRow &row : StaffLookups::departments(*c, ovCompanyID))
                m_departments->addItem(row.name, row.id);
        }
        m_departments->setCurrentIndex(0);
    }
    fillUsers(c ? OvertimePeriods::currentStaff(*c) : QList<NamedRow>());
}

// Replaces the user entries and goes back to "All Users", so a user picked earlier does not
// survive a change of department.
void frmGlobalOvertimeBrowser::fillUsers(const QList<NamedRow> &rows)
{
    m_users->clear();
    m_users->addItem(QStringLiteral("All Users"));
    for (const NamedRow &row : rows)
        m_users->addItem(row.name, row.id);
    m_users->setCurrentIndex(0);
}

void frmGlobalOvertimeBrowser::departmentChosen()
{
    // "All Departments" leaves the member list as it is.
    if (m_departments->currentIndex() <= 0)
        return;
    fillUsers(
        OvertimePeriods::departmentStaff(connection(), m_departments->currentData().toString()));
}

void frmGlobalOvertimeBrowser::edit(int mode, qint32 id, const QString &userId,
                                    const QString &userName)
{
    frmOvertimeEdit::run(this, mode, id, userId, userName);
    // Editing ends the filtering, as each return to the window does.
    activate();
}

} // namespace qelm::kdl
