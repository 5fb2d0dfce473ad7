/*
 * Passes the first lines of a timed window straight on and folds the rest into a count plus the
 * newest text.
 */
#include "dropnotices.h"

namespace qelm::fennix {

DropNotices::DropNotices(QObject *parent) : QObject(parent)
{
    m_window.setInterval(defaultWindowMs);
    connect(&m_window, &QTimer::timeout, this, &DropNotices::windowEnded);
}

void DropNotices::note(const QString &text)
{
    if (!m_window.isActive())
        m_window.start();
    if (m_said < m_perWindow) {
        ++m_said;
        emit line(text);
        return;
    }
    ++m_count;
    m_last = text;
}

void DropNotices::windowEnded()
{
    const bool quiet = m_said == 0 && m_count == 0;
    // Copied and cleared before the emit, so a slot that calls note() counts toward the new
    // window. With 10 allowed, 12 notes give 10 lines and a summary of 2.
    const int count = m_count;
    m_said = 0;
    m_count = 0;
    if (quiet) {
        // The next line starts a window of its own.
        m_window.stop();
        return;
    }
    if (count > 0) {
        emit line(
            QStringLiteral("%1 more connections dropped or refused in the last %2 s; the last: %3")
                .arg(count)
                .arg(m_window.interval() / 1000.0)
                .arg(m_last));
    }
}

} // namespace qelm::fennix
