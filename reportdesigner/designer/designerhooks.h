#pragma once

#include <functional>

class QWidget;

namespace qelm::quillet {

// Windows of the report designer that live outside the page, reached
// through hooks so the page does not depend on them. Unset, the step is
// skipped.
struct DesignerHooks
{
    // Shows the external-data window modal, owned by the control.
    std::function<void(QWidget *control)> showExternalData;
};

DesignerHooks &designerHooks();

} // namespace qelm::quillet
