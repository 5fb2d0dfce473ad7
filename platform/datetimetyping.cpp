#include "datetimetyping.h"

#include <QCoreApplication>
#include <QDateTimeEdit>
#include <QKeyEvent>
#include <QLineEdit>

namespace qelm {

namespace {

// Per box: whether a typing is under way, and the section the last digit
// was typed into (-1 when the last key was no digit).
const char TypingProperty[] = "qelmDateTimeTyping";
const char DigitSectionProperty[] = "qelmDateTimeDigitSection";

void endTyping(QObject *box)
{
    if (box && box->property(TypingProperty).toBool())
        box->setProperty(TypingProperty, false);
}

// Answers true when the key is to be swallowed.
bool typed(QDateTimeEdit *box, const QKeyEvent *key)
{
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint()) {
        // Backspace and Delete correct the typing; any other key ends it.
        if (key->key() != Qt::Key_Backspace && key->key() != Qt::Key_Delete)
            endTyping(box);
        return false;
    }
    if (!box->property(TypingProperty).toBool()) {
        box->setProperty(TypingProperty, true);
        box->setProperty(DigitSectionProperty, -1);
        const QLineEdit *edit = box->findChild<QLineEdit *>();
        const bool chosen = edit && edit->hasSelectedText() && edit->selectedText() != edit->text();
        if (!chosen && box->sectionCount() > 0) {
            box->setCurrentSectionIndex(0);
            box->setSelectedSection(box->sectionAt(0));
        }
    }
    const bool digit = text.at(0).isDigit();
    const int digitSection = box->property(DigitSectionProperty).toInt();
    if (!digit && digitSection >= 0 && box->currentSectionIndex() > digitSection) {
        // The box already moved on after the digits: this separator closes
        // the section they filled.
        box->setProperty(DigitSectionProperty, -1);
        return true;
    }
    box->setProperty(DigitSectionProperty, digit ? box->currentSectionIndex() : -1);
    return false;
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

bool DateTimeTyping::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
        if (auto *box = qobject_cast<QDateTimeEdit *>(watched))
            return typed(box, static_cast<QKeyEvent *>(event));
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (qobject_cast<QDateTimeEdit *>(watched))
            endTyping(watched);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // The click lands on the box's line edit.
        if (qobject_cast<QDateTimeEdit *>(watched))
            endTyping(watched);
        else if (qobject_cast<QLineEdit *>(watched))
            endTyping(qobject_cast<QDateTimeEdit *>(watched->parent()));
        break;
    default:
        break;
    }
    return false;
}

} // namespace qelm
