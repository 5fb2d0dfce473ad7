/*
 * Finds staff nodes by text, leaving out departments: exact matches come first, then those
 * containing the text in any case, each key once. A search returns the first match and findNext()
 * goes round the rest.
 */
#include "staffsearch.h"

#include "staffdb/browser/stafftree.h"

namespace qelm::kdl {

QStringList StaffSearch::matchesFor(const QList<Node> &nodes, const QString &text)
{
    QStringList keys;
    for (const Node &node : nodes) {
        if (!StaffTree::isDepartmentKey(node.key) && node.text == text)
            keys.append(node.key);
    }
    for (const Node &node : nodes) {
        if (!StaffTree::isDepartmentKey(node.key) && node.text.contains(text, Qt::CaseInsensitive)
            && !keys.contains(node.key))
            keys.append(node.key);
    }
    return keys;
}

QString StaffSearch::search(const QList<Node> &nodes, const QString &text)
{
    if (text.isEmpty()) {
        m_position = 0;
        return QString();
    }
    m_matches = matchesFor(nodes, text);
    if (m_matches.isEmpty()) {
        m_position = 0;
        return QString();
    }
    // The position is the 1-based number of the next match. With three matches findNext() gives 2,
    // 3, then 1 again; 0 stops it.
    m_position = 2;
    return m_matches.constFirst();
}

QString StaffSearch::findNext()
{
    if (m_matches.isEmpty() || m_position < 1)
        return QString();
    if (m_position > m_matches.size())
        m_position = 1;
    return m_matches.at(m_position++ - 1);
}

} // namespace qelm::kdl
