#pragma once

#include <QSpinBox>

namespace qelm {

// The arrows of a count typed in a line edit beside them (the buddy of an
// up-down control): a spin box that takes no typing (read-only, so its own
// validator never sees a key) and whose arrows still step its value between
// its bounds. The owner shows the value in its number box and reads that box
// through its gate.
class UpDownArrows : public QSpinBox
{
    Q_OBJECT

public:
    explicit UpDownArrows(QWidget *parent = nullptr);

protected:
    StepEnabled stepEnabled() const override;
};

} // namespace qelm
