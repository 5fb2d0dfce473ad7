/*
 * Creates the single shared set of hooks at its first use.
 */
#include "designerhooks.h"

namespace qelm::quillet {

DesignerHooks &designerHooks()
{
    static DesignerHooks hooks;
    return hooks;
}

} // namespace qelm::quillet
