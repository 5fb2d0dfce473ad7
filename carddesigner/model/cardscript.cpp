/*
 * Writes a card layout as lines of text and reads item lines back. The head, the item records and
 * the end line join without separators, as the first two finish with a line break. Writing and
 * reading walk the same property tables, so a key changed there changes both directions.
 */
#include "cardscript.h"

#include "itemlayoutarchive.h"
#include "itemproperty.h"

#include "platform/colors.h"
#include "platform/core/latebound.h"
#include "platform/core/vbrt.h"

#include <QStringList>

namespace qelm::cardola::CardScript {

QString setName(CardItem::Kind kind)
{
    return QString::fromLatin1(kindInfo(kind).setName);
}

// The match is exact and case-sensitive; on false, *kind keeps its old value.
bool kindOf(const QString &name, CardItem::Kind *kind)
{
    for (CardItem::Kind each : CardItem::Kinds) {
        if (name == setName(each)) {
            *kind = each;
            return true;
        }
    }
    return false;
}

QString head(quint32 backColor, const QString &backgroundName)
{
    using namespace ItemLayoutArchive;
    return QString::fromLatin1(ScriptHeader) + crLf + QString::fromLatin1(HeadSeparator) + crLf
           + QStringLiteral("BackColor=") + colorText(backColor) + crLf
           + QStringLiteral("BackImage=") + backgroundName + crLf
           + QString::fromLatin1(HeadSeparator) + crLf;
}

QString itemRecord(const CardItem &item, const QString &storedPicture, int pictureHandle)
{
    QStringList lines;
    lines << QStringLiteral("Type=") + setName(item.kind)
          << QStringLiteral("Name=") + (kindInfo(item.kind).writesName ? item.tag : QString());
    // Place properties come before the kind's own, each in table order, which fixes the order of
    // lines in the record.
    for (const QList<ItemProperty> *list : {&placeProperties(), &kindProperties(item.kind)}) {
        for (const ItemProperty &property : *list)
            lines << QLatin1String(property.scriptKey) + QLatin1Char('=')
                         + property.scriptText(item);
    }
    switch (item.kind) {
    case CardItem::Kind::Picture:
        lines << QStringLiteral("Picture=") + QString::number(pictureHandle)
              << QStringLiteral("PicPath=") + storedPicture;
        break;
    // The Tag goes in whole as one list entry, so it must carry its own inner line breaks; join
    // adds just the one after it.
    case CardItem::Kind::Barcode:
        // The designer keeps the four barcode lines as they are written.
        lines << item.tag;
        break;
    case CardItem::Kind::Text:
        break;
    }
    lines << QString::fromLatin1(ItemLayoutArchive::ItemEnd);
    return lines.join(crLf) + crLf;
}

QString end()
{
    return QString::fromLatin1(ItemLayoutArchive::ScriptEnd);
}

// False means the line was not taken, and the item is then unchanged.
bool readItemLine(CardItem &item, const QString &line)
{
    // Splits at the first equals sign, so a value may contain more: "Name=A=B" gives the key
    // "Name" and the value "A=B".
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    const QStringView key = QStringView(line).left(equals);
    const QString value = line.mid(equals + 1);
    if (key == u"Name") {
        if (!kindInfo(item.kind).readsName)
            return false;
        item.tag = value;
        return true;
    }
    for (const QList<ItemProperty> *list : {&placeProperties(), &kindProperties(item.kind)}) {
        for (const ItemProperty &property : *list) {
            if (key == QLatin1String(property.scriptKey)) {
                // A property marked readerFills is known but left to the caller, reported just
                // like an unknown key.
                if (property.readerFills)
                    return false;
                property.readScript(item, value);
                return true;
            }
        }
    }
    return false;
}

} // namespace qelm::cardola::CardScript
