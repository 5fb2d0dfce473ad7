#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace qelm {

// Builds one zip archive from a list of files and folders. The archive is written whole or
// not at all: it is written to an owner-only hidden file beside it (".<name>.<process
// id>.qelm-zip", through libzip's own temporary file) and renamed into place only when every
// entry went in, so a failure leaves any earlier archive of that name untouched. What a
// killed run left there is removed by the next write into that folder.
//
// Entry names use '/', are never absolute and never climb out: a file inside the base
// folder is named by its path relative to it, any other file by its absolute path without
// the leading '/' (as Info-ZIP names it); relative paths given to addPath are taken from the
// base folder. Each entry records its modification time to the second (Unix time field) and
// its Unix permission bits, which other unzip tools restore.
class ZipWriter
{
public:
    // Traditional PKWARE encryption is the one every unzip tool reads (Info-ZIP unzip, the
    // desktop file managers, Windows Explorer), but it is weak; AES-256 (WinZip AE-2) is
    // strong and read by 7-Zip, WinZip, libarchive and libzip, not by Info-ZIP unzip 6.
    enum class Encryption { Traditional, Aes256 };

    using MessageHandler = std::function<void(const QString &message)>;
    // Called with the fraction done (0 to 1); returning false cancels the write.
    using ProgressHandler = std::function<bool(double done)>;

    explicit ZipWriter(QString archivePath);

    const QString &archivePath() const { return m_archivePath; }

    void addPath(const QString &path);
    void addPaths(const QStringList &paths);
    const QStringList &paths() const { return m_paths; }

    // Default: the current folder at the time of write().
    void setBaseFolder(const QString &folder) { m_baseFolder = folder; }
    // False stores every file under its bare file name and drops folder entries.
    void setKeepFolderNames(bool keep) { m_keepFolderNames = keep; }
    // False takes a listed folder as a folder entry only, without its content.
    void setRecurseFolders(bool recurse) { m_recurseFolders = recurse; }
    // False leaves out files and folders whose name starts with '.'.
    void setIncludeHidden(bool include) { m_includeHidden = include; }
    // 0 stores without compression, 1 to 9 deflate at that level, -1 zlib's default.
    void setCompressionLevel(int level);
    // An empty password writes an archive without encryption.
    void setPassword(const QString &password, Encryption method = Encryption::Traditional);
    // True keeps the entries of an existing archive and replaces those of the same name.
    void setUpdateExisting(bool update) { m_updateExisting = update; }
    // True for an archive of staff data (a backup): it gets the mode of a new
    // database file there (privateFileMode), whatever the umask or an earlier
    // archive of the name had. Otherwise it keeps the mode of the archive it
    // replaces, else takes the usual one of a new file.
    void setPrivate(bool isPrivate) { m_private = isPrivate; }

    void setMessageHandler(MessageHandler handler) { m_onMessage = std::move(handler); }
    void setProgressHandler(ProgressHandler handler) { m_onProgress = std::move(handler); }

    // Writes the archive; returns the entry names in archive order. Throws VbError.
    QStringList write();

private:
    struct Member
    {
        QString source; // absolute path of the file or folder
        QString name;   // entry name
        bool isFolder = false;
    };

    QList<Member> collect() const;
    void collectPath(const QString &path, QList<Member> &members) const;
    QString entryName(const QString &absolutePath, const QString &base) const;
    void message(const QString &text) const;

    QString m_archivePath;
    QStringList m_paths;
    QString m_baseFolder;
    QString m_password;
    Encryption m_encryption = Encryption::Traditional;
    int m_compressionLevel = -1;
    bool m_keepFolderNames = true;
    bool m_recurseFolders = false;
    bool m_includeHidden = true;
    bool m_updateExisting = false;
    bool m_private = false;
    MessageHandler m_onMessage;
    ProgressHandler m_onProgress;
};

} // namespace qelm
