#pragma once

#include <QObject>

#include <functional>

class QListWidget;
class QPushButton;
class QWidget;

namespace qelm::kdl {

// The Medical tab: the conditions a member does not have ("Available") and
// those the member has ("Selected"); ticked lines move across, stored at
// once. Each line carries its condition's code.
class MedicalTab : public QObject
{
    Q_OBJECT

public:
    MedicalTab(QWidget *frame, std::function<QString()> member);

    // Fills both lists for the member on show.
    void LoadMedicalConditions();

    QListWidget *lstMedAvailable() const { return m_available; }
    QListWidget *lstMedSelected() const { return m_selected; }
    QPushButton *cmdMedAdd() const { return m_add; }
    QPushButton *cmdMedRemove() const { return m_remove; }

private:
    void move(QListWidget *from, bool add);
    void updateButtons();

    std::function<QString()> m_member;
    QListWidget *m_available;
    QListWidget *m_selected;
    QPushButton *m_add;
    QPushButton *m_remove;
};

} // namespace qelm::kdl
