#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace qelm::kdl {

// The search beneath the staff tree: the nodes whose text equals the search
// text (letter case included) come first, then those that contain it in any
// case, each group in tree order; department nodes and the root take no
// part. Matches are kept by node key, so a rebuilt tree never shows a node
// that merely took a matched node's place.
class StaffSearch
{
public:
    struct Node
    {
        QString key;
        QString text;
    };

    // The keys that match, in match order.
    static QStringList matchesFor(const QList<Node> &nodes, const QString &text);

    // Runs a search over the nodes in tree order and answers the key to show
    // first; empty when nothing is to be shown (the record on show stays).
    // An empty text keeps the matches but ends the stepping: Find Next then
    // shows nothing until the next search.
    QString search(const QList<Node> &nodes, const QString &text);
    // The key Find Next shows; empty when there are no matches to step
    // through. After the last match it starts again at the first.
    QString findNext();

    const QStringList &matches() const { return m_matches; }
    // The place in matches (from 1) that Find Next shows next; 0 after an
    // empty search.
    int position() const { return m_position; }

private:
    QStringList m_matches;
    int m_position = 0;
};

} // namespace qelm::kdl
