#pragma once

#include <QDialog>
#include <QStringList>

#include <optional>

class QPushButton;
class QTreeWidget;

namespace qelm::cardola {

// The "Staff Selector": the staff tree with check boxes. OK collects the
// ticked members in tree order, their UserIDs with ReturnKeys set, else
// their names; closing the window otherwise collects nothing.
class frmSelector : public QDialog
{
    Q_OBJECT

public:
    explicit frmSelector(QWidget *parent = nullptr);

    bool ReturnKeys = false;
    // Unset until OK is pressed.
    std::optional<QStringList> SelectedItems;

    QTreeWidget *tvwStaff() const { return m_tree; }
    QPushButton *cmdSelectAll() const { return m_selectAll; }
    QPushButton *cmdOk() const { return m_ok; }

    void selectAllClicked();
    void okClicked();

private:
    QTreeWidget *m_tree = nullptr;
    QPushButton *m_selectAll = nullptr;
    QPushButton *m_ok = nullptr;
};

} // namespace qelm::cardola
