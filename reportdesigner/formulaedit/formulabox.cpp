/*
 * Adds formula boxes to a layout and passes their selection to a function installed from
 * elsewhere.
 */
#include "formulabox.h"

#include "layout/reportlayout.h"

namespace qelm::quillet {

namespace {

FormulaBoxSelector &selector()
{
    // Being thread_local, a selector installed on one thread is not seen on another.
    thread_local FormulaBoxSelector installed;
    return installed;
}

} // namespace

int addFormulaBox(ReportLayout &layout, const QString &formula)
{
    LayoutBox box;
    box.top = 100.0;
    box.left = 100.0;
    // The size a new text box has on the page.
    box.width = 1701.0;
    box.height = 284.0;
    box.caption = formula;
    box.tag = QStringLiteral("FORMULA:") + formula;
    // Appending keeps the indexes of existing boxes, and the new one is the last.
    layout.labels.append(box);
    return int(layout.labels.size() - 1);
}

void setFormulaBoxSelector(FormulaBoxSelector s)
{
    selector() = std::move(s);
}

void selectFormulaBox(QuilletOCX &control, int box)
{
    if (selector())
        selector()(control, box);
}

} // namespace qelm::quillet
