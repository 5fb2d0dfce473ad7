/*
 * Lets the user restack the designer's items by reordering a list of captions that runs parallel
 * to a hidden list of keys. Each showing fills m_list afresh from the designer's colObjects, and
 * Up and Down change only m_list, from which both lists are redrawn. The designer stays untouched
 * until OK, which empties colObjects and then rebuilds the listed items one by one, each going in
 * front of those before it. DesignerForm has to be set before the dialog is shown, or it hides
 * itself again.
 */
#include "frmobjectorder.h"

#include "frmitemproperties.h"
#include "sizer.h"

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/modgeneral.h"

#include "platform/errortrap.h"
#include "platform/twips.h"

#include <QListWidget>
#include <QPushButton>

namespace qelm::cardola {

namespace {

void frmobjectorderPlace(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToScreenX(left), twipsToScreenY(top), twipsToScreenX(width),
                   twipsToScreenY(height));
}

} // namespace

frmObjectOrder::frmObjectOrder(QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(QStringLiteral("Object Orders"));
    setObjectName(QStringLiteral("frmObjectOrder"));
    // The hidden list of keys lies behind the visible one.
    m_names = new QListWidget(this);
    m_names->setObjectName(QStringLiteral("lstCtlNames"));
    m_names->hide();
    m_controls = new QListWidget(this);
    m_controls->setObjectName(QStringLiteral("lstControls"));
    m_up = new QPushButton(QStringLiteral("Up"), this);
    m_up->setObjectName(QStringLiteral("cmdUp"));
    m_down = new QPushButton(QStringLiteral("Down"), this);
    m_down->setObjectName(QStringLiteral("cmdDown"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("cmdOK"));
    frmobjectorderPlace(m_controls, 15, 90, 3705, 3570);
    frmobjectorderPlace(m_up, 3750, 120, 600, 330);
    frmobjectorderPlace(m_down, 3750, 495, 600, 330);
    frmobjectorderPlace(m_names, 945, 2040, 2775, 1620);
    frmobjectorderPlace(m_cancel, 2505, 3735, 1215, 495);
    frmobjectorderPlace(m_ok, 1290, 3735, 1215, 495);
    setFixedSize(twipsToScreenX(4395), twipsToScreenY(4350));
    setTabOrder(m_controls, m_up);
    setTabOrder(m_up, m_down);
    setTabOrder(m_down, m_cancel);
    setTabOrder(m_cancel, m_ok);

    connect(m_controls, &QListWidget::itemClicked, this,
            trapped(QStringLiteral("lstControls_Click"), [this] { listClicked(); }));
    // Row changes made with the keyboard arrive here; itemClicked alone would miss them and leave
    // Up and Down in the state of the former row.
    connect(m_controls, &QListWidget::currentRowChanged, this,
            trapped(QStringLiteral("lstControls_Click"), [this] { listClicked(); }));
    connect(m_up, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdUp_Click"), [this] { upClicked(); }));
    connect(m_down, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdDown_Click"), [this] { downClicked(); }));
    connect(m_ok, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdOK_Click"), [this] { okClicked(); }));
    connect(m_cancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdCancel_Click"), [this] { cancelClicked(); }));
}

// Filling at each showing drops an order left behind by Cancel and picks up items added or removed
// since.
void frmObjectOrder::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    trapErrors(QStringLiteral("Form_Activate"), [this] { fillLists(); });
}

void frmObjectOrder::fillLists()
{
    m_list.clear();
    if (!DesignerForm) {
        showList(-1);
        hide();
        return;
    }
    for (const QString &key : DesignerForm->colObjects) {
        QString name;
        int index = -1;
        ObjectOrderList::parseKey(key, &name, &index);
        ControlArray *items = DesignerForm->itemArray(name);
        if (!items || index < 0 || !items->exists(index))
            continue;
        // Removed items are no longer on the card.
        const int at = DesignerForm->itemIndexOf(items->element(index));
        if (at < 0)
            continue;
        const CardItem &item = DesignerForm->model().items.at(at);
        // A FIXED item is not offered for reordering. OK therefore never rebuilds it, and the
        // items that OK does rebuild end up in front of it.
        if (item.tag == QLatin1String("FIXED"))
            continue;
        // A kind the list has no caption of its own for shows its key.
        m_list.append(
            ObjectOrderList::caption(items->name(), index, item.tag, item.text).value_or(key), key);
    }
    showList(-1);
}

// Redraws both lists from m_list and selects the given row in each; a negative row leaves nothing
// selected.
void frmObjectOrder::showList(int selected)
{
    // Clearing and refilling would otherwise emit currentRowChanged and run listClicked on a
    // half-filled list. The buttons are set below instead.
    const QSignalBlocker quiet(m_controls);
    m_controls->clear();
    m_names->clear();
    m_controls->addItems(m_list.captions());
    m_names->addItems(m_list.keys());
    if (selected >= 0) {
        m_controls->setCurrentRow(selected);
        m_names->setCurrentRow(selected);
    } else {
        m_controls->setCurrentRow(-1);
        m_controls->clearSelection();
    }
    // With no selection both buttons stay enabled; a click then does nothing, as upClicked and
    // downClicked return on a negative row.
    m_up->setEnabled(m_list.canMoveUp(selected) || selected < 0);
    m_down->setEnabled(m_list.canMoveDown(selected) || selected < 0);
}

// With three entries, row 0 disables Up and row 2 disables Down, while a single entry disables
// both.
void frmObjectOrder::listClicked()
{
    const int selected = m_controls->currentRow();
    m_up->setEnabled(selected != 0);
    m_down->setEnabled(selected != m_controls->count() - 1);
}

void frmObjectOrder::upClicked()
{
    const int selected = m_controls->currentRow();
    if (selected < 0)
        return;
    // The row that moveUp gives back is selected again, so repeated clicks carry on with the same
    // entry.
    showList(m_list.moveUp(selected));
}

void frmObjectOrder::downClicked()
{
    const int selected = m_controls->currentRow();
    if (selected < 0)
        return;
    showList(m_list.moveDown(selected));
}

void frmObjectOrder::okClicked()
{
    if (DesignerForm) {
        // Must come before the loop, because rebuild skips a key that colObjects already holds.
        // Keys A, B, C leave A at the back and C in front.
        DesignerForm->colObjects.clear();
        for (const QString &key : m_list.keys())
            rebuild(key);
    }
    hide();
}

void frmObjectOrder::cancelClicked()
{
    hide();
}

// Brings one item to the front and appends its key to colObjects. A key that is refused on the way
// is not appended, so it drops out of the record.
void frmObjectOrder::rebuild(const QString &key)
{
    frmItemProperties &designer = *DesignerForm;
    QString name;
    int index = -1;
    ObjectOrderList::parseKey(key, &name, &index);
    // Refuses index 0 and -1, the value index holds before parsing, as well as a key already
    // rebuilt in this run.
    if (index == -1 || index == 0
        || modGeneral::IsInCollection(
            QVariantList(designer.colObjects.cbegin(), designer.colObjects.cend()), key))
        return;
    ControlArray *items = designer.itemArray(name);
    if (!items || items->name() != name || !items->exists(index))
        return;
    const int at = designer.itemIndexOf(items->element(index));
    if (at < 0)
        return;
    // This is a copy; the model takes the changes only through setItem, which also updates the
    // widget.
    CardItem item = designer.model().items.at(at);
    // Whole twips; an item below the window comes back halfway down.
    item.left = double(qint32(item.left));
    item.width = double(qint32(item.width));
    item.height = double(qint32(item.height));
    // With a window 7905 twips high, a top of 9001.5 becomes 4500, while 7000.8 only loses its
    // fraction and becomes 7000.
    item.top = item.top > designer.windowHeightTwips() ? double(qint32(item.top / 2))
                                                       : double(qint32(item.top));
    designer.setItem(at, item);
    // The item changes its place in the model here, so setItem has to come first, while the index
    // still refers to it.
    QWidget *made = designer.bringToFront(at);
    // The item now has a new widget, so the sizer is bound to that one. After OK it stays on the
    // last item rebuilt.
    designer.sizer()->setBoundControl(made);
    designer.colObjects.append(key);
}

} // namespace qelm::cardola
