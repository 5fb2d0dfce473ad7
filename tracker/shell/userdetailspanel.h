#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QFrame;
class QPushButton;
class QWidget;

namespace qelm {

// The "Print User Details" panel of the tracker window: one staff member's
// details report, printed or previewed.
class UserDetailsPanel : public QObject
{
    Q_OBJECT

public:
    // Makes the panel as a hidden child of the control.
    explicit UserDetailsPanel(QWidget *control);

    // The tree's command for the current company.
    void open(const QString &companyId);
    void cmdDPPrintClick();

    QFrame *fraDP = nullptr;
    QComboBox *cmbDPUsers = nullptr;
    QPushButton *cmdDPPrint = nullptr;
    QPushButton *cmdDPCancel = nullptr;

private:
    QWidget *m_control;
};

} // namespace qelm
