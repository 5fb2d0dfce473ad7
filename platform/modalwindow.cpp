#include "modalwindow.h"

#include "messageservice.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace qelm {

namespace {

// Ends the modal loop when the window hides, closes or goes away.
class HideWatcher : public QObject
{
public:
    HideWatcher(QWidget *window, QEventLoop &loop) : m_loop(loop)
    {
        window->installEventFilter(this);
        connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close)
            m_loop.quit();
        return QObject::eventFilter(watched, event);
    }

private:
    QEventLoop &m_loop;
};

// The button Enter would press: the default push button, else the accepting
// button of the window's button box.
QAbstractButton *acceptingButton(QDialog *dialog)
{
    for (QPushButton *button : dialog->findChildren<QPushButton *>())
        if (button->isDefault() && button->isEnabled())
            return button;
    for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>())
        for (QAbstractButton *button : box->buttons()) {
            const auto role = box->buttonRole(button);
            if ((role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole)
                && button->isEnabled())
                return button;
        }
    return nullptr;
}

// Answers the dialog without running it: OK goes through the window's own
// accepting button, so that its checks and its keeping of values run as for
// a person; whatever does not end the window cancels it.
int answer(QDialog *dialog, bool accept)
{
    QPointer<QDialog> guard(dialog);
    bool ended = false;
    QObject::connect(dialog, &QDialog::finished, dialog, [&ended] { ended = true; });
    if (accept) {
        if (QAbstractButton *button = acceptingButton(dialog))
            button->click();
        else
            dialog->accept();
    }
    if (!guard)
        return QDialog::Rejected;
    if (!ended)
        dialog->reject();
    return dialog->result();
}

} // namespace

int execModal(QWidget *window)
{
    if (!window)
        return QDialog::Rejected;
    if (isUnattended()) {
        const bool accept = messages().modalWindow(
            window->windowTitle(), QString::fromLatin1(window->metaObject()->className()));
        auto *dialog = qobject_cast<QDialog *>(window);
        if (!dialog) {
            window->close();
            return QDialog::Rejected;
        }
        return answer(dialog, accept);
    }
    if (auto *dialog = qobject_cast<QDialog *>(window))
        return dialog->exec();
    QPointer<QWidget> guard(window);
    QEventLoop loop;
    HideWatcher watcher(window, loop);
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    if (guard && guard->isVisible())
        loop.exec(QEventLoop::DialogExec);
    return QDialog::Rejected;
}

void centreOnScreen(QWidget *window)
{
    if (!window)
        return;
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    const QSize size = window->frameGeometry().size();
    window->move(area.x() + (area.width() - size.width()) / 2,
                 area.y() + (area.height() - size.height()) / 2);
}

} // namespace qelm
