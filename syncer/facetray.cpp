/*
 * Drives one tray icon together with a single-shot timer that ends each balloon. Showing a balloon
 * starts the timer, and its timeout hides the balloon and clears the tip, which AddTrayIcon() sets
 * again from the stored text.
 */
#include "facetray.h"

#include "platform/errortrap.h"

#include <QTimer>

namespace qelm::fennix {

FaceTray::FaceTray(const QString &tipText, QMenu *menu, QObject *parent)
    : QObject(parent), m_icon(TrayIcon::create(this)), m_tip(tipText), m_balloon(new QTimer(this))
{
    m_icon->setMenu(menu);
    m_balloon->setSingleShot(true);
    m_balloon->setInterval(balloonMs);
    connect(m_balloon, &QTimer::timeout, this,
            trapped(QStringLiteral("tmrBalloon_Timer"), [this] { HideBalloon(); }));
}

FaceTray::~FaceTray()
{
    m_icon->setVisible(false);
}

void FaceTray::AddTrayIcon()
{
    m_icon->setToolTip(m_tip.left(127));
    m_icon->setVisible(true);
}

void FaceTray::RemoveTrayIcon()
{
    m_icon->setVisible(false);
}

void FaceTray::ShowBalloon(TrayIcon::BalloonKind kind, const QString &title, const QString &text)
{
    m_icon->showBalloon(title.left(63), text.left(255), kind, balloonMs);
    // Starting a running timer restarts it, so a second balloon gets its full time.
    m_balloon->start();
}

void FaceTray::HideBalloon()
{
    m_icon->hideBalloon();
    m_icon->setToolTip(QString());
}

} // namespace qelm::fennix
