#pragma once

#include <QList>
#include <QString>

namespace qelm::cardapp {

// One node of the main window's command tree. The key drives the dispatch;
// the text is only shown.
struct MenuNode
{
    QString parent; // empty for a group at the root
    QString key;
    QString text;
    QString icon;
    QString selectedIcon; // empty: the same as icon
};

class MenuTree
{
public:
    // The nodes in the order they are added: Launch Rotavo only when the
    // tracker program is there, Release Notes only when there are notes.
    static QList<MenuNode> nodes(bool trackerPresent, bool releaseNotesPresent);
};

} // namespace qelm::cardapp
