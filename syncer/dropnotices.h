#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

namespace qelm::fennix {

// The server's lines about connections it dropped or refused before they
// proved themselves, at a measured rate: a flood brings thousands a
// second, and a line for each would fill the diagnostics log. Up to
// linesPerWindow lines of a window are said at once; those beyond are
// counted and said as one summary line when the window ends.
class DropNotices : public QObject
{
    Q_OBJECT
public:
    static constexpr int defaultWindowMs = 10000;
    static constexpr int defaultLinesPerWindow = 10;

    explicit DropNotices(QObject *parent = nullptr);

    void setWindowMs(int ms) { m_window.setInterval(ms); }
    void setLinesPerWindow(int lines) { m_perWindow = lines; }
    void note(const QString &text);
    // How many lines the present window held back so far.
    int heldBack() const { return m_count; }

signals:
    void line(const QString &text);

private:
    void windowEnded();

    QTimer m_window;
    int m_perWindow = defaultLinesPerWindow;
    int m_said = 0;
    int m_count = 0;
    QString m_last;
};

} // namespace qelm::fennix
