#pragma once

#include <QDialog>
#include <QStringList>

class QPushButton;
class QTreeWidget;

namespace qelm::kdl {

// "Staff Selector": a tick list that answers the keys (UseKeysInCollection)
// or the texts of the ticked nodes, in node order.
class frmSelector : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool UseKeysInCollection MEMBER UseKeysInCollection)
    Q_PROPERTY(QStringList colChecked MEMBER colChecked)

public:
    explicit frmSelector(QWidget *parent = nullptr);

    bool UseKeysInCollection = false;
    QStringList colChecked;

    QTreeWidget *tvwStaff() const { return m_tree; }
    QPushButton *cmdOk() const { return m_ok; }
    QPushButton *cmdSelectAll() const { return m_selectAll; }

    // One unticked top-level node per text, without key or image.
    void addTexts(const QStringList &texts);

private:
    void collect();

    QTreeWidget *m_tree;
    QPushButton *m_ok;
    QPushButton *m_selectAll;
};

} // namespace qelm::kdl
