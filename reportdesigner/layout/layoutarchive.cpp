#include "layoutarchive.h"

#include "layoutfile.h"

#include "suite/vrnzipfiles.h"

#include "platform/core/connectionstring.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"
#include "platform/core/ziperror.h"
#include "platform/core/zipreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace qelm::quillet {

namespace {

const QString OpenSource = QStringLiteral("QuilletOCX::OpenLayout");
const QString SaveSource = QStringLiteral("QuilletOCX::SaveLayout");

// Far above any real layout text, SQL file or connection, which are kilobytes.
constexpr qint64 MaxTextMemberBytes = 16 * 1024 * 1024;

constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

std::unique_ptr<QTemporaryDir> makeTempFolder(const QString &workFolder, const QString &source)
{
    if (!QDir().mkpath(workFolder)) {
        throw VbError(vberr::PathNotFound, source,
                      QStringLiteral("Path not found: %1").arg(workFolder));
    }
    auto folder =
        std::make_unique<QTemporaryDir>(QDir(workFolder).filePath(QStringLiteral("~XXXXXX")));
    if (!folder->isValid()) {
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Path/File access error: %1").arg(folder->errorString()));
    }
    return folder;
}

// The member of that name, whatever its case; empty when there is none.
QString memberPath(const QDir &folder, const QString &name)
{
    const QStringList entries = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString &entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return folder.filePath(entry);
    }
    return QString();
}

// The members a layout archive holds; nothing else is unpacked, so a stray
// member costs no disk.
bool isLayoutMember(const QString &entryName)
{
    static const QRegularExpression known(
        QStringLiteral("^(Layout\\.qelm|sql\\.lxr|Data\\.cnn|Picture[0-9]{1,6}\\.bmp)$"),
        QRegularExpression::CaseInsensitiveOption);
    return known.match(entryName.section(QLatin1Char('/'), -1)).hasMatch();
}

// Each member within the platform's size cap; a full disk is said as such.
void unpackKnownMembers(const QString &archivePath, const QString &folder)
{
    try {
        ZipReader reader(archivePath);
        QStringList names;
        for (const ZipEntry &entry : reader.entries()) {
            if (entry.isFolder || !isLayoutMember(entry.name))
                continue;
            // The texts are read whole into memory: held far below the pictures' cap. The
            // declared size is safe to go by, as the reader stops any member that passes it.
            if (!entry.name.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive)
                && entry.size > MaxTextMemberBytes) {
                throw VbError(ziperr::EntryTooLarge, OpenSource,
                              QStringLiteral("\"%1\" in \"%2\" holds more than %3 MB")
                                  .arg(entry.name, archivePath)
                                  .arg(MaxTextMemberBytes / (1024 * 1024)));
            }
            names.append(entry.name);
        }
        if (names.isEmpty())
            return;
        reader.setKeepFolderNames(false);
        reader.extract(folder, names);
    } catch (const VbError &e) {
        if (e.number() == vberr::DiskFull) {
            throw VbError(vberr::DiskFull, OpenSource,
                          QStringLiteral("Disk full: the layout file %1 could not be unpacked (%2)")
                              .arg(archivePath, e.description()));
        }
        throw VbError(99, OpenSource,
                      QStringLiteral("Error unzipping layout file: %1").arg(e.description()));
    }
}

QByteArray readAll(const QString &path, const QString &source)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw VbError(vberr::PathFileAccess, source,
                      QStringLiteral("Path/File access error: %1").arg(path));
    }
    return file.readAll();
}

} // namespace

StagedLayout LayoutArchive::open(const QString &archivePath, const QString &workFolder,
                                 double pageWidth, double pageHeight)
{
    if (!QFileInfo(archivePath).isFile()) {
        throw VbError(vberr::FileNotFound, OpenSource,
                      QStringLiteral("File not found: %1").arg(archivePath));
    }
    const std::unique_ptr<QTemporaryDir> temp = makeTempFolder(workFolder, OpenSource);
    const QDir folder(temp->path());
    unpackKnownMembers(archivePath, temp->path());
    const QString layoutPath = memberPath(folder, QStringLiteral("Layout.qelm"));
    if (layoutPath.isEmpty()) {
        throw VbError(vberr::FileNotFound, OpenSource,
                      QStringLiteral("File not found: Layout.qelm"));
    }
    StagedLayout staged;
    const QStringList lines = TextFile::readLines(layoutPath);
    staged.layout = LayoutFile::read(lines, pageWidth, pageHeight, [&folder](const QString &name) {
        const QString path = memberPath(folder, name + QStringLiteral(".bmp"));
        QImage image;
        if (path.isEmpty() || !image.load(path)) {
            throw VbError(
                vberr::InvalidFileFormat, OpenSource,
                QStringLiteral("The picture %1.bmp of the layout cannot be read").arg(name));
        }
        return image;
    });
    const QString sql = memberPath(folder, QStringLiteral("sql.lxr"));
    if (!sql.isEmpty())
        staged.sqlFile = readAll(sql, OpenSource);
    const QString cnn = memberPath(folder, QStringLiteral("Data.cnn"));
    if (!cnn.isEmpty())
        staged.connectionText = readAll(cnn, OpenSource);
    return staged;
}

void LayoutArchive::save(const QString &archivePath, const ReportLayout &layout,
                         const QString &workingSqlFile, const QString &connectionText,
                         const QString &workFolder)
{
    const std::unique_ptr<QTemporaryDir> temp = makeTempFolder(workFolder, SaveSource);
    const QDir folder(temp->path());
    QStringList members;
    const QString layoutPath = folder.filePath(QStringLiteral("Layout.qelm"));
    writeWholeFile(layoutPath, LayoutFile::write(layout), SaveSource);
    members << layoutPath;
    if (!workingSqlFile.isEmpty() && QFileInfo(workingSqlFile).isFile()) {
        // A copy, so that the archive holds one consistent state of the file.
        const QString sqlPath = folder.filePath(QStringLiteral("sql.lxr"));
        writeWholeFile(sqlPath, readAll(workingSqlFile, SaveSource), SaveSource);
        members << sqlPath;
    }
    const QString connection = db::ConnectionString::withoutPassword(connectionText);
    if (!connection.isEmpty()) {
        const QString cnnPath = folder.filePath(QStringLiteral("Data.cnn"));
        writeOwnerOnlyFile(cnnPath, connection.toUtf8(), SaveSource);
        members << cnnPath;
    }
    for (qsizetype j = 0; j < layout.pictures.size(); ++j) {
        const QString path = folder.filePath(QStringLiteral("Picture%1.bmp").arg(j + 1));
        QImage image = layout.pictures.at(j).image;
        if (image.isNull()) {
            image = QImage(1, 1, QImage::Format_RGB32);
            image.fill(Qt::white);
        }
        if (!image.save(path, "BMP")) {
            throw VbError(vberr::PathFileAccess, SaveSource,
                          QStringLiteral("Path/File access error: %1").arg(path));
        }
        members << path;
    }
    VrnZipFiles zip;
    zip.setZipFileName(archivePath);
    zip.setIncludeSystemFiles(true);
    zip.setRecurseFolders(false);
    // Members are named relative to the temporary folder: by file name.
    zip.setRootDirectory(temp->path());
    for (const QString &member : std::as_const(members))
        zip.AddFile(member);
    const qint32 result = zip.MakeZipFile();
    if (result != 0) {
        throw VbError(result, SaveSource,
                      QStringLiteral("Error returned after trying to create zip file: %1")
                          .arg(zip.GetLastMessage().trimmed()));
    }
    if (!connection.isEmpty())
        QFile::setPermissions(archivePath, OwnerOnly);
}

} // namespace qelm::quillet
