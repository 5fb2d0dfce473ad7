#include "cardscript.h"

#include "itemlayoutarchive.h"

#include "platform/colors.h"
#include "platform/core/latebound.h"
#include "platform/core/vbrt.h"

#include <QStringList>

namespace qelm::cardola::CardScript {

namespace {

const QString crLf = QStringLiteral("\r\n");

QString numberText(double value)
{
    return vb::CStr(value);
}

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

} // namespace

QString setName(CardItem::Kind kind)
{
    switch (kind) {
    case CardItem::Kind::Text:
        return QStringLiteral("Txt");
    case CardItem::Kind::Picture:
        return QStringLiteral("Pic");
    case CardItem::Kind::Barcode:
        return QStringLiteral("Barcode");
    }
    return QString();
}

bool kindOf(const QString &name, CardItem::Kind *kind)
{
    for (CardItem::Kind each :
         {CardItem::Kind::Text, CardItem::Kind::Picture, CardItem::Kind::Barcode}) {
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
    const bool text = item.kind == CardItem::Kind::Text;
    QStringList lines;
    lines << QStringLiteral("Type=") + setName(item.kind)
          << QStringLiteral("Name=") + (text ? item.tag : QString())
          << QStringLiteral("Left=") + numberText(item.left)
          << QStringLiteral("Top=") + numberText(item.top)
          << QStringLiteral("Height=") + numberText(item.height)
          << QStringLiteral("Width=") + numberText(item.width);
    switch (item.kind) {
    case CardItem::Kind::Text:
        lines << QStringLiteral("Text=") + item.text << QStringLiteral("FontName=") + item.fontName
              << QStringLiteral("FontBold=") + boolText(item.fontBold)
              << QStringLiteral("FontSize=") + numberText(item.fontSize)
              << QStringLiteral("FontItalic=") + boolText(item.fontItalic)
              << QStringLiteral("Forecolor=") + colorText(item.foreColor)
              << QStringLiteral("BackColor=") + colorText(item.backColor)
              << QStringLiteral("Alignment=") + numberText(item.alignment);
        break;
    case CardItem::Kind::Picture:
        lines << QStringLiteral("Picture=") + QString::number(pictureHandle)
              << QStringLiteral("PicPath=") + storedPicture;
        break;
    case CardItem::Kind::Barcode:
        // The designer keeps the four barcode lines as they are written.
        lines << item.tag;
        break;
    }
    lines << QString::fromLatin1(ItemLayoutArchive::ItemEnd);
    return lines.join(crLf) + crLf;
}

QString end()
{
    return QString::fromLatin1(ItemLayoutArchive::ScriptEnd);
}

bool readItemLine(CardItem &item, const QString &line)
{
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    if (equals < 0)
        return false;
    const QStringView key = QStringView(line).left(equals);
    const QString value = line.mid(equals + 1);
    if (key == u"Name") {
        if (item.kind == CardItem::Kind::Picture)
            return false;
        item.tag = value;
        return true;
    }
    for (const auto &[name, member] :
         {std::pair{u"Left", &CardItem::left}, std::pair{u"Top", &CardItem::top},
          std::pair{u"Height", &CardItem::height}, std::pair{u"Width", &CardItem::width}}) {
        if (key == name) {
            item.*member = vb::CDbl(value);
            return true;
        }
    }
    if (item.kind != CardItem::Kind::Text)
        return false;
    // Values convert as a text box's own members take them.
    const auto as = [&value](QMetaType type) { return convertForCall(value, type); };
    if (key == u"FontName") {
        item.fontName = value;
    } else if (key == u"FontBold") {
        item.fontBold = as(QMetaType::fromType<bool>()).toBool();
    } else if (key == u"FontItalic") {
        item.fontItalic = as(QMetaType::fromType<bool>()).toBool();
    } else if (key == u"FontSize") {
        const double size = as(QMetaType::fromType<double>()).toDouble();
        if (size > 0)
            item.fontSize = size;
    } else if (key == u"Forecolor") {
        item.foreColor = quint32(vb::CLng(value));
    } else if (key == u"BackColor") {
        item.backColor = quint32(vb::CLng(value));
    } else if (key == u"Alignment") {
        item.alignment = vb::CLng(value);
    } else {
        return false;
    }
    return true;
}

} // namespace qelm::cardola::CardScript
