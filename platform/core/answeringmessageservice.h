#pragma once

#include "messages.h"

#include <QSet>
#include <QStringList>

namespace qelm {

// A service that shows nothing: every call takes its answer from a queue of
// tokens ("yes", "no", "ok", "cancel", "abort", "retry", "ignore", or a text
// such as a path) and, when the queue is empty, the default button; a
// question whose default Retry was taken once gives up when asked again.
// What happens to each call is up to record().
class AnsweringMessageService : public MessageService
{
public:
    explicit AnsweringMessageService(QStringList answers = {});

    int msgBox(const QString &prompt, int style, const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;
    QString openFileName(const FileDialogRequest &request) override;
    QString saveFileName(const FileDialogRequest &request) override;
    QString folder(const QString &title, const QString &startFolder) override;
    std::optional<quint32> color(quint32 initial, const QString &title) override;
    std::optional<QString> fontAnswer(const QString &initial, const QString &title) override;
    std::optional<QString> printerAnswer(const QString &printerName, const QString &title) override;
    bool modalWindow(const QString &title, const QString &windowClass) override;

    void addAnswers(const QStringList &answers) { m_answers += answers; }
    int pendingAnswers() const { return int(m_answers.size()); }

protected:
    // kind: "MsgBox", "InputBox", "OpenFile", "SaveFile", "Folder", "Color",
    // "Font", "Printer", "Window"; answer: the token given back ("" for the default).
    virtual void record(const QString &kind, int style, const QString &title, const QString &text,
                        const QString &answer) = 0;

private:
    std::optional<QString> takeAnswer();
    QString dialogAnswer(const QString &kind, const QString &title, const QString &text);
    QStringList m_answers;
    QSet<QString> m_retried; // questions already answered Retry by default
};

// Default button of a style: the result the box gives when Enter is pressed.
int defaultMsgBoxResult(int style);
// A button token ("yes", "Cancel", ...) as a result; 0 when it names none.
int msgBoxResultFromToken(const QString &token);

} // namespace qelm
