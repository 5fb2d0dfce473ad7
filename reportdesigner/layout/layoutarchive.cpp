#include "layoutarchive.h"

#include "layoutfile.h"

#include "suite/core/vrnzipfiles.h"

#include "platform/core/appfolder.h"
#include "platform/core/connectionstring.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"
#include "platform/core/ziperror.h"
#include "platform/core/zipreader.h"
#include "platform/toolbox/processfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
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

// The texts of a layout archive, unpacked first; its pictures are unpacked
// one by one as the layout names them, so a picture it does not name costs
// no disk.
bool isLayoutText(const QString &entryName)
{
    static const QRegularExpression known(QStringLiteral("^(Layout\\.qelm|sql\\.lxr|Data\\.cnn)$"),
                                          QRegularExpression::CaseInsensitiveOption);
    return known.match(entryName.section(QLatin1Char('/'), -1)).hasMatch();
}

VbError unzipError(const VbError &e, const QString &archivePath)
{
    if (e.number() == vberr::DiskFull) {
        return VbError(vberr::DiskFull, OpenSource,
                       QStringLiteral("Disk full: the layout file %1 could not be unpacked (%2)")
                           .arg(archivePath, e.description()));
    }
    return VbError(99, OpenSource,
                   QStringLiteral("Error unzipping layout file: %1").arg(e.description()));
}

// Unpacks the members of one layout archive into a folder: each within the
// platform's cap of a member, all together within the cap of an archive.
class LayoutUnpacker
{
public:
    LayoutUnpacker(const QString &archivePath, const QString &folder)
        : m_archivePath(archivePath), m_folder(folder)
    {
        try {
            m_reader = std::make_unique<ZipReader>(archivePath);
            m_reader->setKeepFolderNames(false);
            m_reader->setMaxTotalSize(ZipReader::archiveSizeCap());
        } catch (const VbError &e) {
            throw unzipError(e, archivePath);
        }
    }

    void unpackTexts()
    {
        QStringList names;
        for (const ZipEntry &entry : m_reader->entries()) {
            if (entry.isFolder || !isLayoutText(entry.name))
                continue;
            // The texts are read whole into memory: held far below the pictures' cap. The
            // declared size is safe to go by, as the reader stops any member that passes it.
            if (entry.size > MaxTextMemberBytes) {
                throw unzipError(VbError(ziperr::EntryTooLarge, OpenSource,
                                         QStringLiteral("\"%1\" in \"%2\" holds more than %3 MB")
                                             .arg(entry.name, m_archivePath)
                                             .arg(MaxTextMemberBytes / (1024 * 1024))),
                                 m_archivePath);
            }
            names.append(entry.name);
        }
        extract(names);
    }

    // The picture file of that member name ("Picture3.bmp"), unpacked now;
    // empty when the archive has none.
    QString picture(const QString &fileName)
    {
        const QString key = fileName.toLower();
        if (const auto done = m_pictures.constFind(key); done != m_pictures.cend())
            return *done;
        static const QRegularExpression pictureName(QStringLiteral("^picture[0-9]{1,6}\\.bmp$"));
        QString member;
        if (pictureName.match(key).hasMatch()) {
            for (const ZipEntry &entry : m_reader->entries()) {
                if (!entry.isFolder
                    && entry.name.section(QLatin1Char('/'), -1)
                               .compare(fileName, Qt::CaseInsensitive)
                           == 0)
                    member = entry.name;
            }
        }
        QString path;
        if (!member.isEmpty()) {
            const QStringList written = extract({member});
            path = written.isEmpty() ? QString() : written.first();
        }
        m_pictures.insert(key, path);
        return path;
    }

private:
    QStringList extract(const QStringList &names)
    {
        if (names.isEmpty())
            return {};
        try {
            return m_reader->extract(m_folder, names);
        } catch (const VbError &e) {
            throw unzipError(e, m_archivePath);
        }
    }

    QString m_archivePath;
    QString m_folder;
    std::unique_ptr<ZipReader> m_reader;
    QHash<QString, QString> m_pictures;
};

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

StagedLayout LayoutArchive::open(const QString &archivePath, double pageWidth, double pageHeight)
{
    if (!QFileInfo(archivePath).isFile()) {
        throw VbError(vberr::FileNotFound, OpenSource,
                      QStringLiteral("File not found: %1").arg(archivePath));
    }
    const std::unique_ptr<QTemporaryDir> temp =
        ProcessFolder::workFolder(QStringLiteral("layout-"));
    const QDir folder(temp->path());
    LayoutUnpacker unpacker(archivePath, temp->path());
    unpacker.unpackTexts();
    const QString layoutPath = memberPath(folder, QStringLiteral("Layout.qelm"));
    if (layoutPath.isEmpty()) {
        throw VbError(vberr::FileNotFound, OpenSource,
                      QStringLiteral("File not found: Layout.qelm"));
    }
    StagedLayout staged;
    const QStringList lines = TextFile::readLines(layoutPath);
    staged.layout =
        LayoutFile::read(lines, pageWidth, pageHeight, [&unpacker](const QString &name) {
            const QString path = unpacker.picture(name + QStringLiteral(".bmp"));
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
                         const QString &workingSqlFile, const QString &connectionText)
{
    const std::unique_ptr<QTemporaryDir> temp =
        ProcessFolder::workFolder(QStringLiteral("layout-"));
    const QDir folder(temp->path());
    QStringList members;
    const QString layoutPath = folder.filePath(QStringLiteral("Layout.qelm"));
    writeWholeFile(layoutPath, LayoutFile::write(layout), SaveSource);
    members << layoutPath;
    if (!workingSqlFile.isEmpty() && QFileInfo(workingSqlFile).isFile()) {
        // A copy, so that the archive holds one consistent state of the file.
        const QString sqlPath = folder.filePath(QStringLiteral("sql.lxr"));
        // The report's work file, never read through a link in its place:
        // what it leads to would go into an archive others may be given.
        writeWholeFile(sqlPath, readPrivateFile(workingSqlFile, SaveSource), SaveSource);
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
