#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

namespace qelm {

// The door's list of its sync files whose swipes are not all settled yet:
// "UnstoredSwipes.lst" in the sync file folder. A swipe is settled once the
// database stored it or answered and refused it; the door stores its swipes
// in the order it wrote them, so what is settled of a file is its lines up to
// one line, and the list keeps that line for each file, one record a file:
//
//     20240304-1.sync<blanks to 51 characters><12 digits, the line>\n
//
// 64 bytes a record, so a settled swipe costs one write of 12 bytes in place
// (settle), never a rewrite of the list, and a record never straddles a disk
// sector. A file is listed before its first swipe line (add); the next start
// takes up each listed file from the line after its record's (review), so a
// swipe stored before, and maybe removed since by the office, is never
// brought back. Lists of older versions are read too: "<name>" (nothing
// known: the whole file) and "<name>,<count>" (its last <count> swipes).
//
// The list and the files it names are the door's own: each is opened without
// following a symbolic link and must be a regular file of the folder with one
// name, of the door's own name form ("<yyyyMMdd>-<n>.sync") and a sync file;
// an entry that is not is named in review's notes and dropped, and a link in
// the list's place is replaced, never written through.
//
// One door keeps a folder's list at a time: claim takes the lock
// "UnstoredSwipes.lock" beside it (flock, which the system lets go when the
// door ends, even killed), and names the running door when it is taken.
// Safe to use from any thread of the process.
class UnstoredLedger
{
public:
    static QString fileName() { return QStringLiteral("UnstoredSwipes.lst"); }
    static QString lockName() { return QStringLiteral("UnstoredSwipes.lock"); }
    static constexpr int recordSize = 64;

    // An earlier run's file with swipes after settledLine.
    struct Entry
    {
        QString name;
        qint64 settledLine = 0; // its lines up to this one are settled
        qint64 lastLine = 0;    // its last line when it was reviewed
        qint64 swipes = 0;      // its swipe lines after settledLine
    };
    struct Review
    {
        QList<Entry> earlier;
        // What was dropped or could not be read, one message each.
        QStringList notes;
    };

    explicit UnstoredLedger(const QString &folder);
    // Lets go of the lock.
    ~UnstoredLedger();
    UnstoredLedger(const UnstoredLedger &) = delete;
    UnstoredLedger &operator=(const UnstoredLedger &) = delete;

    QString folder() const { return m_folder; }
    // Takes the folder's lock for this door; false, with why, when another
    // running door holds it or it cannot be taken.
    bool claim(QString *why);

    // Reads the list: the earlier runs' files with swipes not settled, in
    // list order (this run's own file left out), and the list written again
    // with those and this run's file only. Reads every listed file, so it
    // belongs on a thread of its own; add and settle may run meanwhile.
    Review review();
    // Lists this run's file, its lines up to settledLine settled; on the
    // disk before it returns. Raises VbError when the list cannot be
    // written; notes what it had to replace.
    void add(const QString &name, qint64 settledLine, QStringList *notes = nullptr);
    // The listed file's lines up to line are settled; false when the list
    // cannot take it (the next start then takes up more than it needs, which
    // the import's rules store once).
    bool settle(const QString &name, qint64 line);
    // At the end of a run (ownLastLine: this run's file's last line): the
    // files all settled leave the list, and the list goes when none is left.
    void close(qint64 ownLastLine);

    // Opens a listed file for reading: a regular file of the folder, not
    // through a link; -1, with why, when it is not one.
    int openListed(const QString &name, QString *why) const;

    // A path that reads the very file an open descriptor holds, whatever
    // has been put at its name since (for readers that open by path).
    static QString readPath(int fd);
    // The record of a file.
    static QByteArray record(const QString &name, qint64 settledLine);

private:
    struct Listed
    {
        qint64 offset = -1;
        qint64 settledLine = 0;
        qint64 lastLine = -1; // -1: this run's file, still growing
    };
    QString listPath() const;
    // Opens the list for writing in place; false when it is not the door's.
    bool openList(QStringList *notes);
    void rewrite(const QList<std::pair<QString, Listed>> &entries);
    // Removes the new lists a killed run left half made beside the list.
    void removeKilledRewrites();

    QString m_folder;
    int m_folderFd = -1;
    int m_lockFd = -1;
    mutable QMutex m_mutex;
    int m_listFd = -1;
    QString m_own;
    QHash<QString, Listed> m_listed;
    QStringList m_order; // the list's order
    bool m_reviewed = false;
};

} // namespace qelm
