#pragma once

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace qelm::cardapp {

class SplashFade;
class SplashTimers;

// The splash: borderless, centred, the program's picture with its version;
// it fades in and out where the desktop shows window opacity and then hands
// over to the main window once.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    // timers: null runs Qt timers; tests hand in their own.
    frmSplash(std::function<void()> showMainWindow, SplashTimers *timers = nullptr);
    ~frmSplash() override;

    SplashFade &fade() { return *m_fade; }

private:
    std::unique_ptr<SplashTimers> m_ownTimers;
    std::unique_ptr<SplashFade> m_fade;
    std::function<void()> m_showMain;
    QLabel *lblAppVersion = nullptr;
    QLabel *lblDevelopment = nullptr;
};

} // namespace qelm::cardapp
