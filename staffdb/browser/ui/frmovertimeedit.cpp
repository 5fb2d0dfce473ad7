/*
 * Adds or changes one overtime period in a modal dialog. run() sets the public fields and shows
 * the editor; the constructor has by then filled the member combo, so activate() can find the
 * member in it and load the period. save() gathers the widgets into an OvertimePeriod, has it
 * checked and then stored, and keeps the dialog open if either step fails. A caller learns nothing
 * of the outcome from run() and has to reload its own data.
 */
#include "frmovertimeedit.h"

#include "../overtimeperiods.h"
#include "../staffdata.h"
#include "../staffnumberboxes.h"
#include "formbuilder.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/modalwindow.h"
#include "platform/numberbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>

namespace qelm::kdl {

// The fields must be set before execModal(), because showing the dialog triggers activate(), which
// reads them. The editor lives on the stack and is gone when this returns.
void frmOvertimeEdit::run(QWidget *parent, int mode, qint32 id, const QString &userId,
                          const QString &userName)
{
    frmOvertimeEdit editor(parent);
    editor.ovUserID = userId;
    editor.ovUserName = userName;
    editor.ovID = id;
    editor.SetFormMode = mode;
    execModal(&editor);
}

frmOvertimeEdit::frmOvertimeEdit(QWidget *parent) : QDialog(parent)
{
    FormBuilder::setUpWindow(this, "frmOvertimeEdit", QStringLiteral("Overtime Editor"), 3660, 3240,
                             false);
    const FormBuilder form(this);
    form.caption(QStringLiteral("User"), 0, 255, 615, 315);
    m_users = form.combo("cmbUsers", 675, 255, 2235, 315);
    form.caption(QStringLiteral("Start"), 0, 720, 615, 330);
    m_start = form.date("DTStart", 675, 720, 1290, 330);
    form.caption(QStringLiteral("End"), 0, 1155, 615, 330);
    m_end = form.date("DTEnd", 675, 1155, 1290, 330);
    form.caption(QStringLiteral("Amount of Overtime (Minutes)"), 0, 1620, 2295, 300);
    // Its range follows the amount's setup and the period's days: the gate is
    // bound again for those at the save.
    m_amount = form.number("txtAmount",
                           StaffNumberBoxes::overtimeMinutes(OvertimePeriods::PerDay, 1), 2355,
                           1620, 855, 300);
    m_amount->setAlignment(Qt::AlignCenter);
    NumberBox::show(m_amount, 0.0);
    form.caption(QStringLiteral("Amount Setup"), 0, 2070, 1245, 315);
    m_amountType = form.combo("cmbAmountType", 1305, 2070, 2235, 315);
    m_save = form.button("cmdSave", QStringLiteral("Save"), 120, 2625, 1590, 420);
    m_cancel = form.button("cmdCancel", QStringLiteral("Cancel"), 1905, 2625, 1590, 420);

    m_amountType->addItems({QStringLiteral("Per Day"), QStringLiteral("Whole Period")});
    trapErrors(QStringLiteral("Form_Load"), [this] {
        if (db::Connection *c = StaffData::openConnection()) {
            for (const NamedRow &row : StaffLookups::staffNames(*c))
                m_users->addItem(row.name, row.id);
        }
        // Adding the first item to an empty combo selects it. Undoing that keeps the first member
        // from being taken for a deliberate choice.
        m_users->setCurrentIndex(-1);
    });

    connect(m_save, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSave_Click"), [this] { save(); }));
    connect(m_cancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdCancel_Click"), [this] { reject(); }));
}

void frmOvertimeEdit::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    trapErrors(QStringLiteral("Form_Activate"), [this] { activate(); });
}

void frmOvertimeEdit::activate()
{
    // The id wins over the name. If neither finds an entry the index is -1, and save() then passes
    // on an empty user id.
    if (!ovUserID.isEmpty())
        m_users->setCurrentIndex(m_users->findData(ovUserID));
    else if (!ovUserName.isEmpty())
        m_users->setCurrentIndex(m_users->findText(ovUserName, Qt::MatchExactly));
    if (SetFormMode == ChangeMode) {
        const std::optional<OvertimePeriod> period = OvertimePeriods::get(
            StaffData::requireConnection(QStringLiteral("frmOvertimeEdit")), ovID);
        // The period no longer exists: the date and amount fields stay as they were.
        if (!period)
            return;
        // The row's own member replaces the one preselected above.
        m_users->setCurrentIndex(m_users->findData(period->userId));
        m_start->setDate(period->start);
        m_end->setDate(period->end);
        // As the row holds it: left as shown, it is saved as it stands.
        NumberBox::show(m_amount, period->storedAmount);
        // Stored types count from 1 and combo entries from 0: type 1 shows "Per Day" and type 2
        // "Whole Period". save() adds the 1 back, so the order of the entries must not change.
        m_amountType->setCurrentIndex(period->amountType - 1);
        return;
    }
    m_start->setDate(Clock::today());
    m_end->setDate(Clock::today());
    m_amountType->setCurrentIndex(0);
}

void frmOvertimeEdit::save()
{
    db::Connection &c = StaffData::requireConnection(QStringLiteral("frmOvertimeEdit"));
    OvertimePeriod period;
    // Id 0 marks a new period, whatever ovID holds.
    period.overtimeId = SetFormMode == ChangeMode ? ovID : 0;
    period.userId = m_users->currentIndex() < 0 ? QString() : m_users->currentData().toString();
    period.start = m_start->date();
    period.end = m_end->date();
    // The raw text goes along with the parsed boxValue set below, so the check has both what was
    // typed and what it was read as.
    period.amount = m_amount->text();
    period.amountType = m_amountType->currentIndex() + 1;
    // Both end days count: 3 March to 5 March gives daysTo() = 2, plus 1 = 3 days. This must come
    // before the read below, which would otherwise judge the amount by the range bound earlier, at
    // first that of a one-day period.
    NumberBox::bind(m_amount, StaffNumberBoxes::overtimeMinutes(
                                  period.amountType, period.start.daysTo(period.end) + 1));
    // The box's value, or nothing for a text its gate refuses, which the
    // check then names after the member and the dates.
    period.boxValue = NumberBox::read(m_amount);
    // The check comes before any write, and a refusal leaves the dialog open with the input intact
    // for correction.
    const QString refusal = OvertimePeriods::check(c, period);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, vbOKOnly);
        return;
    }
    try {
        OvertimePeriods::save(c, period);
    } catch (const VbError &e) {
        // A failed save also returns without accept(), so the user can try again or cancel.
        MsgBox(e.text() + QStringLiteral("\n\nOvertime Save Aborted"), vbOKOnly);
        return;
    }
    accept();
}

} // namespace qelm::kdl
