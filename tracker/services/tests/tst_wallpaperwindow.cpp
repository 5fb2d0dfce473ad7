/*
 * Drives the wallpaper window through its buttons and compares three results: what its box and
 * preview show, what the live label shows, and what the settings hold. Two single-colour pictures
 * are written once and shared, so one pixel tells which picture is on display. Settings and live
 * label are reset before each test, and a message script supplies the file dialog's answers and
 * records what was shown.
 */
#include "frmwallpaper.h"
#include "rtvpreferences.h"
#include "trackerfixture.h"

#include "platform/core/scriptedmessageservice.h"
#include "platform/core/settings.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include "testmain.h"

using namespace qelm;
using namespace trackerfixture;

namespace {

QString boxText(const frmWallpaper &window)
{
    return child<QLineEdit>(window, QStringLiteral("txtWallpaperFile"))->text();
}

bool previewShown(const frmWallpaper &window)
{
    // Judged by the pixmap and not by the widget's visibility, so an empty preview counts as not
    // shown.
    return !child<QLabel>(window, QStringLiteral("imgPreview"))->pixmap().isNull();
}

// The colour in the middle of what the label shows; invalid when it shows nothing.
QColor shownColour(const QLabel &label)
{
    const QPixmap picture = label.pixmap();
    if (picture.isNull())
        return QColor();
    // One pixel is enough because the test pictures are a single colour; for a 40 x 30 picture it
    // is the one at (20, 15).
    return picture.toImage().pixelColor(picture.width() / 2, picture.height() / 2);
}

} // namespace

class TstWallpaperWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void noWallpaperYet();
    void browseApplyCancel();
    void okStoresChoiceAndStretch();
    void removeThenOk();
    void missingAndStandardFiles();
    void notAPicture();

private:
    QString picture(const QString &name, const QColor &colour);
    // Holds the pictures for the whole run, so a file made by one test is still there for the
    // later ones.
    QTemporaryDir m_dir;
    // Plays the tracker's wallpaper label. Being a member, it outlives each window that is given
    // its address.
    QLabel m_live;
    QString m_red;
    QString m_blue;
};

QString TstWallpaperWindow::picture(const QString &name, const QColor &colour)
{
    // The format has no alpha and BMP keeps the exact colours, so later comparisons need no
    // tolerance.
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = m_dir.filePath(name);
    // Ends the whole run, because without the pictures the later colour checks would mean nothing.
    if (!image.save(path, "BMP"))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void TstWallpaperWindow::initTestCase()
{
    m_red = picture(QStringLiteral("red.bmp"), Qt::red);
    m_blue = picture(QStringLiteral("blue.bmp"), Qt::blue);
}

void TstWallpaperWindow::init()
{
    // Runs before each test. A red, stretched live label is the known start that Cancel has to
    // bring back.
    clearSettings();
    m_live.setPixmap(QPixmap(m_red));
    m_live.setScaledContents(true);
}

void TstWallpaperWindow::noWallpaperYet()
{
    ScopedMessageScript script;
    frmWallpaper window;
    window.setWallpaperImageControl(&m_live);
    window.show();
    QCOMPARE(window.windowTitle(), QStringLiteral("Rotavo Wallpaper Setup"));
    QCOMPARE(boxText(window), QString());
    QVERIFY(!previewShown(window));
    // With the settings cleared, stretching is on by default.
    QVERIFY(child<QCheckBox>(window, QStringLiteral("chkStretchImage"))->isChecked());
    QCOMPARE(child<QLabel>(window, QStringLiteral("imgPreview"))->size(), QSize(120, 70));

    // Apply without a picture gives one message and leaves the live label red.
    click(window, QStringLiteral("cmdApply"));
    QCOMPARE(script->shown().size(), 1);
    QCOMPARE(script->lastText(), QStringLiteral("No Image Selected"));
    QCOMPARE(script->shown().first().style, int(vbOKOnly));
    QCOMPARE(script->shown().first().title, QString());
    QCOMPARE(shownColour(m_live), QColor(Qt::red));
}

void TstWallpaperWindow::browseApplyCancel()
{
    // The stored choice has to be in place before the window opens, as the box is expected to show
    // it at once.
    RtvPreferences::setWallpaperFile(m_red);
    RtvPreferences::setWallpaperStretch(true);
    // The blue path is the answer the script gives to the file dialog opened by Browse.
    ScopedMessageScript script({m_blue});
    frmWallpaper window;
    window.setWallpaperImageControl(&m_live);
    window.show();
    QCOMPARE(boxText(window), m_red);
    QVERIFY(previewShown(window));

    click(window, QStringLiteral("cmdBrowse"));
    QCOMPARE(script->shown().first().kind, QStringLiteral("OpenFile"));
    QCOMPARE(script->shown().first().text, QStringLiteral("Picture Files (*.jpg *.gif *.bmp)"));
    QCOMPARE(boxText(window), m_blue);
    QCOMPARE(shownColour(*child<QLabel>(window, QStringLiteral("imgPreview"))), QColor(Qt::blue));

    // Stretching is switched off before Apply so that Cancel has both a picture and a flag to
    // undo.
    child<QCheckBox>(window, QStringLiteral("chkStretchImage"))->setChecked(false);
    click(window, QStringLiteral("cmdApply"));
    QCOMPARE(shownColour(m_live), QColor(Qt::blue));
    QVERIFY(!m_live.hasScaledContents());

    // Apply has already changed the live label, so Cancel must put back red and stretched, with
    // the settings still at their starting values.
    click(window, QStringLiteral("cmdCancel"));
    QCOMPARE(window.result(), int(QDialog::Rejected));
    QCOMPARE(shownColour(m_live), QColor(Qt::red));
    QVERIFY(m_live.hasScaledContents());
    QCOMPARE(stored(QStringLiteral("WallpaperFile")), m_red);
    QCOMPARE(stored(QStringLiteral("WallpaperStretch")), QStringLiteral("True"));
}

void TstWallpaperWindow::okStoresChoiceAndStretch()
{
    ScopedMessageScript script({m_blue});
    frmWallpaper window;
    window.setWallpaperImageControl(&m_live);
    window.show();
    click(window, QStringLiteral("cmdBrowse"));
    child<QCheckBox>(window, QStringLiteral("chkStretchImage"))->setChecked(false);
    // OK is pressed without Apply before it, so OK alone has to store the choice and update the
    // live label.
    click(window, QStringLiteral("cmdOK"));
    QCOMPARE(window.result(), int(QDialog::Accepted));
    QCOMPARE(stored(QStringLiteral("WallpaperFile")), m_blue);
    QCOMPARE(stored(QStringLiteral("WallpaperStretch")), QStringLiteral("False"));
    // The chosen picture shows at once, unstretched.
    QCOMPARE(shownColour(m_live), QColor(Qt::blue));
    QVERIFY(!m_live.hasScaledContents());
    // The file dialog was opened, yet the list is empty: texts() leaves such dialogs out and shows
    // here that no message appeared.
    QCOMPARE(script->texts(), QStringList());
}

void TstWallpaperWindow::removeThenOk()
{
    RtvPreferences::setWallpaperFile(m_red);
    ScopedMessageScript script;
    frmWallpaper window;
    window.setWallpaperImageControl(&m_live);
    window.show();
    // Remove clears the live label at once, with no Apply needed.
    click(window, QStringLiteral("cmdRemove"));
    QCOMPARE(boxText(window), QString());
    QVERIFY(!previewShown(window));
    QVERIFY(m_live.pixmap().isNull());
    // Nothing is stored until OK.
    QCOMPARE(stored(QStringLiteral("WallpaperFile")), m_red);
    click(window, QStringLiteral("cmdOK"));
    QCOMPARE(stored(QStringLiteral("WallpaperFile")), QString());
    QVERIFY(m_live.pixmap().isNull());
}

void TstWallpaperWindow::missingAndStandardFiles()
{
    // This file is never created, so the stored name points at nothing.
    const QString gone = m_dir.filePath(QStringLiteral("gone.jpg"));
    RtvPreferences::setWallpaperFile(gone);
    {
        // The block ends the first window and its script before the second half sets up another
        // stored file.
        ScopedMessageScript script;
        frmWallpaper window;
        window.setWallpaperImageControl(&m_live);
        window.show();
        QCOMPARE(boxText(window), QStringLiteral("Missing File"));
        QVERIFY(!previewShown(window));
        // A missing file counts as no picture, so Apply gives the same message as an empty box.
        click(window, QStringLiteral("cmdApply"));
        QCOMPARE(script->lastText(), QStringLiteral("No Image Selected"));
        click(window, QStringLiteral("cmdOK"));
        // The label is never stored; the file's name is kept for when it is back.
        QCOMPARE(stored(QStringLiteral("WallpaperFile")), gone);
        QCOMPARE(shownColour(m_live), QColor(Qt::red));
    }

    // The standard picture is looked for in this folder, so the copy made below becomes the
    // standard wallpaper.
    RtvPreferences::setAppPath(m_dir.path());
    const QString standard = m_dir.filePath(QStringLiteral("RtvWallpaper.jpg"));
    // The copy holds BMP data under a .jpg name, so the blue preview also shows that the content
    // decides how it is read. The copy fails if the target already exists.
    QVERIFY(QFile::copy(m_blue, standard));
    RtvPreferences::setWallpaperFile(standard);
    {
        ScopedMessageScript script;
        frmWallpaper window;
        window.setWallpaperImageControl(&m_live);
        window.show();
        QCOMPARE(boxText(window), QStringLiteral("Standard Wallpaper"));
        QCOMPARE(shownColour(*child<QLabel>(window, QStringLiteral("imgPreview"))),
                 QColor(Qt::blue));
        click(window, QStringLiteral("cmdOK"));
        // The full path is stored, not the label shown in the box.
        QCOMPARE(stored(QStringLiteral("WallpaperFile")), standard);
        QCOMPARE(script->texts(), QStringList());
    }
}

void TstWallpaperWindow::notAPicture()
{
    // The file exists, so it passes the check for a missing file and fails only when it is
    // decoded.
    const QString fake = m_dir.filePath(QStringLiteral("notes.bmp"));
    QFile file(fake);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    // Closing flushes the text to disk before the window tries to read it.
    file.close();

    // The answers are used in order: the first Browse gets the unreadable file, the second a path
    // that does not exist.
    ScopedMessageScript script({fake, m_dir.filePath(QStringLiteral("nowhere.bmp"))});
    frmWallpaper window;
    window.setWallpaperImageControl(&m_live);
    window.show();
    click(window, QStringLiteral("cmdBrowse"));
    QCOMPARE(
        script->texts(),
        QStringList{QStringLiteral("Error in Wallpaper Browse : 481 - Invalid picture: ") + fake});
    QCOMPARE(script->shown().last().style, int(vbCritical));
    // A picture that fails to load must not become the current choice.
    QCOMPARE(boxText(window), QString());
    // A file that is not there changes nothing and says nothing.
    click(window, QStringLiteral("cmdBrowse"));
    // The single message is still the one from the first Browse.
    QCOMPARE(script->texts().size(), 1);
    QCOMPARE(boxText(window), QString());
    click(window, QStringLiteral("cmdCancel"));
    // No WallpaperFile entry was ever written, neither by the failed choices nor by Cancel.
    QCOMPARE(stored(QStringLiteral("WallpaperFile")), QStringLiteral("<none>"));
}

QELM_TEST_MAIN(TstWallpaperWindow)
#include "tst_wallpaperwindow.moc"
