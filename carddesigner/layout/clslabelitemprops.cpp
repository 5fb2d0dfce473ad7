/*
 * Registers the label class by name; the constructor only passes on its parent, adding no items.
 */
#include "clslabelitemprops.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_Cardola.clsLabelItemProps", qelm::cardola::clsLabelItemProps)

namespace qelm::cardola {

clsLabelItemProps::clsLabelItemProps(QObject *parent) : QObject(parent) {}

} // namespace qelm::cardola
