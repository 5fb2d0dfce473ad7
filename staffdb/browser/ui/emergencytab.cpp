/*
 * Builds the emergency contacts tab and runs its cycle of list, form and database.
 * LoadEmergencyContacts reads the member's contacts into m_contacts and one list line each, so a
 * row number serves as index into both. A click copies the chosen contact into the form, and
 * saving gathers the form back into a contact, checks it, stores it and reloads the list.
 * NewContact decides whether the form stands for a new contact or for the current row.
 * LoadEmergencyContacts must run before the form is used, since it also fills the relationship
 * box.
 */
#include "emergencytab.h"

#include "../staffdata.h"
#include "../stafflookups.h"
#include "formbuilder.h"

#include "platform/core/connection.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"

#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>

namespace qelm::kdl {

namespace {

// Asked for anew at each load, save and removal, so the tab keeps no connection of its own that
// could go stale.
db::Connection &emergencytabConnection()
{
    return StaffData::requireConnection(QStringLiteral("ctlStaffBrowser"));
}

// Shows the menu at the pointer when the right button is released over the
// list.
class PopupFilter : public QObject
{
public:
    PopupFilter(EmergencyTab *tab, QObject *parent) : QObject(parent), m_tab(tab) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // The filter sits on the list's viewport, because that is the widget which receives the
        // mouse events of an item view. preparePopup runs for a release of any button, so the
        // state of the menu is refreshed even when it is not shown.
        if (event->type() == QEvent::MouseButtonRelease) {
            const auto button = static_cast<QMouseEvent *>(event)->button();
            trapErrors(QStringLiteral("lstContacts_MouseUp"), [&] {
                if (m_tab->preparePopup(button))
                    m_tab->mnuContactPopup()->popup(QCursor::pos());
            });
        }
        // The base class answers false, so the list still gets the release and its own click
        // handling goes on.
        return QObject::eventFilter(watched, event);
    }

private:
    EmergencyTab *m_tab;
};

} // namespace

// The tab is a child of frame and is deleted with it. The member function is kept and called at
// each load or save of a new contact, so it follows the member on show.
EmergencyTab::EmergencyTab(QWidget *frame, QWidget *popupOwner, std::function<QString()> member)
    : QObject(frame), m_member(std::move(member))
{
    const FormBuilder form(frame);
    m_list = form.list("lstContacts", 135, 150, 3375, 4545);
    m_add = form.button("cmdAddContact", QStringLiteral("&Add New Contact"), 135, 4770, 3360, 390);
    m_form = form.frame("fraEMContact", 3525, 75, 4455, 4710);
    m_form->hide();
    // A second builder, whose parent is the inner frame: positions from here on count from that
    // frame's corner, not the tab's.
    const FormBuilder in(m_form);
    auto entry = [&](const char *name, const QString &caption, double top,
                     double captionLeft = 30) {
        // The second to fourth address lines pass an empty caption and get a box without a label.
        if (!caption.isEmpty())
            in.caption(caption, captionLeft, top, 1500, 240);
        QLineEdit *box = in.edit(name, 1590, top, 2805, 285);
        box->setAlignment(Qt::AlignCenter);
        return box;
    };
    m_name = entry("txtContactName", QStringLiteral("Contact Name"), 90);
    in.caption(QStringLiteral("Contact Relationship"), 30, 420, 1500, 240);
    m_relationship = in.combo("cmbContactRelationship", 1590, 420, 2790, 315);
    m_homeTel = entry("txtContactHomeTel", QStringLiteral("Contact Home Tel"), 795);
    m_workTel = entry("txtContactWorkTel", QStringLiteral("Contact Work Tel"), 1170);
    m_mobile = entry("txtContactMobileTel", QStringLiteral("Contact Mobile Tel"), 1530);
    m_add1 = entry("txtContactAdd1", QStringLiteral("Contact Address"), 2130);
    m_add2 = entry("txtContactAdd2", QString(), 2475);
    m_add3 = entry("txtContactAdd3", QString(), 2850);
    m_add4 = entry("txtContactAdd4", QString(), 3240);
    m_postcode = entry("txtContactAddPostcode", QStringLiteral("Contact Postcode"), 3615, 45);
    m_save =
        in.button("cmdSaveContact", QStringLiteral("&Save Contact Details"), 45, 4125, 2160, 525);
    m_cancel = in.button("cmdCancelContact", QStringLiteral("&Cancel"), 2265, 4125, 2160, 525);

    m_popup = new QMenu(QStringLiteral("Contacts"), popupOwner);
    m_popup->setObjectName(QStringLiteral("mnuContactPopup"));
    m_newAction = m_popup->addAction(QStringLiteral("Add New Contact"));
    m_newAction->setObjectName(QStringLiteral("mnuContactNew"));
    m_popup->addSeparator();
    m_removeAction = m_popup->addAction(QStringLiteral("Remove Contact"));
    m_removeAction->setObjectName(QStringLiteral("mnuContactRemove"));
    m_list->viewport()->installEventFilter(new PopupFilter(this, this));

    connect(m_list, &QListWidget::itemClicked, this,
            trapped(QStringLiteral("lstContacts_Click"), [this] { showContact(); }));
    connect(m_add, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdAddContact_Click"), [this] { newContact(); }));
    connect(m_newAction, &QAction::triggered, this,
            trapped(QStringLiteral("mnuContactNew_Click"), [this] { newContact(); }));
    connect(m_save, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSaveContact_Click"), [this] { saveContact(); }));
    connect(m_cancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdCancelContact_Click"), [this] { cancelContact(); }));
    connect(m_removeAction, &QAction::triggered, this,
            trapped(QStringLiteral("mnuContactRemove_Click"), [this] { removeContact(); }));
}

void EmergencyTab::LoadEmergencyContacts()
{
    // Hidden first, so a member without contacts is left with no form; showContact brings it back
    // when there is a line to show.
    m_form->hide();
    db::Connection &c = emergencytabConnection();
    // Read before the list is emptied: if the query throws, the old contacts and the old lines
    // still match.
    m_contacts = EmergencyContacts::list(c, m_member());
    m_list->clear();
    for (const EmergencyContact &contact : std::as_const(m_contacts))
        m_list->addItem(EmergencyContacts::lineText(contact));
    m_relationship->clear();
    // Stays at index 0 with code 0, because showContact falls back on that index and newContact
    // starts from it. The box must be filled before showContact looks up a code in it.
    m_relationship->addItem(QStringLiteral("Unknown"), 0);
    for (const LookupEntry &entry : StaffLookups::lookupList(c, StaffLookups::Relationships))
        m_relationship->addItem(entry.description, entry.code);
    if (m_list->count() > 0) {
        m_list->setCurrentRow(0);
        // Called directly, since setting the current row from code does not emit itemClicked.
        showContact();
    }
}

void EmergencyTab::showContact()
{
    NewContact = false;
    const int row = m_list->currentRow();
    // A current row need not be a selected one, so both are tested; the row test comes first and
    // keeps currentItem from being null here.
    if (row < 0 || row >= m_contacts.size() || !m_list->currentItem()->isSelected()) {
        m_form->show();
        return;
    }
    const EmergencyContact &contact = m_contacts.at(row);
    m_name->setText(contact.name);
    // findData gives -1 for a code that the box lacks, and the contact is then shown as "Unknown".
    const int relationship = m_relationship->findData(contact.relationship);
    m_relationship->setCurrentIndex(relationship < 0 ? 0 : relationship);
    m_homeTel->setText(contact.homeTel);
    m_workTel->setText(contact.workTel);
    m_mobile->setText(contact.mobile);
    // A contact whose address row is gone keeps the boxes as they were.
    if (contact.hasAddress) {
        m_add1->setText(contact.add1);
        m_add2->setText(contact.add2);
        m_add3->setText(contact.add3);
        m_add4->setText(contact.add4);
        m_postcode->setText(contact.postcode);
    }
    m_form->show();
}

void EmergencyTab::newContact()
{
    NewContact = true;
    m_name->clear();
    emptyBoxes();
    m_relationship->setCurrentIndex(0);
    m_form->show();
}

// Leaves the name box alone; callers that need it empty clear it themselves.
void EmergencyTab::emptyBoxes()
{
    for (QLineEdit *box :
         {m_add1, m_add2, m_add3, m_add4, m_postcode, m_homeTel, m_workTel, m_mobile})
        box->clear();
}

EmergencyContact EmergencyTab::formContact() const
{
    EmergencyContact contact;
    const int row = m_list->currentRow();
    // Starting from the listed contact keeps what the form has no box for, such as its contactId.
    // With no valid row the contact stays blank, and saveContact stops on the empty contactId.
    if (!NewContact && row >= 0 && row < m_contacts.size())
        contact = m_contacts.at(row);
    contact.userId = NewContact ? m_member() : contact.userId;
    if (NewContact)
        contact.contactId.clear();
    contact.name = m_name->text();
    // The index is -1 while the box has no entries, and the code is then 0, the same as "Unknown".
    contact.relationship =
        m_relationship->currentIndex() < 0 ? 0 : m_relationship->currentData().toInt();
    contact.homeTel = m_homeTel->text();
    contact.workTel = m_workTel->text();
    contact.mobile = m_mobile->text();
    contact.add1 = m_add1->text();
    contact.add2 = m_add2->text();
    contact.add3 = m_add3->text();
    contact.add4 = m_add4->text();
    contact.postcode = m_postcode->text();
    return contact;
}

void EmergencyTab::saveContact()
{
    EmergencyContact contact = formContact();
    // The reasons come back as text, and an empty text means that the contact may be stored. A
    // refusal leaves the form open with what was typed.
    const QString reasons = EmergencyContacts::check(contact);
    if (!reasons.isEmpty()) {
        MsgBox(EmergencyContacts::refusal(reasons), vbCritical);
        return;
    }
    if (!NewContact && contact.contactId.isEmpty())
        return; // nothing listed is chosen and no new contact was asked for
    // The connection is fetched inside the try, so a VbError from that step is reported as an
    // aborted save too. The return skips the emptying below, which lets the user correct the entry
    // and try again.
    try {
        EmergencyContacts::save(emergencytabConnection(), contact);
    } catch (const VbError &e) {
        MsgBox(e.text() + QStringLiteral("\n\nContact Save Aborted"), vbOKOnly);
        return;
    }
    // Done before the reload, which shows the first contact again: one without an address would
    // otherwise appear with the address just saved.
    emptyBoxes();
    m_form->hide();
    LoadEmergencyContacts();
}

void EmergencyTab::cancelContact()
{
    emptyBoxes();
    m_form->hide();
}

void EmergencyTab::removeContact()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_contacts.size())
        return;
    // The row is turned into a contactId while m_contacts still matches the list; the reload below
    // replaces both.
    EmergencyContacts::remove(emergencytabConnection(), m_contacts.at(row).contactId);
    m_name->clear();
    emptyBoxes();
    m_form->hide();
    LoadEmergencyContacts();
}

bool EmergencyTab::preparePopup(Qt::MouseButton button)
{
    // A list without a current item gives null, hence the test before isSelected.
    const bool chosen = m_list->currentItem() && m_list->currentItem()->isSelected();
    m_removeAction->setEnabled(chosen);
    return button == Qt::RightButton;
}

} // namespace qelm::kdl
