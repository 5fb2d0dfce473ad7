/*
 * Carries an item's data between a widget and a CardItem in both directions, reaching the widget
 * by member name. cardItemOf() and applyCardItem() walk the same property tables, one for the
 * place and one for the kind, so an entry added there is both read and written without a change
 * here. Tag, picture and barcode lie outside the tables and are handled separately.
 */
#include "carditemview.h"

#include "ctllabel.h"
#include "extender.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/model/itemproperty.h"

#include "platform/core/vbrt.h"

namespace qelm::cardola {

BarcodeItemTag barcodeSettingsOf(QObject *control)
{
    BarcodeItemTag settings;
    settings.includeText = vb::CBool(member(control, QStringLiteral("IncludeText")));
    settings.barcodeString = member(control, QStringLiteral("BarcodeString")).toString();
    settings.barcodeHeight = vb::CDbl(member(control, QStringLiteral("BarcodeHeight")));
    settings.barcodeType = member(control, QStringLiteral("BarcodeType")).toString();
    return settings;
}

void applyBarcodeSettings(const BarcodeItemTag &settings, QObject *control)
{
    setMember(control, QStringLiteral("IncludeText"), settings.includeText);
    setMember(control, QStringLiteral("BarcodeString"), settings.barcodeString);
    setMember(control, QStringLiteral("BarcodeHeight"), settings.barcodeHeight);
    setMember(control, QStringLiteral("BarcodeType"), settings.barcodeType);
}

CardItem cardItemOf(CardItem::Kind kind, QObject *element, ItemContent content)
{
    CardItem item;
    item.kind = kind;
    for (const QList<ItemProperty> *list : {&placeProperties(), &kindProperties(kind)}) {
        for (const ItemProperty &property : *list)
            property.setFromMember(item, member(element, QString::fromLatin1(property.memberName)));
    }
    // Read before the switch, because the picture case tests the Tag and the barcode case may
    // parse it.
    item.tag = Extender::tag(element);
    switch (kind) {
    case CardItem::Kind::Picture:
        // A box tagged so shows its own content (a photograph fitted into it).
        if (content == ItemContent::Shown && item.tag == QLatin1String(ctlLabel::PrintTag)) {
            if (const auto *box = qobject_cast<const PictureBox *>(element))
                item.picture = box->Image();
        }
        break;
    case CardItem::Kind::Barcode:
        if (hasDeclaredProperty(element, "BarcodeString"))
            item.barcode = barcodeSettingsOf(element);
        else
            item.barcode.read(item.tag); // a designer's preview keeps it in its Tag
        break;
    // A text's members all came through the tables above.
    case CardItem::Kind::Text:
        break;
    }
    return item;
}

void applyCardItem(const CardItem &item, QObject *element)
{
    for (const ItemProperty &property : placeProperties())
        setMember(element, QString::fromLatin1(property.memberName), property.memberValue(item));
    // For a designer's barcode preview this is the write that carries the barcode.
    Extender::setTag(element, item.tag);
    for (const ItemProperty &property : kindProperties(item.kind))
        setMember(element, QString::fromLatin1(property.memberName), property.memberValue(item));
    // A control without BarcodeString is skipped, so a change made to item.barcode alone, with the
    // Tag left as it was, doesn't reach a preview.
    if (item.kind == CardItem::Kind::Barcode && hasDeclaredProperty(element, "BarcodeString"))
        applyBarcodeSettings(item.barcode, element);
}

} // namespace qelm::cardola
