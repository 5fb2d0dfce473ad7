#pragma once

// The page the Cardola tests set up through the program's own window.

#include "carddesigner/geometry/frmsheetproperties.h"
#include "carddesigner/geometry/pageproperties.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QList>
#include <QString>

#include <utility>

namespace qelm::cardapp::testing {

// The user fills the Page Properties window and saves it: 2 x 4 cards of
// 86 x 54 mm on A4.
inline void fillPageProperties(cardola::frmSheetProperties &window)
{
    cardola::PageProperties &editor = *window.pageProperties();
    const QList<std::pair<const char *, const char *>> fields{
        {"txtItemWidth", "86"}, {"txtItemHeight", "54"}, {"txtAboveBelow", "5"},
        {"txtLeftRight", "5"},  {"txtObjectsWide", "2"}, {"txtObjectsHigh", "4"},
        {"txtTop", "20"},       {"txtBottom", "20"},     {"txtLeft", "15"},
        {"txtRight", "15"},     {"txtPWidth", "210"},    {"txtPHeight", "297"}};
    for (const auto &[name, value] : fields)
        editor.field(QString::fromLatin1(name))->setText(QString::fromLatin1(value));
    editor.cmdSave()->click();
}

} // namespace qelm::cardapp::testing
