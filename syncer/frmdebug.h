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
    // as it times widthFactor (1 client, 2 server).
    void placeBeside(const QWidget *face, int widthFactor);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QPlainTextEdit *m_text;
};

} // namespace qelm::fennix
