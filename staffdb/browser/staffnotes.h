#pragma once

#include <QDate>
#include <QList>
#include <QString>

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

struct StaffNote
{
    QString noteId;
    QString userId;
    qint32 type = 0; // a code of lookup list 8
    QDate date;      // NoteAdded
    QString title;
    QString text;
};

// The Notes tab's filter: "All" types or one, and a time choice.
struct NoteFilter
{
    enum Time { Any, UpTo, After, Between, Year };

    qint32 type = 0; // 0: all types
    Time time = Any;
    QDate first;  // Up To, After, Between
    QDate second; // Between
    int year = 0; // Year
};

// Dated notes on a staff member (tblNotes). Titles and texts are stored
// exactly as typed; a removed note keeps its row, marked deleted.
class StaffNotes
{
public:
    // The member's notes, oldest first, when the member's tracker row puts
    // the member in a department of the company.
    static QList<StaffNote> forMember(db::Connection &c, const QString &userId,
                                      const QString &companyId);
    // The member's notes that pass the filter, oldest first (every bound
    // included), whatever the member's department.
    static QList<StaffNote> filtered(db::Connection &c, const QString &userId,
                                     const NoteFilter &filter);
    // "Title (dd/MM/yyyy)".
    static QString lineText(const StaffNote &note);

    // The first message that refuses the editor's entries, or an empty text.
    static QString check(const QString &date, const QString &type, const QString &title,
                         const QString &text);

    // Adds the note (a new NoteID, written back), stamped with the present
    // date and time. Raises ColumnRules' errors or the database's.
    static void add(db::Connection &c, StaffNote &note);
    // Changes type, date, title and text of the note.
    static void update(db::Connection &c, const StaffNote &note);
    // nullopt-like: an empty noteId when there is no such note.
    static StaffNote get(db::Connection &c, const QString &noteId);
    static void remove(db::Connection &c, const QString &noteId);
};

} // namespace qelm::kdl
