#pragma once

#include <QDialog>

class QPushButton;

namespace qelm {

class AdminList;

// The current bonuses of one company's staff (of all staff when no company
// is given); added and changed in the bonus editor, removed by their
// Deletion flag.
class frmBonusBrowser : public QDialog
{
    Q_OBJECT

public:
    explicit frmBonusBrowser(QWidget *parent = nullptr);

    QString CompanyID;

    AdminList *lvwBonus = nullptr;
    QPushButton *cmdAdd = nullptr;
    QPushButton *cmdModify = nullptr;
    QPushButton *cmdRemove = nullptr;

    void LoadBonusList();
    int exec() override;

private:
    void edit(int mode);
    void remove();

    int m_sortColumn = 0;
    int m_direction = 1;
};

} // namespace qelm
