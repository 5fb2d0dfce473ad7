/*
 * Lists a member's notes through a type and a time filter, and lets the user add, edit and remove
 * them. LoadNotes must run first: it fills the filter boxes, and the note editor takes its types
 * from the view box. Each list row stands for the note at the same index in m_notes, which is how
 * edit and remove find the note's id. After each of these actions applyFilter reads the notes
 * again, so the list shows the database and not a local change.
 */
#include "notestab.h"

#include "../staffdata.h"
#include "../stafflookups.h"
#include "formbuilder.h"
#include "frmnoteeditor.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"
#include "platform/errortrap.h"
#include "platform/messageservice.h"
#include "platform/modalwindow.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace qelm::kdl {

namespace {

db::Connection &notestabConnection()
{
    return StaffData::requireConnection(QStringLiteral("ctlStaffBrowser"));
}

const QString notestabDateFormat = QStringLiteral("dd/MM/yyyy");

// A note the database refuses is reported, and the list shows what is stored.
void store(const std::function<void()> &write)
{
    // Only VbError is caught; any other exception passes on to the caller. As a refusal ends here,
    // addNote and editNote still go on to refresh the list.
    try {
        write();
    } catch (const VbError &e) {
        MsgBox(e.text() + QStringLiteral("\n\nNote Save Aborted"), vbOKOnly);
    }
}

} // namespace

NotesTab::NotesTab(QWidget *frame, std::function<QString()> member,
                   std::function<QString()> company)
    : QObject(frame), m_member(std::move(member)), m_company(std::move(company))
{
    const FormBuilder form(frame);
    form.label("Label16", QStringLiteral("View"), 90, 90, 405, 240, false);
    m_view = form.combo("cmbView", 540, 45, 1920, 315);
    form.label("Label17", QStringLiteral("Time"), 2685, 105, 405, 240, false);
    m_time = form.combo("cmbTime", 3135, 45, 1920, 315);
    m_years = form.combo("cmbYears", 5190, 45, 1320, 315);
    // The start picker takes the same place as the year box, so at most one of them may be
    // visible; timeChosen sees to that.
    m_start = form.date("DTNoteStart", 5190, 45, 1320, 315);
    m_and = form.label("lblAnd", QStringLiteral("and"), 4380, 495, 645, 225);
    m_end = form.date("DTNoteEnd", 5190, 450, 1320, 315);
    m_apply =
        form.button("cmdApplyNotes", QStringLiteral("Apply View\nOptions"), 6555, 105, 1305, 510);
    m_add = form.button("cmdNotesAdd", QStringLiteral("&Add"), 6555, 855, 1335, 405);
    m_remove = form.button("cmdNotesRemove", QStringLiteral("&Remove"), 6555, 1305, 1335, 405);
    m_remove->setEnabled(false);
    m_none = form.label("lnlNoNotes", QStringLiteral("No Notes Found"), 90, 810, 6420, 3210);
    m_none->setAlignment(Qt::AlignCenter);
    m_none->setFont(QFont(QStringLiteral("Verdana"), 20));
    // The list lies over the "No Notes Found" label, so hiding or showing the list alone decides
    // which of the two is seen.
    m_list = form.list("lstNotes", 60, 810, 6435, 3180);
    m_list->hide();
    for (QWidget *w : {static_cast<QWidget *>(m_years), static_cast<QWidget *>(m_start),
                       static_cast<QWidget *>(m_and), static_cast<QWidget *>(m_end)})
        w->hide();

    connect(m_time, &QComboBox::currentIndexChanged, this,
            trapped(QStringLiteral("cmbTime_Click"), [this] { timeChosen(); }));
    connect(m_apply, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdApplyNotes_Click"), [this] { applyFilter(); }));
    connect(m_add, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdNotesAdd_Click"), [this] { addNote(); }));
    connect(m_list, &QListWidget::itemClicked, this,
            trapped(QStringLiteral("lstNotes_Click"), [this] { m_remove->setEnabled(true); }));
    connect(m_list, &QListWidget::itemDoubleClicked, this,
            trapped(QStringLiteral("lstNotes_DblClick"), [this] { editNote(); }));
    connect(m_remove, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdNotesRemove_Click"), [this] { removeNote(); }));
}

void NotesTab::resetDates()
{
    m_start->setDate(Clock::today());
    m_end->setDate(Clock::today());
}

void NotesTab::clearFilters()
{
    // Boxes not yet filled are skipped. The first year is five years back, not the current year
    // that LoadNotes chooses. The listed notes stay as they are until a filter is applied or the
    // notes are loaded again.
    for (QComboBox *box : {m_time, m_view, m_years}) {
        if (box->count() > 0)
            box->setCurrentIndex(0);
    }
}

void NotesTab::LoadNotes()
{
    m_list->clear();
    m_years->clear();
    const int year = Clock::today().year();
    for (int y = year - 5; y <= year + 2; ++y)
        m_years->addItem(QString::number(y), y);
    // The years run from five back to two ahead, so index 5 is the current one: in 2024 the
    // entries are 2019 to 2026 and index 5 is 2024. Changing the first year means changing this
    // index too.
    m_years->setCurrentIndex(5);

    db::Connection &c = notestabConnection();
    m_view->clear();
    m_view->addItem(QStringLiteral("All"), 0);
    for (const LookupEntry &entry : StaffLookups::lookupList(c, StaffLookups::NoteTypes))
        m_view->addItem(entry.description, entry.code);
    m_view->setCurrentIndex(0);

    {
        // Clearing and refilling would otherwise run timeChosen on passing indexes; it is called
        // once below, when the box is complete.
        const QSignalBlocker quiet(m_time);
        m_time->clear();
        // The order must match NoteFilter::Time, because chosenFilter and timeChosen cast the
        // index straight to that enum.
        m_time->addItems({QStringLiteral("Any"), QStringLiteral("Up To"), QStringLiteral("After"),
                          QStringLiteral("Between"), QStringLiteral("Year")});
        m_time->setCurrentIndex(0);
    }
    timeChosen();
    show(StaffNotes::forMember(c, m_member(), m_company()));
}

void NotesTab::timeChosen()
{
    // Everything is hidden first, so each case names only what it needs. "Any", and an empty box
    // with index -1, fall to the default and show nothing.
    for (QWidget *w : {static_cast<QWidget *>(m_start), static_cast<QWidget *>(m_end),
                       static_cast<QWidget *>(m_and), static_cast<QWidget *>(m_years)})
        w->hide();
    switch (NoteFilter::Time(m_time->currentIndex())) {
    case NoteFilter::UpTo:
    case NoteFilter::After:
        m_start->show();
        break;
    case NoteFilter::Between:
        m_start->show();
        m_and->show();
        m_end->show();
        break;
    case NoteFilter::Year:
        m_years->show();
        break;
    default:
        break;
    }
}

NoteFilter NotesTab::chosenFilter() const
{
    NoteFilter filter;
    // Index 0 is "All", passed on as type 0; the same value covers a box with no choice.
    filter.type = m_view->currentIndex() > 0 ? m_view->currentData().toInt() : 0;
    filter.time =
        m_time->currentIndex() < 0 ? NoteFilter::Any : NoteFilter::Time(m_time->currentIndex());
    filter.first = m_start->date();
    filter.second = m_end->date();
    // The list's own year, never its text read as a number.
    filter.year = m_years->currentIndex() < 0 ? 0 : m_years->currentData().toInt();
    return filter;
}

void NotesTab::applyFilter()
{
    m_list->clear();
    show(StaffNotes::filtered(notestabConnection(), m_member(), chosenFilter()));
}

void NotesTab::show(const QList<StaffNote> &notes)
{
    // Notes and lines are replaced together and in the same order, since a row number is later
    // used as an index into m_notes.
    m_notes = notes;
    m_list->clear();
    for (const StaffNote &note : notes)
        m_list->addItem(StaffNotes::lineText(note));
    m_list->setVisible(m_list->count() > 0);
}

bool NotesTab::runEditor(StaffNote &note)
{
    frmNoteEditor editor(m_list->window());
    // Starts at 1 to leave out "All", which is a filter and not a type a note can have.
    for (int i = 1; i < m_view->count(); ++i)
        editor.cmbType()->addItem(m_view->itemText(i), m_view->itemData(i));
    editor.NoteDate = note.date.toString(notestabDateFormat);
    // findData gives -1 for an unknown code and 0 for "All"; in both cases the first real type is
    // offered, or an empty text if there is none.
    const int type = m_view->findData(note.type);
    editor.NoteType =
        type > 0 ? m_view->itemText(type) : (m_view->count() > 1 ? m_view->itemText(1) : QString());
    editor.NoteTitle = note.title;
    editor.Notes = note.text;
    execModal(&editor);
    // Without a save the caller's note is left untouched, as the fields are copied back only below
    // this point.
    if (!editor.Saving)
        return false;
    // The date travels through the editor as text, so the same format must be used in both
    // directions.
    note.date = QDate::fromString(editor.NoteDate, notestabDateFormat);
    note.type = editor.typeCode();
    note.title = editor.NoteTitle;
    note.text = editor.Notes;
    return true;
}

void NotesTab::addNote()
{
    StaffNote note;
    note.userId = m_member();
    note.date = Clock::today();
    if (runEditor(note))
        store([&] { StaffNotes::add(notestabConnection(), note); });
    applyFilter();
}

void NotesTab::editNote()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_notes.size())
        return;
    // The note is read afresh, so the editor starts from what is stored now and not from the
    // listed copy. An empty id means it was not found, and nothing is opened.
    StaffNote note = StaffNotes::get(notestabConnection(), m_notes.at(row).noteId);
    if (note.noteId.isEmpty())
        return;
    if (runEditor(note))
        store([&] { StaffNotes::update(notestabConnection(), note); });
    applyFilter();
}

void NotesTab::removeNote()
{
    const int row = m_list->currentRow();
    if (row < 0 || row >= m_notes.size())
        return;
    StaffNotes::remove(notestabConnection(), m_notes.at(row).noteId);
    applyFilter();
}

} // namespace qelm::kdl
