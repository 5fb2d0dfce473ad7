#include "timesheetspanel.h"

#include "neighbours.h"
#include "panelparts.h"

#include "rtvpreferences.h"

#include "platform/clock.h"
#include "platform/componentregistry.h"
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

namespace {

// The time sheet's destinations.
constexpr int tsPreview = 1;
constexpr int tsPrinter = 2;

} // namespace

TimeSheetsPanel::TimeSheetsPanel(QWidget *control) : QObject(control), m_control(control)
{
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
    if (!fillStaffList(cmbTSUsers, companyId))
        return;
    const std::optional<int> latest = PanelQueries::latestSwipeDay(database);
    const QDate today = Clock::today();
    if (!latest) {
        TSStartDate->setDate(today.addDays(-7));
        TSEndDate->setDate(today);
    } else {
        const QDate start =
            PanelQueries::timeSheetStart(QDate(1980, 1, 1).addDays(*latest));
        TSStartDate->setDate(start);
        TSEndDate->setDate(start.addDays(7));
    }
    fraTimeSheets->show();
    fraTimeSheets->raise();
}

void TimeSheetsPanel::cmdTSCreateClick()
{
    trapErrors(QStringLiteral("cmdTSCreate_Click"), [this] {
        if (!Neighbours::available(QLatin1String(neighbour::TimeSheet))) {
            Neighbours::showNotAvailable(QStringLiteral("Time sheets"));
            return;
        }
        const QDate start = TSStartDate->date();
        const QDate end = TSEndDate->date();
        // Any staff member's swipes in the period will do.
        if (!PanelQueries::hasRosterRows(sharedDatabase(), dayNumber(start), dayNumber(end))) {
            information(QStringLiteral("No Data Exists for the Selected Dates"));
            return;
        }
        fraTimeSheets->hide();
        const QString userId = chosenUser(cmbTSUsers);
        std::unique_ptr<QObject> sheet = Neighbours::create(QLatin1String(neighbour::TimeSheet));
        if (PrinterSurface::printerCount() < 1 || RtvPreferences::PrintPreview()) {
            std::unique_ptr<QObject> preview =
                Neighbours::create(QLatin1String(neighbour::frmRawReportPreview));
            if (!preview) {
                Neighbours::showNotAvailable(QStringLiteral("Print preview"));
                return;
            }
            QObject *picture = objectValue(
                CallByName(preview.get(), QStringLiteral("picPreview"), CallType::Get));
            CallByName(sheet.get(), QStringLiteral("CreateTimeSheet"), CallType::Method,
                       {start, end, userId, tsPreview, QVariant::fromValue(picture)});
            // The preview stays open beside the tracker until the user closes it.
            if (auto *window = qobject_cast<QWidget *>(preview.get())) {
                window->setParent(m_control->window(), window->windowFlags() | Qt::Window);
                window->setAttribute(Qt::WA_DeleteOnClose);
                window->show();
                preview.release();
            } else {
                Neighbours::showModal(preview.get(), m_control);
            }
            return;
        }
        CallByName(sheet.get(), QStringLiteral("CreateTimeSheet"), CallType::Method,
                   {start, end, userId, tsPrinter});
    });
}

} // namespace qelm
