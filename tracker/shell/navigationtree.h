#pragma once

#include "navnode.h"

#include <QHash>
#include <QSet>
#include <QTreeWidget>

class QMenu;

namespace qelm {

// The tracker's navigation tree (TreeMenu): shows the nodes the builder
// made, tells which node was clicked, and offers the pop-up menu that
// expands and collapses it.
class NavigationTree : public QTreeWidget
{
    Q_OBJECT

public:
    static constexpr int KeyRole = Qt::UserRole;
    static constexpr int ImageRole = Qt::UserRole + 1;
    static constexpr int SelectedImageRole = Qt::UserRole + 2;

    explicit NavigationTree(QWidget *parent = nullptr);

    // Replaces every node and gives the new ones the saved expansion.
    void setNodes(const NavNodeList &nodes);
    const NavNodeList &nodes() const { return m_nodes; }
    // Null when no node has the key.
    const NavNode *node(const QString &key) const;
    QTreeWidgetItem *item(const QString &key) const;

    // Remembers which nodes are expanded, by key, so that a rebuild finds
    // them again whatever moved in between.
    void saveTreeState();
    void restoreTreeState();
    bool hasSavedState() const { return m_saved; }

    // The pop-up menu's commands.
    void expandMain();
    void expandAllNodes();
    void closeAll();
    QMenu *popupMenu() const { return m_popup; }

    // Acts as a click on the node (keyboard, tests).
    void clickNode(const QString &key);

    // The width that shows every node's text whole, in pixels.
    int neededWidth() const;

signals:
    void nodeClicked(const qelm::NavNode &node);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QIcon iconFor(const QString &image) const;

    NavNodeList m_nodes;
    QHash<QString, QTreeWidgetItem *> m_items;
    QHash<QString, int> m_index;
    QSet<QString> m_expanded;
    bool m_saved = false;
    QMenu *m_popup = nullptr;
};

} // namespace qelm
