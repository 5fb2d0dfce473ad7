/*
 * Collects a name and a department for a new staff member and stores nothing itself. The Save
 * button copies the widgets into public fields for the caller to read after the dialog closes. The
 * department combo gets no entries here, so the caller has to fill it through cmbDepartment()
 * before showing the dialog.
 */
#include "frmnewmember.h"

#include "formbuilder.h"

#include "platform/errortrap.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace qelm::kdl {

frmNewMember::frmNewMember(QWidget *parent) : QDialog(parent)
{
    FormBuilder::setUpWindow(this, "frmNewMember", QStringLiteral("New Staff Member"), 3810, 2085);
    const FormBuilder form(this);
    form.label("Label2", QStringLiteral("Name"), 135, 60, 1410, 225, false);
    m_name = form.edit("txtName", 60, 360, 3645, 315);
    m_name->setAlignment(Qt::AlignCenter);
    form.label("Label1", QStringLiteral("Department"), 135, 765, 1410, 225, false);
    m_department = form.combo("cmbDepartment", 60, 1020, 3645, 315);
    m_save = form.button("cmdSave", QStringLiteral("&Save"), 75, 1590, 1695, 360);
    m_cancel = form.button("cmdCancel", QStringLiteral("&Cancel"), 1995, 1590, 1695, 360);

    connect(m_save, &QPushButton::clicked, this, trapped(QStringLiteral("cmdSave_Click"), [this] {
                // The fields are filled before accept() ends the dialog, so they are ready when
                // the caller resumes. Nothing is checked: the name may be empty and the index -1.
                Saving = true;
                stName = m_name->text();
                stDepIndex = m_department->currentIndex();
                accept();
            }));
    // Closing through the title bar reads as Cancel.
    connect(m_cancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdCancel_Click"), [this] {
                Saving = false;
                reject();
            }));
}

} // namespace qelm::kdl
