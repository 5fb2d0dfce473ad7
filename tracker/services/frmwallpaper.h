#pragma once

#include "wallpaperchoice.h"

#include <QDialog>
#include <QLabel>
#include <QPixmap>
#include <QPointer>

class QCheckBox;
class QLineEdit;

namespace qelm {

// Lets the user choose, preview, stretch or remove the picture behind the
// tracker's panels. The caller hands over the live picture, shows the window
// modally and lays its panels out again afterwards; Apply and OK change the
// live picture at once, Cancel puts back what it showed before.
class frmWallpaper : public QDialog
{
    Q_OBJECT
    Q_PROPERTY(
        QLabel *WallpaperImageControl READ WallpaperImageControl WRITE setWallpaperImageControl)

public:
    // Window and preview sizes, in twips.
    static constexpr double kWidth = 7245.0;
    static constexpr double kHeight = 1710.0;
    static constexpr double kPreviewWidth = 1800.0;
    static constexpr double kPreviewHeight = 1050.0;

    explicit frmWallpaper(QWidget *parent = nullptr);

    // The live picture: a label whose pixmap is the picture and whose scaled
    // contents are its stretching. Set it before the window is shown.
    QLabel *WallpaperImageControl() const { return m_live; }
    void setWallpaperImageControl(QLabel *image);

    // Cancel: the live picture as it was, nothing stored.
    void reject() override;

private:
    void browseClick();
    void applyClick();
    void removeClick();
    void okClick();
    void showChoice();

    WallpaperChoice m_choice;
    QPointer<QLabel> m_live;
    QPixmap m_livePicture;
    bool m_liveStretch = false;

    QLineEdit *m_txtWallpaperFile = nullptr;
    QLabel *m_imgPreview = nullptr;
    QCheckBox *m_chkStretchImage = nullptr;
};

} // namespace qelm
