#pragma once

#include "../emergencycontacts.h"

#include <QObject>

#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QWidget;

namespace qelm::kdl {

// The Emergency tab of the staff browser: the member's emergency contacts,
// one shown in a small form, added, changed and removed. Each line of the
// list carries its contact, so the list and what it stands for never part.
class EmergencyTab : public QObject
{
    Q_OBJECT

public:
    // Builds the tab's controls into frame; member() answers the UserID of
    // the member on show. The pop-up menu belongs to popupOwner.
    EmergencyTab(QWidget *frame, QWidget *popupOwner, std::function<QString()> member);

    // Lists the member's contacts and shows the first one.
    void LoadEmergencyContacts();

    bool NewContact = false;

    QListWidget *lstContacts() const { return m_list; }
    QPushButton *cmdAddContact() const { return m_add; }
    QFrame *fraEMContact() const { return m_form; }
    QLineEdit *txtContactName() const { return m_name; }
    QComboBox *cmbContactRelationship() const { return m_relationship; }
    QPushButton *cmdSaveContact() const { return m_save; }
    QPushButton *cmdCancelContact() const { return m_cancel; }
    QMenu *mnuContactPopup() const { return m_popup; }
    QAction *mnuContactNew() const { return m_newAction; }
    QAction *mnuContactRemove() const { return m_removeAction; }

    // The pop-up's state for a button released over the list: "Remove
    // Contact" is enabled exactly when a line is chosen; answers whether the
    // menu is to be shown (the right button).
    bool preparePopup(Qt::MouseButton button);

private:
    void showContact();
    void newContact();
    void saveContact();
    void cancelContact();
    void removeContact();
    void emptyBoxes();
    EmergencyContact formContact() const;

    std::function<QString()> m_member;
    QList<EmergencyContact> m_contacts;
    QListWidget *m_list;
    QPushButton *m_add;
    QFrame *m_form;
    QLineEdit *m_name;
    QComboBox *m_relationship;
    QLineEdit *m_homeTel;
    QLineEdit *m_workTel;
    QLineEdit *m_mobile;
    QLineEdit *m_add1;
    QLineEdit *m_add2;
    QLineEdit *m_add3;
    QLineEdit *m_add4;
    QLineEdit *m_postcode;
    QPushButton *m_save;
    QPushButton *m_cancel;
    QMenu *m_popup;
    QAction *m_newAction;
    QAction *m_removeAction;
};

} // namespace qelm::kdl
