/*
 * Shows a diagnostic log in a read-only text box and keeps the window beside the face it belongs
 * to. The text is copied once at the start and then grows by the log's signal. Placement works on
 * outer frames: followFace() adds the frame to the window's size, besideFace() picks the place by
 * arithmetic alone, and the frame is taken off again before resizing.
 */
#include "frmdebug.h"

#include "diagnosticlog.h"

#include "platform/logview.h"
#include "platform/twips.h"

#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace qelm::fennix {

FrmDebug::FrmDebug(DiagnosticLog *log, QWidget *parent)
    : QWidget(parent, Qt::Tool), m_text(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Diagnsotic Output"));
    m_text->setObjectName(QStringLiteral("txtDebug"));
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setFont(QFont(QStringLiteral("Courier New")));
    m_text->setStyleSheet(QStringLiteral("color: grey"));
    // As many lines as the log keeps.
    m_text->setMaximumBlockCount(DiagnosticLog::maxLines);
    // The text so far is copied before the signal is connected, so no line is shown twice.
    m_text->setPlainText(log->text());
    connect(log, &DiagnosticLog::lineWritten, m_text, &QPlainTextEdit::appendPlainText);
    followNewestLine(m_text);
    resize(480, 320);
}

QString FrmDebug::shownText() const
{
    return m_text->toPlainText();
}

namespace {

// The frame a window manager puts round this window: its own once shown,
// else the face's, which the same manager framed.
QMargins frameMargins(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    const QRect inner = window->geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

} // namespace

QRect FrmDebug::besideFace(const QRect &face, const QSize &frameSize, const QRect &area)
{
    // QRect's right() is the last column inside. With an area of 0 to 1919 and a face ending at
    // 1499, the room is 420, and a window of 420 starting at 1500 just fits.
    const int right = area.right() - face.right();
    const int left = face.left() - area.left();
    int width = frameSize.width();
    int x = face.right() + 1;
    if (width > right) {
        if (width <= left) {
            x = face.left() - width;
        } else if (std::max(left, right) >= MinimumWidth) {
            // Narrowed to the wider side's room, still beside the face.
            width = std::max(left, right);
            x = right >= left ? face.right() + 1 : area.left();
        } else {
            width = std::min(width, area.width());
            x = area.right() + 1 - width;
        }
    }
    const int height = std::min(frameSize.height(), area.height());
    // With an area of 0 to 1039, a face top of 800 and a height of 400, the window moves up to
    // 640. The outer max keeps it from starting above the area.
    const int y = std::max(area.top(), std::min(face.top(), area.bottom() + 1 - height));
    return {x, y, width, height};
}

void FrmDebug::placeBeside(const QWidget *face, int widthFactor)
{
    resize(face->width() * widthFactor, face->height());
    followFace(face);
}

void FrmDebug::followFace(const QWidget *face)
{
    const QMargins frame = isVisible() ? frameMargins(this) : frameMargins(face);
    const QSize frameSize = size().grownBy(frame);
    const QScreen *screen = face->screen();
    if (!screen) {
        move(face->frameGeometry().topRight() + QPoint(1, 0));
        return;
    }
    const QRect place = besideFace(face->frameGeometry(), frameSize, screen->availableGeometry());
    // Resizing and moving only on a difference matters because the server window calls this from a
    // fast timer.
    if (place.size() != frameSize)
        resize(place.size().shrunkBy(frame));
    if (place.topLeft() != frameGeometry().topLeft())
        move(place.topLeft());
}

void FrmDebug::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const int margin = twipsToScreenX(50);
    m_text->setGeometry(margin, margin, width() - 2 * margin, height() - 2 * margin);
}

} // namespace qelm::fennix
