/*
 * Builds the designer's menu bar and decides which of its Edit menus shows. The constructor makes
 * the commands through one helper, which names each action and connects it, behind the error trap,
 * to a command of the designer form. The Edit menus for texts, pictures and barcodes share one
 * caption and start hidden; the form later shows one of them by item kind when an item is selected
 * or added. The form finds actions by object name, so a renamed action must be renamed in its
 * lookups too.
 */
#include "designermenus.h"

#include "frmitemproperties.h"

#include "platform/errortrap.h"

#include <QMenu>
#include <QMenuBar>

#include <functional>

namespace qelm::cardola {

DesignerMenus::DesignerMenus(frmItemProperties &designer)
{
    using ItemKind = CardItem::Kind;
    frmItemProperties *d = &designer;
    m_bar = new QMenuBar(d);
    m_bar->setObjectName(QStringLiteral("menuBar"));
    // The menu owns the action, and the form is the connection's context, so the connection ends
    // with the form. The trap is told the action's name with "_Click" added, such as
    // "mnuFileNew_Click". Empty work makes an action that is connected to nothing.
    auto add = [d](QMenu *menu, const char *name, const QString &caption,
                   std::function<void()> work) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (work) {
            QObject::connect(
                a, &QAction::triggered, d,
                trapped(QString::fromLatin1(name) + QStringLiteral("_Click"), std::move(work)));
        }
        return a;
    };

    QMenu *file = m_bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuPopup"));
    add(file, "mnuFileNew", QStringLiteral("New Layout"), [d] { d->NewLayout(); });
    add(file, "mnuInsertLoadLayout", QStringLiteral("Load Layout Template"),
        [d] { d->LoadLayoutTemplate(); });
    file->addSeparator();
    // Apply, Save and Exit end a move in progress before they read or leave the layout. Loading a
    // template ends it itself, after the new items are in place.
    add(file, "mnuFileApply", QStringLiteral("Apply Layout"), [d] {
        d->moveModeOff();
        d->Apply();
    });
    add(file, "mnuFileSave", QStringLiteral("Save Layout"), [d] {
        d->moveModeOff();
        d->SaveAsTemplate();
    });
    file->addSeparator();
    add(file, "mnuFileExit", QStringLiteral("Exit"), [d] {
        d->moveModeOff();
        d->ExitDesign();
    });

    QMenu *insert = m_bar->addMenu(QStringLiteral("Insert"));
    insert->setObjectName(QStringLiteral("mnuPopInsert"));
    add(insert, "mnuInsertText", QStringLiteral("Text Object"),
        [d] { d->AddTextObject(QString(), QString()); });
    add(insert, "mnuInsertPic", QStringLiteral("Picture"),
        [d] { d->AddPictureObject(QString(), 0, 0); });
    // Starts disabled; the form looks this action up by name after building the menus and enables
    // it if a staff database is open.
    add(insert, "mnuInsertExtField", QStringLiteral("External Data Field"), [d] {
        d->InsertExternalField();
    })->setEnabled(false);
    add(insert, "mnuInsertBarcode", QStringLiteral("Barcode"),
        [d] { d->AddBarcodeObject(QString(), QString()); });
    add(insert, "mnuBackImage", QStringLiteral("Background Image"), [d] { d->BackgroundImage(); });
    QAction *shape = add(insert, "mnuInsertShape", QStringLiteral("Shape"), nullptr);
    shape->setVisible(false);
    shape->setEnabled(false);

    QMenu *modify = m_bar->addMenu(QStringLiteral("Modify"));
    modify->setObjectName(QStringLiteral("mnuModify"));
    add(modify, "mnuPopOrder", QStringLiteral("Object Orders"), [d] {
        d->ObjectOrders();
    })->setEnabled(false);
    QAction *colour = add(modify, "mnuPopItemColour", QStringLiteral("Change Item Colour"),
                          [d] { d->ChangeItemColour(); });
    colour->setVisible(false);
    colour->setEnabled(false);

    QMenu *pictures = m_bar->addMenu(QStringLiteral("Edit"));
    pictures->setObjectName(QStringLiteral("mnuPopPic"));
    m_picInsert = add(pictures, "mnuPopPicInsert", QStringLiteral("Insert Picture"),
                      [d] { d->InsertPicture(); });
    // Kept as a member so that offerPictureFile can hide the line together with the command above
    // it.
    m_picInsertSeparator = pictures->addSeparator();
    QAction *stretch = add(pictures, "mnuPopPicStretch", QStringLiteral("Stretch"), nullptr);
    stretch->setVisible(false);
    stretch->setEnabled(false);
    add(pictures, "mnuPopPicMove", QStringLiteral("Move Picture"), [d] { d->MoveItem(); });
    pictures->addSeparator();
    add(pictures, "mnuPopPicRemove", QStringLiteral("Remove"),
        [d] { d->RemoveItem(ItemKind::Picture); });

    QMenu *texts = m_bar->addMenu(QStringLiteral("Edit"));
    texts->setObjectName(QStringLiteral("mnuPopTxt"));
    add(texts, "mnuPopTxtFormat", QStringLiteral("Format Text"), [d] { d->FormatText(); });
    QMenu *align = texts->addMenu(QStringLiteral("Text Alignment"));
    align->setObjectName(QStringLiteral("mnuPopTxtAlign"));
    // The numbers go unchanged into the item's alignment: 0 is left, 1 right and 2 centre, so they
    // may not be renumbered here alone.
    add(align, "mnuTxtAlignLeft", QStringLiteral("Left"), [d] { d->AlignText(0); });
    add(align, "mnuTxtAlignRight", QStringLiteral("Right"), [d] { d->AlignText(1); });
    add(align, "mnuTxtAlignCenter", QStringLiteral("Center"), [d] { d->AlignText(2); });
    add(texts, "mnuPopTxtBack", QStringLiteral("Change BackColor"), [d] { d->ChangeBackColor(); });
    add(texts, "mnuPopTxtTextColor", QStringLiteral("Change Text Color"),
        [d] { d->ChangeTextColor(); });
    texts->addSeparator();
    add(texts, "mnuPopTxtMove", QStringLiteral("Move Text Object"), [d] { d->MoveItem(); });
    texts->addSeparator();
    add(texts, "mnuPopTxtRemove", QStringLiteral("Remove"), [d] { d->RemoveItem(ItemKind::Text); });

    QMenu *barcodes = m_bar->addMenu(QStringLiteral("Edit"));
    barcodes->setObjectName(QStringLiteral("mnuPopBar"));
    add(barcodes, "mnuPopBarProps", QStringLiteral("Barcode Properties"),
        [d] { d->BarcodeProperties(); });
    barcodes->addSeparator();
    add(barcodes, "mnuPopBarMove", QStringLiteral("Move Barcode"), [d] { d->MoveItem(); });
    barcodes->addSeparator();
    add(barcodes, "mnuPopBarRemove", QStringLiteral("Remove"),
        [d] { d->RemoveItem(ItemKind::Barcode); });
    // The order must match the numeric values of CardItem::Kind, because editMenu uses the kind as
    // an index. With two entries swapped, a selected picture would open another kind's menu.
    m_editMenus = {texts, pictures, barcodes};
    hideEditMenus();
}

void DesignerMenus::showEditMenu(CardItem::Kind kind)
{
    // One pass shows the wanted menu and hides the others, so no hideEditMenus call is needed
    // before it. A menu's place in the bar is shown or hidden through its menuAction, not through
    // the menu widget.
    for (CardItem::Kind each : CardItem::Kinds)
        editMenu(each)->menuAction()->setVisible(each == kind);
}

void DesignerMenus::hideEditMenus()
{
    for (QMenu *menu : m_editMenus)
        menu->menuAction()->setVisible(false);
}

// All pictures share one Edit menu, so the form sets this again whenever a picture is selected or
// added; otherwise the choice made for the picture before would stay.
void DesignerMenus::offerPictureFile(bool offered)
{
    m_picInsert->setVisible(offered);
    m_picInsertSeparator->setVisible(offered);
}

} // namespace qelm::cardola
