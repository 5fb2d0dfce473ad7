/*
 * Paints the splash and gives a SplashSequence the callbacks to drive it: they set the opacity,
 * move the strip, close the widget and show the main window, so the widget decides no timing
 * itself. It owns both the clock and the sequence. A close passes through closeEvent, which tells
 * the sequence before the widget deletes itself.
 */
#include "trackerhost/frmsplash.h"

#include "trackerhost/modgeneral.h"
#include "splashclock.h"

#include "trackerhost/common/clsalpha.h"

#include "platform/twips.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>

namespace qelm {

// WA_DeleteOnClose means the widget must be made with new, and its maker must not use or delete it
// once it has closed.
frmSplash::frmSplash(bool useLayeredWindows, std::function<void()> showMainWindow,
                     std::unique_ptr<SplashClock> clock, QWidget *parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint),
      m_clock(clock ? std::move(clock) : std::make_unique<QtSplashClock>())
{
    setObjectName(QStringLiteral("frmSplash"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(twipsToScreenX(WidthTwips), twipsToScreenY(HeightTwips));
    modGeneral::CentreForm(this);

    m_lblVersion = new QLabel(QStringLiteral("Version:"), this);
    m_lblVersion->setObjectName(QStringLiteral("lblVersion"));
    m_lblVersion->setGeometry(twipsToScreenX(60), twipsToScreenY(2685), twipsToScreenX(1605),
                              twipsToScreenY(255));
    m_lblVersion->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    m_lblVersion->clear();

    SplashSequence::Actions actions;
    actions.setOpacity = [this](int alpha) {
        // Clamped before the narrowing to quint8, which would wrap: 260 would become 4, almost
        // invisible, where 255 is wanted.
        clsAlpha::instance().SetOpacity(this, true, quint8(std::clamp(alpha, 0, 255)));
    };
    actions.clearOpacity = [this] { clsAlpha::instance().ClearOpacity(this); };
    actions.showMainWindow = std::move(showMainWindow);
    // This close() also reaches closeEvent, so closedEarly is called when the sequence itself ends
    // the splash, not only for a close from outside.
    actions.closeSplash = [this] { close(); };
    actions.moveGradient = [this](double left) {
        m_gradientLeftTwips = left;
        update();
    };
    m_sequence = std::make_unique<SplashSequence>(*m_clock, useLayeredWindows, std::move(actions));
}

frmSplash::~frmSplash()
{
    // The sequence was given the clock by reference and callbacks that hold this, so it goes
    // first, while both are still whole.
    m_sequence.reset();
}

void frmSplash::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, height());
    background.setColorAt(0.0, QColor(0x1f, 0x4e, 0x79));
    background.setColorAt(1.0, QColor(0x0b, 0x1f, 0x33));
    painter.fillRect(rect(), background);

    painter.setPen(Qt::white);
    QFont title = font();
    title.setPixelSize(std::max(12, height() / 5));
    title.setBold(true);
    painter.setFont(title);
    const QRect titleArea(0, height() / 6, width(), height() / 3);
    painter.drawText(titleArea, Qt::AlignCenter, QString::fromLatin1(modGeneral::ProgramTitle));
    QFont subtitle = font();
    subtitle.setPixelSize(std::max(9, height() / 14));
    painter.setFont(subtitle);
    painter.drawText(QRect(0, titleArea.bottom(), width(), height() / 8), Qt::AlignCenter,
                     QStringLiteral("Attendance Tracker"));

    // The thin strip that slides across while the splash is up.
    const QRectF strip(m_gradientLeftTwips / screenTwipsPerPixelX(), 2130 / screenTwipsPerPixelY(),
                       13560 / screenTwipsPerPixelX(), std::max(1.0, 60 / screenTwipsPerPixelY()));
    // The gradient spans the strip's own width, so the shine travels with it. At 15 twips to the
    // pixel the strip is 904 pixels wide and the window about 273, so only a part shows at a time.
    QLinearGradient shine(strip.left(), 0, strip.right(), 0);
    shine.setColorAt(0.0, QColor(255, 255, 255, 0));
    shine.setColorAt(0.5, QColor(255, 255, 255, 200));
    shine.setColorAt(1.0, QColor(255, 255, 255, 0));
    painter.fillRect(strip, shine);
}

void frmSplash::closeEvent(QCloseEvent *event)
{
    // Closed from outside, the splash must not leave the program without a window.
    m_sequence->closedEarly();
    QWidget::closeEvent(event);
}

} // namespace qelm
