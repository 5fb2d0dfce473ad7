#pragma once

#include <QDialog>

class QPushButton;
class QTimer;

namespace qelm::quillet {

// The start wizard: the user chooses the SQL editor or the layout designer
// when a report is begun. While it is open it waits once a second for the
// working connection file and takes its text as the connection string.
class frmWizard : public QDialog
{
    Q_OBJECT

public:
    explicit frmWizard(QWidget *parent = nullptr);

    bool ReportDesignerChosen = false;
    bool SQLEditorChosen = false;

    void cmdSQL_Click();
    void cmdReportDesigner_Click();
    // One tick: reads the working connection file while no connection text
    // is known; a file that cannot be read is tried again next tick.
    void Timer1_Timer();

    QPushButton *cmdSQL;
    QPushButton *cmdReportDesigner;
    QTimer *Timer1;
};

} // namespace qelm::quillet
