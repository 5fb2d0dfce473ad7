/*
 * Sets up new items by kind and finds the column an item names, whose "<<...>>" marker sits in a
 * different string for each kind. A text's marker counts only while its Tag is exactly "DATA".
 */
#include "carditem.h"

#include <QFont>

namespace qelm::cardola {

namespace {

QString fieldOf(const QString &marked)
{
    // The length must exceed the four marker characters: "<<>>" gives an empty string, while
    // "<<A>>", five long, gives mid(2, 1), which is "A".
    if (marked.size() > 4 && marked.startsWith(QLatin1String("<<"))
        && marked.endsWith(QLatin1String(">>")))
        return marked.mid(2, marked.size() - 4);
    return QString();
}

} // namespace

CardItem CardItem::starting(Kind kind)
{
    CardItem item;
    item.kind = kind;
    if (kind == Kind::Text) {
        const QFont font;
        item.fontName = font.family();
        item.fontSize = font.pointSizeF();
        item.fontBold = font.bold();
        item.fontItalic = font.italic();
    }
    return item;
}

Qt::Alignment CardItem::horizontalAlignment(qint32 alignment)
{
    return alignment == 0 ? Qt::AlignLeft : alignment == 1 ? Qt::AlignRight : Qt::AlignHCenter;
}

bool CardItem::isDataField() const
{
    return kind == Kind::Text && tag == QLatin1String("DATA");
}

QString CardItem::fieldName() const
{
    switch (kind) {
    case Kind::Text:
        return isDataField() ? fieldOf(text) : QString();
    case Kind::Picture:
        return fieldOf(tag);
    case Kind::Barcode:
        return fieldOf(barcode.barcodeString);
    }
    return QString();
}

} // namespace qelm::cardola
