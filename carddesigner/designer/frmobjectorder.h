#pragma once

#include "objectorderlist.h"

#include <QDialog>
#include <QPointer>

class QListWidget;
class QPushButton;

namespace qelm::cardola {

class frmItemProperties;

// "Object Orders": the designer's items in the order of its record
// colObjects. Up and Down move the selected entry; OK rebuilds every listed
// item in list order, so the first ends at the back and the last in front,
// and makes that order the record. Cancel changes nothing.
class frmObjectOrder : public QDialog
{
    Q_OBJECT

public:
    explicit frmObjectOrder(QWidget *parent = nullptr);

    QPointer<frmItemProperties> DesignerForm;

    // Lists the designer's items afresh; hides the dialog when no designer
    // is set.
    void fillLists();
    void listClicked();
    void upClicked();
    void downClicked();
    void okClicked();
    void cancelClicked();

    QListWidget *lstControls() const { return m_controls; }
    QListWidget *lstCtlNames() const { return m_names; }
    QPushButton *cmdUp() const { return m_up; }
    QPushButton *cmdDown() const { return m_down; }
    QPushButton *cmdOK() const { return m_ok; }
    QPushButton *cmdCancel() const { return m_cancel; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showList(int selected);
    void rebuild(const QString &key);

    ObjectOrderList m_list;
    QListWidget *m_controls = nullptr;
    QListWidget *m_names = nullptr;
    QPushButton *m_up = nullptr;
    QPushButton *m_down = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace qelm::cardola
