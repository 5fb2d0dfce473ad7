#include "datetimetyping.h"

#include "platform/core/messages.h"

#include <QAction>
#include <QClipboard>
#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTimer>
#include <QValidator>

#include <algorithm>
#include <functional>

namespace qelm {

namespace {

// Per box: whether the selection it shows was made by the box itself (the
// section it chose when the Tab key brought the focus in), not by the user.
const char SelectedByBoxProperty[] = "qelmDateTimeSelectedByBox";
// Per action of a box's menu: it already comes here.
const char MenuTakenProperty[] = "qelmDateTimeMenuTaken";

// The actions of a line edit's own menu that change its text, by the texts
// the line edit gives them (its tr() source texts), and the keys they stand
// for (Paste aside).
struct MenuKey
{
    const char *text;
    QKeySequence::StandardKey key;
};
constexpr MenuKey MenuKeys[] = {
    {QT_TRANSLATE_NOOP("QLineEdit", "&Undo"), QKeySequence::Undo},
    {QT_TRANSLATE_NOOP("QLineEdit", "&Redo"), QKeySequence::Redo},
    {QT_TRANSLATE_NOOP("QLineEdit", "Cu&t"), QKeySequence::Cut},
    {QT_TRANSLATE_NOOP("QLineEdit", "Delete"), QKeySequence::Delete},
};

using Mode = TypedDateTime::Mode;

QLineEdit *editOf(const QDateTimeEdit *box)
{
    return box->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

// A box whose lowest value stands for "no date" shows its special text then.
bool canBeEmpty(const QDateTimeEdit *box)
{
    return !box->specialValueText().isEmpty();
}

bool isEmpty(const QDateTimeEdit *box)
{
    return canBeEmpty(box) && box->dateTime() == box->minimumDateTime();
}

bool takesTyping(const QDateTimeEdit *box)
{
    return !box->isReadOnly() && editOf(box) && TypedDateTime(box->displayFormat()).isSupported();
}

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

constexpr Qt::KeyboardModifiers Commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;

bool isPrintable(const QKeyEvent *key)
{
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint() && !(key->modifiers() & Commands);
}

// The keys the line edit erases with, as the box takes them: Backspace with
// whatever else is held (a word with Ctrl, as the line edit does), Delete
// (Ctrl+D too on X11), the words either side of the caret, the rest of the
// text (Ctrl+K on X11) and the whole text (Ctrl+U on X11). Undo and Redo
// (Alt+Backspace, Alt+Shift+Backspace on some desktops) are not erasing.
std::optional<DateTimeTyping::Erase> erasing(const QKeyEvent *key)
{
    using Erase = DateTimeTyping::Erase;
    if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
        return std::nullopt;
    if (key->matches(QKeySequence::DeleteStartOfWord))
        return Erase::WordBack;
    if (key->matches(QKeySequence::DeleteEndOfWord))
        return Erase::WordForward;
    if (key->matches(QKeySequence::DeleteEndOfLine))
        return Erase::ToEnd;
    if (key->matches(QKeySequence::DeleteCompleteLine))
        return Erase::Line;
    if (key->matches(QKeySequence::Delete))
        return Erase::Forward;
    if (key->key() == Qt::Key_Backspace)
        return key->modifiers() & Qt::ControlModifier ? Erase::WordBack : Erase::Back;
    if (key->key() == Qt::Key_Delete && !(key->modifiers() & ~Qt::KeypadModifier))
        return Erase::Forward;
    return std::nullopt;
}

// Where the word before (or after) the caret begins (ends), as the line
// edit finds it in a date or time: spaces next to the caret, then a run of
// digits or a run of what separates them ("10" or "/" in "16/10/2026").
int wordStart(const QString &text, int caret)
{
    int i = caret;
    while (i > 0 && text.at(i - 1).isSpace())
        --i;
    if (i == 0)
        return 0;
    const bool digits = text.at(i - 1).isDigit();
    while (i > 0 && !text.at(i - 1).isSpace() && text.at(i - 1).isDigit() == digits)
        --i;
    return i;
}

int wordEnd(const QString &text, int caret)
{
    int i = caret;
    const int size = int(text.size());
    if (i < size && !text.at(i).isSpace()) {
        const bool digits = text.at(i).isDigit();
        while (i < size && !text.at(i).isSpace() && text.at(i).isDigit() == digits)
            ++i;
    }
    while (i < size && text.at(i).isSpace())
        ++i;
    return i;
}

// Whether the box takes the value: within its range, and not the lowest of a
// box that may be empty, which stands for no value.
bool inRange(const QDateTimeEdit *box, const TypedDateTime &format, const QDateTime &value)
{
    if (!format.hasTime()) {
        const QDate d = value.date();
        return d >= box->minimumDate() && d <= box->maximumDate()
               && !(canBeEmpty(box) && d == box->minimumDate());
    }
    if (!format.hasDate()) {
        const QTime t = value.time();
        return t >= box->minimumTime() && t <= box->maximumTime();
    }
    return value >= box->minimumDateTime() && value <= box->maximumDateTime()
           && !(canBeEmpty(box) && value == box->minimumDateTime());
}

void setValue(QDateTimeEdit *box, const TypedDateTime &format, const QDateTime &value)
{
    if (!format.hasTime())
        box->setDate(value.date());
    else if (!format.hasDate())
        box->setTime(value.time());
    else
        box->setDateTime(value);
}

QString refusal(const QDateTimeEdit *box, const TypedDateTime &format, const QString &typed,
                bool readable, bool shortYear)
{
    const QString what = format.hasDate() && format.hasTime() ? QStringLiteral("date and time")
                         : format.hasDate()                   ? QStringLiteral("date")
                                                              : QStringLiteral("time");
    const QString shape = box->displayFormat().toLower();
    const QString example =
        QDateTime(QDate(1975, 8, 31), QTime(17, 45)).toString(box->displayFormat());
    const QString how =
        QStringLiteral("Please type the %1 as %2, for example %3.").arg(what, shape, example);
    if (typed.trimmed().isEmpty())
        return how;
    if (shortYear)
        return QStringLiteral("The year in \"%1\" is short of four digits. Please type the year "
                              "with all four digits, for example %2.")
            .arg(typed, example);
    if (!readable)
        return QStringLiteral("\"%1\" is not a %2. %3").arg(typed, what, how);
    QDateTime lowest = box->minimumDateTime();
    if (canBeEmpty(box))
        lowest = format.hasTime() ? lowest.addSecs(60) : lowest.addDays(1);
    return QStringLiteral("\"%1\" is not a %2 this box takes: please type one from %3 to %4.")
        .arg(typed, what, lowest.toString(box->displayFormat()),
             box->maximumDateTime().toString(box->displayFormat()));
}

// The key the platform binds first to a standard key, pressed on the box.
void pressKey(QDateTimeEdit *box, QKeySequence::StandardKey key)
{
    const QList<QKeySequence> bindings = QKeySequence::keyBindings(key);
    if (bindings.isEmpty())
        return;
    const QKeyCombination combination = bindings.first()[0];
    QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
    QCoreApplication::sendEvent(box, &press);
}

// Whether a press at the point (the box's coordinates) lands on the box's
// step arrows proper: the style's arrow controls, less the box's frame, as
// wide round them as it is left of the text (text, the text's place). The
// style draws the arrows into the frame on the right.
bool onStepArrow(const QDateTimeEdit *box, const QPoint &at, const QRect &text)
{
    const int frame = text.left();
    const QRect inside =
        box->rect().adjusted(frame, text.top(), -frame, text.bottom() - box->rect().bottom());
    if (!inside.contains(at))
        return false;
    QStyleOptionSpinBox option;
    option.initFrom(box);
    option.frame = box->hasFrame();
    option.buttonSymbols = box->buttonSymbols();
    option.subControls = QStyle::SC_All;
    const QStyle::SubControl hit =
        box->style()->hitTestComplexControl(QStyle::CC_SpinBox, &option, at, box);
    return hit == QStyle::SC_SpinBoxUp || hit == QStyle::SC_SpinBoxDown;
}

// The box whose text (its line edit) the object is.
QDateTimeEdit *boxOfText(QObject *object)
{
    auto *edit = qobject_cast<QLineEdit *>(object);
    auto *box = edit ? qobject_cast<QDateTimeEdit *>(edit->parent()) : nullptr;
    return box && editOf(box) == edit ? box : nullptr;
}

void installOnStart()
{
    DateTimeTyping::install();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installOnStart)

DateTimeTyping::DateTimeTyping(QObject *parent) : QObject(parent) {}

void DateTimeTyping::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->findChild<DateTimeTyping *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    app->installEventFilter(new DateTimeTyping(app));
}

void DateTimeTyping::begin(QDateTimeEdit *box, bool printable)
{
    QLineEdit *edit = editOf(box);
    const TypedDateTime format(box->displayFormat());
    Typing t;
    t.box = box;
    t.before = box->dateTime();
    t.wasEmpty = isEmpty(box);
    t.shown = edit->text();
    t.shownCaret = edit->cursorPosition();
    if (edit->hasSelectedText()) {
        t.shownSelectionStart = edit->selectionStart();
        t.shownSelectionLength = int(edit->selectedText().size());
    }
    if (printable) {
        t.way = Way::Typed;
        if (t.wasEmpty)
            t.section = 0;
        else if (t.shownSelectionStart < 0)
            t.section = format.sectionAtCaret(t.shown, t.shownCaret);
        else if (t.shownSelectionLength == t.shown.size())
            t.section = 0;
        else
            t.section = format.sectionFrom(t.shown, t.shownSelectionStart);
        t.section = std::max(t.section, 0);
    } else {
        t.way = Way::Erased;
        if (!t.wasEmpty) {
            t.text = t.shown;
            t.caret = t.shownCaret;
            if (t.shownSelectionStart >= 0) {
                t.selectionStart = t.shownSelectionStart;
                t.selectionLength = t.shownSelectionLength;
            }
        }
    }
    m_typing = t;
}

void DateTimeTyping::type(const QString &text)
{
    Typing &t = *m_typing;
    if (t.way == Way::Typed) {
        t.text += text;
        return;
    }
    if (t.selectionLength > 0) {
        t.text.remove(t.selectionStart, t.selectionLength);
        t.caret = t.selectionStart;
        t.selectionLength = 0;
    }
    t.text.insert(t.caret, text);
    t.caret += int(text.size());
}

void DateTimeTyping::erase(Erase how)
{
    Typing &t = *m_typing;
    if (t.way == Way::Typed) {
        // The caret stays behind what is typed: nothing is after it.
        if (how == Erase::Back)
            t.text.chop(1);
        else if (how == Erase::WordBack)
            t.text.truncate(wordStart(t.text, int(t.text.size())));
        return;
    }
    const int size = int(t.text.size());
    int from = t.selectionLength > 0 ? t.selectionStart : t.caret;
    int to = t.selectionLength > 0 ? t.selectionStart + t.selectionLength : t.caret;
    if (how == Erase::ToEnd) {
        to = size;
    } else if (how == Erase::Line) {
        from = 0;
        to = size;
    } else if (t.selectionLength == 0) {
        if (how == Erase::Back)
            from = std::max(0, t.caret - 1);
        else if (how == Erase::Forward)
            to = std::min(size, t.caret + 1);
        else if (how == Erase::WordBack)
            from = wordStart(t.text, t.caret);
        else
            to = wordEnd(t.text, t.caret);
    }
    // The rest of the text, or all of it, is copied as the line edit does.
    if ((how == Erase::ToEnd || how == Erase::Line) && to > from)
        QGuiApplication::clipboard()->setText(t.text.mid(from, to - from));
    t.text.remove(from, to - from);
    t.caret = from;
    t.selectionLength = 0;
}

std::optional<TypedDateTime::Merged> DateTimeTyping::merged() const
{
    const Typing &t = *m_typing;
    if (t.way != Way::Typed || t.wasEmpty)
        return std::nullopt;
    return TypedDateTime(t.box->displayFormat()).merge(t.text, t.section, t.shown);
}

bool DateTimeTyping::isComplete() const
{
    const Typing &t = *m_typing;
    return TypedDateTime(t.box->displayFormat())
        .isComplete(t.text, t.way == Way::Typed ? Mode::Whole : Mode::InPlace);
}

void DateTimeTyping::showTyping() const
{
    QString text = m_typing->text;
    int caret = m_typing->way == Way::Typed ? int(text.size()) : m_typing->caret;
    if (const auto m = merged()) {
        text = m->text;
        caret = m->caret;
    }
    QLineEdit *edit = editOf(m_typing->box);
    // Not through the box, nor past its validator: either would fix each
    // section up as it goes (the 31st shown in November as the 30th).
    const QSignalBlocker quiet(edit);
    const QPointer<const QValidator> validator = edit->validator();
    edit->setValidator(nullptr);
    edit->setText(text);
    edit->setCursorPosition(caret);
    edit->setValidator(validator);
}

bool DateTimeTyping::finish(Ending how)
{
    const Typing t = *m_typing;
    const std::optional<TypedDateTime::Merged> m = merged();
    m_typing.reset();
    QDateTimeEdit *box = t.box;
    if (!box)
        return true;
    const TypedDateTime format(box->displayFormat());
    QLineEdit *edit = editOf(box);
    if (t.way == Way::Typed && t.text.trimmed().isEmpty()) {
        // Typed and taken back before anything was read: nothing changes.
        box->setDateTime(t.before);
        return true;
    }
    const bool whole =
        t.way == Way::Typed && (t.wasEmpty || format.isComplete(t.text, Mode::Whole));
    bool readable = true;
    bool shortYear = false;
    if (canBeEmpty(box) && t.way == Way::Erased && t.text.trimmed().isEmpty()) {
        box->setDateTime(box->minimumDateTime());
    } else {
        // A whole value as typed, the box's text with the digits typed in
        // their section, or the box's text as edited.
        QString text = t.text;
        Mode mode = Mode::InPlace;
        if (t.way == Way::Typed && (whole || !m))
            mode = Mode::Whole;
        else if (t.way == Way::Typed)
            text = m->text;
        // Digits that run past the last section read as nothing.
        const bool overrun = t.way == Way::Typed && !whole && !m;
        const QDateTime value =
            overrun ? QDateTime() : format.read(text, mode, t.wasEmpty ? QDateTime() : t.before);
        readable = value.isValid();
        shortYear = !overrun && format.hasShortYear(text, mode);
        if (shortYear || !readable || !inRange(box, format, value)) {
            // The box shows the value it had, and the caret stands where the
            // typing began, before the user is told why.
            box->setDateTime(t.before);
            edit->deselect();
            if (t.shownSelectionStart >= 0)
                edit->setSelection(t.shownSelectionStart, t.shownSelectionLength);
            else
                edit->setCursorPosition(std::min(t.shownCaret, int(edit->text().size())));
            box->setProperty(SelectedByBoxProperty, false);
            MsgBox(refusal(box, format, text, readable, shortYear), vbExclamation);
            return false;
        }
        setValue(box, format, value);
    }
    box->setProperty(SelectedByBoxProperty, false);
    const int last = box->sectionCount() - 1;
    if (whole || how == Ending::Tab || how == Ending::Backtab) {
        // A value typed whole, or a typing Tab ended, is done with: the Tab
        // key leaves the box from here, and a digit typed on is one too
        // many, not a new date.
        if (how == Ending::Complete)
            m_full = box;
        box->setCurrentSectionIndex(how == Ending::Backtab ? 0 : last);
        if (how != Ending::Backtab) {
            edit->deselect();
            edit->setCursorPosition(int(edit->text().size()));
        }
        return true;
    }
    if (t.way == Way::Typed) {
        // Up, Down or the wheel step the section typed.
        box->setCurrentSectionIndex(m ? m->last : t.section);
        return true;
    }
    const int corrected = std::max(0, format.sectionBefore(t.text, t.caret, Mode::InPlace));
    if (how == Ending::Complete && corrected < last) {
        // As the box does once a section is full: the next one is chosen.
        box->setCurrentSectionIndex(corrected + 1);
        box->setSelectedSection(box->sectionAt(corrected + 1));
    } else {
        if (how == Ending::Complete)
            m_full = box;
        box->setCurrentSectionIndex(corrected);
    }
    return true;
}

void DateTimeTyping::cancel()
{
    const Typing t = *m_typing;
    m_typing.reset();
    if (QDateTimeEdit *box = t.box) {
        box->setDateTime(t.before);
        QLineEdit *edit = editOf(box);
        if (t.shownSelectionStart >= 0)
            edit->setSelection(t.shownSelectionStart, t.shownSelectionLength);
        else
            edit->setCursorPosition(std::min(t.shownCaret, int(edit->text().size())));
    }
}

bool DateTimeTyping::typed(QDateTimeEdit *box, const QString &text)
{
    if (m_full == box && !m_typing)
        return true;
    m_full.clear();
    if (!m_typing) {
        if (!takesTyping(box))
            return false;
        begin(box, true);
    }
    type(text);
    showTyping();
    if (isComplete())
        finish(Ending::Complete);
    return true;
}

bool DateTimeTyping::pasted(QDateTimeEdit *box, const QString &text)
{
    if (!m_typing && !takesTyping(box))
        return false;
    m_full.clear();
    // A text copied from a cell or a line of a file comes with its line
    // break, which a refusal would quote; an empty clipboard changes nothing.
    const QString pasted = text.trimmed();
    if (pasted.isEmpty())
        return true;
    if (!m_typing)
        begin(box, true);
    type(pasted);
    showTyping();
    finish(Ending::Key);
    return true;
}

bool DateTimeTyping::cut(QDateTimeEdit *box)
{
    if (!m_typing && !takesTyping(box))
        return false;
    // A typing shows no selection: there is nothing to cut.
    QLineEdit *edit = editOf(box);
    if (m_typing || !edit->hasSelectedText())
        return true;
    QGuiApplication::clipboard()->setText(edit->selectedText());
    begin(box, false);
    erase(Erase::Forward);
    showTyping();
    return true;
}

bool DateTimeTyping::selectionPasted(QDateTimeEdit *box, const QMouseEvent *mouse)
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !takesTyping(box))
        return false;
    // The caret where the button was let go (the line edit's press selects
    // all instead when it comes just after a double-click), no selection,
    // and the text typed there. A press that ended a typing refused was not
    // passed on, and Qt sends no release after it.
    QLineEdit *edit = editOf(box);
    edit->deselect();
    edit->setCursorPosition(edit->cursorPositionAt(mouse->position().toPoint()));
    pasted(box, clipboard->text(QClipboard::Selection));
    return true;
}

void DateTimeTyping::takeMenu(QMenu *menu)
{
    auto *edit = qobject_cast<QLineEdit *>(menu->parent());
    QDateTimeEdit *box = boxOfText(edit);
    if (!box || !takesTyping(box))
        return;
    // The line edit's own menu, as the box shows it: its actions named as
    // the line edit names them (Qt gives them no other name), a shortcut
    // behind a tab. Copy, and the box's own Select All and steps, already do
    // what their keys do.
    const QPointer<QDateTimeEdit> target = box;
    for (QAction *action : menu->actions()) {
        if (action->property(MenuTakenProperty).toBool())
            continue;
        const QString name = action->text().section(QLatin1Char('\t'), 0, 0);
        std::function<void()> take;
        if (name == QLineEdit::tr("&Paste")) {
            take = [this, target] {
                if (target)
                    pasted(target, QGuiApplication::clipboard()->text());
            };
        }
        for (const MenuKey &key : MenuKeys) {
            if (name == QLineEdit::tr(key.text)) {
                take = [target, standard = key.key] {
                    if (target)
                        pressKey(target, standard);
                };
            }
        }
        if (!take)
            continue;
        action->setProperty(MenuTakenProperty, true);
        // From the line edit and its parts (what edits its text), not the
        // menu, which closes on it.
        action->disconnect(edit);
        for (QObject *part : edit->children()) {
            if (part != menu)
                action->disconnect(part);
        }
        connect(action, &QAction::triggered, this, take);
    }
}

void DateTimeTyping::forward(QWidget *target, const QMouseEvent *mouse, const QPoint &point)
{
    QMouseEvent copy(mouse->type(), QPointF(point), QPointF(target->mapTo(target->window(), point)),
                     QPointF(target->mapToGlobal(point)), mouse->button(), mouse->buttons(),
                     mouse->modifiers(), mouse->pointingDevice());
    copy.setTimestamp(mouse->timestamp());
    const QScopedValueRollback forwarding(m_forwarding, true);
    QCoreApplication::sendEvent(target, &copy);
}

bool DateTimeTyping::pressedOnFrame(QDateTimeEdit *box, const QMouseEvent *mouse)
{
    QLineEdit *edit = editOf(box);
    if (mouse->button() != Qt::LeftButton || !edit || !edit->isVisible())
        return false;
    const QPoint at = mouse->position().toPoint();
    const QRect text = edit->geometry();
    if (box->calendarPopup()) {
        // The calendar button as the box itself finds it; the frame beside
        // it (the right end) counts as the button.
        QStyleOptionComboBox option;
        option.initFrom(box);
        option.editable = true;
        option.subControls = QStyle::SC_All;
        const QStyle *style = box->style();
        if (style->hitTestComplexControl(QStyle::CC_ComboBox, &option, at, box)
            == QStyle::SC_ComboBoxArrow)
            return false;
        const QRect button =
            style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, box);
        if (at.x() > text.right() && button.isValid()) {
            forward(box, mouse, button.center());
            return true;
        }
    } else if (at.x() > text.right() && onStepArrow(box, at, text)) {
        return false;
    }
    const QPoint nearest(std::clamp(at.x(), text.left(), text.right()),
                         std::clamp(at.y(), text.top(), text.bottom()));
    m_framePressed = box;
    forward(edit, mouse, edit->mapFromParent(nearest));
    return true;
}

bool DateTimeTyping::followPress(QDateTimeEdit *box, const QMouseEvent *mouse)
{
    QLineEdit *edit = editOf(box);
    if (mouse->type() == QEvent::MouseButtonRelease && !(mouse->buttons() & Qt::LeftButton))
        m_framePressed.clear();
    if (!edit)
        return false;
    forward(edit, mouse, edit->mapFromParent(mouse->position().toPoint()));
    return true;
}

bool DateTimeTyping::keyPressed(QDateTimeEdit *box, const QKeyEvent *key)
{
    if (isModifierKey(key->key()))
        return false;
    if (m_typing && m_typing->box != box && !finish(Ending::Elsewhere))
        return true;
    if (key->matches(QKeySequence::Paste)) {
        // Ctrl+Shift+Insert pastes the text selected on an X11 desktop, as
        // the line edit does.
        const QClipboard *clipboard = QGuiApplication::clipboard();
        const bool selection = key->key() == Qt::Key_Insert
                               && key->modifiers() == (Qt::ControlModifier | Qt::ShiftModifier)
                               && clipboard->supportsSelection();
        return pasted(box,
                      clipboard->text(selection ? QClipboard::Selection : QClipboard::Clipboard));
    }
    if (key->matches(QKeySequence::Cut)) {
        m_full.clear();
        return cut(box);
    }
    if (isPrintable(key))
        return typed(box, key->text());
    const std::optional<Erase> erasure = erasing(key);
    m_full.clear();
    if (m_typing && key->matches(QKeySequence::Undo)) {
        cancel();
        return true;
    }
    // The whole text goes, not just the digits typed: the box's value is
    // back first, then erased in place.
    if (m_typing && erasure == Erase::Line && m_typing->way == Way::Typed)
        cancel();
    if (!m_typing) {
        if (!erasure || !takesTyping(box)) {
            // The user moves about the box: a selection is now theirs.
            box->setProperty(SelectedByBoxProperty, false);
            return false;
        }
        begin(box, false);
    }
    if (erasure) {
        erase(*erasure);
        showTyping();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Escape:
        cancel();
        return true;
    case Qt::Key_Tab:
        return !finish(key->modifiers() & Qt::ShiftModifier ? Ending::Backtab : Ending::Tab);
    case Qt::Key_Backtab:
        return !finish(Ending::Backtab);
    default:
        return !finish(Ending::Key);
    }
}

bool DateTimeTyping::shortcutAsked(QDateTimeEdit *box, QKeyEvent *key)
{
    // A paste comes to the box as a key, also in the middle of a typing,
    // which it goes on with.
    // So do the keys that erase (Ctrl+Backspace, Ctrl+K), which edit the
    // typing rather than end it.
    if ((key->matches(QKeySequence::Paste) || erasing(key)) && (m_typing || takesTyping(box))) {
        key->accept();
        return true;
    }
    if (!m_typing || m_typing->box != box)
        return false;
    // Escape and Ctrl+Z come to the box as keys, which give the value back.
    if (key->key() == Qt::Key_Escape || key->matches(QKeySequence::Undo)) {
        key->accept();
        return true;
    }
    // A shortcut (Alt+S for Save, F5) reads the typing first, and is not
    // passed on when the typing was refused. Other keys come to the box as
    // keys (keyPressed).
    const bool shortcut =
        (key->modifiers() & Commands) || (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35);
    if (!shortcut || isModifierKey(key->key()) || finish(Ending::Key))
        return false;
    key->accept();
    return true;
}

bool DateTimeTyping::inputMethod(QDateTimeEdit *box, const QInputMethodEvent *event)
{
    if (!takesTyping(box))
        return false;
    if (m_typing && m_typing->box != box && !finish(Ending::Elsewhere))
        return true;
    // Text being composed is not shown: the box shows the typing. What the
    // input method commits is typed, a character at a time.
    for (const QChar c : event->commitString()) {
        if (c.isPrint())
            typed(box, QString(c));
    }
    return true;
}

bool DateTimeTyping::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
        if (auto *menu = qobject_cast<QMenu *>(watched))
            takeMenu(menu);
        break;
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        if (m_framePressed && watched == m_framePressed && !m_forwarding)
            return followPress(m_framePressed, static_cast<QMouseEvent *>(event));
        if (event->type() == QEvent::MouseButtonRelease && !m_forwarding
            && static_cast<QMouseEvent *>(event)->button() == Qt::MiddleButton) {
            if (QDateTimeEdit *box = boxOfText(watched))
                return selectionPasted(box, static_cast<QMouseEvent *>(event));
        }
        break;
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        // Dropped text is refused: only the paste brings text into a box.
        // Qt gives a box's text no drops of its own; this holds when a
        // window turns them on. A box shows no caret while text is dragged
        // over it, so digits dropped would go to whatever section lay under
        // the pointer, unseen; and dragged text (a table's row, lines of a
        // file) is seldom one value. Refused, the drag leaves its text where
        // it came from, and a widget under the box may still take it.
        if (boxOfText(watched) || qobject_cast<QDateTimeEdit *>(watched)) {
            static_cast<QDropEvent *>(event)->ignore();
            return true;
        }
        break;
    case QEvent::KeyPress:
        if (auto *box = qobject_cast<QDateTimeEdit *>(watched))
            return keyPressed(box, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::InputMethod:
        if (auto *box = qobject_cast<QDateTimeEdit *>(watched))
            return inputMethod(box, static_cast<QInputMethodEvent *>(event));
        break;
    case QEvent::ShortcutOverride:
        if (auto *box = qobject_cast<QDateTimeEdit *>(watched))
            return shortcutAsked(box, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::FocusIn:
        m_full.clear();
        if (auto *box = qobject_cast<QDateTimeEdit *>(watched)) {
            if (m_typing && m_typing->box != box)
                finish(Ending::Elsewhere);
            // On a Tab the box chooses its first (or last) section itself.
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            const bool byBox = reason != Qt::MouseFocusReason && reason != Qt::PopupFocusReason;
            if (reason != Qt::ActiveWindowFocusReason
                || !box->property(SelectedByBoxProperty).isValid())
                box->setProperty(SelectedByBoxProperty, byBox);
        }
        break;
    case QEvent::FocusOut:
        if (m_typing && watched == m_typing->box) {
            const QPointer<QDateTimeEdit> box = m_typing->box;
            if (!finish(Ending::Elsewhere)
                && static_cast<QFocusEvent *>(event)->reason() == Qt::MouseFocusReason) {
                // A click on another control takes the focus before the
                // click itself comes: that click is the next one, and it is
                // not passed on.
                m_refusedClick = box;
                QTimer::singleShot(0, this, [this] { m_refusedClick.clear(); });
            }
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        // A press sent on from the box's frame has been through here.
        if (m_forwarding)
            break;
        m_full.clear();
        if (event->type() != QEvent::Wheel)
            m_framePressed.clear();
        if (m_refusedClick && event->type() != QEvent::Wheel) {
            // The focus goes back to the box whose typing was refused.
            const QPointer<QDateTimeEdit> box = m_refusedClick;
            m_refusedClick.clear();
            box->setFocus(Qt::OtherFocusReason);
            return true;
        }
        // A click anywhere ends the typing first; one that would act on a
        // refused typing (Save) is not passed on.
        if (m_typing && (event->type() != QEvent::Wheel || watched == m_typing->box)
            && !finish(Ending::Elsewhere))
            return true;
        if (event->type() != QEvent::Wheel) {
            // The click lands on the box's line edit: the caret or the
            // selection it makes is the user's.
            auto *box = qobject_cast<QDateTimeEdit *>(watched);
            if (!box && qobject_cast<QLineEdit *>(watched))
                box = qobject_cast<QDateTimeEdit *>(watched->parent());
            if (box)
                box->setProperty(SelectedByBoxProperty, false);
            // Not on its text: the box's frame.
            if (box && box == watched && pressedOnFrame(box, static_cast<QMouseEvent *>(event)))
                return true;
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace qelm
