#include "carditemview.h"

#include "ctllabel.h"
#include "extender.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/model/cardscript.h"

#include "platform/core/vbrt.h"

namespace qelm::cardola {

bool itemKindOf(const QString &setName, CardItem::Kind *kind)
{
    return CardScript::kindOf(setName, kind);
}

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
    const auto read = [element](const char *name) {
        return member(element, QString::fromLatin1(name));
    };
    CardItem item;
    item.kind = kind;
    item.left = vb::CDbl(read("Left"));
    item.top = vb::CDbl(read("Top"));
    item.width = vb::CDbl(read("Width"));
    item.height = vb::CDbl(read("Height"));
    item.tag = Extender::tag(element);
    switch (kind) {
    case CardItem::Kind::Text:
        item.text = read("Text").toString();
        item.fontName = read("FontName").toString();
        item.fontBold = vb::CBool(read("FontBold"));
        item.fontSize = vb::CDbl(read("FontSize"));
        item.fontItalic = vb::CBool(read("FontItalic"));
        item.foreColor = quint32(vb::CLng(read("ForeColor")));
        item.backColor = quint32(vb::CLng(read("BackColor")));
        item.alignment = vb::CLng(read("Alignment"));
        break;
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
    }
    return item;
}

void applyCardItem(const CardItem &item, QObject *element)
{
    const auto write = [element](const char *name, const QVariant &value) {
        setMember(element, QString::fromLatin1(name), value);
    };
    write("Left", item.left);
    write("Top", item.top);
    write("Height", item.height);
    write("Width", item.width);
    Extender::setTag(element, item.tag);
    switch (item.kind) {
    case CardItem::Kind::Text:
        write("Text", item.text);
        write("FontName", item.fontName);
        write("FontBold", item.fontBold);
        write("FontSize", item.fontSize);
        write("FontItalic", item.fontItalic);
        write("ForeColor", qint32(item.foreColor));
        write("BackColor", qint32(item.backColor));
        write("Alignment", item.alignment);
        break;
    case CardItem::Kind::Picture:
        break;
    case CardItem::Kind::Barcode:
        if (hasDeclaredProperty(element, "BarcodeString"))
            applyBarcodeSettings(item.barcode, element);
        break;
    }
}

} // namespace qelm::cardola
