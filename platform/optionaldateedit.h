#pragma once

#include <QDateEdit>

namespace qelm {

// A date box that may hold no date: a member's unknown date of birth, a
// range not yet chosen. Empty, it shows nothing, and its lowest date stands
// for none (the box's special value), so nobody's date of birth turns into
// today's by being shown. A date typed whole (DateTimeTyping) or picked in
// the calendar fills it; the calendar of an empty box opens on today's month,
// and the arrow keys start from today. Erased with Backspace or Delete, the
// box is empty again. Dates show as "dd/MM/yyyy".
class OptionalDateEdit : public QDateEdit
{
    Q_OBJECT

public:
    explicit OptionalDateEdit(QWidget *parent = nullptr);

    // The date shown; an invalid date when the box is empty.
    QDate optionalDate() const;
    // An invalid date empties the box.
    void setOptionalDate(const QDate &date);
    bool isEmpty() const;

    void stepBy(int steps) override;

protected:
    StepEnabled stepEnabled() const override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    // Before any date the box offers.
    static QDate none();
};

} // namespace qelm
