// The formula language of report formula boxes: evaluated or refused.

#include "fuzzsupport.h"

#include "platform/core/recordsetobject.h"
#include "reportdesigner/render/formulaevaluator.h"

using namespace qelm;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QString formula = fuzz::text(data, size);
    Recordset records;
    fuzz::refusalIsClean([&] { quillet::FormulaEvaluator::evaluate(formula, records); });
    return 0;
}
