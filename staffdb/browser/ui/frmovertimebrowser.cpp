/*
 * Lists the overtime periods of one member and opens the overtime editor on them. The list is
 * rebuilt from the database on each showing and after each edit or removal, rather than patched
 * row by row. ovUserID must be set before the dialog is shown, since it selects the rows and is
 * also handed to the editor.
 */
#include "frmovertimebrowser.h"

#include "../staffdata.h"
#include "formbuilder.h"
#include "frmovertimeedit.h"
#include "overtimelist.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/errortrap.h"

#include <QPushButton>
#include <QTreeWidget>

namespace qelm::kdl {

frmOvertimeBrowser::frmOvertimeBrowser(QWidget *parent) : QDialog(parent)
{
    FormBuilder::setUpWindow(this, "frmOvertimeBrowser", QStringLiteral("Overtime Browser"), 8400,
                             4860);
    m_list = OvertimeList::makeList(this);
    m_add = OvertimeList::makeButton(this, "cmdAdd", QStringLiteral("Add"), 120);
    m_modify = OvertimeList::makeButton(this, "cmdModify", QStringLiteral("Modify"), 705);
    m_remove = OvertimeList::makeButton(this, "cmdRemove", QStringLiteral("Remove"), 1260);

    connect(m_add, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdAdd_Click"), [this] { edit(frmOvertimeEdit::AddMode, 0); }));
    connect(m_modify, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdModify_Click"), [this] {
                // An id of 0 stands for no chosen row, so the editor is not opened without one.
                if (const qint32 id = OvertimeList::chosenId(m_list))
                    edit(frmOvertimeEdit::ChangeMode, id);
            }));
    connect(m_remove, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdRemove_Click"), [this] {
                if (const qint32 id = OvertimeList::chosenId(m_list)) {
                    OvertimePeriods::remove(
                        StaffData::requireConnection(QStringLiteral("frmOvertimeBrowser")), id);
                }
                // Reloads even when nothing was chosen, which also picks up changes made
                // elsewhere.
                LoadOvertime();
            }));
}

void frmOvertimeBrowser::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    trapErrors(QStringLiteral("Form_Activate"), [this] { LoadOvertime(); });
}

void frmOvertimeBrowser::LoadOvertime()
{
    // Clearing comes first and outside the try, so a failed query ends with an empty list instead
    // of outdated rows.
    OvertimeList::reset(m_list, OvertimeList::MemberColumns);
    try {
        db::Connection &c = StaffData::requireConnection(QStringLiteral("frmOvertimeBrowser"));
        OvertimeList::add(m_list, OvertimeList::MemberColumns,
                          OvertimePeriods::forMember(c, ovUserID), Clock::today());
    } catch (const VbError &e) {
        OvertimeList::reportLoadError(e.description());
    }
}

// run() returns only after the editor has closed, so the reload sees what was saved. It also
// follows a cancelled edit.
void frmOvertimeBrowser::edit(int mode, qint32 id)
{
    frmOvertimeEdit::run(this, mode, id, ovUserID, ovUserName);
    LoadOvertime();
}

} // namespace qelm::kdl
