/*
 * Provides a tray icon behind the TrayIcon interface, in one form that drives Qt's QSystemTrayIcon
 * and one that merely records what it was asked to show. TrayIcon::create() goes through a
 * replaceable factory, and FakeTrayIcon::install() points that factory at the fake. The factory,
 * the availability flag and the last fake are shared by the whole process, so install() must come
 * before create() and doesn't alter icons that already exist.
 */
#include "trayicon.h"

#include <QApplication>
#include <QByteArray>
#include <QIcon>
#include <QMenu>
#include <QPointer>
#include <QStyle>
#include <QSystemTrayIcon>
#include <QWidget>

#include <typeinfo>

namespace qelm {

namespace {

std::unique_ptr<TrayIcon> makeSystemTray(QObject *parent)
{
    return std::make_unique<SystemTrayIcon>(parent);
}

TrayIcon::Factory g_factory = &makeSystemTray;
bool g_fakeAvailable = true;
// Turns null by itself when the fake is destroyed, so last() can't return a dangling pointer.
QPointer<FakeTrayIcon> g_lastFake;

std::unique_ptr<TrayIcon> makeFakeTray(QObject *parent)
{
    auto fake = std::make_unique<FakeTrayIcon>(parent);
    // The flag is copied at creation; a later install() leaves this fake's availability as it is.
    fake->setAvailable(g_fakeAvailable);
    return fake;
}

} // namespace

TrayIcon::~TrayIcon() = default;

std::unique_ptr<TrayIcon> TrayIcon::create(QObject *parent)
{
    return g_factory(parent);
}

void TrayIcon::setFactory(Factory factory)
{
    // A null factory restores the real tray, so create() has a function to call at any time.
    g_factory = factory ? factory : &makeSystemTray;
}

struct SystemTrayIcon::Private
{
    QSystemTrayIcon icon;
};

SystemTrayIcon::SystemTrayIcon(QObject *parent) : TrayIcon(parent), d(std::make_unique<Private>())
{
    QIcon icon = QApplication::windowIcon();
    // Without a window icon the tray entry would have nothing to show, so a standard one steps in;
    // asking for the style needs an application object.
    if (icon.isNull() && qApp)
        icon = QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
    d->icon.setIcon(icon);
    connect(&d->icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                switch (reason) {
                case QSystemTrayIcon::DoubleClick:
                    emit clicked(Click::Double);
                    break;
                case QSystemTrayIcon::Context:
                    emit clicked(Click::Context);
                    break;
                case QSystemTrayIcon::MiddleClick:
                    emit clicked(Click::Middle);
                    break;
                // Trigger, the plain click, lands here together with any reason not named above.
                default:
                    emit clicked(Click::Single);
                    break;
                }
            });
    connect(&d->icon, &QSystemTrayIcon::messageClicked, this, &TrayIcon::balloonClicked);
}

// Defined here because the unique_ptr can delete Private only where that type is complete.
SystemTrayIcon::~SystemTrayIcon() = default;

bool SystemTrayIcon::isAvailable() const
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::setVisible(bool visible)
{
    d->icon.setVisible(visible);
}

bool SystemTrayIcon::isVisible() const
{
    return d->icon.isVisible();
}

void SystemTrayIcon::setToolTip(const QString &text)
{
    d->icon.setToolTip(text);
}

QString SystemTrayIcon::toolTip() const
{
    return d->icon.toolTip();
}

void SystemTrayIcon::setMenu(QMenu *menu)
{
    // Qt doesn't take ownership of the menu, so the caller must keep it alive while it is set.
    d->icon.setContextMenu(menu);
}

QMenu *SystemTrayIcon::menu() const
{
    return d->icon.contextMenu();
}

void SystemTrayIcon::showBalloon(const QString &title, const QString &text, BalloonKind kind,
                                 int timeoutMs)
{
    QSystemTrayIcon::MessageIcon icon = QSystemTrayIcon::NoIcon;
    switch (kind) {
    case BalloonKind::Information:
        icon = QSystemTrayIcon::Information;
        break;
    case BalloonKind::Warning:
        icon = QSystemTrayIcon::Warning;
        break;
    case BalloonKind::Critical:
        icon = QSystemTrayIcon::Critical;
        break;
    case BalloonKind::None:
        break;
    }
    d->icon.showMessage(title, text, icon, timeoutMs);
}

void SystemTrayIcon::hideBalloon()
{
    // Qt's own balloon is a tool tip window of the class QBalloonTip, one at
    // a time. Hidden, not deleted: Qt keeps a pointer to it and deletes it
    // when it shows the next one.
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // inherits() knows a class by name only if it has its own meta-object, so the run-time
        // type name is tried as well. That name may be mangled, such as "11QBalloonTip", hence
        // contains() and not equality.
        const bool balloon = window->inherits("QBalloonTip")
                             || QByteArray(typeid(*window).name()).contains("QBalloonTip");
        if (balloon && window->isVisible())
            window->hide();
    }
}

FakeTrayIcon::FakeTrayIcon(QObject *parent) : TrayIcon(parent)
{
    // The newest fake replaces the one before, whichever way it was created.
    g_lastFake = this;
}

void FakeTrayIcon::showBalloon(const QString &title, const QString &text, BalloonKind kind,
                               int timeoutMs)
{
    // The timeout is just recorded; no timer runs, so the balloon doesn't expire by itself.
    m_balloons.append({title, text, kind, timeoutMs});
    m_balloonShown = true;
}

FakeTrayIcon *FakeTrayIcon::last()
{
    return g_lastFake.data();
}

void FakeTrayIcon::install(bool available)
{
    g_fakeAvailable = available;
    TrayIcon::setFactory(&makeFakeTray);
}

} // namespace qelm
