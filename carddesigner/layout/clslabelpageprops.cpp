/*
 * Registers the sheet class by name; construction only passes on the parent, leaving its numbers
 * at 0.
 */
#include "clslabelpageprops.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_Cardola.clsLabelPageProps", qelm::cardola::clsLabelPageProps)

namespace qelm::cardola {

clsLabelPageProps::clsLabelPageProps(QObject *parent) : QObject(parent) {}

} // namespace qelm::cardola
