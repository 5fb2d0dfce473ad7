// The Jet SQL translator, through both writers: any text is
// translated or refused with a VbError, never a crash or a stack overflow.

#include "fuzzsupport.h"

#include "platform/core/jettranslator.h"

using namespace qelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QString sql = fuzz::text(data, size);
    for (db::Backend backend : {db::Backend::SQLite, db::Backend::PostgreSQL}) {
        fuzz::refusalIsClean([&] {
            const db::JetTranslation t = db::JetTranslator::translate(sql, backend);
            if (t.parameterCount < 0)
                fuzz::broken("a negative parameter count");
        });
    }
    return 0;
}
