#include "userdetailspanel.h"

#include "neighbours.h"
#include "panelparts.h"

#include "rtvpreferences.h"

#include "platform/componentregistry.h"
#include "platform/errortrap.h"
#include "platform/printersurface.h"
#include "platform/surfaceobject.h"
#include "platform/vberror.h"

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
    if (!fillStaffList(cmbDPUsers, companyId))
        return;
    fraDP->show();
    fraDP->raise();
}

void UserDetailsPanel::cmdDPPrintClick()
{
    trapErrors(QStringLiteral("cmdDPPrint_Click"), [this] {
        if (!Neighbours::available(QLatin1String(neighbour::UserDetailReport))) {
            Neighbours::showNotAvailable(QStringLiteral("User detail reports"));
            return;
        }
        const QString userId = chosenUser(cmbDPUsers);
        std::unique_ptr<QObject> report =
            Neighbours::create(QLatin1String(neighbour::UserDetailReport));
        if (RtvPreferences::PrintPreview()) {
            NeighbourWindow preview(QLatin1String(neighbour::frmRawReportPreview));
            if (!preview.isLoaded()) {
                Neighbours::showNotAvailable(QStringLiteral("Print preview"));
                return;
            }
            QObject *picture = objectValue(preview.get(QStringLiteral("picPreview")));
            CallByName(report.get(), QStringLiteral("PrintReport"), CallType::Method,
                       {userId, QVariant::fromValue(picture)});
            preview.showModal(m_control);
        } else {
            std::unique_ptr<PrinterSurface> printer =
                PrinterSurface::currentPrinter(QStringLiteral("User Details"));
            // A cancelled printer dialog prints nothing.
            if (RtvPreferences::UseDefaultPrinter()
                || printer->setup(QStringLiteral("Print User Details"))) {
                SurfaceObject destination(printer.get());
                CallByName(report.get(), QStringLiteral("PrintReport"), CallType::Method,
                           {userId, QVariant::fromValue<QObject *>(&destination)});
                if (!printer->endDoc())
                    throw VbError(PrinterError, QStringLiteral("RosterPanels::cmdDPPrint"),
                                  printer->errorString());
            }
        }
        fraDP->hide();
        fraDP->lower();
    });
}

} // namespace qelm
