/*
 * Puts each message or input box a program asks for on screen, checks it there, and keeps what is
 * wrong as lines of text before the script answers. msgBox() and inputBox() build the real Qt box,
 * hand it to checkShown() and then return the base class's scripted answer, so the box is shown
 * but never run as a modal loop. press() depends on that path: the count checkShown() raises tells
 * it whether a click brought up a box. If none came, it compares the texts of the other visible
 * windows from before and after the click.
 */
#include "messageboxcheck.h"

#include "readability.h"

#include "platform/qtmessageservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>

namespace qelm::test {

namespace {

// What each window but one shows in its texts, by window and widget.
QMap<QString, QString> textsBehind(const QWidget *front)
{
    QMap<QString, QString> texts;
    const auto windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window == front || !window->isVisible())
            continue;
        const QString where = window->objectName().isEmpty()
                                  ? QString::fromLatin1(window->metaObject()->className())
                                  : window->objectName();
        const auto widgets = window->findChildren<const QWidget *>();
        for (int i = 0; i < widgets.size(); ++i) {
            const QWidget *w = widgets[i];
            QString text;
            if (auto *label = qobject_cast<const QLabel *>(w))
                text = label->text();
            else if (auto *edit = qobject_cast<const QLineEdit *>(w))
                text = edit->text();
            else if (auto *plain = qobject_cast<const QPlainTextEdit *>(w))
                text = plain->toPlainText();
            else if (auto *rich = qobject_cast<const QTextEdit *>(w))
                text = rich->toPlainText();
            else if (auto *list = qobject_cast<const QListWidget *>(w))
                for (int row = 0; row < list->count(); ++row)
                    text += list->item(row)->text() + QLatin1Char('\n');
            else
                continue;
            // An unnamed widget is known by its class and its place in the list, so an unnamed
            // label found fourth is "QLabel 3". The two snapshots of a press match up only while
            // the window keeps the same widgets in the same order.
            const QString name = w->objectName().isEmpty()
                                     ? QStringLiteral("%1 %2")
                                           .arg(QString::fromLatin1(w->metaObject()->className()))
                                           .arg(i)
                                     : w->objectName();
            texts.insert(where + QLatin1Char('/') + name, text);
        }
    }
    return texts;
}

} // namespace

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

void MessageBoxCheck::press(QAbstractButton *button)
{
    QWidget *front = button->window();
    const QMap<QString, QString> before = textsBehind(front);
    const int boxes = m_checked;
    button->click();
    // Lets work the click queued, such as a delayed text update, finish before the second
    // snapshot.
    QCoreApplication::processEvents();
    // A box that came up during the click is an answer the user sees, whatever else changed
    // behind.
    if (m_checked != boxes)
        return;
    const QMap<QString, QString> after = textsBehind(front);
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
        if (before.value(it.key()) == it.value())
            continue;
        // The new text is taken to follow the old length: "Ready" grown to "Ready\nSaved" yields
        // "Saved". A text that did not grow is still a fault, with nothing quoted.
        QString added = it.value().mid(before.value(it.key()).size()).trimmed();
        added.replace(QLatin1Char('\n'), QLatin1Char(' '));
        m_faults << QStringLiteral("\"%1\" of %2 answers only behind its modal window, in %3: "
                                   "\"%4\"")
                        .arg(button->text().remove(QLatin1Char('&')), front->windowTitle(),
                             it.key(), added.left(80));
    }
}

void MessageBoxCheck::checkShown(QDialog &box, const QString &prompt)
{
    box.show();
    if (!QTest::qWaitForWindowExposed(&box)) {
        m_faults << QStringLiteral("box \"%1\" was never shown").arg(box.windowTitle());
    } else {
        const QStringList faults = readabilityFaults(&box);
        // The picture is taken whether or not there are faults, and its number is the count before
        // this box, so the first is box0.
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
    // A box that was never exposed counts too, so press() still knows that one was asked for.
    ++m_checked;
    box.hide();
}

} // namespace qelm::test
