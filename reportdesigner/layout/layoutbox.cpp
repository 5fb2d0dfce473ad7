/*
 * Derives a box's kind, statement and field from its tag text alone.
 */
#include "layoutbox.h"

namespace qelm::quillet {

BoxKind boxKindOfTag(const QString &tag)
{
    if (tag.contains(QLatin1String("DATA"), Qt::CaseInsensitive))
        return BoxKind::Data;
    if (tag.contains(QLatin1String("FORMULA"), Qt::CaseInsensitive))
        return BoxKind::Formula;
    return BoxKind::Text;
}

BoxKind LayoutBox::kind() const
{
    return boxKindOfTag(tag);
}

QString LayoutBox::statementName() const
{
    // In "DATA:Orders.Total" the last dot is at 11, so mid(5, 6) gives "Orders"; without a dot
    // past the prefix, the whole rest is the name.
    const qsizetype dot = tag.lastIndexOf(QLatin1Char('.'));
    if (dot < 5)
        return tag.mid(5);
    return tag.mid(5, dot - 5);
}

QString LayoutBox::fieldName() const
{
    const qsizetype dot = tag.lastIndexOf(QLatin1Char('.'));
    return dot < 0 ? QString() : tag.mid(dot + 1);
}

} // namespace qelm::quillet
