/*
 * Keeps a number box's gate and last shown value in a small QObject parented to the line edit, so
 * the state is found from the widget alone and is deleted with it. bind() must come before show(),
 * or the shown value is not remembered, and before read(). read() returns the remembered value
 * while the text is untouched and otherwise asks the gate; value() and settingText() build on it.
 */
#include "numberbox.h"

#include "core/vberror.h"

#include <QLineEdit>
#include <cmath>

namespace qelm {

namespace {

constexpr char kTextBox[] = "qelmTextBox";

// What a number box keeps on its edit: the gate, and the value shown with the
// text it was shown as.
class NumberBoxState : public QObject
{
public:
    NumberBoxState(QLineEdit *edit, const TypedNumber &gate, NumberBox::Empty empty)
        : QObject(edit), m_gate(gate), m_empty(empty)
    {
        setObjectName(QStringLiteral("qelmNumberBox"));
    }

    TypedNumber m_gate;
    NumberBox::Empty m_empty;
    bool m_shown = false;
    QString m_shownText;
    QVariant m_shownValue;
};

// Looks at direct children only, so a window or frame that contains number boxes is not taken for
// one itself.
NumberBoxState *stateOf(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    return widget->findChild<NumberBoxState *>(QStringLiteral("qelmNumberBox"),
                                               Qt::FindDirectChildrenOnly);
}

} // namespace

void NumberBox::bind(QLineEdit *edit, const TypedNumber &gate, Empty empty)
{
    // Binding again changes the rule in place and keeps the remembered value, so an untouched box
    // still reads as what was stored.
    if (NumberBoxState *state = stateOf(edit)) {
        state->m_gate = gate;
        state->m_empty = empty;
        return;
    }
    new NumberBoxState(edit, gate, empty);
}

const TypedNumber *NumberBox::gate(const QWidget *widget)
{
    const NumberBoxState *state = stateOf(widget);
    return state ? &state->m_gate : nullptr;
}

bool NumberBox::takesEmpty(const QWidget *widget)
{
    const NumberBoxState *state = stateOf(widget);
    return state && state->m_empty == Empty::Null;
}

void NumberBox::show(QLineEdit *edit, const QVariant &stored)
{
    const QString text = TypedNumber::shown(stored);
    edit->setText(text);
    if (NumberBoxState *state = stateOf(edit)) {
        state->m_shown = true;
        state->m_shownText = text;
        state->m_shownValue = stored;
    }
}

void NumberBox::show(QLineEdit *edit, double number)
{
    show(edit, QVariant(number));
}

bool NumberBox::unchanged(const QLineEdit *edit)
{
    const NumberBoxState *state = stateOf(edit);
    // The texts are compared, so typing something and then restoring the same characters counts as
    // unchanged. Without m_shown, an empty box that show() never filled would match the empty
    // m_shownText and skip the gate.
    return state && state->m_shown && edit->text() == state->m_shownText;
}

std::optional<QVariant> NumberBox::read(const QLineEdit *edit, QString *refusal)
{
    const NumberBoxState *state = stateOf(edit);
    Q_ASSERT_X(state, "NumberBox::read", "the box is bound to no gate");
    if (!state)
        return std::nullopt;
    if (unchanged(edit))
        return state->m_shownValue;
    const QString text = edit->text();
    // Blanks alone count as empty. A box that refuses empty goes on to the gate, which supplies
    // the message.
    if (text.trimmed().isEmpty() && state->m_empty == Empty::Null)
        return QVariant();
    const std::optional<double> number = state->m_gate.read(text);
    if (!number) {
        if (refusal)
            *refusal = state->m_gate.refusal(text);
        return std::nullopt;
    }
    // Rounds to the nearest whole number, where a plain cast would turn 41.9999999 into 41.
    if (state->m_gate.places() == 0)
        return QVariant(qint64(std::llround(*number)));
    return QVariant(*number);
}

QVariant NumberBox::value(const QLineEdit *edit, const QString &source)
{
    QString refusal;
    const std::optional<QVariant> value = read(edit, &refusal);
    if (!value)
        throw VbError(vberr::TypeMismatch, source, refusal);
    return *value;
}

std::optional<QString> NumberBox::settingText(const QLineEdit *edit, QString *refusal)
{
    const std::optional<QVariant> number = read(edit, refusal);
    if (!number)
        return std::nullopt;
    // Goes through qint64 because QString::number() on the double 1000000.0 would give "1e+06".
    if (const std::optional<double> whole = TypedNumber::storedNumber(*number))
        return QString::number(qint64(*whole));
    return number->toString().trimmed();
}

void declareTextBox(QWidget *box)
{
    box->setProperty(kTextBox, true);
}

bool isDeclaredTextBox(const QWidget *box)
{
    return box && box->property(kTextBox).toBool();
}

} // namespace qelm
