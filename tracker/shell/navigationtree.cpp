/*
 * Turns a flat list of nodes into a tree widget and reports a click as a signal carrying a copy of
 * the node. setNodes rebuilds the items and two look-ups by key, one to the item and one to the
 * position in m_nodes. Expansion is kept by key, so it outlives the items: saveTreeState must run
 * before setNodes, which ends by restoring what was saved. Mouse clicks reach clickNode through
 * the event queue, while Return and Enter call it directly.
 */
#include "navigationtree.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>
#include <QTreeWidgetItemIterator>

#include <algorithm>

namespace qelm {

NavigationTree::NavigationTree(QWidget *parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setExpandsOnDoubleClick(true);

    m_popup = new QMenu(this);
    m_popup->setObjectName(QStringLiteral("mnuPopup"));
    QAction *expandMainAction = m_popup->addAction(QStringLiteral("Expand Main"));
    expandMainAction->setObjectName(QStringLiteral("mnuPopExpandMain"));
    m_popup->addSeparator();
    QAction *expandAllAction = m_popup->addAction(QStringLiteral("Expand All"));
    expandAllAction->setObjectName(QStringLiteral("mnuPopExpand"));
    m_popup->addSeparator();
    QAction *closeAllAction = m_popup->addAction(QStringLiteral("Close All"));
    closeAllAction->setObjectName(QStringLiteral("mnuPopClose"));
    connect(expandMainAction, &QAction::triggered, this, &NavigationTree::expandMain);
    connect(expandAllAction, &QAction::triggered, this, &NavigationTree::expandAllNodes);
    connect(closeAllAction, &QAction::triggered, this, &NavigationTree::closeAll);

    // Queued: a command may rebuild the tree while the view still handles the click.
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *clicked, int) {
        if (!clicked)
            return;
        // The key is copied out now because the queued call may run after setNodes has deleted the
        // item; clickNode then looks the key up afresh and does nothing when it is gone.
        const QString key = clicked->data(0, KeyRole).toString();
        QMetaObject::invokeMethod(
            this, [this, key] { clickNode(key); }, Qt::QueuedConnection);
    });
}

// Keys match exactly, upper and lower case included, so a new image name needs its own entry here
// to get more than the plain picture.
QIcon NavigationTree::iconFor(const QString &image) const
{
    // A node without a picture of its own takes the plain one, in line with
    // its siblings.
    static const QHash<QString, QStyle::StandardPixmap> pictures{
        {QStringLiteral("Companies"), QStyle::SP_DirHomeIcon},
        {QStringLiteral("Company"), QStyle::SP_DirIcon},
        {QStringLiteral("Global"), QStyle::SP_DriveNetIcon},
        {QStringLiteral("Edit"), QStyle::SP_FileDialogDetailedView},
        {QStringLiteral("View"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("Reports"), QStyle::SP_FileDialogListView},
        {QStringLiteral("Options"), QStyle::SP_FileDialogInfoView},
        {QStringLiteral("File"), QStyle::SP_DirOpenIcon},
        {QStringLiteral("NewDB"), QStyle::SP_FileIcon},
        {QStringLiteral("OpenDB"), QStyle::SP_DialogOpenButton},
        {QStringLiteral("Backup"), QStyle::SP_DialogSaveButton},
        {QStringLiteral("Help"), QStyle::SP_DialogHelpButton},
        {QStringLiteral("HelpAbout"), QStyle::SP_MessageBoxInformation},
        {QStringLiteral("HelpSupport"), QStyle::SP_MessageBoxQuestion},
        {QStringLiteral("Fault"), QStyle::SP_MessageBoxWarning},
        {QStringLiteral("Manual"), QStyle::SP_FileDialogContentsView},
        {QStringLiteral("Exit"), QStyle::SP_DialogCloseButton},
        {QStringLiteral("Cardola"), QStyle::SP_ComputerIcon},
    };
    return style()->standardIcon(pictures.value(image, QStyle::SP_FileIcon));
}

void NavigationTree::setNodes(const NavNodeList &nodes)
{
    // clear() deletes the items, so both look-ups are emptied with it; a pointer left in m_items
    // would dangle.
    clear();
    m_items.clear();
    m_index.clear();
    m_nodes = nodes;
    for (int i = 0; i < m_nodes.size(); ++i) {
        const NavNode &n = m_nodes.at(i);
        QTreeWidgetItem *parentItem = n.isRoot() ? nullptr : m_items.value(n.parentKey);
        // A parent must come before its children in the list. A node whose parent has no item yet
        // is left out, and so are its own children; it stays in m_nodes, but node() and item()
        // answer null for it.
        if (!n.isRoot() && !parentItem)
            continue;
        auto *created = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(this);
        created->setText(0, n.text);
        created->setData(0, KeyRole, n.key);
        created->setData(0, ImageRole, n.image);
        created->setData(0, SelectedImageRole, n.selectedImage);
        created->setIcon(0, iconFor(n.image));
        m_items.insert(n.key, created);
        m_index.insert(n.key, i);
    }
    restoreTreeState();
}

int NavigationTree::neededWidth() const
{
    // Every node as if its branch were open: its indentation, its icon and
    // text each with the style's margins (as the item delegate lays them
    // out), then the frame and a vertical scroll bar.
    const QFontMetrics fm(font());
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    const int icon = iconSize().isValid()
                         ? iconSize().width()
                         : style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this);
    int widest = 0;
    for (QTreeWidgetItemIterator it(const_cast<NavigationTree *>(this)); *it; ++it) {
        // Depth counts one step per ancestor, plus one for the root's expand mark. With an
        // indentation of 20, an icon of 16 and a margin of 3, a child of a root needs 2 * 20 + 16
        // + 4 * 3 = 68 pixels and its text.
        int depth = rootIsDecorated() ? 1 : 0;
        for (QTreeWidgetItem *p = (*it)->parent(); p; p = p->parent())
            ++depth;
        widest = std::max(widest, depth * indentation() + icon + 4 * margin
                                      + fm.horizontalAdvance((*it)->text(0)));
    }
    return widest + 2 * frameWidth()
           + style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
}

// The pointer leads into m_nodes, so it holds only until the next setNodes; whoever may cause a
// rebuild copies the node first, as clickNode does.
const NavNode *NavigationTree::node(const QString &key) const
{
    const auto it = m_index.constFind(key);
    return it == m_index.constEnd() ? nullptr : &m_nodes.at(*it);
}

QTreeWidgetItem *NavigationTree::item(const QString &key) const
{
    return m_items.value(key);
}

void NavigationTree::saveTreeState()
{
    m_expanded.clear();
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it) {
        if (it.value()->isExpanded())
            m_expanded.insert(it.key());
    }
    // Tells a save with nothing expanded, which closes every node on restore, from no save at all.
    m_saved = true;
}

void NavigationTree::restoreTreeState()
{
    // Without a saved state the tree is left alone. With one, a node whose key was not saved as
    // expanded is closed, which includes nodes that are new since the save.
    if (!m_saved)
        return;
    for (auto it = m_items.constBegin(); it != m_items.constEnd(); ++it)
        it.value()->setExpanded(m_expanded.contains(it.key()));
}

void NavigationTree::expandMain()
{
    // The company branches' own Edit, View and Reports nodes keep their state.
    for (const NavNode &n : std::as_const(m_nodes)) {
        // Nodes outside the companies' branches have no company ID; of those inside, just the
        // Company node itself is opened. Nothing is closed here.
        if (n.companyId.isEmpty() || n.kind == NavNodeKind::Company) {
            if (QTreeWidgetItem *at = item(n.key))
                at->setExpanded(true);
        }
    }
}

void NavigationTree::expandAllNodes()
{
    for (QTreeWidgetItem *at : std::as_const(m_items))
        at->setExpanded(true);
}

void NavigationTree::closeAll()
{
    for (QTreeWidgetItem *at : std::as_const(m_items))
        at->setExpanded(false);
}

void NavigationTree::clickNode(const QString &key)
{
    if (const NavNode *n = node(key)) {
        const NavNode copy = *n; // the click may rebuild the tree
        emit nodeClicked(copy);
    }
}

void NavigationTree::mouseReleaseEvent(QMouseEvent *event)
{
    QTreeWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::RightButton)
        m_popup->popup(event->globalPosition().toPoint());
}

void NavigationTree::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        // The key is a copy and the tree is not touched after clickNode, since the click may have
        // replaced its items. The base class does not see this key press.
        clickNode(currentItem()->data(0, KeyRole).toString());
        return;
    }
    QTreeWidget::keyPressEvent(event);
}

} // namespace qelm
