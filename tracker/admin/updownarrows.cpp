#include "updownarrows.h"

namespace qelm {

UpDownArrows::UpDownArrows(QWidget *parent) : QSpinBox(parent)
{
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    // Its text is the buddy's: only the arrows show.
    setStyleSheet(QStringLiteral("QSpinBox { color: transparent; }"));
}

QAbstractSpinBox::StepEnabled UpDownArrows::stepEnabled() const
{
    // Read-only takes no typing; the arrows step all the same.
    StepEnabled steps = StepNone;
    if (value() < maximum())
        steps |= StepUpEnabled;
    if (value() > minimum())
        steps |= StepDownEnabled;
    return steps;
}

} // namespace qelm
