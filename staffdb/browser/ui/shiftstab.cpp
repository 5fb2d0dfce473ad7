#include "shiftstab.h"

#include "../staffdata.h"
#include "formbuilder.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"

#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

namespace qelm::kdl {

namespace {

db::Connection &shiftstabConnection()
{
    return StaffData::requireConnection(QStringLiteral("ctlStaffBrowser"));
}

} // namespace

ShiftsTab::ShiftsTab(QWidget *frame, QLineEdit *holidayAllowance, std::function<QString()> member)
    : QObject(frame), m_member(std::move(member)), m_holiday(holidayAllowance)
{
    const FormBuilder form(frame);
    m_list = form.list("lstShifts", 60, 2730, 3630, 2205);
    m_add = form.button("cmdAddNewShift", QStringLiteral("&Add New Shift"), 60, 5010, 3630, 330);
    m_remove = form.button("cmdRemoveshift", QStringLiteral("&Remove Shift"), 60, 5340, 3630, 330);
    m_remove->setEnabled(false);
    m_editor = form.frame("fraShift", 3750, 2715, 4260, 2985);
    m_editor->hide();
    const FormBuilder in(m_editor);
    in.caption(QStringLiteral("Start Date"), 345, 135, 1980, 225);
    m_start = in.date("DTShiftStart", 2385, 135, 1500, 300);
    in.caption(QStringLiteral("End Date"), 345, 465, 1980, 225);
    m_end = in.date("DTShiftEnd", 2385, 465, 1500, 300);
    in.caption(QStringLiteral("Contracted Weekly Hours"), 345, 840, 1980, 225);
    m_hours = in.edit("txtWeeklyHours", 2385, 840, 1845, 315);
    in.caption(QStringLiteral("Number of Shifts per Week"), 345, 1200, 1980, 225);
    m_shifts = in.edit("txtShifts", 2385, 1200, 1845, 315);
    in.caption(QStringLiteral("Annual Salary"), 345, 1545, 1980, 225);
    m_salary = in.edit("txtAnnualSalary", 2385, 1545, 1845, 315);
    in.caption(QStringLiteral("Hourly Rate"), 345, 1890, 1980, 225);
    m_rate = in.edit("txtHourlyRate", 2385, 1890, 1845, 315);
    m_save = in.button("cmdSaveShift", QStringLiteral("&Save Shift"), 15, 2625, 4230, 330);

    connect(m_list, &QListWidget::itemClicked, this,
            trapped(QStringLiteral("lstShifts_Click"), [this] { choose(); }));
    connect(m_add, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdAddNewShift_Click"), [this] { newShift(); }));
    connect(m_save, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSaveShift_Click"), [this] { saveShift(); }));
    connect(m_remove, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdRemoveshift_Click"), [this] { removeShift(); }));
}

void ShiftsTab::LoadWeeklyShifts()
{
    m_list->clear();
    m_shiftsListed = WeeklyShifts::list(shiftstabConnection(), m_member());
    for (const WeeklyShift &shift : std::as_const(m_shiftsListed))
        m_list->addItem(WeeklyShifts::lineText(shift));
}

void ShiftsTab::choose()
{
    const int row = m_list->currentRow();
    const bool chosen = row >= 0 && row < m_shiftsListed.size();
    m_editor->setVisible(chosen);
    m_remove->setEnabled(chosen);
    NewShift = false;
    if (!chosen)
        return;
    const WeeklyShift &shift = m_shiftsListed.at(row);
    m_start->setDate(shift.start);
    m_end->setDate(shift.end);
    m_hours->setText(shift.weeklyHours);
    m_shifts->setText(shift.weeklyShifts);
    m_salary->setText(shift.annualSalary);
    m_rate->setText(shift.hourlyRate);
}

// The Holiday Allowance box is the staff record's: a new period carries the
// member's allowance, which the save copies into its row, unless the user
// types another; a removed one leaves it.
void ShiftsTab::zeroEntries()
{
    for (QLineEdit *box : {m_hours, m_salary, m_shifts, m_rate})
        box->setText(QStringLiteral("0"));
}

void ShiftsTab::newShift()
{
    m_start->setDate(Clock::today());
    m_end->setDate(Clock::today());
    zeroEntries();
    NewShift = true;
    m_editor->show();
}

void ShiftsTab::saveShift()
{
    WeeklyShift shift;
    const int row = m_list->currentRow();
    if (!NewShift) {
        if (row < 0 || row >= m_shiftsListed.size())
            return;
        shift = m_shiftsListed.at(row);
    } else {
        shift.userId = m_member();
    }
    shift.start = m_start->date();
    shift.end = m_end->date();
    shift.weeklyHours = m_hours->text();
    shift.weeklyShifts = m_shifts->text();
    shift.holidayAllowance = m_holiday->text();
    shift.annualSalary = m_salary->text();
    shift.hourlyRate = m_rate->text();
    // The editor stays open with what was typed, for the user to mend.
    if (const QString refused = WeeklyShifts::refusal(shift); !refused.isEmpty()) {
        MsgBox(refused, vbExclamation);
        return;
    }
    try {
        WeeklyShifts::save(shiftstabConnection(), shift);
    } catch (const VbError &e) {
        MsgBox(e.text() + QStringLiteral("\n\nShift Save Aborted"), vbOKOnly);
        return;
    }
    m_editor->hide();
    LoadWeeklyShifts();
}

void ShiftsTab::removeShift()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_shiftsListed.size())
        return;
    WeeklyShifts::remove(shiftstabConnection(), m_shiftsListed.at(row).shiftId);
    LoadWeeklyShifts();
    m_editor->hide();
    m_start->setDate(Clock::today());
    m_end->setDate(Clock::today());
    zeroEntries();
}

} // namespace qelm::kdl
