/*
 * Lets the user choose a period and a staff member and turns them into a time sheet, on paper or
 * in a preview window. The constructor builds the controls once; open fills them for a company and
 * shows the panel, so it has to run before Create is of use. Create checks the period for data,
 * hides the panel and hands the chosen values to the report. Cancel merely hides the panel, and
 * the next open sets the dates again.
 */
#include "timesheetspanel.h"

#include "platform/toolbox/datefunctions.h"
#include "panelparts.h"

#include "frmrawreportpreview.h"
#include "reportwindows.h"
#include "timesheet.h"

#include "rtvpreferences.h"

#include "platform/core/clock.h"
#include "platform/core/componentregistry.h"
#include "platform/errortrap.h"
#include "platform/printersurface.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QFrame>
#include <QPushButton>

#include <memory>
#include <optional>

namespace qelm {

using namespace panelparts;

// The control is both the QObject parent and m_control, so this object is deleted along with the
// widget it points to.
TimeSheetsPanel::TimeSheetsPanel(QWidget *control) : QObject(control), m_control(control)
{
    // panel() hands its layout back through this pointer, so the rows can be added only after that
    // call.
    QFormLayout *form = nullptr;
    fraTimeSheets =
        panel(control, "fraTimeSheets", QStringLiteral("Create Time Sheets"), true, &form);
    TSStartDate = dateBox(fraTimeSheets, "TSStartDate");
    TSEndDate = dateBox(fraTimeSheets, "TSEndDate");
    cmbTSUsers = staffCombo(fraTimeSheets, "cmbTSUsers", false);
    cmbTSUsers->setToolTip(staffTip());
    cmdTSCreate = button(fraTimeSheets, "cmdTSCreate", QStringLiteral("Create"), true);
    cmdTSCancel = button(fraTimeSheets, "cmdTSCancel", QStringLiteral("Cancel"), true);
    form->addRow(QStringLiteral("Start Date"), TSStartDate);
    form->addRow(QStringLiteral("End Date"), TSEndDate);
    form->addRow(QStringLiteral("User"), cmbTSUsers);
    addButtons(form, cmdTSCreate, cmdTSCancel);

    connect(cmdTSCreate, &QPushButton::clicked, this, &TimeSheetsPanel::cmdTSCreateClick);
    connect(cmdTSCancel, &QPushButton::clicked, fraTimeSheets, &QWidget::hide);
}

void TimeSheetsPanel::open(db::Connection &database, const QString &companyId)
{
    // When the staff list cannot be filled, the dates stay untouched and the panel is not shown.
    if (!fillStaffList(cmbTSUsers, companyId))
        return;
    const std::optional<int> latest = PanelQueries::latestSwipeDay(database);
    const QDate today = Clock::today();
    if (!latest) {
        // Both branches set dates seven days apart. Without swipes the period ends today: on 15
        // March it runs from 8 to 15 March.
        TSStartDate->setDate(today.addDays(-7));
        TSEndDate->setDate(today);
    } else {
        const QDate start = PanelQueries::timeSheetStart(DateFunctions::dateOfDay(*latest));
        TSStartDate->setDate(start);
        TSEndDate->setDate(start.addDays(7));
    }
    fraTimeSheets->show();
    fraTimeSheets->raise();
}

void TimeSheetsPanel::cmdTSCreateClick()
{
    // The returns inside the lambda leave just the lambda, which here also ends the click.
    trapErrors(QStringLiteral("cmdTSCreate_Click"), [this] {
        const QDate start = TSStartDate->date();
        const QDate end = TSEndDate->date();
        // Any staff member's swipes in the period will do.
        if (!PanelQueries::hasRosterRows(sharedDatabase(), dayNumber(start), dayNumber(end))) {
            information(QStringLiteral("No Data Exists for the Selected Dates"));
            return;
        }
        // The panel is hidden only once data was found, so after the message the user can still
        // correct the dates.
        fraTimeSheets->hide();
        const QString userId = chosenUser(cmbTSUsers);
        TimeSheet sheet;
        // Without a printer the sheet is previewed whatever the preference says.
        if (PrinterSurface::printerCount() < 1 || RtvPreferences::PrintPreview()) {
            // Nothing here keeps the pointer after the window is shown: it deletes itself on
            // closing, or goes with the tracker window that is its parent.
            auto *preview = new frmRawReportPreview(m_control->window());
            preview->setAttribute(Qt::WA_DeleteOnClose);
            sheet.createTimeSheet(start, end, userId, TimeSheet::tsPreview, &preview->picPreview());
            // The preview stays open beside the tracker until the user closes it.
            preview->refresh();
            ReportWindows::showModeless(preview);
            return;
        }
        // Printed output needs no preview surface, hence the null pointer.
        sheet.createTimeSheet(start, end, userId, TimeSheet::tsPrinter, nullptr);
    });
}

} // namespace qelm
