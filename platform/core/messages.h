#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QFont;
class QPrinter;

namespace qelm {

// Buttons, icons and default button of a message box, combined with |.
enum MsgBoxStyle : int {
    vbOKOnly = 0,
    vbOKCancel = 1,
    vbAbortRetryIgnore = 2,
    vbYesNoCancel = 3,
    vbYesNo = 4,
    vbRetryCancel = 5,
    vbCritical = 16,
    vbQuestion = 32,
    vbExclamation = 48,
    vbInformation = 64,
    vbDefaultButton1 = 0,
    vbDefaultButton2 = 256,
    vbDefaultButton3 = 512,
};

enum MsgBoxResult : int {
    vbOK = 1,
    vbCancel = 2,
    vbAbort = 3,
    vbRetry = 4,
    vbIgnore = 5,
    vbYes = 6,
    vbNo = 7,
};

struct FileDialogRequest
{
    QString title;
    QString initialDir;
    QString fileName;
    QString filter;              // Qt form: "Databases (*.mdb);;All files (*)"
    bool mustExist = true;       // open dialogs only
    bool overwritePrompt = true; // save dialogs only
};

// Every box and standard dialog of the suite goes through the one installed
// service, so that tests script the answers and unattended runs log instead
// of waiting for a user.
class MessageService
{
public:
    virtual ~MessageService();

    // Answers one of MsgBoxResult.
    virtual int msgBox(const QString &prompt, int style, const QString &title) = 0;
    // nullopt when cancelled.
    virtual std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                            const QString &defaultText) = 0;
    // Empty text when cancelled.
    virtual QString openFileName(const FileDialogRequest &request) = 0;
    virtual QString saveFileName(const FileDialogRequest &request) = 0;
    virtual QString folder(const QString &title, const QString &startFolder) = 0;
    // Colours are 0x00BBGGRR values.
    virtual std::optional<quint32> color(quint32 initial, const QString &title) = 0;
    // The font and print dialogs take Qt's GUI types, so only the widget
    // platform defines these two (platform/messageservice.cpp): a service that
    // is also a DialogService shows the dialogs; any other answers them
    // through fontAnswer and printerAnswer. font() gives nullopt when
    // cancelled; printerSetup() lets the user choose a printer (or a PDF file)
    // and answers false when cancelled.
    std::optional<QFont> font(const QFont &initial, const QString &title);
    bool printerSetup(QPrinter &printer, const QString &title);
    // The font dialog of a service that shows none: the chosen font as
    // QFont::toString() writes it; nullopt when cancelled (the default).
    virtual std::optional<QString> fontAnswer(const QString &initial, const QString &title);
    // The print dialog of a service that shows none: "" prints as set up, a
    // path ending ".pdf" prints to that file; nullopt cancels (the default).
    virtual std::optional<QString> printerAnswer(const QString &printerName, const QString &title);
    // Answers a modal window that is not shown (an unattended run): true
    // accepts it, false cancels it, which is every window's default.
    virtual bool modalWindow(const QString &title, const QString &windowClass);
    // True for a service that answers without a person.
    virtual bool unattended() const { return false; }
};

// The installed service; the default is chosen at first use: unattended when
// QELM_UNATTENDED is set, when no widget application runs or when no widget
// library has offered one; the offered service (Qt dialogs) otherwise.
MessageService &messages();
// Offers the service a widget application gets by default; the widget
// platform offers its Qt dialogs when it is loaded.
void setDialogServiceFactory(std::unique_ptr<MessageService> (*factory)());
// Installs a service and answers the one it replaces.
std::unique_ptr<MessageService> setMessageService(std::unique_ptr<MessageService> service);
// True while the unattended service is installed.
bool isUnattended();
// Switches to the unattended service (a command-line import run).
void setUnattended();

// The forms the code calls: the runtime's MsgBox and InputBox.
int MsgBox(const QString &prompt, int style = vbOKOnly, const QString &title = QString());
QString InputBox(const QString &prompt, const QString &title = QString(),
                 const QString &defaultText = QString());

// Icon of a style as the log names it: "Critical", "Question", "Exclamation",
// "Information" or "None".
QString msgBoxIconName(int style);

} // namespace qelm
