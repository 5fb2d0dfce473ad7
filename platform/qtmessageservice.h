#pragma once

#include "messageservice.h"

#include <QInputDialog>
#include <QList>
#include <QMessageBox>

namespace qelm {

// Shows real Qt dialogs; installed by default in a widget application.
class QtMessageService : public MessageService, public DialogService
{
public:
    int msgBox(const QString &prompt, int style, const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    QString openFileName(const FileDialogRequest &request) override;
    QString saveFileName(const FileDialogRequest &request) override;
    QString folder(const QString &title, const QString &startFolder) override;
    std::optional<quint32> color(quint32 initial, const QString &title) override;
    std::optional<QFont> font(const QFont &initial, const QString &title) override;
    bool printerSetup(QPrinter &printer, const QString &title) override;

    struct BoxButton
    {
        QMessageBox::StandardButton qt;
        int result; // MsgBoxResult
    };
    // Fills a box as msgBox shows it (caption, text, icon, buttons, default
    // button) and answers its buttons with their results, first to last.
    static QList<BoxButton> fillMessageBox(QMessageBox &box, const QString &prompt, int style,
                                           const QString &title);
    // Fills an input box as inputBox shows it (caption, prompt, text).
    static void fillInputBox(QInputDialog &box, const QString &prompt, const QString &title,
                             const QString &defaultText);
    // The window the boxes and dialogs belong to, whose style they take: the
    // active window, or the one the window system gives its input to.
    static QWidget *dialogParent();
};

} // namespace qelm
