/*
 * Hands out the shared connection's database once backend(), called only for its error, has raised
 * if closed.
 */
#include "shareddatabase.h"

#include "tracker/core/clsdata.h"

namespace qelm {

db::Connection &sharedDatabase()
{
    RtvConnection *connection = clsData::shared().RtvDataConnection();
    connection->backend();
    return *connection->connection();
}

} // namespace qelm
