#include "messageboxcheck.h"

#include "readability.h"

#include "platform/qtmessageservice.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTest>

namespace qelm::test {

MessageBoxCheck::MessageBoxCheck(QStringList answers) : ScriptedMessageService(std::move(answers))
{
}

int MessageBoxCheck::msgBox(const QString &prompt, int style, const QString &title)
{
    QMessageBox box(QtMessageService::dialogParent());
    QtMessageService::fillMessageBox(box, prompt, style, title);
    box.show();
    if (!QTest::qWaitForWindowExposed(&box)) {
        m_faults << QStringLiteral("box \"%1\" was never shown").arg(box.windowTitle());
    } else {
        const QStringList faults = readabilityFaults(&box);
        const QString picture = saveWindowPicture(
            &box,
            QStringLiteral("%1_box%2").arg(QCoreApplication::applicationName()).arg(m_checked));
        QString text = prompt.left(50);
        text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        for (const QString &fault : faults)
            m_faults << QStringLiteral("box \"%1\" \"%2\" (picture %3): %4")
                            .arg(box.windowTitle(), text, picture, fault);
    }
    ++m_checked;
    box.hide();
    return ScriptedMessageService::msgBox(prompt, style, title);
}

} // namespace qelm::test
