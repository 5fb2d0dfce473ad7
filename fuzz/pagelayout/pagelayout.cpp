// Page layouts (.pgv): the input is the file, read by the layout that the
// sheet container lays its sheets out from. Any file is read or refused,
// and a layout it takes is one a sheet can hold.

#include "fuzzsupport.h"

#include "carddesigner/layout/clslabellayout.h"

using namespace qelm;
using namespace qelm::cardola;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::workFolder();
    const QString file = fuzz::inputFile(fuzz::bytes(data, size), QStringLiteral("input.pgv"));
    clsLabelLayout layout;
    bool read = false;
    fuzz::refusalIsClean([&] {
        layout.LoadLayOutFromFile(file);
        read = true;
    });
    if (read && !clsLabelLayout::sheetProblem(*layout.PageProps(), *layout.ItemProps()).isEmpty())
        fuzz::broken("a layout no sheet can hold was taken");
    return 0;
}
