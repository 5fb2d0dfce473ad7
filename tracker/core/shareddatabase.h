#pragma once

namespace qelm {

namespace db {
class Connection;
}

// The tracker's shared connection as an open database; raises 3709 while it
// is closed, as any statement on it would.
db::Connection &sharedDatabase();

} // namespace qelm
