#include "frmwizard.h"

#include "render/quilletstate.h"

#include "platform/errortrap.h"
#include "platform/twips.h"

#include <QDir>
#include "platform/core/appfolder.h"

#include <QFile>
#include <QPushButton>
#include <QTimer>

namespace qelm::quillet {

namespace {

} // namespace

frmWizard::frmWizard(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWizard"));
    setWindowTitle(QStringLiteral("Form1"));
    setFixedSize(twipsToScreenSize(6060, 3270));

    cmdSQL = new QPushButton(QStringLiteral("SQL Editor"), this);
    cmdSQL->setObjectName(QStringLiteral("cmdSQL"));
    // Wide enough for "Report Layout Design"; both stay one size, one above the other.
    cmdSQL->setGeometry(twipsToScreenRect(1650, 1095, 1650, 495));
    cmdReportDesigner = new QPushButton(QStringLiteral("Report Layout Design"), this);
    cmdReportDesigner->setObjectName(QStringLiteral("cmdReportDesigner"));
    cmdReportDesigner->setGeometry(twipsToScreenRect(1650, 1710, 1650, 495));

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(1000);

    trapErrors(QStringLiteral("frmWizard::Form_Load"),
               [] { quilletState().makeWorkingFolder(); });

    connect(cmdSQL, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmWizard::cmdSQL_Click"), [this] { cmdSQL_Click(); }));
    connect(cmdReportDesigner, &QPushButton::clicked, this,
            trapped(QStringLiteral("frmWizard::cmdReportDesigner_Click"),
                    [this] { cmdReportDesigner_Click(); }));
    connect(Timer1, &QTimer::timeout, this,
            trapped(QStringLiteral("frmWizard::Timer1_Timer"), [this] { Timer1_Timer(); }));
    Timer1->start();
}

void frmWizard::cmdSQL_Click()
{
    SQLEditorChosen = true;
    hide();
}

void frmWizard::cmdReportDesigner_Click()
{
    ReportDesignerChosen = true;
    hide();
}

void frmWizard::Timer1_Timer()
{
    QuilletState &state = quilletState();
    if (!state.dataCnnString.isEmpty())
        return;
    // Not there yet, or not readable now: the next tick tries again. Read
    // only as a file of its own folder, never through a link in its place.
    QFile file;
    if (!openPrivateFile(file, state.workingConnectionFile(), PrivateOpen::Read, nullptr))
        return;
    state.dataCnnString = QString::fromUtf8(file.read(1 << 20));
}

} // namespace qelm::quillet
