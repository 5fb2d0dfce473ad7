// Settings files (.reg, and the .rvs settings inside a restore archive): any
// file is imported within the application's own section or refused.

#include "fuzzsupport.h"

#include "platform/core/regfile.h"
#include "platform/core/settings.h"

using namespace qelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QString path = fuzz::inputFile(fuzz::bytes(data, size), QStringLiteral("input.reg"));
    fuzz::refusalIsClean([&] {
        const RegImportResult result =
            RegFile::importSettings(path, QStringLiteral("Rotavo"), QStringLiteral("Fuzz"));
        for (const SettingValue &v : result.applied) {
            if (!v.section.startsWith(QLatin1String("Fuzz"), Qt::CaseInsensitive))
                fuzz::broken("a value written outside the imported section");
        }
    });
    DeleteSetting(QStringLiteral("Rotavo"), QStringLiteral("Fuzz"));
    return 0;
}
