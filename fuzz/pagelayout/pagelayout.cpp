// Page layouts (.pgv): the input is the file, read line by line into a
// layout, and read for the sheets the sheet container lays out. Any file is
// read or refused, and a layout the sheets take is one a sheet can hold.

#include "fuzzsupport.h"

#include "carddesigner/layout/clslabellayout.h"

using namespace qelm;
using namespace qelm::cardola;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QString file = fuzz::inputFile(fuzz::bytes(data, size), QStringLiteral("input.pgv"));
    clsLabelLayout read;
    fuzz::refusalIsClean([&] { read.LoadLayOutFromFile(file); });
    clsLabelLayout layout;
    bool taken = false;
    fuzz::refusalIsClean([&] {
        layout.loadForSheets(file);
        taken = true;
    });
    if (taken && !clsLabelLayout::sheetProblem(*layout.PageProps(), *layout.ItemProps()).isEmpty())
        fuzz::broken("a layout no sheet can hold was taken");
    return 0;
}
