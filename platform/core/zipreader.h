#pragma once

#include "zipentry.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

struct zip;
struct zip_file;

namespace qelm {

// Reads one zip archive: lists, tests, reads entries into memory and extracts them.
//
// Extraction never writes outside the target folder. Before anything is written every chosen
// entry's name is checked; when one is absolute ("/x", "C:\x"), contains a ".." part or is a
// symbolic link, nothing at all is extracted and one UnsafeEntry error names every refused
// entry (each also goes to the message handler). A folder of the target that is a symbolic
// link leading outside it is found only while writing: the extraction stops at that entry
// with an UnsafeEntry error naming it, and what was extracted before stays. Any other failure
// (damaged data, CRC error, wrong password, full disk) also stops the extraction at that
// entry. Each file is written to a temporary name and renamed into place when complete, so an
// existing file is either fully replaced or left as it was, and an existing symbolic link is
// replaced itself rather than written through. Extracted files keep the entry's modification
// time; a replaced file keeps its permissions, a new one gets the default ones (permission
// bits from the archive are not applied).
//
// A small archive must not fill the disk or the memory: the bytes inflated are counted, and
// an entry that inflates beyond its declared size (damaged, or made to deceive) or beyond the
// size cap stops the read with an error naming it. Before extracting, every chosen entry's
// declared size is held against the cap and their sum against the free space of the target
// folder, so such an archive is refused before anything is written.
class ZipReader
{
public:
    enum class Overwrite { Always, Never, Ask };
    // Yes/No: this file; All/None: this and every later file of the same run.
    enum class OverwriteAnswer { Yes, No, All, None };
    // All: every entry. Update: new files, and existing ones the entry is newer than.
    // Freshen: only existing files the entry is newer than.
    enum class Selection { All, Update, Freshen };

    using OverwriteHandler = std::function<OverwriteAnswer(const QString &path)>;
    // Asked for a password when an encrypted entry needs one (again, when the last answer was
    // wrong); an empty answer gives up and no further question is asked during the run.
    using PasswordHandler = std::function<QString(const QString &entryName)>;
    using MessageHandler = std::function<void(const QString &message)>;
    // Called with the fraction done (0 to 1); returning false cancels.
    using ProgressHandler = std::function<bool(double done)>;

    static constexpr qint64 DefaultMaxEntrySize = 256 * 1024 * 1024;
    // The cap of one extracted entry: setting MaxMemberMegabytes of section Archives of
    // application "Qelm", else 256 MB, far above any real picture, layout or script.
    static qint64 memberSizeCap();
    // A cap in megabytes from that section; the default when missing or empty. A value that
    // is not a whole number of 1 or more raises 380 with a message naming the setting.
    static qint64 settingCap(const QString &key, qint64 defaultMegabytes);
    // What all the members unpacked from one archive may hold together: setting
    // MaxArchiveMegabytes, else 512 MB.
    static qint64 archiveSizeCap();

    // Opens the archive; throws VbError when it is missing, damaged or no archive.
    explicit ZipReader(QString archivePath);
    ~ZipReader();
    ZipReader(const ZipReader &) = delete;
    ZipReader &operator=(const ZipReader &) = delete;

    const QString &archivePath() const { return m_archivePath; }
    const QList<ZipEntry> &entries() const { return m_entries; }
    QString comment() const;

    // The whole entry of that exact name. Throws VbError.
    QByteArray readEntry(const QString &name, qint64 maxSize = DefaultMaxEntrySize);
    // Reads every entry and checks its CRC; throws VbError at the first bad one.
    void test();
    // Extracts the named entries, or all when names is empty, into folder (created when
    // missing). Returns the paths of the files written. Throws VbError.
    QStringList extract(const QString &folder, const QStringList &names = {});

    void setPassword(const QString &password) { m_password = password; }
    void setPasswordHandler(PasswordHandler handler) { m_onPassword = std::move(handler); }
    // False puts every file straight into the target folder, without its folder names.
    void setKeepFolderNames(bool keep) { m_keepFolderNames = keep; }
    // Ask without an overwrite handler keeps existing files.
    void setOverwrite(Overwrite overwrite) { m_overwrite = overwrite; }
    void setOverwriteHandler(OverwriteHandler handler) { m_onOverwrite = std::move(handler); }
    void setSelection(Selection selection) { m_selection = selection; }
    void setSpacesToUnderscores(bool replace) { m_spacesToUnderscores = replace; }
    void setMessageHandler(MessageHandler handler) { m_onMessage = std::move(handler); }
    void setProgressHandler(ProgressHandler handler) { m_onProgress = std::move(handler); }
    // The largest entry extract() writes; memberSizeCap() until set.
    void setMaxExtractSize(qint64 bytes) { m_maxExtractSize = bytes; }
    qint64 maxExtractSize() const;
    // The most all extract() calls of this reader together write (by the members' sizes);
    // beyond it an extraction is refused before it writes. 0: no cap of its own.
    void setMaxTotalSize(qint64 bytes) { m_maxTotalSize = bytes; }

private:
    struct Progress
    {
        qint64 done = 0;
        qint64 total = 0;
    };
    using Sink = std::function<void(const char *data, qint64 size)>;
    using Restart = std::function<void()>; // drop what the sink got, the entry starts over

    int indexOf(const QString &name, const QString &source) const;
    void readData(int index, const Sink &sink, const Restart &restart, Progress *progress,
                  qint64 limit, const QString &source);
    struct zip_file *openEntry(int index, const QString &source);
    void writeFile(int index, const QString &path, Progress *progress);
    QString makeFolders(const QString &root, const QStringList &parts, const QString &entry);
    bool decideOverwrite(const QString &path);
    void message(const QString &text) const;

    QString m_archivePath;
    struct zip *m_archive = nullptr;
    QList<ZipEntry> m_entries;
    QString m_password;
    bool m_passwordGivenUp = false;
    qint64 m_maxExtractSize = -1;
    qint64 m_maxTotalSize = 0;
    qint64 m_extractedTotal = 0;
    bool m_keepFolderNames = true;
    bool m_spacesToUnderscores = false;
    Overwrite m_overwrite = Overwrite::Always;
    Selection m_selection = Selection::All;
    std::optional<bool> m_overwriteRest; // an All or None answer, for the rest of the run
    PasswordHandler m_onPassword;
    OverwriteHandler m_onOverwrite;
    MessageHandler m_onMessage;
    ProgressHandler m_onProgress;
    QSet<QString> m_sweptFolders; // where the leftovers of killed runs were removed
};

} // namespace qelm
