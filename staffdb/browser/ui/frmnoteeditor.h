#pragma once

#include <QDialog>

class QComboBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace qelm::kdl {

// "Note Editor": one note's date, type, title and text. The caller sets the
// public variables and the type list (each entry carrying its code), shows
// it, and reads Saving and the variables back.
class frmNoteEditor : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(QString NoteDate MEMBER NoteDate)
    Q_PROPERTY(QString NoteType MEMBER NoteType)
    Q_PROPERTY(QString NoteTitle MEMBER NoteTitle)
    Q_PROPERTY(QString Notes MEMBER Notes)
    Q_PROPERTY(bool Saving MEMBER Saving)

public:
    explicit frmNoteEditor(QWidget *parent = nullptr);

    QString NoteDate; // dd/MM/yyyy; empty means today
    QString NoteType; // the type's description
    QString NoteTitle;
    QString Notes;
    bool Saving = false;

    QDateEdit *DTNoteDate() const { return m_date; }
    QComboBox *cmbType() const { return m_type; }
    QLineEdit *txtTitle() const { return m_title; }
    QPlainTextEdit *txtNotes() const { return m_notes; }
    QPushButton *cmdSave() const { return m_save; }
    QPushButton *cmdCancel() const { return m_cancel; }

    // The code of the chosen type; 0 when none is chosen.
    qint32 typeCode() const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void save();

    QDateEdit *m_date;
    QComboBox *m_type;
    QLineEdit *m_title;
    QPlainTextEdit *m_notes;
    QPushButton *m_save;
    QPushButton *m_cancel;
};

} // namespace qelm::kdl
