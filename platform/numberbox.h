#pragma once

#include "core/typednumber.h"

#include <QString>
#include <QVariant>

#include <optional>

class QLineEdit;
class QWidget;

namespace qelm {

// A line edit that takes a number, read through its TypedNumber: the one way
// a window turns what a person typed into a number to store. The gate lives
// on the edit, so whatever saves the box and the check over every window's
// boxes find the same rule.
//
//     NumberBox::bind(ui.txtRate, TypedNumber(tr("Payment Rate"), ...));
//     NumberBox::show(ui.txtRate, query.value("Rate"));   // as stored
//     const QVariant rate = NumberBox::value(ui.txtRate, "frmX::Save");
//
// A value the person did not change is saved as it stands: show() remembers
// what it put in the box, and value() hands that back while the text is still
// the one shown, so a stored 10.125 or a Null in a box of two places or of no
// Null is kept, not refused. What was typed is judged by the gate.
class NumberBox
{
public:
    enum class Empty {
        Refused, // an empty box is refused with the gate's message
        Null,    // an empty box stores Null (an optional number)
    };

    // Makes edit a number box read through gate. Binding again replaces the
    // gate (a box whose range follows another box).
    static void bind(QLineEdit *edit, const TypedNumber &gate, Empty empty = Empty::Refused);
    // The gate the widget is bound to, or nullptr when it is no number box.
    static const TypedNumber *gate(const QWidget *widget);
    static bool takesEmpty(const QWidget *widget);

    // Shows a stored value as the box shows numbers (TypedNumber::shown) and
    // remembers it as the value the unchanged box stands for.
    static void show(QLineEdit *edit, const QVariant &stored);
    // Shows a number the program worked out (not stored yet): the unchanged
    // box stands for exactly that number.
    static void show(QLineEdit *edit, double number);

    // The value to save: the shown value while the text is the one shown;
    // otherwise the gate's reading of the text, a whole number (qint64) for a
    // box of no places and a double for any other, or Null for an empty box
    // that takes it. Nothing when the text is refused; *refusal then holds
    // the gate's message.
    static std::optional<QVariant> read(const QLineEdit *edit, QString *refusal = nullptr);
    // read(), raising 13 under source with the gate's message when refused.
    static QVariant value(const QLineEdit *edit, const QString &source);
    // read() for a whole number that settings keep as text (a port, a
    // device's number): plain decimal digits; a stored text that is no plain
    // number, kept while the box is unchanged, as it stands without the
    // blanks around it. Nothing when the typed text is refused.
    static std::optional<QString> settingText(const QLineEdit *edit, QString *refusal = nullptr);
    // Whether the text is still the one show() put there.
    static bool unchanged(const QLineEdit *edit);
};

// Declares a box a person types text into, not a number (a name, a note, a
// path, an SQL text), so the check over every window's boxes passes it.
void declareTextBox(QWidget *box);
bool isDeclaredTextBox(const QWidget *box);

} // namespace qelm
