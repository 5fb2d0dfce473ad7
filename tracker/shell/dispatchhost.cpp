#include "dispatchhost.h"

namespace qelm {

DispatchHost::~DispatchHost() = default;

} // namespace qelm
