#pragma once

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QList>
#include <QString>

namespace qelm {

// One swipe as a sync file line carries it: the staff member (a UserID or a
// card identifier), the day number, the time text and the swipe code. The
// time counts whole seconds, so a second swipe of the member with the same
// code within one second carries its place among them (2, 3, ...): the
// import then stores it beside the first instead of taking it for that one
// sent again.
struct SyncSwipe
{
    // A member's day holds at most 50 swipes, so no ordinal beyond that
    // names a swipe that could be stored.
    static constexpr qint32 maximumOrdinal = 50;

    QString identifier;
    qint32 dayNumber = 0;
    QString time;
    qint32 code = 0;
    qint32 ordinal = 1;
};

// Writes swipe sync files: "QELM_SYNC_FILE", then eleven "#", then one swipe
// a line "<identifier>,<day number>,<time>,<code>", every line ending in CR LF;
// a swipe whose ordinal is above 1 has it as a fourth field before the code,
// "<identifier>,<day number>,<time>,<ordinal>,<code>", which a reader that
// knows no ordinal passes over (time from the third field, code from the
// last).
// The files that the recorder grows are named "<yyyyMMdd>-<n>.sync" after the
// day they were made, with the first n from 1 that no file has yet.
class SyncFileWriter
{
public:
    SyncFileWriter() = default;
    ~SyncFileWriter();
    SyncFileWriter(const SyncFileWriter &) = delete;
    SyncFileWriter &operator=(const SyncFileWriter &) = delete;

    // Makes "<folder>/<yyyyMMdd>-<n>.sync" (privateFileMode) and writes the
    // two header lines.
    // The free name is taken by an exclusive create, so no existing file is
    // ever overwritten or appended to, and two processes choosing a name at
    // once get different ones. Raises 76 when the folder is missing, 75 when
    // the file cannot be made, 61 when the disk is full. A link at a name it
    // passes over (symbolic, or a file with another name as well) is never
    // written through; *linksPassed then names it and the file made instead,
    // for the caller to say (empty when none stood in the way).
    void create(const QString &folder, const QDate &date, QString *linksPassed = nullptr);
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_path; }
    // The file's length: where its last line ends.
    qint64 size() const { return m_file.size(); }
    // Appends one swipe line and makes it durable (on the disk, not only
    // handed to the system) before it returns, so a reader sees it and
    // neither a crash nor a power cut loses a swipe reported as recorded.
    // A line that cannot be written whole is taken back. Raises 5 for
    // fields that would break the line (see checkSwipe), 61 or 75 when
    // writing fails.
    void append(const SyncSwipe &swipe);
    void close();

    // Writes a whole sync file at path (header and lines, privateFileMode),
    // replacing any file there only once the new one is complete. For writers of one-off files
    // such as a manual swipe or a time recorder's download.
    static void writeFile(const QString &path, const QList<SyncSwipe> &swipes);

    static QString fileName(const QDate &date, int number);
    static QByteArray headerBytes();
    // The line with its CR LF, as UTF-8 (plain ASCII for what the recorder
    // writes). It holds no control or direction character: the identifier
    // and the time are written as shownText shows them (an unknown card's
    // "ESC[31m4182" as "\x1b[31m4182", as the log names it), which leaves a
    // UserID, a card of digits and a name in any script as they stand.
    static QByteArray lineBytes(const SyncSwipe &swipe);
    // The identifier may not be empty or hold a comma, and the time may not
    // hold a line break: either would change what a reader cuts.
    // The ordinal is from 1 to SyncSwipe::maximumOrdinal, as a reader takes it.
    static void checkSwipe(const SyncSwipe &swipe, const char *member);

private:
    void writeWhole(const QByteArray &bytes, const char *member, bool swipeLine = false);

    QFile m_file;
    // Its name: a file opened from its descriptor does not keep one.
    QString m_path;
};

} // namespace qelm
