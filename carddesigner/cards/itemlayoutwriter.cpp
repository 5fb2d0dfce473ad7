#include "itemlayoutwriter.h"

#include "carddesigner/cards/modgeneral.h"

#include "carddesigner/layout/librarystate.h"
#include "carddesigner/model/cardscript.h"
#include "carddesigner/model/itemlayoutarchive.h"

#include "platform/messageservice.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"
#include "platform/core/wholefile.h"
#include "platform/toolbox/processfolder.h"
#include "suite/core/vrnzipfiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTemporaryDir>

#include <memory>

namespace qelm::cardola {

namespace {

using namespace ItemLayoutArchive;

const QString itemlayoutwriterSource = QStringLiteral("SaveCardLayout");

// The files of one archive: the background first, then the pictures in
// element order, each under a name of its own.
class ArchiveFiles
{
public:
    explicit ArchiveFiles(QString workFolder) : m_workFolder(std::move(workFolder))
    {
        m_takenNames.insert(QString::fromLatin1(ScriptName).toLower());
        m_takenNames.insert(QString::fromLatin1(BackgroundName).toLower());
    }

    void addBackground(const QString &path) { m_paths.append(path); }

    // The name the picture is stored under. Each picture is copied into the
    // work folder, so the archive holds bare names; a file already listed
    // keeps the name it has, another file whose name is taken gets a free one.
    QString addPicture(const QString &picturePath, int itemNumber)
    {
        const QFileInfo info(picturePath);
        if (!info.isFile()) {
            throw VbError(vberr::FileNotFound, itemlayoutwriterSource,
                          QStringLiteral("File not found: the picture %1 of item Pic(%2)")
                              .arg(picturePath)
                              .arg(itemNumber));
        }
        const QString key = info.canonicalFilePath();
        if (m_stored.contains(key))
            return m_stored.value(key);
        QString name = modGeneral::GetFileName(picturePath);
        if (m_takenNames.contains(name.toLower()))
            name = freeName(name);
        const QString copy = QDir(m_workFolder).filePath(name);
        if (!QFile::copy(picturePath, copy)) {
            throw VbError(vberr::PathFileAccess, itemlayoutwriterSource,
                          QStringLiteral("Path/File access error: the picture %1 cannot be "
                                         "copied to %2")
                              .arg(picturePath, copy));
        }
        m_takenNames.insert(name.toLower());
        m_stored.insert(key, name);
        m_names.append(name);
        m_paths.append(copy);
        return name;
    }

    // The picture's number among the stored pictures, from 1.
    int numberOf(const QString &storedName) const { return int(m_names.indexOf(storedName)) + 1; }
    const QStringList &paths() const { return m_paths; }

private:
    QString freeName(const QString &name) const
    {
        const QFileInfo info(name);
        const QString base = info.completeBaseName();
        const QString suffix =
            info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
        for (int n = 2;; ++n) {
            const QString candidate = QStringLiteral("%1_%2%3").arg(base).arg(n).arg(suffix);
            if (!m_takenNames.contains(candidate.toLower()))
                return candidate;
        }
    }

    QString m_workFolder;
    QStringList m_paths;
    QStringList m_names;
    QSet<QString> m_takenNames;       // lower case: the zip list ignores case
    QHash<QString, QString> m_stored; // canonical path -> stored name
};

// The record of one item, its picture stored in the archive when it names a
// file: "Picture" means none was chosen, "<..." is the staff photograph.
QString itemRecord(const CardItem &item, ArchiveFiles &files, int pictureNumber)
{
    if (item.kind != CardItem::Kind::Picture)
        return CardScript::itemRecord(item);
    QString stored = modGeneral::GetFileName(item.tag);
    int handle = 0;
    if (item.tag != QLatin1String(NoPictureTag) && !item.tag.startsWith(QLatin1Char('<'))) {
        stored = files.addPicture(item.tag, pictureNumber);
        handle = files.numberOf(stored);
    }
    return CardScript::itemRecord(item, stored, handle);
}

bool isItem(const QString &tag)
{
    return !tag.isEmpty() && tag != QLatin1String(DeletedTag) && tag != QLatin1String(FixedTag);
}

} // namespace

void SaveCardLayout(const CardModel &Card, const QString &FilePath, bool UseTempFile)
{
    const QImage &BackPicture = Card.background;
    const bool temporary = UseTempFile || FilePath.isEmpty();
    const QString archivePath =
        temporary ? ProcessFolder::newFile(QStringLiteral("~"), QStringLiteral(".tmp")) : FilePath;
    try {
        // The script, the background and renamed pictures are made here; the
        // folder goes however the save ends.
        const std::unique_ptr<QTemporaryDir> work =
            ProcessFolder::workFolder(QStringLiteral("save"));
        const QString workPath = work->path();
        ArchiveFiles files(workPath);
        QString backgroundName;
        if (!BackPicture.isNull()) {
            const QString backgroundPath =
                QDir(workPath).filePath(QString::fromLatin1(BackgroundName));
            QByteArray bitmap;
            QBuffer buffer(&bitmap);
            buffer.open(QIODevice::WriteOnly);
            if (!BackPicture.save(&buffer, "BMP")) {
                throw VbError(vberr::PathFileAccess, itemlayoutwriterSource,
                              QStringLiteral("Path/File access error: the card background "
                                             "cannot be made into a bitmap"));
            }
            writeWholeFile(backgroundPath, bitmap, itemlayoutwriterSource);
            files.addBackground(backgroundPath);
            backgroundName = QString::fromLatin1(BackgroundName);
        }
        QString script = CardScript::head(Card.backColor, backgroundName);

        int pictureNumber = 0;
        for (const CardItem &item : Card.items) {
            if (!isItem(item.tag))
                continue;
            if (item.kind == CardItem::Kind::Picture)
                ++pictureNumber;
            script += itemRecord(item, files, pictureNumber);
        }
        script += CardScript::end();

        const QString scriptPath = QDir(workPath).filePath(QString::fromLatin1(ScriptName));
        TextFile::write(scriptPath, script);

        // The zip list takes the script, the background and the pictures
        // beside its own first entry.
        if (files.paths().size() + 1 >= VrnZipFiles::MaxEntries) {
            throw VbError(vberr::SubscriptOutOfRange, itemlayoutwriterSource,
                          QStringLiteral("Layout Saving Failed\n\nA card layout holds at most "
                                         "%1 pictures; this one has %2.")
                              .arg(VrnZipFiles::MaxEntries - 3)
                              .arg(files.paths().size() - (backgroundName.isEmpty() ? 0 : 1)));
        }
        VrnZipFiles zip;
        zip.setZipFileName(archivePath);
        zip.setRecurseFolders(false);
        zip.setRootDirectory(workPath);
        zip.setUpdatingZip(false);
        zip.AddFile(scriptPath);
        for (const QString &path : files.paths())
            zip.AddFile(path);
        const qint32 result = zip.MakeZipFile();
        if (result != 0) {
            throw VbError(result, itemlayoutwriterSource,
                          QStringLiteral("Layout Saving Failed\n\n") + zip.GetLastMessage());
        }
    } catch (...) {
        if (temporary)
            QFile::remove(archivePath);
        throw;
    }
    if (library().DevMode)
        MsgBox(QStringLiteral("Saved Layout to : ") + archivePath);
    library().ItemLayoutPath = archivePath;
}

} // namespace qelm::cardola
