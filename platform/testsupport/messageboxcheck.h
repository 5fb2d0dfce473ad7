#pragma once

#include "platform/core/scriptedmessageservice.h"

#include <QStringList>

class QAbstractButton;
class QDialog;

namespace qelm::test {

// The message service of the readability check: every message, question or
// input box a program asks for is built as the program shows it (the same box,
// owned by the active window, whose style it takes), shown, checked as a
// window is and pictured before the script answers it. Other dialogs are
// answered unseen.
class MessageBoxCheck : public ScriptedMessageService
{
public:
    // The pictures are named <program>_<name>_box<n>.
    explicit MessageBoxCheck(QString name = QStringLiteral("boxes"), QStringList answers = {});

    int msgBox(const QString &prompt, int style, const QString &title) override;
    std::optional<QString> inputBox(const QString &prompt, const QString &title,
                                    const QString &defaultText) override;

    // Presses a button of a modal window as a user does. What the press
    // answers must be seen: in a box, or in the window itself. An answer
    // written only into the windows behind it, which the user cannot look
    // at while it is open, is a fault.
    void press(QAbstractButton *button);

    // One line for each fault of each box, naming the box's title and text.
    const QStringList &faults() const { return m_faults; }
    int boxesChecked() const { return m_checked; }

private:
    void checkShown(QDialog &box, const QString &prompt);

    QString m_name;
    QStringList m_faults;
    int m_checked = 0;
};

} // namespace qelm::test
