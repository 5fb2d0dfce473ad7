/*
 * Splits item keys, words the entry shown for each kind of item, and keeps captions and keys in
 * two parallel lists. Whatever changes one list changes the other in the same call, so a row
 * number is valid for both.
 */
#include "objectorderlist.h"

#include "platform/toolbox/generalfunctions.h"
#include "platform/core/vbrt.h"

namespace qelm::cardola {

void ObjectOrderList::parseKey(const QString &key, QString *name, int *index)
{
    if (!key.endsWith(QLatin1Char(')'))) {
        *name = key;
        *index = -1;
        return;
    }
    // For "Txt(3)" open is 3 and the size 6, so the bracket text is mid(4, 1), "3", and the result
    // is "Txt" with 3.
    const qsizetype open = key.indexOf(QLatin1Char('('));
    if (open < 0) {
        *name = key;
        *index = -1;
        return;
    }
    *name = key.left(open);
    *index = int(vb::Int(vb::Val(key.mid(open + 1, key.size() - open - 2))));
}

std::optional<QString> ObjectOrderList::caption(const QString &arrayName, int index,
                                                const QString &tag, const QString &text)
{
    // The first match wins: a name holding both "Txt" and "Pic" is worded as text.
    if (arrayName.contains(QLatin1String("Txt"), Qt::CaseInsensitive))
        return QStringLiteral("Text Object (") + text + QLatin1Char(')');
    if (arrayName.contains(QLatin1String("Pic"), Qt::CaseInsensitive)) {
        // Our paths have no drive letter: a "/" marks a full path as well.
        if (tag.contains(QLatin1String(":\\"), Qt::CaseInsensitive)
            || tag.contains(QLatin1Char('/'))) {
            GeneralFunctions functions;
            return functions.PathCaption(tag);
        }
        return tag;
    }
    if (arrayName.contains(QLatin1String("Barcode"), Qt::CaseInsensitive)) {
        if (index == 0)
            return std::nullopt;
        return arrayName + QLatin1Char('(') + QString::number(index) + QLatin1Char(')');
    }
    return std::nullopt;
}

void ObjectOrderList::clear()
{
    m_captions.clear();
    m_keys.clear();
}

void ObjectOrderList::append(const QString &caption, const QString &key)
{
    m_captions.append(caption);
    m_keys.append(key);
}

int ObjectOrderList::moveUp(int selected)
{
    // The range check covers an empty list and -1 too, so swap() gets two existing rows.
    if (!canMoveUp(selected))
        return selected;
    swap(selected - 1, selected);
    return selected - 1;
}

int ObjectOrderList::moveDown(int selected)
{
    if (!canMoveDown(selected))
        return selected;
    swap(selected, selected + 1);
    return selected + 1;
}

void ObjectOrderList::swap(int a, int b)
{
    m_captions.swapItemsAt(a, b);
    m_keys.swapItemsAt(a, b);
}

} // namespace qelm::cardola
