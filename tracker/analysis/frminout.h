#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace qelm {

// The manual in/out window: the current staff of the current company, and In
// and Out, each of which writes that member's swipe of this moment to a new
// swipe sync file (syncFile) and closes the window; the opener imports it.
// Cancel (or Esc) sets CancelSave and writes nothing. The staff list carries
// each member's UserID, so two members of one name are told apart.
class frmInOut : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(bool CancelSave READ CancelSave)
    Q_PROPERTY(QString syncFile READ syncFile)

public:
    // Fills the list with the staff of CurrentCompanyID and chooses the first.
    Q_INVOKABLE explicit frmInOut(QWidget *parent = nullptr);

    bool CancelSave() const { return m_cancelSave; }
    QString syncFile() const { return m_syncFile; }
    // The swipe written, in words: "The In of <name> at <hh:mm:ss>" (or Out).
    QString swipeText() const { return m_swipeText; }
    // The UserID of the member chosen; empty when the list is empty.
    QString chosenUserId() const;

    void reject() override;

    QLabel *lblName = nullptr;
    QComboBox *cmbUsers = nullptr;
    QPushButton *cmdIn = nullptr;
    QPushButton *cmdOut = nullptr;
    QPushButton *cmdCancel = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void record(int code);

    bool m_cancelSave = false;
    QString m_syncFile;
    QString m_swipeText;
};

} // namespace qelm
