#pragma once

#include "../staffnotes.h"

#include <QObject>

#include <functional>

class QComboBox;
class QDateEdit;
class QLabel;
class QListWidget;
class QPushButton;
class QWidget;

namespace qelm::kdl {

// The Notes tab: the member's notes, oldest first, filtered by type and
// time; notes are added and edited in the note editor and removed by marking
// them deleted. Each line carries its note, each type its code.
class NotesTab : public QObject
{
    Q_OBJECT

public:
    // member(): the member on show; company(): the browser's company.
    NotesTab(QWidget *frame, std::function<QString()> member, std::function<QString()> company);

    // Resets the filters and lists the member's notes.
    void LoadNotes();
    // "Apply View Options": lists the notes again with the chosen filters.
    void applyFilter();
    // The filter the lists show.
    NoteFilter chosenFilter() const;
    // Puts the two date pickers on today (the control does it on each mode
    // change).
    void resetDates();
    // The filter lists to their first entries (ClearStaffForm).
    void clearFilters();

    QComboBox *cmbView() const { return m_view; }
    QComboBox *cmbTime() const { return m_time; }
    QComboBox *cmbYears() const { return m_years; }
    QDateEdit *DTNoteStart() const { return m_start; }
    QDateEdit *DTNoteEnd() const { return m_end; }
    QLabel *lblAnd() const { return m_and; }
    QPushButton *cmdApplyNotes() const { return m_apply; }
    QPushButton *cmdNotesAdd() const { return m_add; }
    QPushButton *cmdNotesRemove() const { return m_remove; }
    QListWidget *lstNotes() const { return m_list; }
    QLabel *lnlNoNotes() const { return m_none; }

private:
    void timeChosen();
    void show(const QList<StaffNote> &notes);
    void addNote();
    void editNote();
    void removeNote();
    // Runs the note editor; answers whether the user saved.
    bool runEditor(StaffNote &note);

    std::function<QString()> m_member;
    std::function<QString()> m_company;
    QList<StaffNote> m_notes;
    QComboBox *m_view;
    QComboBox *m_time;
    QComboBox *m_years;
    QDateEdit *m_start;
    QDateEdit *m_end;
    QLabel *m_and;
    QPushButton *m_apply;
    QPushButton *m_add;
    QPushButton *m_remove;
    QListWidget *m_list;
    QLabel *m_none;
};

} // namespace qelm::kdl
