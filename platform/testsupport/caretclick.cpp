/*
 * Drives a spin box or date-time edit with synthetic mouse and keyboard input and reports whether
 * it behaved as expected. A character index is first turned into a pixel by asking the box's inner
 * line edit, and that point is then clicked, either on the line edit directly or through the
 * window so that Qt picks the receiver itself. The edge check and the context-menu helpers build
 * on these steps. State lives in the widgets, the application focus and the clipboard, so the box
 * has to be in a shown window before the window-level clicks are used.
 */
#include "caretclick.h"

#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <memory>

namespace qelm::test {

namespace {

// The offscreen platform takes the activation from the box's window when a
// menu closes, where a desktop leaves it with the window: the box would lose
// the focus, and a typing the menu began would end there. While it is
// installed, that loss of focus does not reach the box.
class KeepFocusThroughMenu : public QObject
{
public:
    // The filter sits on the application, so it sees the event before the box or its line edit
    // does. The box is not owned and must outlive this object.
    explicit KeepFocusThroughMenu(QWidget *box) : m_box(box) { qApp->installEventFilter(this); }
    ~KeepFocusThroughMenu() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning true swallows the event. Only a loss caused by window activation is held back;
        // a focus change by Tab or by a click elsewhere still gets through.
        return event->type() == QEvent::FocusOut
               && static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason
               && (watched == m_box || watched->parent() == m_box);
    }

private:
    QWidget *m_box;
};

} // namespace

// Scans rightwards along the middle line and stops at the first pixel whose cursor position
// reaches the index. Index 0 gives x = 0 at once; an index past the text runs on to x = width,
// just outside the line edit. Without a line edit the result is a null point.
QPoint caretPoint(QAbstractSpinBox *box, int index)
{
    auto *edit = box->findChild<QLineEdit *>();
    if (!edit)
        return {};
    const int y = edit->height() / 2;
    int x = 0;
    while (x < edit->width() && edit->cursorPositionAt(QPoint(x, y)) < index)
        ++x;
    return QPoint(x, y);
}

bool clickIntoText(QAbstractSpinBox *box, int index)
{
    auto *edit = box->findChild<QLineEdit *>();
    if (!edit)
        return false;
    QTest::mouseClick(edit, Qt::LeftButton, {}, caretPoint(box, index));
    // The spin box is the focus proxy of its line edit, so the focus is expected on the box and
    // not on the edit.
    return QApplication::focusWidget() == box && edit->cursorPosition() == index;
}

// Returns a point in the box's coordinates, depth pixels in from the edge: in a box 100 wide,
// Right with depth 1 gives x = 98. The index matters only for Top and Bottom, where it sets the
// column.
QPoint edgePoint(QAbstractSpinBox *box, Edge edge, int depth, int index)
{
    auto *edit = box->findChild<QLineEdit *>();
    // An index past the text (of an empty box) stands for its end.
    const int x = edit ? edit->x() + caretPoint(box, std::min(index, int(edit->text().size()))).x()
                       : box->width() / 2;
    switch (edge) {
    case Edge::Left:
        return QPoint(depth, box->height() / 2);
    case Edge::Top:
        return QPoint(x, depth);
    case Edge::Right:
        return QPoint(box->width() - 1 - depth, box->height() / 2);
    case Edge::Bottom:
        return QPoint(x, box->height() - 1 - depth);
    }
    return {};
}

// Sends the event to the native window instead of the widget, so a child lying over the point
// receives it as with a real mouse. The window handle exists only once the top-level window has
// been created.
void clickAsUser(QWidget *widget, const QPoint &at, bool twice, Qt::MouseButton button)
{
    QWidget *top = widget->window();
    const QPoint point = widget->mapTo(top, at);
    if (twice)
        QTest::mouseDClick(top->windowHandle(), button, {}, point);
    else
        QTest::mouseClick(top->windowHandle(), button, {}, point);
}

// Returns an empty string when every press behaves, otherwise a sentence on the first one that did
// not. Ten presses are made: four edges at depths 0 and 1, then two double-clicks.
QString clickEveryEdge(QDateTimeEdit *box)
{
    const QDateTime before = box->dateTime();
    const QString shown = box->text();
    QWidget *window = box->window();
    struct Press
    {
        Edge edge;
        int depth;
        bool twice;
    };
    QList<Press> presses;
    for (const Edge edge : {Edge::Left, Edge::Top, Edge::Right, Edge::Bottom}) {
        for (const int depth : {0, 1}) {
            presses.append({edge, depth, false});
        }
    }
    presses.append({Edge::Left, 0, true});
    presses.append({Edge::Top, 1, true});
    // Indexed by the value of Edge, so the order here must follow that enum.
    const QStringList names{QStringLiteral("left"), QStringLiteral("top"), QStringLiteral("right"),
                            QStringLiteral("bottom")};
    for (const Press &press : presses) {
        const QString where =
            QStringLiteral("a %1 on the %2 edge, %3 in")
                .arg(press.twice ? QStringLiteral("double-click") : QStringLiteral("click"),
                     names.at(int(press.edge)))
                .arg(press.depth);
        // Level with the month of a date, the minutes of a time.
        const QPoint at = edgePoint(box, press.edge, press.depth, 4);
        // The press is meant for the box's own frame; a child at that point would take it and the
        // check would prove nothing.
        if (box->childAt(at))
            return where + QStringLiteral(" lands on the box's text");
        clickAsUser(box, at, press.twice);
        QCalendarWidget *calendar = box->calendarPopup() ? box->calendarWidget() : nullptr;
        const bool opened = calendar && calendar->isVisible();
        // A calendar is expected only from the right edge of a box that has a calendar popup. Any
        // other press must leave it closed and, further down, the focus on the box.
        if (opened != (calendar && press.edge == Edge::Right))
            return where
                   + (opened ? QStringLiteral(" opens the calendar")
                             : QStringLiteral(" opens no calendar"));
        if (opened) {
            QTest::keyClick(calendar, Qt::Key_Escape);
            if (!QTest::qWaitFor([calendar] { return !calendar->isVisible(); }))
                return where + QStringLiteral(": Escape leaves the calendar open");
            // The offscreen platform leaves no window active then.
            window->activateWindow();
            if (!QTest::qWaitForWindowActive(window))
                return where + QStringLiteral(": the window is not active again");
        } else if (QApplication::focusWidget() != box) {
            return where + QStringLiteral(" leaves the focus elsewhere");
        }
        if (box->dateTime() != before || box->text() != shown)
            return where + QStringLiteral(" turns %1 into %2").arg(shown, box->text());
        if (press.twice)
            QTest::qWait(2 * QApplication::doubleClickInterval());
    }
    return {};
}

// The key goes to whichever widget has the focus, so one must have it before the call.
void pasteWithKey(const QString &text, bool shiftInsert)
{
    QGuiApplication::clipboard()->setText(text);
    QWidget *focus = QApplication::focusWidget();
    if (shiftInsert)
        QTest::keyClick(focus, Qt::Key_Insert, Qt::ShiftModifier);
    else
        QTest::keyClick(focus, Qt::Key_V, Qt::ControlModifier);
}

bool pasteFromMenu(QAbstractSpinBox *box, int index, const QString &text)
{
    // The clipboard is filled before the menu opens, because the line edit enables Paste according
    // to what the clipboard holds at that moment, and a disabled item is not clicked.
    QGuiApplication::clipboard()->setText(text);
    return chooseFromMenu(box, index, QStringLiteral("&Paste"));
}

// Takes the untranslated action text, ampersand included, and returns true only if an enabled item
// was clicked and the window is active afterwards.
bool chooseFromMenu(QAbstractSpinBox *box, int index, const QString &action)
{
    auto *edit = box->findChild<QLineEdit *>();
    if (!edit)
        return false;
    // The menu runs its own event loop: the item is clicked from in there,
    // once the menu shows.
    auto clicked = std::make_shared<bool>(false);
    auto done = std::make_shared<bool>(false);
    auto answer = std::make_shared<std::function<void()>>();
    *answer = [clicked, done, action, weak = std::weak_ptr(answer)] {
        if (*done)
            return;
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu) {
            if (const auto again = weak.lock())
                QTimer::singleShot(0, *again);
            return;
        }
        *done = true;
        // The line edit's items, and the box's own (Select All, the steps).
        const QString lineEdits = QLineEdit::tr(qPrintable(action));
        const QString boxs = QAbstractSpinBox::tr(qPrintable(action));
        for (QAction *item : menu->actions()) {
            // Menu texts may carry the shortcut after a tab: "&Paste\tCtrl+V" is compared as
            // "&Paste".
            const QString text = item->text().section(QLatin1Char('\t'), 0, 0);
            if ((text == lineEdits || text == boxs) && item->isEnabled()) {
                QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
                *clicked = true;
                break;
            }
        }
        // With no matching item the menu would stay open and its event loop would keep the
        // right-click below from returning.
        if (menu->isVisible())
            menu->close();
    };
    // Has to be queued before the right-click, which does not return until the menu is closed.
    QTimer::singleShot(0, *answer);
    const KeepFocusThroughMenu keep(box);
    clickAsUser(edit, caretPoint(box, index), false, Qt::RightButton);
    *done = true;
    // The offscreen platform leaves no window active once the menu closes,
    // where a desktop gives the activation back to the box's window.
    if (QApplication::activeWindow() != box->window()) {
        box->window()->activateWindow();
        if (!QTest::qWaitForWindowActive(box->window()))
            return false;
    }
    return *clicked;
}

} // namespace qelm::test
