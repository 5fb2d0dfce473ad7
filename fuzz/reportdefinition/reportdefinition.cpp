// Report-definition files (.rvr): read as the tracker's report runner reads
// them, header, parameter count and lines, SQL and command blocks, or refused.

#include "fuzzsupport.h"

#include "tracker/reports/reportdefinition.h"

using namespace qelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QString path = fuzz::inputFile(fuzz::bytes(data, size), QStringLiteral("input.rvr"));
    fuzz::refusalIsClean([&] {
        ReportDefinition def;
        if (!def.readHeader(ReportDefinition::readLines(path)))
            return;
        def.readParamCount();
        for (int i = 1; i <= def.ParamCount; ++i)
            def.readParam(i);
        def.plainSql();
        def.LoadTableInfo();
    });
    return 0;
}
