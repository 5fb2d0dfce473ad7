#pragma once

#include <QString>
#include <QStringList>

namespace qelm {

// Collects file names, then writes one zip archive. The list starts with a
// placeholder entry "querty" that names no file; names are keys compared
// without regard to case, at most 100 entries with the placeholder.
class VrnZipFiles
{
public:
    static constexpr const char *Placeholder = "querty";
    static constexpr qint32 ErrAlreadyInList = qint32(0x800407D1);
    static constexpr qint32 ErrNotInList = qint32(0x800407D2);
    static constexpr int MaxEntries = 100;

    VrnZipFiles();

    bool RecurseFolders() const { return m_recurseFolders; }
    void setRecurseFolders(bool value) { m_recurseFolders = value; }
    QString ZipFileName() const { return m_zipFileName; }
    void setZipFileName(const QString &value) { m_zipFileName = value; }
    // Kept and reported only: the archive is never encrypted.
    bool Encrypted() const { return m_encrypted; }
    void setEncrypted(bool value) { m_encrypted = value; }
    // Kept and reported only: hidden files that are listed are always taken.
    bool IncludeSystemFiles() const { return m_includeSystemFiles; }
    void setIncludeSystemFiles(bool value) { m_includeSystemFiles = value; }
    // Entries without the placeholder.
    qint32 ZipFileCount() const;
    // The folder entry names are relative to; "\" (the default) is the root.
    QString RootDirectory() const { return m_rootDirectory; }
    void setRootDirectory(const QString &value) { m_rootDirectory = value; }
    bool UpdatingZip() const { return m_updatingZip; }
    void setUpdatingZip(bool value) { m_updatingZip = value; }
    // An archive of staff data, readable only as a database file there is
    // (ZipWriter::setPrivate).
    void setPrivateArchive(bool value) { m_privateArchive = value; }

    // Raises ErrAlreadyInList ("VrnZip::AddFile", "File is already in Zip
    // List") for a name already listed.
    void AddFile(const QString &FileName);
    // Raises ErrNotInList ("VrnZip::RemoveFile", "File is not in Zip List").
    void RemoveFile(const QString &FileName);
    // Writes the archive; 0 on success, else an Info-ZIP zip code with the
    // reason in GetLastMessage(). More than 100 entries raise 9 (subscript
    // out of range) without writing anything.
    qint32 MakeZipFile();
    QString GetLastMessage() const;

    // The listed names in order, placeholder first.
    const QStringList &names() const { return m_names; }

private:
    QStringList m_names;
    QString m_zipFileName;
    QString m_rootDirectory = QStringLiteral("\\");
    bool m_recurseFolders = false;
    bool m_encrypted = false;
    bool m_includeSystemFiles = false;
    bool m_updatingZip = false;
    bool m_privateArchive = false;
};

} // namespace qelm
