#pragma once

#include <QPixmap>
#include <QString>

namespace qelm {

// What the wallpaper window shows and stores: the picture file behind the
// tracker's panels and whether it is stretched. The box shows a path, nothing,
// or one of the labels for the standard picture and for a file that is gone.
class WallpaperChoice
{
public:
    static QString standardLabel() { return QStringLiteral("Standard Wallpaper"); }
    static QString missingLabel() { return QStringLiteral("Missing File"); }
    // The picture that comes with the tracker, in its program folder.
    static QString standardWallpaperPath();
    // The file dialog's filter.
    static QString pictureFilter() { return QStringLiteral("Picture Files (*.jpg *.gif *.bmp)"); }

    // The picture of a file; raises VbError 53 when there is no such file and
    // 481 when it is not a picture that can be read.
    static QPixmap loadPicture(const QString &path);

    // Reads WallpaperFile and WallpaperStretch.
    void load();

    QString boxText() const { return m_boxText; }
    // The file whose picture goes with the box; empty when there is none.
    QString pictureFile() const { return m_file; }
    bool isMissing() const { return m_boxText == missingLabel(); }

    bool stretch() const { return m_stretch; }
    void setStretch(bool value) { m_stretch = value; }
    // WallpaperStretch as it was read.
    bool savedStretch() const { return m_savedStretch; }
    // WallpaperFile as it was read.
    QString savedFile() const { return m_savedFile; }

    // A picture file the user chose.
    void choose(const QString &path);
    // No wallpaper.
    void remove();

    // What WallpaperFile is to hold: never one of the labels. A file that has
    // gone keeps its name, so it shows again once it is back.
    QString fileToStore() const;
    // Writes WallpaperFile and WallpaperStretch.
    void save() const;

private:
    QString m_savedFile;
    bool m_savedStretch = true;
    QString m_boxText;
    QString m_file;
    bool m_stretch = true;
};

} // namespace qelm
