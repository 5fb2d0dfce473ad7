/*
 * Lists a member's shift periods and edits one at a time in a panel beside the list. Each row
 * stands for the entry at the same index in m_shiftsListed. NewShift decides what a save does:
 * choose turns it off so that the selected period is changed, newShift turns it on so that one is
 * added. Saving reads and checks every box before it writes anything, then hides the panel and
 * reloads the list.
 */
#include "shiftstab.h"

#include "../staffdata.h"
#include "../staffnumberboxes.h"
#include "formbuilder.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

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

// The holiday allowance box belongs to the caller, not to this tab. saveShift reads it through the
// stored pointer, so it must live as long as a save can happen.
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
    m_hours = in.number("txtWeeklyHours", StaffNumberBoxes::weeklyHours(), 2385, 840, 1845, 315);
    in.caption(QStringLiteral("Number of Shifts per Week"), 345, 1200, 1980, 225);
    m_shifts = in.number("txtShifts", StaffNumberBoxes::weeklyShifts(), 2385, 1200, 1845, 315);
    in.caption(QStringLiteral("Annual Salary"), 345, 1545, 1980, 225);
    m_salary =
        in.number("txtAnnualSalary", StaffNumberBoxes::annualSalary(), 2385, 1545, 1845, 315);
    in.caption(QStringLiteral("Hourly Rate"), 345, 1890, 1980, 225);
    m_rate = in.number("txtHourlyRate", StaffNumberBoxes::hourlyRate(), 2385, 1890, 1845, 315);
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
    // Lines and m_shiftsListed are replaced together and in the same order, because the row number
    // is the only link between them.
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
    // Ends a new shift that was begun but not saved; otherwise the next save would add a period
    // instead of changing the chosen one.
    NewShift = false;
    if (!chosen)
        return;
    const WeeklyShift &shift = m_shiftsListed.at(row);
    m_start->setDate(shift.start);
    m_end->setDate(shift.end);
    // As the row holds them: a box left as shown saves its value as it
    // stands (10.125 an hour, an empty cell), whatever its gate would take.
    NumberBox::show(m_hours, shift.weeklyHours);
    NumberBox::show(m_shifts, shift.weeklyShifts);
    NumberBox::show(m_salary, shift.annualSalary);
    NumberBox::show(m_rate, shift.hourlyRate);
}

// The Holiday Allowance box is the staff record's: a new period carries the
// member's allowance, which the save copies into its row, unless the user
// types another; a removed one leaves it.
void ShiftsTab::zeroEntries()
{
    for (QLineEdit *box : {m_hours, m_salary, m_shifts, m_rate})
        NumberBox::show(box, 0.0);
}

void ShiftsTab::newShift()
{
    m_start->setDate(Clock::today());
    m_end->setDate(Clock::today());
    zeroEntries();
    // saveShift now ignores the selected row, which may still be there from before.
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
        // A copy of the listed period, so it keeps its id and user, and a refusal further down
        // leaves m_shiftsListed unchanged. A new shift starts blank with only the member's id.
        shift = m_shiftsListed.at(row);
    } else {
        shift.userId = m_member();
    }
    shift.start = m_start->date();
    shift.end = m_end->date();
    // Each box's value: what was typed, as its gate reads it, or the value
    // it shows as it stands. The editor stays open with what was typed, for
    // the user to mend, and nothing is stored.
    const auto refuse = [](const QString &why) { MsgBox(why, vbExclamation); };
    QString why;
    // An empty optional means the box's content was refused, with the reason in why. That differs
    // from an optional holding an empty QVariant, which is a valid value.
    const std::optional<QVariant> hours = NumberBox::read(m_hours, &why);
    if (!hours)
        return refuse(why);
    // Hours typed over no shifts say so before the shifts box's own refusal
    // of an empty text.
    const std::optional<QVariant> shifts = NumberBox::read(m_shifts, &why);
    // The hours and shifts are checked against each other only if one of them was changed, so a
    // stored pair that would fail the check does not block a change to, say, the salary.
    const bool typed = !NumberBox::unchanged(m_hours) || !NumberBox::unchanged(m_shifts);
    // With 37.5 typed as hours and the shifts box blank, shiftsNeeded gets 37.5 and an empty
    // value, and its message is shown if it has one. Text in the shifts box that cannot be read
    // skips this and is refused below with its own reason.
    if (typed && (shifts || m_shifts->text().trimmed().isEmpty())) {
        const QString needed = WeeklyShifts::shiftsNeeded(*hours, shifts.value_or(QVariant()));
        if (!needed.isEmpty())
            return refuse(needed);
    }
    // why still holds the reason from reading the shifts box, as no other box has been read since.
    if (!shifts)
        return refuse(why);
    // The two arrays go together by index: box i fills field i. Their order also decides which
    // refusal the user sees first, and the loop's 3 must match their length.
    QVariant *const rest[] = {&shift.holidayAllowance, &shift.annualSalary, &shift.hourlyRate};
    QLineEdit *const restBoxes[] = {m_holiday, m_salary, m_rate};
    for (int i = 0; i < 3; ++i) {
        const std::optional<QVariant> value = NumberBox::read(restBoxes[i], &why);
        if (!value)
            return refuse(why);
        *rest[i] = *value;
    }
    shift.weeklyHours = *hours;
    shift.weeklyShifts = *shifts;
    try {
        WeeklyShifts::save(shiftstabConnection(), shift);
    } catch (const VbError &e) {
        MsgBox(e.text() + QStringLiteral("\n\nShift Save Aborted"), vbOKOnly);
        // The panel stays open with its entries, so the user can correct them and save again.
        return;
    }
    m_editor->hide();
    // Read again from the database, so the new or changed period appears as it was stored.
    LoadWeeklyShifts();
}

void ShiftsTab::removeShift()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_shiftsListed.size())
        return;
    // The id must be taken before LoadWeeklyShifts replaces m_shiftsListed.
    WeeklyShifts::remove(shiftstabConnection(), m_shiftsListed.at(row).shiftId);
    LoadWeeklyShifts();
    m_editor->hide();
    // The hidden panel is put back to today and zeros, so the removed period's values do not
    // linger in its boxes.
    m_start->setDate(Clock::today());
    m_end->setDate(Clock::today());
    zeroEntries();
}

} // namespace qelm::kdl
