/*
 * Reads, stores and marks as deleted the dated notes held in tblNotes. Each read puts its own
 * conditions after one shared column list and passes the query to one reader that takes values by
 * position, so the list and the reader change together. Days go through StaffDays on the way in
 * and out. Adding a note writes its new key back to the caller's object, and later calls for a
 * single note find the row by that key. The writes do not run the check of the editor's texts, so
 * the caller runs it first.
 */
#include "staffnotes.h"

#include "staffdays.h"

#include "modgenguid.h"
#include "rowwriter.h"

#include "platform/core/clock.h"
#include "platform/core/connection.h"

#include <QSqlQuery>

namespace qelm::kdl {

namespace {

// The names carry their table because forMember joins tblTrackerUserInfo, which has a UserID of
// its own; a bare name would be ambiguous there.
const QString &columns()
{
    static const QString text =
        QStringLiteral("tblNotes.NoteID, tblNotes.UserID, tblNotes.NoteType, tblNotes.NoteAdded, "
                       "tblNotes.NoteTitle, tblNotes.Notes");
    return text;
}

QList<StaffNote> readNotes(QSqlQuery q)
{
    QList<StaffNote> notes;
    while (q.next()) {
        StaffNote note;
        note.noteId = q.value(0).toString();
        note.userId = q.value(1).toString();
        note.type = q.value(2).toInt();
        note.date = StaffDays::date(q.value(3));
        note.title = q.value(4).toString();
        note.text = q.value(5).toString();
        notes.append(note);
    }
    return notes;
}

} // namespace

QList<StaffNote> StaffNotes::forMember(db::Connection &c, const QString &userId,
                                       const QString &companyId)
{
    // The values follow the order of the placeholders, company first, and not the order of the
    // method's arguments.
    return readNotes(c.query(
        QStringLiteral("SELECT ") + columns()
            + QStringLiteral(" FROM tblNotes, tblTrackerUserInfo, tblDepartment "
                             "WHERE tblNotes.NoteDeleted = 0 "
                             "AND tblTrackerUserInfo.UserID = tblNotes.UserID "
                             "AND tblTrackerUserInfo.DepartmentID = tblDepartment.DepartmentID "
                             "AND tblDepartment.CompanyID = ? AND tblTrackerUserInfo.UserID = ? "
                             "ORDER BY tblNotes.NoteAdded ASC, tblNotes.NoteID"),
        {companyId, userId}));
}

QList<StaffNote> StaffNotes::filtered(db::Connection &c, const QString &userId,
                                      const NoteFilter &filter)
{
    // Text and values grow side by side: a clause with a placeholder must append its value in the
    // same step, since binding goes by position.
    QString sql = QStringLiteral("SELECT ") + columns()
                  + QStringLiteral(" FROM tblNotes WHERE UserID = ? AND NoteDeleted = 0");
    QVariantList params{userId};
    if (filter.type != 0) {
        sql += QStringLiteral(" AND NoteType = ?");
        params.append(filter.type);
    }
    switch (filter.time) {
    case NoteFilter::Any:
        break;
    case NoteFilter::UpTo:
        sql += QStringLiteral(" AND NoteAdded <= ?");
        params.append(StaffDays::number(filter.first));
        break;
    case NoteFilter::After:
        sql += QStringLiteral(" AND NoteAdded >= ?");
        params.append(StaffDays::number(filter.first));
        break;
    case NoteFilter::Between:
        sql += QStringLiteral(" AND (NoteAdded >= ? AND NoteAdded <= ?)");
        params << StaffDays::number(filter.first) << StaffDays::number(filter.second);
        break;
    // Both ends count: 2024 selects 1 January to 31 December 2024. The caller must set the year,
    // as QDate has no year 0 and the default would give invalid bounds.
    case NoteFilter::Year:
        sql += QStringLiteral(" AND (NoteAdded >= ? AND NoteAdded <= ?)");
        params << StaffDays::number(QDate(filter.year, 1, 1))
               << StaffDays::number(QDate(filter.year, 12, 31));
        break;
    }
    // NoteID breaks ties between notes of one day, so they keep the same order from one read to
    // the next; being a GUID, it does not show which came first.
    sql += QStringLiteral(" ORDER BY NoteAdded ASC, NoteID");
    return readNotes(c.query(sql, params));
}

QString StaffNotes::lineText(const StaffNote &note)
{
    return note.title + QStringLiteral(" (") + note.date.toString(QStringLiteral("dd/MM/yyyy"))
           + QLatin1Char(')');
}

QString StaffNotes::check(const QString &date, const QString &type, const QString &title,
                          const QString &text)
{
    if (date.isEmpty())
        return QStringLiteral("You Must Enter a Date for this Note");
    if (type.isEmpty())
        return QStringLiteral("You Must Select a Type for this Note");
    if (title.isEmpty())
        return QStringLiteral("You Must enter a Title for this Note");
    if (text.isEmpty())
        return QStringLiteral("The Notes Section Cannot be Left Blank");
    return QString();
}

// The key reaches the caller's note only after the insert has returned, so an insert that raises
// leaves noteId as it was. NoteAdded is the day chosen for the note, DateAdded the moment of
// writing.
void StaffNotes::add(db::Connection &c, StaffNote &note)
{
    const QString id = modGenGUID::GenerateGUID();
    RowWriter::insert(c, QStringLiteral("tblNotes"),
                      {{QStringLiteral("NoteID"), id},
                       {QStringLiteral("UserID"), note.userId},
                       {QStringLiteral("NoteType"), note.type},
                       {QStringLiteral("NoteAdded"), StaffDays::number(note.date)},
                       {QStringLiteral("NoteTitle"), note.title},
                       {QStringLiteral("Notes"), note.text},
                       {QStringLiteral("NoteDeleted"), 0},
                       {QStringLiteral("DateAdded"),
                        Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}});
    note.noteId = id;
}

// UserID, NoteDeleted and DateAdded are not in the list, so an edit neither moves a note to
// another member nor brings back a removed one.
void StaffNotes::update(db::Connection &c, const StaffNote &note)
{
    RowWriter::update(c, QStringLiteral("tblNotes"),
                      {{QStringLiteral("NoteAdded"), StaffDays::number(note.date)},
                       {QStringLiteral("NoteType"), note.type},
                       {QStringLiteral("NoteTitle"), note.title},
                       {QStringLiteral("Notes"), note.text}},
                      QStringLiteral("NoteID"), note.noteId);
}

// NoteDeleted is not tested here, so a note that remove() has marked with -1 is still found by its
// key, while the two list reads accept only 0.
StaffNote StaffNotes::get(db::Connection &c, const QString &noteId)
{
    const QList<StaffNote> notes = readNotes(c.query(
        QStringLiteral("SELECT ") + columns() + QStringLiteral(" FROM tblNotes WHERE NoteID = ?"),
        {noteId}));
    return notes.isEmpty() ? StaffNote() : notes.constFirst();
}

void StaffNotes::remove(db::Connection &c, const QString &noteId)
{
    c.execute(QStringLiteral("UPDATE tblNotes SET NoteDeleted = -1 WHERE NoteID = ?"), {noteId});
}

} // namespace qelm::kdl
