// What is typed into a date or time box is the value it keeps: a value typed
// whole over any month, digits typed after a click into (or behind) one
// section replacing that section alone, a section corrected in place, an
// empty box filled or emptied, and what cannot be read refused with a
// message. A paste is typed as its text would be, the keys that erase a word
// or a line erase in place, and a drop is refused; a press on a box's edge,
// round its text, places the caret and never steps the value. Real key and
// mouse events on a box of each kind, placed and focused as a user does it;
// every row under a message script of its own.

#include "caretclick.h"

#include "platform/core/clock.h"
#include "platform/core/scriptedmessageservice.h"
#include "platform/datetimetyping.h"
#include "platform/optionaldateedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QClipboard>
#include <QDateEdit>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QStyleHints>
#include <QTableView>
#include <QTest>
#include <QTimeEdit>
#include <QVBoxLayout>
#include <QWindow>

#include <optional>
#include "testmain.h"

using namespace qelm;

namespace {

// Date: a box with step arrows; Popup: one with a calendar button.
enum class Kind { Date, Time, DateTime, Empty, Popup };

QLineEdit *editOf(QAbstractSpinBox *box)
{
    return box->findChild<QLineEdit *>();
}

// A click (or double-click) that puts the caret at index of the box's text,
// where the line edit itself says that index is.
void clickAt(QAbstractSpinBox *box, int index, bool twice = false)
{
    const QPoint at = test::caretPoint(box, index);
    if (twice)
        QTest::mouseDClick(editOf(box), Qt::LeftButton, {}, at);
    else
        QTest::mouseClick(editOf(box), Qt::LeftButton, {}, at);
}

test::Edge edgeNamed(const QString &name)
{
    static const QHash<QString, test::Edge> edges{
        {QStringLiteral("left"), test::Edge::Left},
        {QStringLiteral("top"), test::Edge::Top},
        {QStringLiteral("right"), test::Edge::Right},
        {QStringLiteral("bottom"), test::Edge::Bottom},
    };
    return edges.value(name);
}

Qt::Key keyNamed(const QString &name)
{
    static const QHash<QString, Qt::Key> keys{
        {QStringLiteral("Backspace"), Qt::Key_Backspace},
        {QStringLiteral("Delete"), Qt::Key_Delete},
        {QStringLiteral("Home"), Qt::Key_Home},
        {QStringLiteral("End"), Qt::Key_End},
        {QStringLiteral("Tab"), Qt::Key_Tab},
        {QStringLiteral("Enter"), Qt::Key_Return},
        {QStringLiteral("Escape"), Qt::Key_Escape},
        {QStringLiteral("Up"), Qt::Key_Up},
        {QStringLiteral("Down"), Qt::Key_Down},
    };
    return keys.value(name, Qt::Key_unknown);
}

QDateTime at(int y, int m, int d, int h = 9, int min = 0)
{
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

} // namespace

class TstDateTimeTyping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void typing_data();
    void typing();
    void typingShowsItsSection();
    void refusedTypingStopsWhatEndedIt();
    void emptyBoxTakesAPickedDate();
    void dragFromTheEdgeSelects();
    void x11Desktop_data();
    void x11Desktop();
    void x11DesktopUnderXvfb();
    void dropIsRefused_data();
    void dropIsRefused();

private:
    QDateTimeEdit *box(Kind kind) const;
    // Runs the steps on the box: "click N", "dclick N" ("windclick N" given
    // to the box's window), "tabin", "type T",
    // "shift T", "keypad T", "key K" (K one of keyNamed's), "shiftleft",
    // "ctrla", "ctrlz", "ime T" (T committed by an input method); "edge E D
    // [N]" and "dedge E D [N]" (a click or double-click on the box's edge E,
    // edgeNamed's, D pixels in, level with index N), "calendar" (its
    // calendar is open, and Escape closes it), "uparrow" (a click on the
    // step-up arrow), "arrowedge E D" (a click D pixels in from the right
    // edge beside the step-up arrow, or from the bottom edge under the
    // arrows); "paste T", "shiftinsert T", "menupaste N T" (T pasted
    // with Ctrl+V, Shift+Insert, or the menu of a right-click at index N),
    // "middle N T" (T selected on the desktop, pasted with the middle button
    // at index N); "menu N A" (the item A of the menu of a right-click at
    // index N), "ctrlx", "clipboard T" (the clipboard holds T), "press C"
    // (the key chord C, as QKeySequence writes it: "Ctrl+Backspace"),
    // "copied T" (T put on the clipboard), "selected T" (T selected on the
    // desktop).
    void run(QDateTimeEdit *box, const QStringList &steps);
    void place(QDateTimeEdit *box, const QDateTime &value) const;

    QWidget m_window;
    QLineEdit *m_before = nullptr;
    QDateEdit *m_date = nullptr;
    QTimeEdit *m_time = nullptr;
    QDateTimeEdit *m_dateTime = nullptr;
    OptionalDateEdit *m_empty = nullptr;
    QDateEdit *m_popup = nullptr;
    QPushButton *m_save = nullptr;
    int m_saves = 0;
    // Every message of the run is scripted, so none can wait for a click:
    // one script for the whole run, and one for each test and row.
    std::optional<ScopedMessageScript> m_runScript;
    std::optional<ScopedMessageScript> m_script;
};

void TstDateTimeTyping::initTestCase()
{
    m_runScript.emplace();
    // Made with the application: no window asks for it.
    QVERIFY(qApp->findChild<DateTimeTyping *>());
    DateTimeTyping::install();
    QCOMPARE(qApp->findChildren<DateTimeTyping *>().size(), 1);
    // Short, so that waiting out a double-click stays quick.
    QGuiApplication::styleHints()->setMouseDoubleClickInterval(100);
    auto *layout = new QVBoxLayout(&m_window);
    m_before = new QLineEdit(&m_window);
    m_date = new QDateEdit(&m_window);
    m_date->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_time = new QTimeEdit(&m_window);
    m_time->setDisplayFormat(QStringLiteral("HH:mm"));
    m_dateTime = new QDateTimeEdit(&m_window);
    m_dateTime->setDisplayFormat(QStringLiteral("dd/MM/yyyy HH:mm"));
    m_empty = new OptionalDateEdit(&m_window);
    m_popup = new QDateEdit(&m_window);
    m_popup->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    m_popup->setCalendarPopup(true);
    m_save = new QPushButton(QStringLiteral("&Save"), &m_window);
    connect(m_save, &QPushButton::clicked, this, [this] { ++m_saves; });
    for (QWidget *w : std::initializer_list<QWidget *>{m_before, m_date, m_time, m_dateTime,
                                                       m_empty, m_popup, m_save}) {
        w->setMinimumWidth(200);
        layout->addWidget(w);
    }
    m_window.show();
    // Asked again once shown: with no window manager (under Xvfb) the X
    // server gives the focus only to a window it shows.
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    m_window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&m_window));
}

void TstDateTimeTyping::init()
{
    m_script.emplace();
    // A calendar or menu that closed leaves no window active offscreen.
    if (!m_window.isActiveWindow()) {
        m_window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_window));
    }
    m_before->setFocus();
    m_saves = 0;
}

void TstDateTimeTyping::cleanup()
{
    // A typing a failed row left behind ends here, its message (if any) in
    // the row's script.
    m_before->setFocus();
    QCoreApplication::processEvents();
    m_script.reset();
    QVERIFY2((*m_runScript)->texts().isEmpty(),
             qPrintable((*m_runScript)->texts().join(QLatin1Char('\n'))));
    QVERIFY(!QApplication::activeModalWidget());
}

QDateTimeEdit *TstDateTimeTyping::box(Kind kind) const
{
    switch (kind) {
    case Kind::Date:
        return m_date;
    case Kind::Time:
        return m_time;
    case Kind::DateTime:
        return m_dateTime;
    case Kind::Empty:
        return m_empty;
    case Kind::Popup:
        return m_popup;
    }
    return nullptr;
}

void TstDateTimeTyping::place(QDateTimeEdit *box, const QDateTime &value) const
{
    if (box == m_empty)
        m_empty->setOptionalDate(value.date());
    else
        box->setDateTime(value);
}

void TstDateTimeTyping::run(QDateTimeEdit *box, const QStringList &steps)
{
    for (const QString &step : steps) {
        const QString op = step.section(QLatin1Char(' '), 0, 0);
        const QString arg = step.section(QLatin1Char(' '), 1);
        if (op == QLatin1String("click") || op == QLatin1String("dclick")) {
            clickAt(box, arg.toInt(), op == QLatin1String("dclick"));
            QCOMPARE(QApplication::focusWidget(), box);
            if (op == QLatin1String("click"))
                QCOMPARE(editOf(box)->cursorPosition(), arg.toInt());
        } else if (op == QLatin1String("edge") || op == QLatin1String("dedge")) {
            const QStringList parts = arg.split(QLatin1Char(' '));
            const test::Edge edge = edgeNamed(parts.value(0));
            const int index = parts.value(2).toInt();
            const QPoint point = test::edgePoint(box, edge, parts.value(1).toInt(), index);
            // The press lands on the box itself, not on its text.
            QCOMPARE(box->childAt(point), nullptr);
            test::clickAsUser(box, point, op == QLatin1String("dedge"));
            // The calendar that opens takes the focus.
            if (edge == test::Edge::Right && box->calendarPopup())
                continue;
            QCOMPARE(QApplication::focusWidget(), box);
            if (op == QLatin1String("edge") && edge != test::Edge::Right)
                QCOMPARE(editOf(box)->cursorPosition(), edge == test::Edge::Left ? 0 : index);
        } else if (op == QLatin1String("calendar")) {
            QCalendarWidget *calendar = box->calendarWidget();
            QTRY_VERIFY(calendar->isVisible());
            QTest::keyClick(calendar, Qt::Key_Escape);
            QTRY_VERIFY(!calendar->isVisible());
        } else if (op == QLatin1String("uparrow")) {
            test::clickAsUser(box, QPoint(box->width() - 8, box->height() / 2 - 3));
        } else if (op == QLatin1String("arrowedge")) {
            const int depth = arg.section(QLatin1Char(' '), 1).toInt();
            const QPoint point = arg.startsWith(QLatin1String("right"))
                                     ? QPoint(box->width() - 1 - depth, box->height() / 2 - 3)
                                     : QPoint(box->width() - 8, box->height() - 1 - depth);
            QCOMPARE(box->childAt(point), nullptr);
            test::clickAsUser(box, point);
            QCOMPARE(QApplication::focusWidget(), box);
        } else if (op == QLatin1String("windclick")) {
            // Given to the window, which lets the button go after it, as the
            // line edit's own double-click does not.
            test::clickAsUser(editOf(box), test::caretPoint(box, arg.toInt()), true);
        } else if (op == QLatin1String("middle")) {
            QGuiApplication::clipboard()->setText(arg.section(QLatin1Char(' '), 1),
                                                  QClipboard::Selection);
            const int index = arg.section(QLatin1Char(' '), 0, 0).toInt();
            test::clickAsUser(editOf(box), test::caretPoint(box, index), false, Qt::MiddleButton);
        } else if (op == QLatin1String("menu")) {
            QVERIFY(test::chooseFromMenu(box, arg.section(QLatin1Char(' '), 0, 0).toInt(),
                                         arg.section(QLatin1Char(' '), 1)));
        } else if (op == QLatin1String("ctrlx")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_X, Qt::ControlModifier);
        } else if (op == QLatin1String("copied") || op == QLatin1String("selected")) {
            QGuiApplication::clipboard()->setText(
                arg, op == QLatin1String("copied") ? QClipboard::Clipboard : QClipboard::Selection);
        } else if (op == QLatin1String("clipboard")) {
            QCOMPARE(QGuiApplication::clipboard()->text(), arg);
        } else if (op == QLatin1String("paste") || op == QLatin1String("shiftinsert")) {
            test::pasteWithKey(arg, op == QLatin1String("shiftinsert"));
        } else if (op == QLatin1String("menupaste")) {
            QVERIFY(test::pasteFromMenu(box, arg.section(QLatin1Char(' '), 0, 0).toInt(),
                                        arg.section(QLatin1Char(' '), 1)));
        } else if (op == QLatin1String("tabin")) {
            // The Tab key from the box before it.
            QWidget::setTabOrder(m_before, box);
            m_before->setFocus();
            QTest::keyClick(m_before, Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), box);
        } else if (op == QLatin1String("type")) {
            QTest::keyClicks(QApplication::focusWidget(), arg);
        } else if (op == QLatin1String("shiftleft")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Left, Qt::ShiftModifier);
        } else if (op == QLatin1String("shift") || op == QLatin1String("keypad")) {
            // As a keyboard gives them: Shift held for a colon, digits from
            // the number pad.
            const auto modifier =
                op == QLatin1String("shift") ? Qt::ShiftModifier : Qt::KeypadModifier;
            for (const QChar c : arg)
                QTest::keyClick(QApplication::focusWidget(), c.toLatin1(), modifier);
        } else if (op == QLatin1String("ctrlz")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
        } else if (op == QLatin1String("ime")) {
            QInputMethodEvent commit;
            commit.setCommitString(arg);
            QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
        } else if (op == QLatin1String("press")) {
            const QKeyCombination chord = QKeySequence::fromString(arg)[0];
            QVERIFY2(chord.key() != Qt::Key_unknown, qPrintable(step));
            QTest::keyClick(QApplication::focusWidget(), chord.key(), chord.keyboardModifiers());
        } else if (op == QLatin1String("ctrla")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        } else {
            QVERIFY2(op == QLatin1String("key") && keyNamed(arg) != Qt::Key_unknown,
                     qPrintable(step));
            QTest::keyClick(QApplication::focusWidget(), keyNamed(arg));
        }
    }
}

void TstDateTimeTyping::typing_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QDateTime>("start"); // invalid: an empty box
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QDateTime>("expected"); // invalid: the box is empty
    // A text the one message says ("" when none is shown).
    QTest::addColumn<QString>("said");

    const QDateTime oct16 = at(2026, 10, 16);
    const auto row = [](const char *name, Kind kind, const QDateTime &start,
                        const QStringList &steps, const QDateTime &expected,
                        const char *said = "") {
        QTest::newRow(name) << kind << start << steps << expected << QString::fromUtf8(said);
    };
    const char *refused = "is not a";
    // Dates typed whole, wherever the caret stood, over every kind of month.
    row("date: caret in the day, Home", Kind::Date, oct16,
        {"click 1", "key Home", "type 20/10/2026", "key Tab"}, at(2026, 10, 20));
    row("date: caret behind the year", Kind::Date, oct16, {"click 10", "type 20/10/2026"},
        at(2026, 10, 20));
    row("date: digits only, tabbed in", Kind::Date, oct16, {"tabin", "type 20102026"},
        at(2026, 10, 20));
    row("date: short day and month", Kind::Date, oct16, {"click 8", "type 5/3/2027"},
        at(2027, 3, 5));
    row("date: short month", Kind::Date, oct16, {"click 1", "type 31/1/2027"}, at(2027, 1, 31));
    row("date: 31st over a 30-day month", Kind::Date, at(2026, 11, 1),
        {"click 1", "type 31/10/2026"}, at(2026, 10, 31));
    row("date: 30th over February", Kind::Date, at(2026, 2, 15), {"click 1", "type 30/10/2026"},
        at(2026, 10, 30));
    row("date: leap day over October", Kind::Date, oct16, {"click 1", "type 29/02/2028"},
        at(2028, 2, 29));
    row("date: 31st over a leap February", Kind::Date, at(2028, 2, 29),
        {"click 1", "type 31/12/2027"}, at(2027, 12, 31));
    row("date: 31st over a 31-day month", Kind::Date, at(2027, 1, 15),
        {"click 1", "type 31/03/2027"}, at(2027, 3, 31));
    row("date: all selected with Ctrl+A, then typed", Kind::Date, oct16,
        {"click 1", "ctrla", "type 31/12/2026"}, at(2026, 12, 31));
    row("date: day alone, then Tab", Kind::Date, oct16, {"click 1", "type 20", "key Tab"},
        at(2026, 10, 20));
    row("date: day and month, then Enter", Kind::Date, oct16,
        {"click 1", "type 20/11", "key Enter"}, at(2026, 11, 20));
    // Typed whole and not a date: refused, the box keeps its value.
    row("date: 31 alone over November", Kind::Date, at(2026, 11, 1),
        {"click 1", "type 31", "key Tab"}, at(2026, 11, 1), refused);
    row("date: 31 February", Kind::Date, oct16, {"click 1", "type 31/02/2027"}, oct16, refused);
    row("date: 29 February of a common year", Kind::Date, oct16, {"click 1", "type 29/02/2027"},
        oct16, refused);
    row("date: letters", Kind::Date, oct16, {"click 1", "type ab", "key Tab"}, oct16, refused);
    const char *fourDigits = "Please type the year with all four digits";
    row("date: a two-digit year", Kind::Date, oct16, {"click 1", "type 5/3/27", "key Tab"}, oct16,
        fourDigits);
    row("date: Escape gives it back", Kind::Date, oct16, {"click 1", "type 20/1", "key Escape"},
        oct16);
    row("date: typed and erased back to nothing", Kind::Date, oct16,
        {"click 1", "type 20", "key Backspace", "key Backspace", "key Tab"}, oct16);
    row("date: a digit past the year is one too many", Kind::Date, oct16,
        {"click 1", "type 20/10/20266", "key Tab"}, at(2026, 10, 20));
    // Corrected in place: the rest of the value stays.
    row("date: year erased from End", Kind::Date, oct16,
        {"click 5", "key End", "key Backspace", "key Backspace", "key Backspace", "key Backspace",
         "type 2027", "key Tab"},
        at(2027, 10, 16));
    row("date: month erased behind it", Kind::Date, oct16,
        {"click 5", "key Backspace", "key Backspace", "type 11", "key Tab"}, at(2026, 11, 16));
    row("date: month erased, then the year chosen next", Kind::Date, oct16,
        {"click 5", "key Backspace", "key Backspace", "type 11", "type 2027", "key Tab"},
        at(2027, 11, 16));
    row("date: day erased with Delete", Kind::Date, oct16,
        {"click 1", "key Home", "key Delete", "key Delete", "type 20", "key Tab"},
        at(2026, 10, 20));
    row("date: day erased, one digit typed", Kind::Date, oct16,
        {"click 2", "key Backspace", "key Backspace", "type 5", "key Tab"}, at(2026, 10, 5));
    row("date: year chosen by a double-click", Kind::Date, oct16,
        {"dclick 8", "type 2027", "key Tab"}, at(2027, 10, 16));
    row("date: month chosen with Shift and the arrows", Kind::Date, oct16,
        {"click 5", "shiftleft", "shiftleft", "type 11", "key Tab"}, at(2026, 11, 16));
    row("date: month reached by Tab inside the box", Kind::Date, oct16,
        {"tabin", "key Tab", "type 11", "key Tab"}, at(2026, 11, 16));
    row("date: month corrected to one without the day", Kind::Date, at(2026, 10, 31),
        {"click 5", "key Backspace", "key Backspace", "type 11", "key Tab"}, at(2026, 10, 31),
        refused);
    row("date: year chosen, a digit past it", Kind::Date, oct16,
        {"dclick 8", "type 20277", "key Tab"}, oct16, refused);
    row("date: leap day's year corrected", Kind::Date, at(2028, 2, 29),
        {"dclick 8", "type 2027", "key Tab"}, at(2028, 2, 29), refused);
    row("date: month erased and left out", Kind::Date, oct16,
        {"click 5", "key Backspace", "key Backspace", "key Tab"}, oct16, refused);

    // Digits short of a whole value go to the section the caret stood in,
    // behind a section's digits or just after a separator; the rest stays.
    row("date: a click in the day", Kind::Date, oct16, {"click 1", "type 20", "key Tab"},
        at(2026, 10, 20));
    row("date: a click behind the day", Kind::Date, oct16, {"click 2", "type 20", "key Tab"},
        at(2026, 10, 20));
    row("date: a click in front of the month", Kind::Date, oct16, {"click 3", "type 11", "key Tab"},
        at(2026, 11, 16));
    row("date: a click in the month", Kind::Date, oct16, {"click 4", "type 11", "key Tab"},
        at(2026, 11, 16));
    row("date: a click behind the month", Kind::Date, oct16, {"click 5", "type 11", "key Enter"},
        at(2026, 11, 16));
    row("date: a click in front of the year", Kind::Date, oct16,
        {"click 6", "type 2011", "key Tab"}, at(2011, 10, 16));
    row("date: a click in the year", Kind::Date, oct16, {"click 8", "type 2011", "key Tab"},
        at(2011, 10, 16));
    row("date: a click behind the year", Kind::Date, oct16, {"click 10", "type 2011", "key Tab"},
        at(2011, 10, 16));
    row("date: a click in the month, month and year", Kind::Date, oct16,
        {"click 4", "type 11/2027", "key Tab"}, at(2027, 11, 16));
    row("date: a click in the month, one digit", Kind::Date, oct16,
        {"click 4", "type 3", "key Tab"}, at(2026, 3, 16));
    row("date: a click in the month of the 31st", Kind::Date, at(2026, 10, 31),
        {"click 4", "type 11", "key Tab"}, at(2026, 10, 31), "\"31/11/2026\" is not a date.");
    row("date: a click in the year, two digits", Kind::Date, oct16,
        {"click 8", "type 27", "key Tab"}, oct16, fourDigits);
    row("date: year erased, two digits typed", Kind::Date, oct16,
        {"click 10", "key Backspace", "key Backspace", "key Backspace", "key Backspace", "type 27",
         "key Tab"},
        oct16, fourDigits);
    row("date: a click in the year, digits past it", Kind::Date, oct16,
        {"click 8", "type 20112", "key Tab"}, oct16, refused);
    row("date: a click in the year, the whole date", Kind::Date, oct16,
        {"click 8", "type 20112026"}, at(2026, 11, 20));
    row("date: a click in the month, Up steps the month typed", Kind::Date, oct16,
        {"click 4", "type 1", "key Up", "key Tab"}, at(2026, 2, 16));
    row("date: a click in the day, Down steps the day typed", Kind::Date, oct16,
        {"click 1", "type 2", "key Down", "key Tab"}, at(2026, 10, 1));
    row("date: a click in the month, Ctrl+Z takes it back", Kind::Date, oct16,
        {"click 4", "type 11", "ctrlz", "key Tab"}, oct16);
    row("date: erased, Ctrl+Z takes it back", Kind::Date, oct16,
        {"click 5", "key Backspace", "ctrlz", "key Tab"}, oct16);
    row("date: a click in the year, an input method's digits", Kind::Date, oct16,
        {"click 8", "ime 2011", "key Tab"}, at(2011, 10, 16));
    row("date: a section chosen, the whole date", Kind::Date, at(2026, 11, 1),
        {"dclick 1", "type 31/10/2026"}, at(2026, 10, 31));

    // Times.
    const QDateTime nine = QDateTime(QDate(2000, 1, 1), QTime(9, 0));
    const auto time = [](int h, int m) { return QDateTime(QDate(2000, 1, 1), QTime(h, m)); };
    row("time: minutes erased behind them", Kind::Time, nine,
        {"click 5", "key Backspace", "key Backspace", "type 30", "key Tab"}, time(9, 30));
    row("time: typed whole, caret in the hour", Kind::Time, nine, {"click 0", "type 17:45"},
        time(17, 45));
    row("time: typed whole, caret in the minutes", Kind::Time, nine, {"click 4", "type 17:45"},
        time(17, 45));
    row("time: digits only, tabbed in", Kind::Time, nine, {"tabin", "type 1745"}, time(17, 45));
    row("time: short hour and minute, then Tab", Kind::Time, nine,
        {"click 0", "type 9:5", "key Tab"}, time(9, 5));
    row("time: hour chosen by a double-click", Kind::Time, nine, {"dclick 1", "type 13", "key Tab"},
        time(13, 0));
    row("time: no such hour", Kind::Time, nine, {"click 0", "type 25:00"}, nine, refused);
    row("time: the colon typed with Shift", Kind::Time, nine,
        {"click 0", "type 17", "shift :", "type 45"}, time(17, 45));
    row("time: digits from the number pad", Kind::Time, nine, {"click 0", "keypad 1745"},
        time(17, 45));

    row("time: a click in the hour", Kind::Time, nine, {"click 1", "type 17", "key Tab"},
        time(17, 0));
    row("time: a click behind the hour", Kind::Time, nine, {"click 2", "type 17", "key Tab"},
        time(17, 0));
    row("time: a click in front of the minutes", Kind::Time, nine,
        {"click 3", "type 15", "key Tab"}, time(9, 15));
    row("time: a click in the minutes", Kind::Time, nine, {"click 4", "type 15", "key Tab"},
        time(9, 15));
    row("time: a click behind the minutes", Kind::Time, nine, {"click 5", "type 15", "key Tab"},
        time(9, 15));
    row("time: a click behind the minutes, a whole time", Kind::Time, nine,
        {"click 5", "type 1545"}, time(15, 45));
    row("time: a click behind the minutes, Down", Kind::Time, nine,
        {"click 5", "type 5", "key Down", "key Tab"}, time(9, 4));
    row("time: a click behind the minutes, an input method's digits", Kind::Time, nine,
        {"click 5", "ime 15", "key Tab"}, time(9, 15));
    row("time: a click behind the minutes, no such minute", Kind::Time, nine,
        {"click 5", "type 75", "key Tab"}, nine, "\"09:75\" is not a time.");

    // Dates and times in one box.
    row("date-time: 31st over a 30-day month", Kind::DateTime, at(2026, 11, 1),
        {"click 1", "type 31/10/2026 17:45"}, at(2026, 10, 31, 17, 45));
    row("date-time: leap day, digits only", Kind::DateTime, oct16, {"click 1", "type 290220281745"},
        at(2028, 2, 29, 17, 45));
    row("date-time: date alone keeps the time", Kind::DateTime, oct16,
        {"click 1", "type 20/10/2026", "key Tab"}, at(2026, 10, 20));
    row("date-time: minutes erased", Kind::DateTime, oct16,
        {"click 1", "key End", "key Backspace", "key Backspace", "type 30", "key Tab"},
        at(2026, 10, 16, 9, 30));
    row("date-time: month erased", Kind::DateTime, oct16,
        {"click 5", "key Backspace", "key Backspace", "type 11", "key Tab"}, at(2026, 11, 16));
    row("date-time: 29 February of a common year", Kind::DateTime, oct16,
        {"click 1", "type 29/02/2027 09:00"}, oct16, refused);

    row("date-time: a click in the day", Kind::DateTime, oct16, {"click 1", "type 20", "key Tab"},
        at(2026, 10, 20));
    row("date-time: a click behind the month", Kind::DateTime, oct16,
        {"click 5", "type 11", "key Tab"}, at(2026, 11, 16));
    row("date-time: a click behind the year", Kind::DateTime, oct16,
        {"click 10", "type 2011", "key Tab"}, at(2011, 10, 16));
    row("date-time: a click in front of the hour", Kind::DateTime, oct16,
        {"click 11", "type 17", "key Tab"}, at(2026, 10, 16, 17, 0));
    row("date-time: a click behind the hour", Kind::DateTime, oct16,
        {"click 13", "type 17", "key Tab"}, at(2026, 10, 16, 17, 0));
    row("date-time: a click in the minutes", Kind::DateTime, oct16,
        {"click 15", "type 30", "key Tab"}, at(2026, 10, 16, 9, 30));
    row("date-time: a click behind the minutes", Kind::DateTime, oct16,
        {"click 16", "type 30", "key Tab"}, at(2026, 10, 16, 9, 30));
    row("date-time: a click in the year, year and time", Kind::DateTime, oct16,
        {"click 8", "type 2027 17:45", "key Tab"}, at(2027, 10, 16, 17, 45));

    // An empty date box.
    row("empty: date typed whole", Kind::Empty, {}, {"click 0", "type 31/08/1975", "key Tab"},
        at(1975, 8, 31, 0));
    row("empty: tabbed in", Kind::Empty, {}, {"tabin", "type 1/1/2000"}, at(2000, 1, 1, 0));
    row("empty: erased first", Kind::Empty, {}, {"click 0", "key Backspace", "type 31/08/1975"},
        at(1975, 8, 31, 0));
    row("empty: not a date", Kind::Empty, {}, {"click 0", "type 31/02/1975"}, {}, refused);
    row("empty: a two-digit year", Kind::Empty, {}, {"click 0", "type 31/08/75", "key Tab"}, {},
        fourDigits);
    row("empty: part of a date", Kind::Empty, {}, {"click 0", "type 31/08", "key Tab"}, {},
        refused);
    row("empty: the day that stands for none", Kind::Empty, {}, {"click 0", "type 14/09/1752"}, {},
        refused);
    row("empty: a date erased whole", Kind::Empty, at(1975, 8, 31, 0),
        {"click 1", "ctrla", "key Delete", "key Tab"}, {});
    row("empty: a date corrected in place", Kind::Empty, at(1975, 8, 31, 0),
        {"dclick 8", "type 1976", "key Tab"}, at(1976, 8, 31, 0));
    const QDateTime born = at(1975, 8, 31, 0);
    row("empty: a click in the day of a date", Kind::Empty, born, {"click 1", "type 30", "key Tab"},
        at(1975, 8, 30, 0));
    row("empty: a click behind the month of a date", Kind::Empty, born,
        {"click 5", "type 07", "key Tab"}, at(1975, 7, 31, 0));
    row("empty: a click in front of the year of a date", Kind::Empty, born,
        {"click 6", "type 1976", "key Tab"}, at(1976, 8, 31, 0));
    row("empty: a click behind the year of a date", Kind::Empty, born,
        {"click 10", "type 1976", "key Tab"}, at(1976, 8, 31, 0));
    row("empty: a click in the month of a date, no such day", Kind::Empty, born,
        {"click 4", "type 09", "key Tab"}, born, "\"31/09/1975\" is not a date.");
    row("empty: a click into it, two digits", Kind::Empty, {}, {"click 0", "type 31", "key Tab"},
        {}, refused);
    row("empty: Up starts from today", Kind::Empty, {}, {"click 0", "key Up"}, at(2026, 10, 16, 0));

    // A press on a box's edge, round its text, places the caret at the
    // nearest point of the text (the one at the right end of a box with a
    // calendar button opens the calendar); it never steps the value.
    const QDateTime dec16 = at(2026, 12, 16);
    row("edge: left, outermost pixel", Kind::Popup, dec16,
        {"click 8", "edge left 0", "type 20", "key Tab"}, at(2026, 12, 20));
    row("edge: left, second pixel", Kind::Popup, dec16, {"edge left 1", "type 20", "key Tab"},
        at(2026, 12, 20));
    row("edge: top, over the month", Kind::Popup, dec16, {"edge top 0 4", "type 11", "key Tab"},
        at(2026, 11, 16));
    row("edge: top, second pixel, over the year", Kind::Popup, dec16,
        {"edge top 1 8", "type 2027", "key Tab"}, at(2027, 12, 16));
    row("edge: bottom, over the month", Kind::Popup, dec16,
        {"edge bottom 0 4", "type 03", "key Tab"}, at(2026, 3, 16));
    row("edge: bottom, second pixel, over the day", Kind::Popup, dec16,
        {"click 8", "edge bottom 1 1", "type 05", "key Tab"}, at(2026, 12, 5));
    row("edge: presses all round, nothing typed", Kind::Popup, dec16,
        {"edge left 0", "edge top 0 4", "edge bottom 1 8", "edge left 1", "key Tab"}, dec16);
    row("edge: right, outermost pixel, opens the calendar", Kind::Popup, dec16,
        {"edge right 0", "calendar", "key Tab"}, dec16);
    row("edge: right, second pixel, opens the calendar", Kind::Popup, dec16,
        {"edge right 1", "calendar", "key Tab"}, dec16);
    row("edge: a double-click on the left chooses the day", Kind::Popup, dec16,
        {"click 8", "dedge left 0", "type 20", "key Tab"}, at(2026, 12, 20));
    row("edge: a double-click on the top chooses the year", Kind::Popup, dec16,
        {"dedge top 1 8", "type 2027", "key Tab"}, at(2027, 12, 16));
    row("edge: left of an empty box leaves it empty", Kind::Empty, {}, {"edge left 0", "key Tab"},
        {});
    row("edge: bottom of an empty box, then a date", Kind::Empty, {},
        {"edge bottom 0", "type 31/08/1975"}, at(1975, 8, 31, 0));
    row("edge: top of a date of birth, over the month", Kind::Empty, born,
        {"edge top 0 4", "type 07", "key Tab"}, at(1975, 7, 31, 0));
    row("edge: left of a time", Kind::Time, nine, {"click 5", "edge left 0", "type 17", "key Tab"},
        time(17, 0));
    row("edge: top of a time, over the minutes", Kind::Time, nine,
        {"click 1", "edge top 1 4", "type 15", "key Tab"}, time(9, 15));
    row("edge: bottom of a time, over the hour", Kind::Time, nine,
        {"click 5", "edge bottom 0 1", "type 13", "key Tab"}, time(13, 0));
    row("edge: right of a time, beside its arrows", Kind::Time, nine,
        {"click 1", "edge right 0", "key Tab"}, nine);
    // The style draws the arrows into the frame on the right: the frame
    // there is the text's, as on the left.
    row("edge: right of a time, beside the down arrow, then minutes", Kind::Time, nine,
        {"click 1", "edge right 0", "type 15", "key Tab"}, time(9, 15));
    row("edge: right of a time, second pixel, beside the down arrow", Kind::Time, nine,
        {"click 1", "edge right 1", "type 15", "key Tab"}, time(9, 15));
    row("edge: right of a time, beside the up arrow", Kind::Time, nine,
        {"click 1", "arrowedge right 1", "type 15", "key Tab"}, time(9, 15));
    row("edge: bottom of a time, under its arrows", Kind::Time, nine,
        {"click 1", "arrowedge bottom 0", "arrowedge bottom 1", "type 15", "key Tab"}, time(9, 15));
    row("edge: right of a date, second pixel, beside its arrows", Kind::Date, oct16,
        {"click 1", "edge right 1", "key Tab"}, oct16);
    row("edge: a time's step arrow still steps", Kind::Time, nine,
        {"click 1", "uparrow", "key Tab"}, time(10, 0));
    row("edge: left of a date with step arrows", Kind::Date, oct16,
        {"click 8", "edge left 1", "type 20", "key Tab"}, at(2026, 10, 20));

    // A paste is typed where the caret or the selection stands, and read at
    // once: a whole value replaces the value, digits short of it the section
    // at the caret; what cannot be read is refused and changes nothing.
    row("paste: a whole date, the caret in the month", Kind::Date, oct16,
        {"click 4", "paste 14/02/2026"}, at(2026, 2, 14));
    row("paste: a whole date with Shift+Insert", Kind::Popup, dec16,
        {"click 10", "shiftinsert 14/02/2026"}, at(2026, 2, 14));
    row("paste: a date copied with its line break", Kind::Popup, dec16,
        {"click 1", "paste 14/02/2026\n"}, at(2026, 2, 14));
    row("paste: 11, the caret in the month", Kind::Date, oct16, {"click 4", "paste 11"},
        at(2026, 11, 16));
    row("paste: 11, the caret in front of the month", Kind::Popup, dec16, {"click 3", "paste 11"},
        at(2026, 11, 16));
    row("paste: 2027 with Shift+Insert, the caret behind the year", Kind::Popup, dec16,
        {"click 10", "shiftinsert 2027"}, at(2027, 12, 16));
    row("paste: 05 over the day chosen by a double-click", Kind::Date, oct16,
        {"dclick 1", "paste 05"}, at(2026, 10, 5));
    row("paste: after a digit typed, goes on with it", Kind::Date, oct16,
        {"click 4", "type 1", "paste 1"}, at(2026, 11, 16));
    row("paste: into a section erased with Backspace", Kind::Date, oct16,
        {"click 5", "key Backspace", "key Backspace", "paste 11"}, at(2026, 11, 16));
    row("paste: an empty clipboard changes nothing", Kind::Date, oct16,
        {"click 4", "paste ", "key Tab"}, oct16);
    row("paste: no such date", Kind::Date, oct16, {"click 1", "paste 31/02/2026"}, oct16,
        "\"31/02/2026\" is not a date.");
    row("paste: no such date, with its line break", Kind::Date, oct16,
        {"click 1", "paste 31/02/2026\n"}, oct16, "\"31/02/2026\" is not a date.");
    row("paste: no such day in the month", Kind::Date, at(2026, 10, 31), {"click 4", "paste 11"},
        at(2026, 10, 31), "\"31/11/2026\" is not a date.");
    row("paste: words", Kind::Popup, dec16, {"click 1", "paste next Tuesday"}, dec16, refused);
    row("paste: a two-digit year", Kind::Date, oct16, {"click 1", "paste 14/02/26"}, oct16,
        fourDigits);
    row("paste: 30, the caret behind the minutes", Kind::Time, nine, {"click 5", "paste 30"},
        time(9, 30));
    row("paste: a whole time, the caret in the hour", Kind::Time, nine,
        {"click 1", "shiftinsert 17:45"}, time(17, 45));
    row("paste: a date into an empty box", Kind::Empty, {}, {"click 0", "paste 31/08/1975"},
        at(1975, 8, 31, 0));
    row("paste: 11 into an empty box", Kind::Empty, {}, {"click 0", "paste 11"}, {}, refused);
    row("paste: from the menu, the caret in the month", Kind::Popup, dec16,
        {"click 4", "menupaste 4 11"}, at(2026, 11, 16));
    row("paste: a whole time from the menu", Kind::Time, nine, {"click 1", "menupaste 1 17:45"},
        time(17, 45));
    row("paste: no such date from the menu", Kind::Date, oct16,
        {"click 1", "menupaste 1 31/09/2026"}, oct16, refused);
    row("paste: after a press on the top edge over the year", Kind::Popup, dec16,
        {"edge top 0 8", "paste 2027"}, at(2027, 12, 16));

    // Cut copies the selection and erases it as Delete does, and the box's
    // menu does what its keys do: what is left is read as erased in place.
    row("cut: the month chosen, 11 typed", Kind::Date, oct16,
        {"dclick 4", "ctrlx", "clipboard 10", "type 11", "key Tab"}, at(2026, 11, 16));
    row("cut: the year chosen, left out", Kind::Date, oct16,
        {"dclick 8", "ctrlx", "clipboard 2026", "key Tab"}, oct16, "\"16/10/\" is not a date.");
    row("cut: nothing chosen changes nothing", Kind::Date, oct16,
        {"click 4", "ctrlx", "type 11", "key Tab"}, at(2026, 11, 16));
    row("menu: Cut the month chosen, 11 typed", Kind::Date, oct16,
        {"dclick 4", "menu 4 Cu&t", "clipboard 10", "type 11", "key Tab"}, at(2026, 11, 16));
    row("menu: Cut the year chosen, left out", Kind::Popup, dec16,
        {"dclick 8", "menu 8 Cu&t", "clipboard 2026", "key Tab"}, dec16,
        "\"16/12/\" is not a date.");
    row("menu: Cut the minutes chosen, 30 typed", Kind::Time, nine,
        {"dclick 4", "menu 4 Cu&t", "clipboard 00", "type 30"}, time(9, 30));
    row("menu: Delete the year chosen, 2027 typed", Kind::Date, oct16,
        {"dclick 8", "menu 8 Delete", "type 2027", "key Tab"}, at(2027, 10, 16));
    row("menu: Delete the day chosen, left out", Kind::Date, oct16,
        {"dclick 1", "menu 1 Delete", "key Tab"}, oct16, "\"/10/2026\" is not a date.");
    row("menu: Delete the whole date of birth", Kind::Empty, born,
        {"click 1", "ctrla", "menu 1 Delete", "key Tab"}, {});
    row("menu: Select All, then a day", Kind::Date, oct16,
        {"click 8", "menu 8 &Select All", "type 11", "key Tab"}, at(2026, 10, 11));

    // The keys that erase a word, or Backspace with another key held, edit
    // the box's text in place as Backspace and Delete do; during a typing
    // they edit what was typed. (Ctrl+K, Ctrl+U and Ctrl+D are X11's: the
    // x11Desktop rows.)
    row("erase: Ctrl+Backspace behind the month, 11 typed", Kind::Date, oct16,
        {"click 5", "press Ctrl+Backspace", "type 11", "key Tab"}, at(2026, 11, 16));
    row("erase: Ctrl+Backspace behind the month, left out", Kind::Date, oct16,
        {"click 5", "press Ctrl+Backspace", "key Tab"}, oct16, "\"16//2026\" is not a date.");
    row("erase: Ctrl+Backspace behind the year, 2027 typed", Kind::Date, oct16,
        {"click 10", "press Ctrl+Backspace", "type 2027", "key Tab"}, at(2027, 10, 16));
    row("erase: Ctrl+Backspace over the year chosen", Kind::Date, oct16,
        {"dclick 8", "press Ctrl+Backspace", "type 2011", "key Tab"}, at(2011, 10, 16));
    row("erase: Ctrl+Backspace in a typing takes its digits", Kind::Date, oct16,
        {"click 8", "type 20", "press Ctrl+Backspace", "type 2027", "key Tab"}, at(2027, 10, 16));
    row("erase: Ctrl+Shift+Backspace as Ctrl+Backspace", Kind::Time, nine,
        {"click 5", "press Ctrl+Shift+Backspace", "type 30", "key Tab"}, time(9, 30));
    row("erase: Ctrl+Delete in front of the day, 20 typed", Kind::Date, oct16,
        {"click 1", "key Home", "press Ctrl+Del", "type 20", "key Tab"}, at(2026, 10, 20));
    row("erase: Ctrl+Delete in front of the day, left out", Kind::Date, oct16,
        {"click 1", "key Home", "press Ctrl+Del", "key Tab"}, oct16, "\"/10/2026\" is not a date.");
    row("erase: Ctrl+Delete in a typing has nothing after it", Kind::Date, oct16,
        {"click 4", "type 1", "press Ctrl+Del", "type 1", "key Tab"}, at(2026, 11, 16));
    row("erase: Ctrl+Delete over the whole date of birth", Kind::Empty, born,
        {"click 1", "ctrla", "press Ctrl+Del", "key Tab"}, {});
    row("erase: Shift+Backspace as Backspace", Kind::Date, oct16,
        {"click 5", "press Shift+Backspace", "press Shift+Backspace", "key Tab"}, oct16,
        "\"16//2026\" is not a date.");
    row("erase: Meta+Backspace as Backspace", Kind::Date, oct16,
        {"click 5", "press Meta+Backspace", "press Meta+Backspace", "key Tab"}, oct16,
        "\"16//2026\" is not a date.");
    row("erase: Ctrl+Backspace, Ctrl+Z gives it back", Kind::Time, nine,
        {"click 5", "press Ctrl+Backspace", "ctrlz", "key Tab"}, nine);
}

void TstDateTimeTyping::typing()
{
    QFETCH(Kind, kind);
    QFETCH(QDateTime, start);
    QFETCH(QStringList, steps);
    QFETCH(QDateTime, expected);
    QFETCH(QString, said);
    ScopedClock clock(at(2026, 10, 16, 10));
    QDateTimeEdit *edit = box(kind);
    place(edit, start);
    run(edit, steps);
    if (QTest::currentTestFailed())
        return;
    // A click on the box soon after a double-click would be a third click.
    if (!steps.filter(QStringLiteral("dclick")).isEmpty()
        || !steps.filter(QStringLiteral("dedge")).isEmpty())
        QTest::qWait(2 * QApplication::doubleClickInterval());
    if (kind == Kind::Empty) {
        QCOMPARE(m_empty->optionalDate(), expected.date());
    } else if (kind == Kind::Time) {
        QCOMPARE(edit->time(), expected.time());
    } else if (kind == Kind::Date || kind == Kind::Popup) {
        QCOMPARE(edit->date(), expected.date());
    } else {
        QCOMPARE(edit->dateTime(), expected);
    }
    // The box shows the value it holds, not what was typed.
    const QString shown = expected.isValid() ? expected.toString(edit->displayFormat()) : QString();
    QCOMPARE(edit->text().trimmed(), shown);
    const QStringList texts = (*m_script)->texts();
    QVERIFY2(texts.size() == (said.isEmpty() ? 0 : 1), qPrintable(texts.join(QLatin1Char(0x7c))));
    if (!said.isEmpty())
        QVERIFY2(texts.first().contains(said), qPrintable(texts.first()));
}

// What only an X11 desktop has, which x11DesktopUnderXvfb runs under Xvfb.
// The text selected on the desktop, pasted with the middle button where it
// lands, is typed there and read at once, as Ctrl+V's is. X11's keys Ctrl+K
// (erase to the end), Ctrl+U (erase all) and Ctrl+D (Delete) edit the box's
// text in place as Delete does; the first two copy what they erase.
// Ctrl+Shift+Insert pastes the desktop's selection.
void TstDateTimeTyping::x11Desktop_data()
{
    if (!QGuiApplication::clipboard()->supportsSelection())
        QSKIP("This platform has no selection: x11DesktopUnderXvfb runs these.");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QDateTime>("start");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QDateTime>("expected");
    QTest::addColumn<QString>("said");
    const QDateTime oct16 = at(2026, 10, 16);
    const QDateTime nine = QDateTime(QDate(2000, 1, 1), QTime(9, 0));
    QTest::newRow("a year, where the click lands")
        << Kind::Date << oct16 << QStringList{"click 1", "middle 8 2027"} << at(2027, 10, 16)
        << QString();
    QTest::newRow("a month just after a double-click")
        << Kind::Date << oct16 << QStringList{"windclick 4", "middle 5 11"} << at(2026, 11, 16)
        << QString();
    QTest::newRow("a whole date over the day")
        << Kind::Popup << oct16 << QStringList{"middle 1 14/02/2026"} << at(2026, 2, 14)
        << QString();
    QTest::newRow("minutes behind the minutes")
        << Kind::Time << nine << QStringList{"click 1", "middle 5 30\n"}
        << QDateTime(QDate(2000, 1, 1), QTime(9, 30)) << QString();
    QTest::newRow("no such date") << Kind::Date << oct16 << QStringList{"middle 1 31/02/2026"}
                                  << oct16 << QStringLiteral("\"31/02/2026\" is not a date.");
    QTest::newRow("a two-digit year")
        << Kind::DateTime << oct16 << QStringList{"middle 8 27"} << oct16
        << QStringLiteral("Please type the year with all four digits");
    // The click that ends a typing refused is not passed on: nothing pasted.
    QTest::newRow("after a typing refused")
        << Kind::Date << at(2026, 10, 31) << QStringList{"click 4", "type 11", "middle 8 2027"}
        << at(2026, 10, 31) << QStringLiteral("\"31/11/2026\" is not a date.");

    const auto keys = [](const char *name, Kind kind, const QDateTime &start,
                         const QStringList &steps, const QDateTime &expected,
                         const char *said = "") {
        QTest::newRow(name) << kind << start << steps << expected << QString::fromUtf8(said);
    };
    const QDateTime born = at(1975, 8, 31, 0);
    keys("Ctrl+K behind the month, the year typed back", Kind::Date, oct16,
         {"click 5", "press Ctrl+K", "clipboard /2026", "type /2027", "key Tab"}, at(2027, 10, 16));
    keys("Ctrl+K in the day, left out", Kind::Popup, oct16,
         {"click 1", "press Ctrl+K", "clipboard 6/10/2026", "key Tab"}, oct16,
         "\"1\" is not a date.");
    keys("Ctrl+K in a typing has nothing after it", Kind::Time, nine,
         {"click 5", "type 3", "press Ctrl+K", "type 0", "key Tab"},
         QDateTime(QDate(2000, 1, 1), QTime(9, 30)));
    keys("Ctrl+U, then a whole date", Kind::Date, oct16,
         {"click 4", "press Ctrl+U", "clipboard 16/10/2026", "type 14/02/2026"}, at(2026, 2, 14));
    keys("Ctrl+U empties a date of birth", Kind::Empty, born,
         {"click 8", "press Ctrl+U", "clipboard 31/08/1975", "key Tab"}, QDateTime());
    keys("Ctrl+U in a typing, left out", Kind::Date, oct16,
         {"click 4", "type 1", "press Ctrl+U", "key Tab"}, oct16,
         "Please type the date as dd/mm/yyyy");
    keys("Ctrl+D as Delete", Kind::Date, oct16,
         {"click 1", "key Home", "press Ctrl+D", "press Ctrl+D", "type 20", "key Tab"},
         at(2026, 10, 20));
    keys("Alt+Backspace as Backspace", Kind::Date, oct16,
         {"click 5", "press Alt+Backspace", "press Alt+Backspace", "key Tab"}, oct16,
         "\"16//2026\" is not a date.");
    keys("Ctrl+Shift+Insert pastes the selection", Kind::Date, oct16,
         {"click 4", "copied 2027", "selected 11", "press Ctrl+Shift+Ins"}, at(2026, 11, 16));
}

void TstDateTimeTyping::x11Desktop()
{
    typing();
}

void TstDateTimeTyping::x11DesktopUnderXvfb()
{
    if (QGuiApplication::clipboard()->supportsSelection())
        QSKIP("Run under X already: x11Desktop runs here.");
    const QString xvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
    if (xvfbRun.isEmpty())
        QSKIP("xvfb-run is not installed (package xvfb)");
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.remove(QStringLiteral("DISPLAY"));
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(xvfbRun, {QStringLiteral("-a"), QStringLiteral("-s"),
                        QStringLiteral("-screen 0 1280x1024x24 -nolisten tcp"),
                        QCoreApplication::applicationFilePath(),
                        QString::fromLatin1(test::chosenTest()), QStringLiteral("x11Desktop")});
    QVERIFY(run.waitForStarted());
    QVERIFY(run.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(run.readAll());
    QVERIFY2(run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0, qPrintable(output));
    // Every row, and the test's start and end.
    QVERIFY2(output.contains(QLatin1String("Totals: 18 passed, 0 failed, 0 skipped")),
             qPrintable(output));
}

// Text dragged onto a box and dropped is refused, "14/02/2026" and "11"
// alike, also where a window has turned drops on for the box's text: the
// value and the text stay, nothing is said, and the drag is not accepted,
// so the text stays where it came from. Real drag events, sent to the box's
// text (its line edit) where the month is.
void TstDateTimeTyping::dropIsRefused_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("dropsOn");
    QTest::newRow("a whole date") << QStringLiteral("14/02/2026") << false;
    QTest::newRow("a month") << QStringLiteral("11") << false;
    QTest::newRow("a whole date, drops turned on") << QStringLiteral("14/02/2026") << true;
    QTest::newRow("a month, drops turned on") << QStringLiteral("11") << true;
}

void TstDateTimeTyping::dropIsRefused()
{
    QFETCH(QString, text);
    QFETCH(bool, dropsOn);
    m_popup->setDate(QDate(2026, 12, 16));
    QVERIFY(test::clickIntoText(m_popup, 4));
    QLineEdit *edit = editOf(m_popup);
    edit->setAcceptDrops(dropsOn);
    QMimeData data;
    data.setText(text);
    const QPointF month = test::caretPoint(m_popup, 4);
    const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction;
    QDragEnterEvent enter(month.toPoint(), actions, &data, Qt::LeftButton, {});
    QDragMoveEvent move(month.toPoint(), actions, &data, Qt::LeftButton, {});
    QDropEvent drop(month, actions, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(edit, &enter);
    QCoreApplication::sendEvent(edit, &move);
    QCoreApplication::sendEvent(edit, &drop);
    edit->setAcceptDrops(false);
    QVERIFY(!enter.isAccepted());
    QVERIFY(!move.isAccepted());
    QVERIFY(!drop.isAccepted());
    QCOMPARE(edit->text(), QStringLiteral("16/12/2026"));
    QTest::keyClick(m_popup, Qt::Key_Tab);
    QCOMPARE(m_popup->date(), QDate(2026, 12, 16));
    QCOMPARE((*m_script)->texts(), QStringList());
}

// Digits short of a whole value show in the section they go to, the rest as
// it was, until the typing is read; after a refusal the caret is back where
// the typing began, so the section can be typed again.
void TstDateTimeTyping::typingShowsItsSection()
{
    QLineEdit *edit = editOf(m_date);
    m_date->setDate(QDate(2026, 10, 31));
    clickAt(m_date, 8);
    QTest::keyClicks(m_date, QStringLiteral("20"));
    QCOMPARE(edit->text(), QStringLiteral("31/10/20"));
    QCOMPARE(edit->cursorPosition(), 8);
    QCOMPARE(m_date->date(), QDate(2026, 10, 31));
    QTest::keyClicks(m_date, QStringLiteral("27"));
    QCOMPARE(edit->text(), QStringLiteral("31/10/2027"));
    QTest::keyClick(m_date, Qt::Key_Tab);
    QCOMPARE(m_date->date(), QDate(2027, 10, 31));

    clickAt(m_date, 4);
    QTest::keyClicks(m_date, QStringLiteral("11"));
    QCOMPARE(edit->text(), QStringLiteral("31/11/2027"));
    QTest::keyClick(m_date, Qt::Key_Tab);
    QCOMPARE((*m_script)->texts().size(), 1);
    QCOMPARE(m_date->date(), QDate(2027, 10, 31));
    QCOMPARE(edit->text(), QStringLiteral("31/10/2027"));
    QCOMPARE(edit->cursorPosition(), 4);
    QTest::keyClicks(m_date, QStringLiteral("12"));
    QTest::keyClick(m_date, Qt::Key_Tab);
    QCOMPARE(m_date->date(), QDate(2027, 12, 31));

    QLineEdit *time = editOf(m_time);
    m_time->setTime(QTime(9, 0));
    clickAt(m_time, 5);
    QTest::keyClick(m_time, Qt::Key_1);
    QCOMPARE(time->text(), QStringLiteral("09:1"));
    QTest::keyClick(m_time, Qt::Key_Backspace);
    QCOMPARE(time->text(), QStringLiteral("09:00"));
    QCOMPARE(time->cursorPosition(), 3);
    QTest::keyClicks(m_time, QStringLiteral("15"));
    QTest::keyClick(m_time, Qt::Key_Tab);
    QCOMPARE(m_time->time(), QTime(9, 15));
    QCOMPARE((*m_script)->texts().size(), 1);
}

// The Tab, the click on Save, Enter and Alt+S that end a typing refused are
// not passed on; one read well goes on to Save.
void TstDateTimeTyping::refusedTypingStopsWhatEndedIt()
{
    ScopedMessageScript script;
    m_date->setDate(QDate(2026, 10, 16));
    clickAt(m_date, 1);
    QTest::keyClicks(m_date, QStringLiteral("31/02"));
    QTest::mouseClick(m_save, Qt::LeftButton);
    QCOMPARE(m_saves, 0);
    QCOMPARE(m_date->date(), QDate(2026, 10, 16));
    QCOMPARE(script->lastText(),
             QStringLiteral("\"31/02/2026\" is not a date. Please type the date as dd/mm/yyyy, "
                            "for example 31/08/1975."));
    QCOMPARE(QApplication::focusWidget(), m_date);

    QTest::keyClicks(m_date, QStringLiteral("31/06"));
    QTest::keyClick(m_date, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), m_date);
    QTest::keyClicks(m_date, QStringLiteral("31/09"));
    QTest::keyClick(m_date, Qt::Key_S, Qt::AltModifier);
    QCOMPARE(m_saves, 0);
    QCOMPARE(script->texts().size(), 3);

    QTest::keyClicks(m_date, QStringLiteral("20/11"));
    QTest::keyClick(m_date, Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(m_saves, 1);
    QCOMPARE(m_date->date(), QDate(2026, 11, 20));
    clickAt(m_date, 1);
    QTest::keyClicks(m_date, QStringLiteral("21/11"));
    QTest::mouseClick(m_save, Qt::LeftButton);
    QCOMPARE(m_saves, 2);
    QCOMPARE(m_date->date(), QDate(2026, 11, 21));
    QCOMPARE(script->texts().size(), 3);
}

// The calendar of an empty box opens on this month, and a day picked in it
// is the box's date.
void TstDateTimeTyping::emptyBoxTakesAPickedDate()
{
    ScopedClock clock(at(2026, 10, 16, 10));
    m_empty->setOptionalDate(QDate());
    // The calendar button at the box's right end.
    QTest::mouseClick(m_empty, Qt::LeftButton, {},
                      QPoint(m_empty->width() - 6, m_empty->height() / 2));
    QCalendarWidget *calendar = m_empty->calendarWidget();
    QTRY_VERIFY(calendar->isVisible());
    QCOMPARE(calendar->yearShown(), 2026);
    QCOMPARE(calendar->monthShown(), 10);
    auto *days = calendar->findChild<QTableView *>();
    QVERIFY(days);
    QModelIndex twentieth;
    for (int r = 0; r < days->model()->rowCount() && !twentieth.isValid(); ++r) {
        for (int c = 0; c < days->model()->columnCount(); ++c) {
            const QModelIndex i = days->model()->index(r, c);
            // The first row of days is this month's from day 1 onwards.
            if (i.data().toInt() == 20 && r > 1) {
                twentieth = i;
                break;
            }
        }
    }
    QVERIFY(twentieth.isValid());
    QTest::mouseClick(days->viewport(), Qt::LeftButton, {}, days->visualRect(twentieth).center());
    QTRY_VERIFY(!calendar->isVisible());
    QCOMPARE(m_empty->optionalDate(), QDate(2026, 10, 20));
}

// A press on the box's left edge, dragged into the text and let go, selects
// as a drag in the text does; the year typed then replaces the selection's
// first section, and nothing has stepped.
void TstDateTimeTyping::dragFromTheEdgeSelects()
{
    m_popup->setDate(QDate(2026, 12, 16));
    QWindow *window = m_window.windowHandle();
    const QPoint edge = m_popup->mapTo(&m_window, test::edgePoint(m_popup, test::Edge::Left, 0));
    QLineEdit *edit = editOf(m_popup);
    const QPoint month = edit->mapTo(&m_window, test::caretPoint(m_popup, 5));
    QTest::mousePress(window, Qt::LeftButton, {}, edge);
    QTest::mouseMove(window, month);
    QTest::mouseRelease(window, Qt::LeftButton, {}, month);
    QCOMPARE(QApplication::focusWidget(), m_popup);
    QCOMPARE(edit->selectedText(), QStringLiteral("16/12"));
    QCOMPARE(m_popup->date(), QDate(2026, 12, 16));
    QTest::keyClicks(m_popup, QStringLiteral("20"));
    QTest::keyClick(m_popup, Qt::Key_Tab);
    QCOMPARE(m_popup->date(), QDate(2026, 12, 20));
    QCOMPARE((*m_script)->texts(), QStringList());
}

QELM_TEST_MAIN(TstDateTimeTyping)
#include "tst_datetimetyping.moc"
