/*
 * Builds the wallpaper window and carries one choice between the stored preference, the preview
 * and the caller's live label. setWallpaperImageControl() remembers what the label showed; Browse
 * changes the choice, box and preview, Apply shows the choice on the label, and Remove empties
 * them all at once. OK stores the choice and leaves the new picture standing, while reject() puts
 * the remembered one back. Pictures are loaded before the live label is touched, so a load that
 * raises leaves it as it was.
 */
#include "frmwallpaper.h"

#include "messageservice.h"
#include "recordlookups.h"
#include "rtvpreferences.h"
#include "twips.h"
#include "platform/core/vberror.h"
#include "platform/errortrap.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace qelm {

namespace {

// The shell's number for the user's documents folder.
constexpr qint32 kDocumentsFolder = 5;

QPushButton *button(const char *name, const QString &caption)
{
    auto *result = new QPushButton(caption);
    result->setObjectName(QLatin1String(name));
    // A push button in a dialog is auto-default and would take over Enter while it has the focus.
    // With that off, Enter stays with OK, the one button made default.
    result->setAutoDefault(false);
    return result;
}

} // namespace

frmWallpaper::frmWallpaper(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWallpaper"));
    setWindowTitle(QStringLiteral("Rotavo Wallpaper Setup"));
    // A title bar without a close button; Escape still leaves through reject().
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(twipsToScreenX(120), twipsToScreenY(90), twipsToScreenX(120),
                             twipsToScreenY(90));
    grid->addWidget(new QLabel(QStringLiteral("Wallpaper File")), 0, 0, 1, 2);

    m_txtWallpaperFile = new QLineEdit;
    m_txtWallpaperFile->setObjectName(QStringLiteral("txtWallpaperFile"));
    m_txtWallpaperFile->setAlignment(Qt::AlignCenter);
    // Only Browse and Remove change the choice, so the box always names a
    // picture that was read, nothing, or one of the labels.
    m_txtWallpaperFile->setReadOnly(true);
    QPushButton *browse = button("cmdBrowse", QStringLiteral("Browse"));
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(m_txtWallpaperFile, 1);
    fileRow->addWidget(browse);
    grid->addLayout(fileRow, 1, 0, 1, 2);

    m_chkStretchImage = new QCheckBox(QStringLiteral("Stretch Image"));
    m_chkStretchImage->setObjectName(QStringLiteral("chkStretchImage"));
    grid->addWidget(m_chkStretchImage, 2, 0, 1, 2);

    QPushButton *remove = button("cmdRemove", QStringLiteral("&Remove Wallpaper"));
    QPushButton *apply = button("cmdApply", QStringLiteral("&Apply"));
    QPushButton *ok = button("cmdOK", QStringLiteral("&OK"));
    QPushButton *cancel = button("cmdCancel", QStringLiteral("&Cancel"));
    ok->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(remove);
    buttons->addStretch(1);
    buttons->addWidget(apply);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    grid->addLayout(buttons, 3, 0, 1, 2);

    m_imgPreview = new QLabel;
    m_imgPreview->setObjectName(QStringLiteral("imgPreview"));
    // The preview fills its fixed frame whatever Stretch Image says, so it does not show the
    // effect of that setting.
    m_imgPreview->setScaledContents(true);
    m_imgPreview->setFixedSize(twipsToScreenX(kPreviewWidth), twipsToScreenY(kPreviewHeight));
    m_imgPreview->setFrameShape(QFrame::Box);
    grid->addWidget(m_imgPreview, 0, 2, 4, 1, Qt::AlignTop);
    grid->setColumnStretch(0, 1);

    // Qt does not support exceptions leaving a slot, so the handlers that load or store run inside
    // trapErrors, each under its own name.
    connect(browse, &QPushButton::clicked, this,
            [this] { trapErrors(QStringLiteral("Wallpaper Browse"), [this] { browseClick(); }); });
    connect(apply, &QPushButton::clicked, this,
            [this] { trapErrors(QStringLiteral("Wallpaper Apply"), [this] { applyClick(); }); });
    connect(remove, &QPushButton::clicked, this,
            [this] { trapErrors(QStringLiteral("Wallpaper Remove"), [this] { removeClick(); }); });
    connect(ok, &QPushButton::clicked, this,
            [this] { trapErrors(QStringLiteral("Wallpaper OK"), [this] { okClick(); }); });
    connect(cancel, &QPushButton::clicked, this, &frmWallpaper::reject);

    // Must follow the making of the box, check box and preview, because showChoice() writes to
    // them.
    trapErrors(QStringLiteral("Wallpaper Load"), [this] {
        m_choice.load();
        m_chkStretchImage->setChecked(m_choice.stretch());
        showChoice();
    });
    // The nominal size, or the layout's own where that is larger. At 96 dpi, 15 twips to the
    // pixel, 7245 by 1710 twips is 483 by 114 pixels.
    setFixedSize(QSize(twipsToScreenX(kWidth), twipsToScreenY(kHeight)).expandedTo(sizeHint()));
}

void frmWallpaper::setWallpaperImageControl(QLabel *image)
{
    m_live = image;
    // Taken before Apply or Remove can change the label, since reject() restores from these two
    // values. m_live is a QPointer and turns null if the label is destroyed, so the handlers test
    // it before use.
    m_livePicture = image ? image->pixmap() : QPixmap();
    m_liveStretch = image && image->hasScaledContents();
}

void frmWallpaper::showChoice()
{
    m_txtWallpaperFile->setText(m_choice.boxText());
    // Cleared first, so a blank choice or a load that raises does not leave an older picture
    // beside the new text.
    m_imgPreview->clear();
    if (!m_choice.pictureFile().isEmpty())
        m_imgPreview->setPixmap(WallpaperChoice::loadPicture(m_choice.pictureFile()));
}

void frmWallpaper::browseClick()
{
    FileDialogRequest request;
    request.filter = WallpaperChoice::pictureFilter();
    // The dialog opens in the folder of the wallpaper last stored, not of one picked since.
    const QString stored = RtvPreferences::WallpaperFile();
    request.initialDir = stored.isEmpty() ? modGeneral::FindSystemFolder(kDocumentsFolder)
                                          : QFileInfo(stored).absolutePath();
    const QString chosen = messages().openFileName(request);
    if (chosen.isEmpty() || !QFileInfo(chosen).isFile())
        return;
    // Loaded before choose(), so a load that raises keeps the earlier choice, box text and
    // preview.
    const QPixmap picture = WallpaperChoice::loadPicture(chosen);
    m_choice.choose(chosen);
    m_txtWallpaperFile->setText(m_choice.boxText());
    m_imgPreview->setPixmap(picture);
}

void frmWallpaper::applyClick()
{
    if (m_choice.pictureFile().isEmpty()) {
        MsgBox(QStringLiteral("No Image Selected"), vbOKOnly);
        return;
    }
    const QPixmap picture = WallpaperChoice::loadPicture(m_choice.pictureFile());
    if (!m_live)
        return;
    m_live->clear();
    // The tick is read straight from the check box; m_choice learns of it only in okClick().
    m_live->setScaledContents(m_chkStretchImage->isChecked());
    m_live->setPixmap(picture);
}

void frmWallpaper::removeClick()
{
    if (m_live)
        m_live->clear();
    m_imgPreview->clear();
    m_choice.remove();
    m_txtWallpaperFile->clear();
}

void frmWallpaper::okClick()
{
    m_choice.setStretch(m_chkStretchImage->isChecked());
    QPixmap picture;
    if (!m_choice.pictureFile().isEmpty())
        picture = WallpaperChoice::loadPicture(m_choice.pictureFile());
    if (m_live) {
        m_live->setScaledContents(m_choice.stretch());
        // Three cases: an empty box clears the label, a loaded picture replaces it, and box text
        // without a picture file leaves the label's picture alone.
        if (m_choice.boxText().isEmpty())
            m_live->clear();
        else if (!picture.isNull())
            m_live->setPixmap(picture);
    }
    // Saved before accept(), so a save that raises leaves the window open and Cancel can still
    // restore the live picture.
    m_choice.save();
    accept();
}

void frmWallpaper::reject()
{
    if (m_live) {
        m_live->setScaledContents(m_liveStretch);
        if (m_livePicture.isNull())
            m_live->clear();
        else
            m_live->setPixmap(m_livePicture);
    }
    QDialog::reject();
}

} // namespace qelm
