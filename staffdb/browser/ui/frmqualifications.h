#pragma once

#include <QDialog>

class QPushButton;
class QTreeWidget;

namespace qelm::kdl {

// "Edit Qualifications": the qualifications a member does not hold on the
// left, those held on the right; ">" and "<" move the chosen one, stored at
// once.
class frmQualifications : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString UserID MEMBER UserID)

public:
    explicit frmQualifications(QWidget *parent = nullptr);

    QString UserID;

    QTreeWidget *lstQualifications() const { return m_available; }
    QTreeWidget *lstSelected() const { return m_selected; }
    QPushButton *cmdAdd() const { return m_add; }
    QPushButton *cmdRemove() const { return m_remove; }

    // Fills both lists for UserID.
    void LoadQualificationLists();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void move(QTreeWidget *from, bool give);

    QTreeWidget *m_available;
    QTreeWidget *m_selected;
    QPushButton *m_add;
    QPushButton *m_remove;
};

} // namespace qelm::kdl
