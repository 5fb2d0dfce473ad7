/*
 * Edits one note through public fields that serve as both input and output. Showing the dialog
 * copies them into the widgets, and Save copies the widgets back, has StaffNotes::check() judge
 * them and closes only if there is no refusal. The caller must fill the type combo before showing,
 * because the type is looked up there by its text.
 */
#include "frmnoteeditor.h"

#include "../staffnotes.h"
#include "formbuilder.h"

#include "platform/core/clock.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/numberbox.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace qelm::kdl {

namespace {
// Used for both reading and writing NoteDate, so the two directions must stay in step.
const QString dateFormat = QStringLiteral("dd/MM/yyyy");
}

frmNoteEditor::frmNoteEditor(QWidget *parent) : QDialog(parent)
{
    FormBuilder::setUpWindow(this, "frmNoteEditor", QStringLiteral("Note Editor"), 5970, 4290);
    const FormBuilder form(this);
    form.caption(QStringLiteral("Note Date"), 75, 135, 810, 255);
    m_date = form.date("DTNoteDate", 990, 90, 1545, 300);
    form.caption(QStringLiteral("Note Type"), 2595, 135, 810, 255);
    m_type = form.combo("cmbType", 3525, 90, 2355, 315);
    form.caption(QStringLiteral("Note Title"), 75, 525, 810, 255);
    m_title = form.edit("txtTitle", 990, 495, 4875, 285);
    m_title->setAlignment(Qt::AlignCenter);
    m_notes = form.make<QPlainTextEdit>("txtNotes", 60, 945, 5865, 2760);
    declareTextBox(m_notes);
    m_save = form.button("cmdSave", QStringLiteral("&Save"), 3480, 3735, 1200, 465);
    m_cancel = form.button("cmdCancel", QStringLiteral("&Cancel"), 4710, 3735, 1200, 465);

    connect(m_save, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSave_Click"), [this] { save(); }));
    connect(m_cancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdCancel_Click"), [this] {
                Saving = false;
                reject();
            }));
}

qint32 frmNoteEditor::typeCode() const
{
    return m_type->currentIndex() < 0 ? 0 : m_type->currentData().toInt();
}

void frmNoteEditor::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    trapErrors(QStringLiteral("Form_Activate"), [this] {
        // Reset on each showing, so an earlier save cannot be taken for this one.
        Saving = false;
        const QDate date = QDate::fromString(NoteDate, dateFormat);
        // An empty text or an impossible date such as 31/02/2024 becomes today.
        m_date->setDate(NoteDate.isEmpty() || !date.isValid() ? Clock::today() : date);
        // A description not in the list gives -1, which leaves the combo without a choice and
        // makes typeCode() return 0.
        m_type->setCurrentIndex(m_type->findText(NoteType, Qt::MatchExactly));
        m_title->setText(NoteTitle);
        m_notes->setPlainText(Notes);
    });
}

void frmNoteEditor::save()
{
    // The fields are overwritten before the check, so after a refusal they hold the refused input
    // while Saving is still false.
    NoteDate = m_date->date().toString(dateFormat);
    NoteType = m_type->currentIndex() < 0 ? QString() : m_type->currentText();
    NoteTitle = m_title->text();
    Notes = m_notes->toPlainText();
    const QString refusal = StaffNotes::check(NoteDate, NoteType, NoteTitle, Notes);
    if (!refusal.isEmpty()) {
        MsgBox(refusal, vbInformation);
        return;
    }
    Saving = true;
    accept();
}

} // namespace qelm::kdl
