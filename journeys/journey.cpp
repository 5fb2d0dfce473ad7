/*
 * Drives the application's windows with test events and takes pictures of them when the running
 * test has failed. A Journey makes itself the current one while it lives, so withModal() and
 * finishModal() can ask it for pictures before a dialog goes away. The lookup helpers find tree
 * items, buttons and menu actions by their shown text and give null when nothing matches; the
 * click helpers send mouse events to what was found. The PDF helpers run pdftotext and work on its
 * output.
 */
#include "journey.h"
#include <algorithm>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPointer>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace qelm::journeys {

namespace {

// The innermost living journey, or null. Each Journey remembers the one before it and puts it back
// when destroyed, so nested journeys must end in the reverse order of their start.
Journey *g_current = nullptr;

QString plainText(QString text)
{
    return text.remove(QLatin1Char('&')).trimmed();
}

// A whole run of other characters becomes one underscore, so "Open: Staff list" gives
// "Open_Staff_list". The cut at 60 keeps a long step text from making an overlong file name.
QString fileSafe(const QString &text)
{
    QString safe = text;
    safe.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]+")), QStringLiteral("_"));
    return safe.left(60);
}

} // namespace

Journey::Journey() : m_previous(g_current)
{
    g_current = this;
}

// Pictures are taken once more here, so the warning can list those of earlier calls and those of
// windows still open at the end.
Journey::~Journey()
{
    savePicturesIfFailed();
    if (QTest::currentTestFailed() && !m_reported) {
        m_reported = true;
        qWarning("Journey failed at the step \"%s\"; pictures of its windows: %s",
                 qPrintable(m_step), qPrintable(m_saved.join(QStringLiteral(", "))));
    }
    g_current = m_previous;
}

Journey *Journey::current()
{
    return g_current;
}

void Journey::step(const QString &text)
{
    m_step = text;
    qInfo("Journey step: %s", qPrintable(text));
}

void Journey::keep(QWidget *window)
{
    m_kept.append(window);
}

QString Journey::outputFolder()
{
    const QString folder = qEnvironmentVariable("QELM_JOURNEY_OUTPUT");
    return folder.isEmpty() ? QDir::currentPath() + QStringLiteral("/journeys-output") : folder;
}

// Does nothing while the test is passing, so callers may call it at every point where a window is
// about to go.
QStringList Journey::savePicturesIfFailed()
{
    if (!QTest::currentTestFailed())
        return {};
    QDir().mkpath(outputFolder());
    QStringList written;
    const QString stem =
        QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-') + fileSafe(m_step);
    QList<QWidget *> windows;
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->width() > 0)
            windows.append(window);
    // Kept windows are added even when hidden, since grab() can still render them. One deleted in
    // the meantime has become null and is skipped, and one already listed is not pictured twice.
    for (const QPointer<QWidget> &kept : std::as_const(m_kept))
        if (kept && !windows.contains(kept.data()))
            windows.append(kept.data());
    for (QWidget *window : std::as_const(windows)) {
        const QString name = window->objectName().isEmpty()
                                 ? QString::fromLatin1(window->metaObject()->className())
                                 : window->objectName();
        // The number continues over earlier calls, so a later picture does not overwrite an
        // earlier one of the same step and window: with 3 saved before, the second picture of this
        // call gets 4.
        const QString path = QStringLiteral("%1/%2-%3-%4.png")
                                 .arg(outputFolder(), stem)
                                 .arg(m_saved.size() + written.size())
                                 .arg(fileSafe(name));
        if (window->grab().save(path))
            written.append(path);
    }
    m_saved += written;
    return written;
}

// Follows the path one level at a time, comparing the text of column 0 exactly. The first match on
// a level is taken and there is no going back: of two siblings with the same text, only the first
// has its children searched.
QTreeWidgetItem *treeItem(QTreeWidget *tree, const QStringList &path)
{
    if (!tree || path.isEmpty())
        return nullptr;
    QTreeWidgetItem *found = nullptr;
    for (int i = 0; i < tree->topLevelItemCount() && !found; ++i)
        if (tree->topLevelItem(i)->text(0) == path.first())
            found = tree->topLevelItem(i);
    for (int level = 1; found && level < path.size(); ++level) {
        QTreeWidgetItem *next = nullptr;
        for (int i = 0; i < found->childCount() && !next; ++i)
            if (found->child(i)->text(0) == path.at(level))
                next = found->child(i);
        found = next;
    }
    return found;
}

// The item must not be null. Its parents are expanded and the layout forced first, because an item
// in a closed branch has no rectangle to click and Qt otherwise puts the layout off. The rectangle
// is in viewport coordinates, so the click goes to the viewport and not to the tree itself. An
// item that cannot be seen gives a warning, and the click is still sent.
void clickItem(QTreeWidget *tree, QTreeWidgetItem *item)
{
    for (QTreeWidgetItem *parent = item->parent(); parent; parent = parent->parent())
        parent->setExpanded(true);
    tree->doItemsLayout();
    tree->scrollToItem(item);
    QCoreApplication::processEvents();
    const QRect place = tree->visualItemRect(item);
    if (!place.isValid() || tree->itemAt(place.center()) != item)
        qWarning("The item \"%s\" cannot be seen", qPrintable(item->text(0)));
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, place.center());
}

QTreeWidget *treeWith(QWidget *window, const QString &topText)
{
    const auto trees = window->findChildren<QTreeWidget *>();
    for (QTreeWidget *tree : trees)
        if (tree->isVisible() && treeItem(tree, {topText}))
            return tree;
    return nullptr;
}

// Ampersands and outer spaces are dropped on both sides, so "Save" finds a button labelled
// "&Save".
QAbstractButton *button(QWidget *window, const QString &text)
{
    const auto buttons = window->findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons)
        if (b->isVisible() && b->isEnabled() && plainText(b->text()) == plainText(text))
            return b;
    return nullptr;
}

// Unlike button(), this also finds buttons that are not visible, such as those of a window never
// shown. Only the button's own text loses its ampersands, so the text asked for must be given
// without them.
QAbstractButton *anyButton(QWidget &window, const QString &text)
{
    const auto buttons = window.findChildren<QAbstractButton *>();
    for (QAbstractButton *b : buttons)
        if (b->text().remove(QLatin1Char('&')) == text && b->isEnabled())
            return b;
    return nullptr;
}

bool clickPath(QTreeWidget *tree, const QStringList &path)
{
    QTreeWidgetItem *item = treeItem(tree, path);
    if (!item)
        return false;
    clickItem(tree, item);
    return true;
}

// findChildren() follows the object tree and not the screen, so the cells are sorted by row and
// then from left to right: places at (100,0), (0,50) and (0,0) are clicked as (0,0), (100,0),
// (0,50). A count above the number of cells clicks them all.
void clickLabelPlaces(QWidget &window, qsizetype count)
{
    QList<QWidget *> cells;
    for (QWidget *cell : window.findChildren<QWidget *>())
        if (cell->inherits("qelm::cardola::PrintLabel") && cell->isVisibleTo(&window))
            cells.append(cell);
    std::sort(cells.begin(), cells.end(), [](QWidget *a, QWidget *b) {
        const QPoint pa = a->mapToGlobal(QPoint()), pb = b->mapToGlobal(QPoint());
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (qsizetype i = 0; i < cells.size() && i < count; ++i)
        QTest::mouseClick(cells.at(i), Qt::LeftButton, {}, cells.at(i)->rect().center());
}

// Members already in chosen count towards the limit: with two in it and a limit of 5, ticking
// stops once it holds five. Rows whose text matches no member are left alone.
void tickStaff(QWidget &window, const QList<SiteFixture::Member> &staff,
               QList<SiteFixture::Member> &chosen, qsizetype most)
{
    auto *tree = window.findChild<QTreeWidget *>();
    for (int i = 0; tree && i < tree->topLevelItemCount() && chosen.size() < most; ++i) {
        QTreeWidgetItem *item = tree->topLevelItem(i);
        for (const SiteFixture::Member &m : staff)
            if (m.name == item->text(0)) {
                item->setCheckState(0, Qt::Checked);
                chosen.append(m);
            }
    }
}

// The pictures come before hide(), because a hidden window is pictured only if it was given to
// keep().
int finishModal(QDialog &window)
{
    if (Journey *j = Journey::current())
        j->savePicturesIfFailed();
    const int result = window.result();
    window.hide();
    return result;
}

// Walks the menus without opening them, starting from the menu bar. An action without a submenu
// leaves nothing to search, so a path that goes on below it gives null, as does an empty path.
QAction *menuAction(QWidget *window, const QStringList &path)
{
    QList<QAction *> actions;
    if (auto *bar = window->findChild<QMenuBar *>())
        actions = bar->actions();
    QAction *found = nullptr;
    for (const QString &text : path) {
        found = nullptr;
        for (QAction *a : std::as_const(actions))
            if (plainText(a->text()) == plainText(text))
                found = a;
        if (!found)
            return nullptr;
        actions = found->menu() ? found->menu()->actions() : QList<QAction *>();
    }
    return found;
}

// The trigger may block inside a dialog's own event loop, so the timer is started before it and
// does its work from within that loop. The result is false when no new modal window appeared
// before the timeout.
bool withModal(const std::function<void()> &trigger, const std::function<void(QWidget *)> &act,
               int timeoutMs)
{
    // A dialog already open when the call starts is not taken for the new one, which lets calls be
    // nested inside act.
    QPointer<QWidget> before = QApplication::activeModalWidget();
    bool acted = false;
    QElapsedTimer clock;
    clock.start();
    QTimer poll;
    poll.setInterval(50);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == before || !modal->isVisible()) {
            if (clock.elapsed() > timeoutMs)
                poll.stop();
            return;
        }
        // Stopped before act runs: act may process events, and another tick would then find the
        // same window and act on it again.
        poll.stop();
        acted = true;
        // The action may close the window and have it deleted; the pointer then turns null and the
        // close below is skipped. Otherwise closing it lets a blocked trigger return.
        QPointer<QWidget> window = modal;
        act(modal);
        if (Journey *journey = Journey::current())
            journey->savePicturesIfFailed();
        if (window && window->isVisible())
            window->close();
    });
    poll.start();
    trigger();
    // Commands may run queued, after the click that asked for them.
    while (!acted && poll.isActive())
        QTest::qWait(20);
    poll.stop();
    return acted;
}

// An empty text means that the tool could not start, took over a minute or failed, or that the PDF
// holds no text.
QString pdfText(const QString &pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return QString();
    return QString::fromUtf8(tool.readAllStandardOutput());
}

// A failure of the tool is returned as an entry of the list, so a caller expecting an empty list
// does not take an unreadable PDF for one without overlaps.
QStringList overlappingWords(const QString &pdf)
{
    QProcess tool;
    tool.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    if (!tool.waitForFinished(60000) || tool.exitCode() != 0)
        return {QStringLiteral("pdftotext could not read ") + pdf};
    const QString html = QString::fromUtf8(tool.readAllStandardOutput());
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">(.*?)</word>"));
    QStringList found;
    // Split by page, because coordinates start afresh on each one and words of different pages
    // would seem to overlap.
    for (const QString &page : html.split(QStringLiteral("<page "))) {
        QList<QPair<QRectF, QString>> words;
        for (auto m = word.globalMatch(page); m.hasNext();) {
            const auto w = m.next();
            const QRectF box(QPointF(w.captured(1).toDouble(), w.captured(2).toDouble()),
                             QPointF(w.captured(3).toDouble(), w.captured(4).toDouble()));
            // A point of slack: neighbours set tight may touch.
            words.append({box.adjusted(1, 1, -1, -1), w.captured(5)});
        }
        for (int i = 0; i < words.size(); ++i)
            for (int j = i + 1; j < words.size(); ++j)
                if (words.at(i).first.intersects(words.at(j).first))
                    found.append(words.at(i).second + QLatin1Char('|') + words.at(j).second);
    }
    return found;
}

// Time order alone puts the newest first; reversed, the oldest comes first and the latest PDF is
// last.
QStringList pdfFiles(const QString &folder)
{
    QStringList files;
    const QFileInfoList entries = QDir(folder).entryInfoList({QStringLiteral("*.pdf")}, QDir::Files,
                                                             QDir::Time | QDir::Reversed);
    for (const QFileInfo &entry : entries)
        files.append(entry.absoluteFilePath());
    return files;
}

} // namespace qelm::journeys
