/*
 * Builds the start window with its title and version labels, and gives SplashFade the callbacks it
 * needs to act on that window. The constructor does all the set-up; from then on timer ticks drive
 * the fade, which ends by calling showMainWindow and queuing this window's own close. Timers
 * passed in must outlive the splash, since the fade keeps a reference to them.
 */
#include "cardapp/frmsplash.h"

#include "cardapp/modgeneral.h"
#include "splashfade.h"
#include "splashtimers.h"

#include "clsalpha.h"
#include "platform/twips.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>

namespace qelm::cardapp {

frmSplash::frmSplash(std::function<void()> showMainWindow, SplashTimers *timers)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_showMain(std::move(showMainWindow))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToScreenSize(4140, 3000));
    setObjectName(QStringLiteral("frmSplash"));
    // The selector is tied to the object name set above, so the background goes to this window and
    // not to its labels.
    setStyleSheet(QStringLiteral("#frmSplash { background: #a6c8fc; }"));
    auto *title = new QLabel(QStringLiteral("Cardola"), this);
    QFont big(QStringLiteral("Verdana"), 22, QFont::Bold);
    title->setFont(big);
    title->setStyleSheet(QStringLiteral("color: #1f3f7f;"));
    title->setGeometry(0, 60, width(), 50);
    title->setAlignment(Qt::AlignCenter);

    lblAppVersion = new QLabel(this);
    QString caption = QStringLiteral("Build : ") + QString::number(modGeneral::versionMajor())
                      + QLatin1Char('.') + QString::number(modGeneral::versionMinor());
    // Version 1.0.0 reads "Build : 1.0", and "Build : 1.0.0" in development mode.
    if (modGeneral::DevelopmentMode())
        caption += QLatin1Char('.') + QString::number(modGeneral::versionRevision());
    lblAppVersion->setText(caption);
    lblAppVersion->setGeometry(8, height() - 24, width() - 16, 18);
    lblDevelopment = new QLabel(QStringLiteral("Development Mode"), this);
    lblDevelopment->setGeometry(8, height() - 44, width() - 16, 18);
    lblDevelopment->setVisible(modGeneral::DevelopmentMode());
    modGeneral::CentreForm(this);

    if (!timers) {
        m_ownTimers = std::make_unique<QtSplashTimers>();
        timers = m_ownTimers.get();
    }
    const bool layered = modGeneral::UseLayeredWindows();
    SplashFade::Actions actions;
    // Alpha moves between 0 and 255 in steps of 5, so the cast to quint8 loses nothing.
    actions.setOpacity = [this](int alpha) {
        clsAlpha::instance().SetOpacity(this, true, quint8(alpha));
    };
    actions.pumpEvents = [] { QCoreApplication::processEvents(); };
    actions.showMainWindow = [this, layered] {
        if (m_showMain)
            m_showMain();
        if (layered)
            clsAlpha::instance().ClearOpacity(this);
        // The window goes once the tick that ended it has returned.
        QTimer::singleShot(0, this, &QWidget::close);
    };
    m_fade = std::make_unique<SplashFade>(*timers, layered, std::move(actions));
}

frmSplash::~frmSplash()
{
    // The fade's destructor still calls the timers, so it has to go before m_ownTimers.
    m_fade.reset();
}
} // namespace qelm::cardapp
