#include "swipeloglist.h"

#include "platform/core/programlog.h"
#include "platform/core/showntext.h"

#include <QFontMetrics>
#include <QListWidget>

#include <algorithm>
#include <limits>

namespace qelm::glimmet {

namespace {

// A row shows this much of a line at most; the whole line is kept (lines())
// and is what the program's log gets.
constexpr qsizetype kShownChars = 1000;
constexpr int kWhole = Qt::UserRole;

// One row's text: the rows are one line high, so line breaks become spaces.
QString rowText(const QString &line)
{
    QString text = line.size() > kShownChars ? line.left(kShownChars) + QChar(0x2026) : line;
    for (QChar &c : text) {
        if (c == QLatin1Char('\n') || c == QLatin1Char('\r'))
            c = QLatin1Char(' ');
    }
    return text;
}

} // namespace

SwipeLogList::SwipeLogList(QListWidget *view, int capacity)
    : m_view(view), m_capacity(std::max(1, capacity))
{
    // Every row as high as the first: adding a line never measures the others.
    m_view->setUniformItemSizes(true);
    m_turn.setSingleShot(true);
    m_turn.setInterval(0);
    connect(&m_turn, &QTimer::timeout, this, [this] { endTurn(false); });
}

SwipeLogList::~SwipeLogList()
{
    m_turn.stop();
    writeLog(std::numeric_limits<qint64>::max(), 0);
}

void SwipeLogList::show(const QString &line)
{
    m_gathered.append({shownLines(line), -1});
    schedule();
}

void SwipeLogList::showAndLog(const QString &line, const QString &logged)
{
    m_forLog.append({logged, {}, 1, 0});
    ++m_queued;
    m_gathered.append({shownLines(line), m_queued});
    schedule();
}

void SwipeLogList::log(const QString &logged)
{
    m_forLog.append({logged, {}, 1, 0});
    ++m_queued;
    schedule();
}

void SwipeLogList::logEach(qsizetype count, std::function<QString(qsizetype)> lineAt)
{
    if (count <= 0)
        return;
    m_forLog.append({QString(), std::move(lineAt), count, 0});
    m_queued += count;
    schedule();
}

void SwipeLogList::touch()
{
    schedule();
}

void SwipeLogList::flush()
{
    m_turn.stop();
    endTurn(true);
}

QStringList SwipeLogList::lines()
{
    flush();
    QStringList lines;
    lines.reserve(m_view->count());
    for (int i = 0; i < m_view->count(); ++i) {
        const QListWidgetItem *item = m_view->item(i);
        const QVariant whole = item->data(kWhole);
        lines << (whole.isValid() ? whole.toString() : item->text());
    }
    return lines;
}

qsizetype SwipeLogList::count() const
{
    return std::min<qsizetype>(m_capacity, m_rows.size() + m_gathered.size());
}

void SwipeLogList::schedule()
{
    if (!m_turn.isActive())
        m_turn.start();
}

void SwipeLogList::endTurn(bool whole)
{
    showGathered();
    writeLog(0, whole ? std::numeric_limits<qsizetype>::max() : chunkLines);
    emit turnEnded();
    if (!m_forLog.isEmpty())
        schedule();
}

void SwipeLogList::showGathered()
{
    if (m_gathered.isEmpty())
        return;
    // Over the capacity, the oldest rows go first, then (a turn that brought
    // more than the list holds) the oldest of the turn's lines.
    const qsizetype over = std::max<qsizetype>(0, m_rows.size() + m_gathered.size() - m_capacity);
    const qsizetype fromRows = std::min(over, m_rows.size());
    const qsizetype fromGathered = over - fromRows;
    qint64 upTo = 0;
    QStringList windowOnly;
    for (qsizetype i = 0; i < fromRows; ++i) {
        if (m_rows.at(i) >= 0) {
            upTo = std::max(upTo, m_rows.at(i));
        } else {
            const QListWidgetItem *item = m_view->item(int(i));
            const QVariant whole = item->data(kWhole);
            windowOnly << (whole.isValid() ? whole.toString() : item->text());
        }
    }
    for (qsizetype i = 0; i < fromGathered; ++i) {
        const Shown &shown = m_gathered.at(i);
        if (shown.logged >= 0)
            upTo = std::max(upTo, shown.logged);
        else
            windowOnly << shown.line;
    }
    // In the program's log before they leave the window.
    writeLog(upTo, 0);
    writeProgramLog(windowOnly);
    if (fromRows > 0) {
        m_view->model()->removeRows(0, int(fromRows));
        m_rows.remove(0, fromRows);
    }

    // Measured in the font its style sheet gives it, also before it shows.
    m_view->ensurePolished();
    const QFontMetrics metrics(m_view->font());
    const int first = m_view->count();
    QStringList texts;
    texts.reserve(m_gathered.size() - fromGathered);
    for (qsizetype i = fromGathered; i < m_gathered.size(); ++i) {
        const Shown &shown = m_gathered.at(i);
        texts << rowText(shown.line);
        m_rows << shown.logged;
        m_widest = std::max(m_widest, metrics.horizontalAdvance(texts.last()));
    }
    m_view->addItems(texts);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const QString &line = m_gathered.at(fromGathered + i).line;
        if (line != texts.at(i))
            m_view->item(first + int(i))->setData(kWhole, line);
    }
    m_gathered.clear();

    // The rows' one size comes from the last row: it carries the widest
    // line's, so a long line is scrolled to, never cut.
    QListWidgetItem *last = m_view->item(m_view->count() - 1);
    if (m_rowHeight == 0) {
        const QSize natural =
            m_view->sizeHintForIndex(m_view->model()->index(m_view->count() - 1, 0));
        m_rowHeight = natural.height();
        m_textRoom = std::max(0, natural.width() - metrics.horizontalAdvance(last->text()));
    }
    last->setData(Qt::SizeHintRole, QSize(m_widest + m_textRoom, m_rowHeight));
}

void SwipeLogList::writeLog(qint64 upTo, qsizetype budget)
{
    QStringList out;
    while (!m_forLog.isEmpty() && (m_written < upTo || out.size() < budget)) {
        ForLog &entry = m_forLog.first();
        out << (entry.lineAt ? entry.lineAt(entry.next) : entry.text);
        ++entry.next;
        ++m_written;
        if (entry.next >= entry.count)
            m_forLog.removeFirst();
    }
    writeProgramLog(out);
}

} // namespace qelm::glimmet
