/*
 * Lists the descriptions of a member's qualifications and opens a modal window to change them. The
 * list is for display only and keeps no codes; after the window closes it is read again from the
 * database.
 */
#include "qualificationstab.h"

#include "../qualifications.h"
#include "../staffdata.h"
#include "formbuilder.h"
#include "frmqualifications.h"

#include "platform/errortrap.h"
#include "platform/modalwindow.h"

#include <QListWidget>
#include <QPushButton>

namespace qelm::kdl {

QualificationsTab::QualificationsTab(QWidget *frame, std::function<QString()> member)
    : QObject(frame), m_member(std::move(member))
{
    const FormBuilder form(frame);
    form.caption(QStringLiteral("Qualifications"), 60, 900, 1245, 225);
    m_list = form.list("lstQualifications", 1410, 870, 2310, 1425);
    m_edit = form.button("cmdQualifications", QStringLiteral("Add/Edit Qualifications"), 1395, 2295,
                         2310, 330);
    connect(m_edit, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdQualifications_Click"), [this] {
                // Taken once, so the window and the reload after it work on the same member.
                const QString member = m_member();
                {
                    // The inner block destroys the window before the list is reloaded.
                    frmQualifications window(m_list->window());
                    window.UserID = member;
                    execModal(&window);
                }
                LoadQualifications(member);
            }));
}

void QualificationsTab::LoadQualifications(const QString &uID)
{
    db::Connection *c = StaffData::openConnection();
    if (!c)
        return;
    // Read before the list is cleared, so an exception from the query leaves the old lines in
    // place.
    const QList<LookupEntry> held = Qualifications::held(*c, uID);
    m_list->clear();
    for (const LookupEntry &entry : held)
        m_list->addItem(entry.description);
}

} // namespace qelm::kdl
