#include "messageboxcheck.h"

#include "readability.h"

#include "platform/qtmessageservice.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>

namespace qelm::test {

MessageBoxCheck::MessageBoxCheck(QString name, QStringList answers)
    : ScriptedMessageService(std::move(answers)), m_name(std::move(name))
{
}

int MessageBoxCheck::msgBox(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(QtMessageService::dialogParent());
    QtMessageService::fillMessageBox(box, prompt, style, title);
    checkShown(box, prompt);
    return ScriptedMessageService::msgBox(prompt, style, title);
}

std::optional<QString> MessageBoxCheck::inputBox(const QString &prompt, const QString &title,
                                                 const QString &defaultText)
{
    QInputDialog box(QtMessageService::dialogParent());
    QtMessageService::fillInputBox(box, prompt, title, defaultText);
    checkShown(box, prompt);
    return ScriptedMessageService::inputBox(prompt, title, defaultText);
}

void MessageBoxCheck::checkShown(QDialog &box, const QString &prompt)
{
    box.show();
    if (!QTest::qWaitForWindowExposed(&box)) {
        m_faults << QStringLiteral("box \"%1\" was never shown").arg(box.windowTitle());
    } else {
        const QStringList faults = readabilityFaults(&box);
        const QString picture =
            saveWindowPicture(&box, QStringLiteral("%1_%2_box%3")
                                        .arg(QCoreApplication::applicationName(), m_name)
                                        .arg(m_checked));
        QString text = prompt.left(50);
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (const QString &fault : faults)
            m_faults << QStringLiteral("box \"%1\" \"%2\" (picture %3): %4")
                            .arg(box.windowTitle(), text, picture, fault);
    }
    ++m_checked;
    box.hide();
}

} // namespace qelm::test
