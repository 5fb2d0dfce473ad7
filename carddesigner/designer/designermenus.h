#pragma once

#include "carddesigner/model/carditem.h"

#include <array>

class QAction;
class QMenu;
class QMenuBar;

namespace qelm::cardola {

class frmItemProperties;

// The designer's menu bar: File, Insert and Modify, and an Edit menu for
// each kind of item, of which only the selected item's kind shows. Each
// command goes through the error trap to the designer's own command.
class DesignerMenus
{
public:
    explicit DesignerMenus(frmItemProperties &designer);

    QMenuBar *bar() const { return m_bar; }
    QMenu *editMenu(CardItem::Kind kind) const { return m_editMenus[size_t(kind)]; }
    // Shows the edit menu of that kind only; hideEditMenus shows none.
    void showEditMenu(CardItem::Kind kind);
    void hideEditMenus();
    // A staff photograph takes no picture file: its Edit menu offers none.
    void offerPictureFile(bool offered);

private:
    QMenuBar *m_bar = nullptr;
    QAction *m_picInsert = nullptr;
    QAction *m_picInsertSeparator = nullptr;
    std::array<QMenu *, CardItem::KindCount> m_editMenus{};
};

} // namespace qelm::cardola
