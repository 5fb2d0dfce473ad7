#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>

namespace qelm {

// What a door whose login may not use tblDoorSettled did with each line of
// its files past what the database's marks hold: "UnstoredSwipes.blind"
// beside the door's list (UnstoredLedger), one record a line, appended and
// on the disk before the list settles past that line:
//
//     20240304-1.sync<blanks to 42 characters><12 digits, the line><fate> <check>\n
//
// the fate one letter (S stored, R refused by the database and named, U an
// unknown card's line), the check 8 hexadecimal digits of a hash of what
// stands before it. The list cannot tell an unknown card's line from a
// stored one, nor a line it passed from one after a line it holds back:
// these records can, so the first start that may use the marks records
// exactly what the door stored (RecordsInMarks), and a person's
// import takes up only the lines that wait. A record that is cut or damaged
// is passed over: its line counts as one with no record, taken up again
// (never stored twice: the import finds it there). A door that keeps the
// marks records its unknown cards' lines here too, as the database refuses
// them (the mark names them only with a later swipe stored): such records
// move no mark (settlePast), and a take-up asks for those lines' cards
// alone, so a card's text that became a member's UserID is never booked to
// that member.
//
// The file is the door's own, like its list: opened without following a
// symbolic link as a regular file of the folder (openPrivateAt), and written
// only by the door that holds the folder's lock.
class BlindRecords
{
public:
    static QString fileName() { return QStringLiteral("UnstoredSwipes.blind"); }
    static constexpr int recordSize = 65;

    enum class Fate : char { Stored = 'S', Refused = 'R', Unknown = 'U' };
    // A file's lines with a record, and what became of each.
    using Fates = QMap<qint64, Fate>;

    // folderFd: the door's folder, open (not taken over).
    BlindRecords(int folderFd, const QString &folder);
    ~BlindRecords();
    BlindRecords(const BlindRecords &) = delete;
    BlindRecords &operator=(const BlindRecords &) = delete;

    // Appends the record of a line and syncs it; false, with why, when it
    // cannot (the line then has no record: a start takes it as the list
    // tells it).
    bool add(const QString &name, qint64 line, Fate fate, QString *why = nullptr);
    // Every file's records that can be read; *damaged counts those passed
    // over.
    QHash<QString, Fates> read(int *damaged = nullptr) const;
    // Drops the file's records up to line upTo (the marks hold them now),
    // or those of every file but names (no longer listed): the file is
    // written anew beside and renamed over it (synced), or removed when no
    // record is left.
    void drop(const QString &name, qint64 upTo);
    void keepOnly(const QList<QString> &names);

    static QByteArray record(const QString &name, qint64 line, Fate fate);
    // Whether the records name a line past `line` that the door stored or
    // the database refused: settled without the marks. A door that keeps
    // the marks records its unknown cards' lines alone, which settle
    // nothing (their take-up asks for the card alone).
    static bool settlePast(const Fates &fates, qint64 line)
    {
        for (auto it = fates.upperBound(line); it != fates.cend(); ++it)
            if (it.value() != Fate::Unknown)
                return true;
        return false;
    }

private:
    void rewrite(const QHash<QString, Fates> &records);

    int m_folderFd = -1;
    QString m_folder;
    int m_fd = -1; // open for appending
    // Nothing stood at the name when it was last read, and nothing was
    // written there since: only this door writes it, through this object.
    // The catch-up asks for a file's records before and while it takes the
    // file up, which then costs no look at the folder.
    mutable bool m_absent = false;
};

} // namespace qelm
