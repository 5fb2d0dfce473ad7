#include "datetimetyping.h"

#include "platform/core/messages.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>

#include <algorithm>

namespace qelm {

namespace {

// Per box: whether the selection it shows was made by the box itself (the
// section it chose when the Tab key brought the focus in), not by the user.
const char SelectedByBoxProperty[] = "qelmDateTimeSelectedByBox";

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

bool isErase(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Backspace || key->key() == Qt::Key_Delete)
           && !(key->modifiers() & Commands);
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
                bool readable)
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
    if (!readable)
        return QStringLiteral("\"%1\" is not a %2. %3").arg(typed, what, how);
    QDateTime lowest = box->minimumDateTime();
    if (canBeEmpty(box))
        lowest = format.hasTime() ? lowest.addSecs(60) : lowest.addDays(1);
    return QStringLiteral("\"%1\" is not a %2 this box takes: please type one from %3 to %4.")
        .arg(typed, what, lowest.toString(box->displayFormat()),
             box->maximumDateTime().toString(box->displayFormat()));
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
    Typing t;
    t.box = box;
    t.before = box->dateTime();
    t.wasEmpty = isEmpty(box);
    const bool chosen = edit->hasSelectedText() && edit->selectedText() != edit->text()
                        && !box->property(SelectedByBoxProperty).toBool();
    if (printable && (t.wasEmpty || !chosen)) {
        t.mode = Mode::Whole;
    } else {
        t.mode = Mode::InPlace;
        if (!t.wasEmpty) {
            t.text = edit->text();
            t.caret = edit->cursorPosition();
            if (edit->hasSelectedText()) {
                t.selectionStart = edit->selectionStart();
                t.selectionLength = int(edit->selectedText().size());
            }
        }
    }
    m_typing = t;
}

void DateTimeTyping::type(const QString &text)
{
    Typing &t = *m_typing;
    if (t.selectionLength > 0) {
        t.text.remove(t.selectionStart, t.selectionLength);
        t.caret = t.selectionStart;
        t.selectionLength = 0;
    }
    t.text.insert(t.caret, text);
    t.caret += int(text.size());
}

void DateTimeTyping::erase(bool backwards)
{
    Typing &t = *m_typing;
    if (t.selectionLength > 0) {
        t.text.remove(t.selectionStart, t.selectionLength);
        t.caret = t.selectionStart;
        t.selectionLength = 0;
    } else if (backwards && t.caret > 0) {
        t.text.remove(--t.caret, 1);
    } else if (!backwards && t.caret < t.text.size()) {
        t.text.remove(t.caret, 1);
    }
}

void DateTimeTyping::showTyping() const
{
    QLineEdit *edit = editOf(m_typing->box);
    // Not through the box: it would fix each section up as it goes.
    const QSignalBlocker quiet(edit);
    edit->setText(m_typing->text);
    edit->setCursorPosition(m_typing->caret);
}

bool DateTimeTyping::finish(Ending how)
{
    const Typing t = *m_typing;
    m_typing.reset();
    QDateTimeEdit *box = t.box;
    if (!box)
        return true;
    const TypedDateTime format(box->displayFormat());
    QLineEdit *edit = editOf(box);
    if (t.mode == Mode::Whole && t.text.trimmed().isEmpty()) {
        // Typed and taken back before anything was read: nothing changes.
        box->setDateTime(t.before);
        return true;
    }
    bool readable = true;
    if (canBeEmpty(box) && t.text.trimmed().isEmpty()) {
        box->setDateTime(box->minimumDateTime());
    } else {
        const QDateTime value = format.read(t.text, t.mode, t.wasEmpty ? QDateTime() : t.before);
        readable = value.isValid();
        if (!readable || !inRange(box, format, value)) {
            // The box shows the value it had before the user is told why.
            box->setDateTime(t.before);
            edit->deselect();
            edit->setCursorPosition(int(edit->text().size()));
            box->setProperty(SelectedByBoxProperty, false);
            MsgBox(refusal(box, format, t.text, readable), vbExclamation);
            return false;
        }
        setValue(box, format, value);
    }
    box->setProperty(SelectedByBoxProperty, false);
    const int last = box->sectionCount() - 1;
    if (t.mode == Mode::Whole || how == Ending::Tab || how == Ending::Backtab) {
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
    if (QDateTimeEdit *box = t.box)
        box->setDateTime(t.before);
}

bool DateTimeTyping::keyPressed(QDateTimeEdit *box, const QKeyEvent *key)
{
    if (isModifierKey(key->key()))
        return false;
    if (m_typing && m_typing->box != box && !finish(Ending::Elsewhere))
        return true;
    const bool printable = isPrintable(key);
    const bool erasing = isErase(key);
    if (m_full == box && printable && !m_typing)
        return true;
    m_full.clear();
    if (!m_typing) {
        if (!(printable || erasing) || !takesTyping(box)) {
            // The user moves about the box: a selection is now theirs.
            box->setProperty(SelectedByBoxProperty, false);
            return false;
        }
        begin(box, printable);
    }
    if (printable || erasing) {
        if (printable)
            type(key->text());
        else
            erase(key->key() == Qt::Key_Backspace);
        showTyping();
        if (printable
            && TypedDateTime(box->displayFormat()).isComplete(m_typing->text, m_typing->mode))
            finish(Ending::Complete);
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
    if (!m_typing || m_typing->box != box)
        return false;
    // Escape comes to the box as a key, which gives the value back.
    if (key->key() == Qt::Key_Escape) {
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

bool DateTimeTyping::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (auto *box = qobject_cast<QDateTimeEdit *>(watched))
            return keyPressed(box, static_cast<QKeyEvent *>(event));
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
        m_full.clear();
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
        }
        break;
    default:
        break;
    }
    return false;
}

} // namespace qelm
