#pragma once

#include <QString>

#include <functional>

namespace qelm::quillet {

class QuilletOCX;
struct ReportLayout;

// A new formula box: placed at (100, 100), showing the formula and tagged
// "FORMULA:" + formula; answers its index in the layout's boxes.
int addFormulaBox(ReportLayout &layout, const QString &formula);

// How the page selects a new box (as a left-button press at (0, 0) inside
// it). The designer page installs it; without one the box is only added.
using FormulaBoxSelector = std::function<void(QuilletOCX &control, int box)>;
void setFormulaBoxSelector(FormulaBoxSelector selector);
void selectFormulaBox(QuilletOCX &control, int box);

} // namespace qelm::quillet
