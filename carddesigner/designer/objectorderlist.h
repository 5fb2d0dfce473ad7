#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace qelm::cardola {

// The stacking order dialog's two lists: what the user sees of each item
// and the item's key ("Txt(3)"), kept entry for entry; Up and Down swap an
// entry with its neighbour in both.
class ObjectOrderList
{
public:
    // Splits "Name(Index)": a key not ending with ")" gives the whole key
    // and -1; the index is the whole-number value of the text in brackets.
    static void parseKey(const QString &key, QString *name, int *index);
    // What the list shows for an item, or nothing for one not listed
    // (a barcode template, or an array of another kind). Array names are
    // matched ignoring case; pictures whose Tag holds ":\" or "/" show the
    // file's name.
    static std::optional<QString> caption(const QString &arrayName, int index, const QString &tag,
                                          const QString &text);

    void clear();
    void append(const QString &caption, const QString &key);
    const QStringList &captions() const { return m_captions; }
    const QStringList &keys() const { return m_keys; }
    int count() const { return int(m_keys.size()); }

    bool canMoveUp(int selected) const { return selected > 0 && selected < count(); }
    bool canMoveDown(int selected) const { return selected >= 0 && selected < count() - 1; }
    // Each answers where the selected entry now is (unchanged when it could
    // not move; -1 for nothing selected).
    int moveUp(int selected);
    int moveDown(int selected);

private:
    void swap(int a, int b);

    QStringList m_captions;
    QStringList m_keys;
};

} // namespace qelm::cardola
