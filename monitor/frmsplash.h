#pragma once

#include <QTimer>
#include <QWidget>

#include <functional>

class QLabel;

namespace qelm::glimmet {

// The monitor's splash: shown near the lower right of the screen, it fades
// in where the desktop shows window opacity, holds until its display timer
// fires (3 s from load), fades out, then hands over to the main window and
// closes. Without opacity the first fade tick hands over at once.
class frmSplash : public QWidget
{
    Q_OBJECT
public:
    static constexpr int AlphaIntervalMs = 5;
    static constexpr int DisplayIntervalMs = 3000;
    static constexpr int AlphaStep = 5;

    // showMainWindow runs once, when the splash ends. With runTimers false the
    // timers never run by themselves: tests step them.
    frmSplash(bool rxqModeOnly, bool useLayeredWindows, std::function<void()> showMainWindow,
              bool runTimers = true);
    ~frmSplash() override;

    void tmrAlpha_Timer();
    void Timer_Timer();

    int AlphaLevel() const { return m_alphaLevel; }
    bool FadingIn() const { return m_fadingIn; }
    bool finished() const { return m_finished; }
    bool alphaRunning() const { return m_alphaOn; }
    bool displayRunning() const { return m_displayOn; }
    QString versionLine() const;
    bool showsRetrieverPicture() const;
    bool showsMonitorPicture() const;

private:
    void setTimer(QTimer &timer, bool &flag, bool on);
    void endSplash();

    bool m_useLayered;
    bool m_runTimers;
    std::function<void()> m_showMain;
    int m_alphaLevel = 0;
    bool m_fadingIn = false;
    bool m_finished = false;
    bool m_alphaOn = false;
    bool m_displayOn = false;
    QTimer m_tmrAlpha;
    QTimer m_timer;
    QLabel *m_imgSplash = nullptr;
    QLabel *m_imgRxqSplash = nullptr;
    QLabel *m_lblVersion = nullptr;
};

} // namespace qelm::glimmet
