#pragma once

#include "messageservice.h"

namespace qelm {

// Shows real Qt dialogs; installed by default in a widget application.
class QtMessageService : public MessageService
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
};

} // namespace qelm
