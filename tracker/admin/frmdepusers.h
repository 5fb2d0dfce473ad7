#pragma once

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace qelm {

// Asks whether a department that still has staff is to be removed, listing
// them. Deleting is True only after Yes.
class frmDepUsers : public QDialog
{
    Q_OBJECT

public:
    explicit frmDepUsers(QWidget *parent = nullptr);

    bool Deleting = false;
    QLabel *lblQuestion = nullptr;
    QListWidget *lstUsers = nullptr;
    QPushButton *cmdYes = nullptr;
    QPushButton *cmdNo = nullptr;
};

} // namespace qelm
