/*
 * Registers tEnum under its ProgID, so that CreateObject can make it by name.
 */
#include "tenum.h"

#include "platform/core/componentregistry.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.tEnum", qelm::plr::tEnum)
