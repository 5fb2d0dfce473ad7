#pragma once

#include <QWidget>

class QPlainTextEdit;

namespace qelm::fennix {

class DiagnosticLog;

// The diagnostics window: shows the lines of a diagnostic log as they come.
class FrmDebug : public QWidget
{
    Q_OBJECT
public:
    explicit FrmDebug(DiagnosticLog *log, QWidget *parent = nullptr);

    QString shownText() const;
    // Against the right edge of the face window, as high as it and as wide
    // as it times widthFactor (1 client, 2 server), within the face's screen
    // (see besideFace).
    void placeBeside(const QWidget *face, int widthFactor);
    // Moves the window, at its present size, to where besideFace puts it.
    void followFace(const QWidget *face);

    // Where a window whose frame is frameSize goes beside the face's frame,
    // within the screen's work area: on the face's right; where the area has
    // no room there, on its left; where neither side has the room, narrowed
    // to the wider side's room (when that is at least MinimumWidth), else
    // against the area's right edge, over the face. It keeps the face's top
    // unless that takes its foot past the area's. Answers the frame's place.
    static QRect besideFace(const QRect &face, const QSize &frameSize, const QRect &area);
    static constexpr int MinimumWidth = 240;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPlainTextEdit *m_text;
};

} // namespace qelm::fennix
