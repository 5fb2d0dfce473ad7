/*
 * Turns requests for message boxes, input boxes and choosers into modal Qt dialogs, and their
 * answers back into plain values. The calls take their parent from dialogParent just before
 * showing, so a dialog belongs to the window in use at that moment. msgBox and inputBox leave the
 * set-up to static fill methods that work on a box not yet shown. A cancelled chooser or input box
 * gives nullopt, false or an empty string, by return type, while msgBox answers with a button's
 * result.
 */
#include "qtmessageservice.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpacerItem>
#include <QWindow>

#include "titlebar.h"

namespace qelm {

namespace {
QString captionOr(const QString &title)
{
    return title.isEmpty() ? QApplication::applicationName() : title;
}
} // namespace

// The style is a sum of separate bit fields: the low four bits choose the buttons, 0x70 the icon
// and 0x300 the default button. For vbYesNo with 0x100 added, the buttons are Yes and No and the
// index is 1, so No is the default.
QList<QtMessageService::BoxButton> QtMessageService::fillMessageBox(QMessageBox &box,
                                                                    const QString &prompt,
                                                                    int style, const QString &title)
{
    box.setWindowTitle(captionOr(title));
    box.setText(prompt);
    switch (style & 0x70) {
    case vbCritical:
        box.setIcon(QMessageBox::Critical);
        break;
    case vbQuestion:
        box.setIcon(QMessageBox::Question);
        break;
    case vbExclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case vbInformation:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    QList<BoxButton> buttons;
    switch (style & 0x0F) {
    case vbOKCancel:
        buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbAbortRetryIgnore:
        buttons = {{QMessageBox::Abort, vbAbort},
                   {QMessageBox::Retry, vbRetry},
                   {QMessageBox::Ignore, vbIgnore}};
        break;
    case vbYesNoCancel:
        buttons = {
            {QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}};
        break;
    case vbYesNo:
        buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}};
        break;
    case vbRetryCancel:
        buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}};
        break;
    // Unlisted values get a lone OK, so the list is never empty and first() below is valid.
    default:
        buttons = {{QMessageBox::Ok, vbOK}};
        break;
    }
    // Qt lays the buttons out by platform convention, so the list, not the box, keeps the order
    // that the default index counts in.
    QMessageBox::StandardButtons all;
    for (const BoxButton &b : buttons)
        all |= b.qt;
    box.setStandardButtons(all);
    const int defaultIndex = (style & 0x300) >> 8;
    // An index past the last button falls back to the first.
    box.setDefaultButton(buttons.value(defaultIndex, buttons.first()).qt);
    // The box sizes itself to its text when shown: a row as wide as its
    // title bar needs keeps a short message's title whole.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout()))
        grid->addItem(new QSpacerItem(titleBarWidth(box.windowTitle())
                                          - grid->contentsMargins().left()
                                          - grid->contentsMargins().right(),
                                      0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    return buttons;
}

QWidget *QtMessageService::dialogParent()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    // A window made anew (as one put on top is) can hold the system's input
    // while the application has not taken it for its active window: a box
    // without it would open as a window of its own, behind one kept on top.
    if (const QWindow *input = QGuiApplication::focusWindow()) {
        // The focus window is a QWindow, while a dialog needs a QWidget as parent, so the
        // top-level widgets are searched for the one that owns it.
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget *window : windows) {
            if (window->isVisible() && window->windowHandle() == input)
                return window;
        }
    }
    return nullptr;
}

int QtMessageService::msgBox(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(dialogParent());
    const QList<BoxButton> buttons = fillMessageBox(box, prompt, style, title);
    const int clicked = box.exec();
    // exec gives the Qt button's value, which the list turns into the result callers know.
    for (const BoxButton &b : buttons)
        if (b.qt == clicked)
            return b.result;
    // Closing the box answers Cancel where there is one, else its only button.
    for (const BoxButton &b : buttons)
        if (b.result == vbCancel)
            return vbCancel;
    return buttons.first().result;
}

std::optional<QString> QtMessageService::inputBox(const QString &prompt, const QString &title,
                                                  const QString &defaultText)
{
    QInputDialog box(dialogParent());
    fillInputBox(box, prompt, title, defaultText);
    // An accepted empty text is still a value, distinct from the nullopt of a cancelled box.
    if (box.exec() != QDialog::Accepted)
        return std::nullopt;
    return box.textValue();
}

void QtMessageService::fillInputBox(QInputDialog &box, const QString &prompt, const QString &title,
                                    const QString &defaultText)
{
    box.setWindowTitle(captionOr(title));
    keepTitleWhole(&box);
    box.setLabelText(prompt);
    box.setInputMode(QInputDialog::TextInput);
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(defaultText);
}

QString QtMessageService::openFileName(const FileDialogRequest &request)
{
    // A folder C:/data and a name a.txt give C:/data/a.txt, which Qt opens as that folder with the
    // name filled in; without a folder the name stands alone.
    QString start = request.initialDir;
    if (!request.fileName.isEmpty())
        start = start.isEmpty() ? request.fileName : start + QLatin1Char('/') + request.fileName;
    return QFileDialog::getOpenFileName(dialogParent(), request.title, start, request.filter);
}

QString QtMessageService::saveFileName(const FileDialogRequest &request)
{
    QString start = request.initialDir;
    if (!request.fileName.isEmpty())
        start = start.isEmpty() ? request.fileName : start + QLatin1Char('/') + request.fileName;
    QFileDialog::Options options;
    // Qt asks before overwriting by default, so only the wish not to be asked needs an option.
    if (!request.overwritePrompt)
        options |= QFileDialog::DontConfirmOverwrite;
    return QFileDialog::getSaveFileName(dialogParent(), request.title, start, request.filter,
                                        nullptr, options);
}

QString QtMessageService::folder(const QString &title, const QString &startFolder)
{
    return QFileDialog::getExistingDirectory(dialogParent(), title, startFolder);
}

std::optional<quint32> QtMessageService::color(quint32 initial, const QString &title)
{
    // The low byte is red: 0x00FF8000 splits into red 0, green 128 and blue 255. The top byte is
    // ignored and comes back as 0.
    const QColor start(int(initial & 0xFF), int((initial >> 8) & 0xFF),
                       int((initial >> 16) & 0xFF));
    const QColor chosen = QColorDialog::getColor(start, dialogParent(), title);
    if (!chosen.isValid())
        return std::nullopt;
    return quint32(chosen.red()) | (quint32(chosen.green()) << 8) | (quint32(chosen.blue()) << 16);
}

std::optional<QFont> QtMessageService::font(const QFont &initial, const QString &title)
{
    // getFont returns a font even on Cancel, so ok alone tells a choice from a refusal.
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, initial, dialogParent(), title);
    if (!ok)
        return std::nullopt;
    return chosen;
}

bool QtMessageService::printerSetup(QPrinter &printer, const QString &title)
{
    // The dialog works on the caller's printer, and accepting it stores the choices there.
    QPrintDialog dialog(&printer, dialogParent());
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    return dialog.exec() == QDialog::Accepted;
}

} // namespace qelm
