/*
 * Builds the splash window and runs its fade as a small state machine stepped by two timers. The
 * constructor starts both: the fade timer moves the opacity level, the display timer decides when
 * fading out begins. Both tick handlers finish through endSplash, which m_finished lets run only
 * once. Timers are started and stopped through setTimer alone, so the running flags follow the
 * intended state even when the real timers are held still.
 */
#include "monitor/frmsplash.h"

#include <algorithm>

#include "monitor/modgeneral.h"

#include "clsalpha.h"
#include "platform/errortrap.h"
#include "platform/twips.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace qelm::glimmet {

frmSplash::frmSplash(bool rxqModeOnly, bool useLayeredWindows, std::function<void()> showMainWindow,
                     bool runTimers)
    : QWidget(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_useLayered(useLayeredWindows), m_runTimers(runTimers), m_showMain(std::move(showMainWindow))
{
    // The size has to be fixed first: the placement below works from width() and height().
    setFixedSize(twipsToScreenX(3000), twipsToScreenY(1485));
    setStyleSheet(QStringLiteral("background: #2A8361; color: white; font-family: Verdana;"));

    auto picture = [this](const QString &text) {
        auto *l = new QLabel(text, this);
        // Above the version line, which it would cover.
        l->setGeometry(0, 0, twipsToScreenX(3000), twipsToScreenY(1140));
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setPointSize(14);
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    m_imgSplash = picture(QStringLiteral("Rotavo Glimmet"));
    m_imgRxqSplash = picture(QStringLiteral("Rotavo Swipe Data Retriever"));
    (rxqModeOnly ? m_imgSplash : m_imgRxqSplash)->hide();

    // Near the lower right corner, above the panels of the desktop.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.right() - width() - twipsToScreenX(50), area.bottom() - height());
    }

    m_lblVersion = new QLabel(this);
    m_lblVersion->setGeometry(twipsToScreenX(1530), twipsToScreenY(1140), twipsToScreenX(1395),
                              twipsToScreenY(240));
    m_lblVersion->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_lblVersion->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_lblVersion->setText(QStringLiteral("Version: ") + modGeneral::versionText());

    m_tmrAlpha.setInterval(AlphaIntervalMs);
    m_timer.setInterval(DisplayIntervalMs);
    connect(&m_tmrAlpha, &QTimer::timeout, this,
            trapped(QStringLiteral("tmrAlpha_Timer"), [this] { tmrAlpha_Timer(); }));
    connect(&m_timer, &QTimer::timeout, this,
            trapped(QStringLiteral("Timer_Timer"), [this] { Timer_Timer(); }));
    setTimer(m_tmrAlpha, m_alphaOn, true);
    // The display time counts from here, not from the end of the fade-in: the later request to
    // start this timer finds it active and leaves it running.
    setTimer(m_timer, m_displayOn, true);

    m_alphaLevel = 0;
    if (m_useLayered) {
        m_fadingIn = true;
        // Fully transparent before the caller shows the window, so the first tick has nothing to
        // hide.
        clsAlpha::instance().SetOpacity(this, true, 0);
    }
}

frmSplash::~frmSplash() = default;

void frmSplash::setTimer(QTimer &timer, bool &flag, bool on)
{
    flag = on;
    if (!m_runTimers)
        return;
    if (!on)
        timer.stop();
    else if (!timer.isActive())
        timer.start();
}

QString frmSplash::versionLine() const
{
    return m_lblVersion->text();
}
bool frmSplash::showsRetrieverPicture() const
{
    // isHidden() tells which picture was hidden on purpose; isVisible() would be false for both
    // until the splash itself is shown.
    return !m_imgRxqSplash->isHidden();
}
bool frmSplash::showsMonitorPicture() const
{
    return !m_imgSplash->isHidden();
}

void frmSplash::tmrAlpha_Timer()
{
    if (m_finished)
        return;
    if (m_fadingIn) {
        if (m_alphaLevel >= 255) {
            m_fadingIn = false;
            setTimer(m_tmrAlpha, m_alphaOn, false);
            setTimer(m_timer, m_displayOn, true);
        } else {
            // Rising from 0 by 5, the level reaches 255 on the 51st tick; the 52nd ends the
            // fade-in, some 260 ms after the start at 5 ms a tick.
            m_alphaLevel += AlphaStep;
        }
    } else {
        if (m_alphaLevel < 1) {
            endSplash();
            return;
        }
        m_alphaLevel -= AlphaStep;
    }
    // The clamp guards the narrowing: with a step that does not divide 255, a level of 260 would
    // wrap to 4 as a quint8.
    if (m_useLayered)
        clsAlpha::instance().SetOpacity(this, true, quint8(std::clamp(m_alphaLevel, 0, 255)));
}

void frmSplash::Timer_Timer()
{
    if (m_finished)
        return;
    // The display timer repeats; a firing while the fade timer already runs changes nothing.
    if (m_useLayered)
        setTimer(m_tmrAlpha, m_alphaOn, true);
    else
        endSplash();
}

void frmSplash::endSplash()
{
    if (m_finished)
        return;
    // Set before the callback, so a tick that arrives while the main window is being shown cannot
    // end the splash twice.
    m_finished = true;
    setTimer(m_tmrAlpha, m_alphaOn, false);
    setTimer(m_timer, m_displayOn, false);
    if (m_showMain)
        m_showMain();
    if (m_useLayered)
        clsAlpha::instance().ClearOpacity(this);
    close();
}

} // namespace qelm::glimmet
