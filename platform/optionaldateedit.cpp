#include "optionaldateedit.h"

#include "platform/core/clock.h"

#include <QCalendarWidget>

namespace qelm {

QDate OptionalDateEdit::none()
{
    // QDateEdit's own lowest date.
    return QDate(1752, 9, 14);
}

OptionalDateEdit::OptionalDateEdit(QWidget *parent) : QDateEdit(parent)
{
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(none());
    // A blank, not an empty text: an empty text would mean no special value.
    setSpecialValueText(QStringLiteral(" "));
    setDate(none());
}

QDate OptionalDateEdit::optionalDate() const
{
    return isEmpty() ? QDate() : date();
}

void OptionalDateEdit::setOptionalDate(const QDate &date)
{
    setDate(date.isValid() && date > none() ? date : none());
}

bool OptionalDateEdit::isEmpty() const
{
    return date() == minimumDate();
}

void OptionalDateEdit::stepBy(int steps)
{
    if (isEmpty()) {
        setDate(Clock::today());
        return;
    }
    QDateEdit::stepBy(steps);
}

QAbstractSpinBox::StepEnabled OptionalDateEdit::stepEnabled() const
{
    return isEmpty() ? StepUpEnabled | StepDownEnabled : QDateEdit::stepEnabled();
}

void OptionalDateEdit::mousePressEvent(QMouseEvent *event)
{
    const bool empty = isEmpty();
    QDateEdit::mousePressEvent(event);
    // The calendar has just been given the box's date; an empty box's lowest
    // date is nobody's, so it shows this month instead.
    QCalendarWidget *calendar = calendarPopup() ? calendarWidget() : nullptr;
    if (empty && calendar && calendar->isVisible()) {
        const QDate today = Clock::today();
        calendar->setCurrentPage(today.year(), today.month());
    }
}

} // namespace qelm
