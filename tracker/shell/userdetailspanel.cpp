/*
 * Builds the panel once, refills its staff list at each open, and prints the chosen person's
 * report when Print is clicked. The same UserDetailReport draws on the preview's surface or on a
 * printer, as the preferences decide. The panel goes away after a preview, a print or a cancelled
 * print dialog, but stays when no user is chosen or an exception cuts the click short.
 */
#include "userdetailspanel.h"

#include "neighbours.h"
#include "panelparts.h"

#include "tracker/reports/clsprintdialog.h"
#include "frmrawreportpreview.h"
#include "reportwindows.h"
#include "userdetailreport.h"

#include "rtvpreferences.h"

#include "platform/core/componentregistry.h"
#include "platform/core/showntext.h"
#include "platform/errortrap.h"
#include "platform/printersurface.h"
#include "platform/surfaceobject.h"
#include "platform/core/vberror.h"

#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QPushButton>

#include <memory>

namespace qelm {

using namespace panelparts;

UserDetailsPanel::UserDetailsPanel(QWidget *control) : QObject(control), m_control(control)
{
    QFormLayout *form = nullptr;
    fraDP = panel(control, "fraDP", QStringLiteral("Print User Details"), true, &form);
    cmbDPUsers = staffCombo(fraDP, "cmbDPUsers", true);
    cmbDPUsers->setToolTip(staffTip());
    cmdDPPrint = button(fraDP, "cmdDPPrint", QStringLiteral("Print"), true);
    cmdDPCancel = button(fraDP, "cmdDPCancel", QStringLiteral("Cancel"), true);
    form->addRow(QStringLiteral("User"), cmbDPUsers);
    addButtons(form, cmdDPPrint, cmdDPCancel);

    connect(cmdDPPrint, &QPushButton::clicked, this, &UserDetailsPanel::cmdDPPrintClick);
    connect(cmdDPCancel, &QPushButton::clicked, this, [this] {
        fraDP->hide();
        fraDP->lower();
    });
}

void UserDetailsPanel::open(const QString &companyId)
{
    // A false result leaves the panel as it was, so a hidden panel stays hidden.
    if (!fillStaffList(cmbDPUsers, companyId))
        return;
    fraDP->show();
    fraDP->raise();
}

void UserDetailsPanel::cmdDPPrintClick()
{
    // The whole click runs inside trapErrors, including the VbError thrown for a failed print job.
    trapErrors(QStringLiteral("cmdDPPrint_Click"), [this] {
        const QString userId = chosenUser(cmbDPUsers);
        if (userId.isEmpty()) {
            // A name typed that no staff member has: said so, the panel left
            // as it is for the name to be mended.
            const QString typed = cmbDPUsers->currentText().trimmed();
            information(typed.isEmpty()
                            ? QStringLiteral("Please select a user from the drop-down box")
                            : QStringLiteral("No staff member has the name \"%1\".\n\n"
                                             "Please select a user from the drop-down box")
                                  .arg(shownText(typed, 100)));
            return;
        }
        UserDetailReport report;
        if (RtvPreferences::PrintPreview()) {
            // The preview lives only in this block, so the report is drawn into it first and the
            // window is shown modally afterwards.
            frmRawReportPreview preview(m_control->window());
            report.printReport(userId, preview.picPreview());
            preview.refresh();
            ReportWindows::showModal(&preview);
        } else {
            // The printer is made before the dialog because the dialog is given it to work on.
            // With UseDefaultPrinter set, the dialog is skipped.
            std::unique_ptr<PrinterSurface> printer =
                PrinterSurface::currentPrinter(QStringLiteral("User Details"));
            // A cancelled print dialog prints nothing.
            if (RtvPreferences::UseDefaultPrinter()
                || clsPrintDialog::shared().showStandard(*printer)) {
                report.printReport(userId, *printer);
                // endDoc reports failure by its result; throwing here skips the hiding below, so
                // the panel stays open for another try.
                if (!printer->endDoc())
                    throw VbError(printer->errorNumber(),
                                  QStringLiteral("RosterPanels::cmdDPPrint"),
                                  printer->errorString());
            }
        }
        fraDP->hide();
        fraDP->lower();
    });
}

} // namespace qelm
