#pragma once

#include <QObject>

namespace qelm {

// How every date and time box of the suite (each QDateTimeEdit, QDateEdit
// and QTimeEdit, wherever a window makes one) takes a date or time typed
// whole. A box on its own edits the section under the caret: after a click
// into the day, Home, or End, the digits typed go where the caret stands and
// the day is kept, so "20/10/2026" typed over 16/10/2026 reads 16/10/2026.
// Here the first character typed while no section is chosen (no text
// selected) starts at the box's first section, and the typing fills the
// sections in order: a separator moves on to the next one, but not a second
// time after the box moved on by itself (a "5" can only be a whole day, so
// "5/3/2027" is 5 March). A section the user chose by selecting it (a
// double-click on the year) is typed over as before. The typing ends at any
// other key, a click, or when the box loses or gains the focus.
//
// One filter on the application does it for every box: it is installed
// when the application object is made, in every program and test that
// links the platform.
class DateTimeTyping : public QObject
{
    Q_OBJECT

public:
    // Installs the filter on the running application, once.
    static void install();

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit DateTimeTyping(QObject *parent);
};

} // namespace qelm
