#pragma once

namespace qelm {

// The swipe code stored in SwipeCode<n>: 1 for in, 2 for out. After a day is
// analysed a slot may hold a swipe status code instead, so columns and sync
// lines carry the plain number.
enum SwipeType : int {
    swExternal = 1,
    swInternal = 2,
};

} // namespace qelm
