#pragma once

#include "splashclock.h"
#include "splashsequence.h"

#include <QWidget>

#include <functional>
#include <memory>

class QLabel;

namespace qelm {

// The splash window of an interactive start: fades in where the desktop shows
// window opacity, stays until 3 s after it was loaded, fades out and then
// shows the main window. Without translucency it hands over at once.
class frmSplash : public QWidget
{
    Q_OBJECT

public:
    static constexpr int WidthTwips = 4095;
    static constexpr int HeightTwips = 2985;

    // Load. showMainWindow is called once, when the splash ends; the clock is
    // the Qt one unless a test gives its own. The window deletes itself when
    // it closes.
    frmSplash(bool useLayeredWindows, std::function<void()> showMainWindow,
              std::unique_ptr<SplashClock> clock = {}, QWidget *parent = nullptr);
    ~frmSplash() override;

    const SplashSequence &sequence() const { return *m_sequence; }
    QLabel *lblVersion() const { return m_lblVersion; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    std::unique_ptr<SplashClock> m_clock;
    std::unique_ptr<SplashSequence> m_sequence;
    QLabel *m_lblVersion = nullptr;
    double m_gradientLeftTwips = SplashSequence::GradientStartLeftTwips;
};

} // namespace qelm
