#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;

namespace qelm::quillet {

class ReportParameterPrompt;

// The "Report Parameters" window over a ReportParameterPrompt: one input
// by kind and an OK button; OK hides it only when the prompt accepts.
class frmReportParameters : public QDialog
{
    Q_OBJECT

public:
    explicit frmReportParameters(ReportParameterPrompt &prompt, QWidget *parent = nullptr);

    // Shows the window modally; true when it was left with OK.
    static bool ask(ReportParameterPrompt &prompt, QWidget *parent = nullptr);

    // Takes the inputs into the prompt and runs its OK.
    void cmdOK_Click();

protected:
    void showEvent(QShowEvent *event) override;

private:
    ReportParameterPrompt &m_prompt;
    QLabel *lblTitle;
    QDateEdit *dtpDate;
    QLineEdit *txtNumber;
    QLineEdit *txtString;
    QComboBox *cmbLookup;
};

} // namespace qelm::quillet
