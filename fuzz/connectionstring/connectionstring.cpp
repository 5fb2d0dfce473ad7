// Connection strings from layouts, data-connection files and settings: read
// or refused, and never a password kept.

#include "fuzzsupport.h"

#include "platform/core/connectionstring.h"

using namespace qelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QString text = fuzz::text(data, size);
    fuzz::refusalIsClean([&] { db::ConnectionString::parse(text); });
    fuzz::refusalIsClean([&] { db::ConnectionString::parseItems(text); });
    fuzz::refusalIsClean([&] {
        const QString stripped = db::ConnectionString::withoutPassword(text);
        const db::ConnectionString again = db::ConnectionString::parseItems(stripped);
        Q_UNUSED(again);
    });
    return 0;
}
