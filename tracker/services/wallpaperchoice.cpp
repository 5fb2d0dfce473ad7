/*
 * Turns the stored wallpaper setting into a box text and a picture file, and turns the user's
 * choice back into what is stored. load() fills both the saved and the working values; choose()
 * and remove() change only the working ones, and save() writes them. Call load() before save(), or
 * an empty file name is stored.
 */
#include "wallpaperchoice.h"

#include "platform/core/appfolder.h"
#include "rtvpreferences.h"
#include "platform/core/vberror.h"

#include <QFileInfo>
#include <QImageReader>

namespace qelm {

namespace {

constexpr int kInvalidPicture = 481;

bool isFile(const QString &path)
{
    // A folder is not a file, so its path counts as missing too.
    return !path.isEmpty() && QFileInfo(path).isFile();
}

} // namespace

QString WallpaperChoice::standardWallpaperPath()
{
    QString folder = RtvPreferences::AppPath();
    if (folder.isEmpty())
        folder = programFolder();
    return joinPath(folder, QStringLiteral("RtvWallpaper.jpg"));
}

QPixmap WallpaperChoice::loadPicture(const QString &path)
{
    const QString source = QStringLiteral("frmWallpaper::LoadPicture");
    if (!isFile(path))
        throw VbError(vberr::FileNotFound, source, QStringLiteral("File not found: ") + path);
    QImageReader reader(path);
    // Turns the picture as its orientation data asks, such as a photo taken sideways.
    reader.setAutoTransform(true);
    const QImage image = reader.read();
    if (image.isNull())
        throw VbError(kInvalidPicture, source, QStringLiteral("Invalid picture: ") + path);
    return QPixmap::fromImage(image);
}

void WallpaperChoice::load()
{
    m_savedFile = RtvPreferences::WallpaperFile();
    m_savedStretch = RtvPreferences::WallpaperStretch();
    m_stretch = m_savedStretch;
    m_file.clear();
    if (m_savedFile.isEmpty()) {
        m_boxText.clear();
    } else if (!isFile(m_savedFile)) {
        // m_file stays empty, so there is no picture to show, while m_savedFile keeps the name for
        // fileToStore().
        m_boxText = missingLabel();
    } else {
        m_file = m_savedFile;
        // The paths are compared as text, so another spelling of the same path shows as a plain
        // path.
        m_boxText = m_savedFile == standardWallpaperPath() ? standardLabel() : m_savedFile;
    }
}

void WallpaperChoice::choose(const QString &path)
{
    m_file = path;
    m_boxText = path;
}

void WallpaperChoice::remove()
{
    // Clearing the box text also ends the missing state; otherwise fileToStore() would return the
    // old name and the removal would be lost.
    m_file.clear();
    m_boxText.clear();
}

QString WallpaperChoice::fileToStore() const
{
    if (isMissing())
        return m_savedFile;
    return m_file;
}

void WallpaperChoice::save() const
{
    RtvPreferences::setWallpaperFile(fileToStore());
    RtvPreferences::setWallpaperStretch(m_stretch);
}

} // namespace qelm
