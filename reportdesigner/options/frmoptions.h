#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

namespace qelm::quillet {

// The "Options" window: page size and grid size of the designer in
// millimetres, and the database path, for the report control in
// OptionsTarget. OK checks and writes; Cancel writes nothing.
class frmOptions : public QDialog
{
    Q_OBJECT

public:
    explicit frmOptions(QWidget *parent = nullptr);

    QPointer<QObject> OptionsTarget;

    // Fills the boxes from the target (the window does it when it shows).
    void Form_Activate();
    void cmdBrowse_Click();
    // True when the entries were accepted and written.
    bool cmdOK_Click();
    void cmdCancel_Click();

    QLineEdit *txtPageWidth;
    QLineEdit *txtPageHeight;
    QLineEdit *txtGridSize;
    QLineEdit *txtDBPath;
    QPushButton *cmdBrowse;
    QPushButton *cmdOK;
    QPushButton *cmdCancel;

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace qelm::quillet
