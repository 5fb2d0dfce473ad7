/*
 * Turns the fields of a card item into tables of properties, so that the layout script and the
 * item widgets can go through one list instead of naming the fields themselves. Each entry holds
 * two plain functions made from a member pointer, one reading the field as a QVariant and one
 * storing it, and the conversion methods choose by the entry's type what passes through them. The
 * tables are static, built at first use and handed out by reference.
 */
#include "itemproperty.h"

#include "platform/colors.h"
#include "platform/core/latebound.h"
#include "platform/core/vbrt.h"

namespace qelm::cardola {

namespace {

// The member is a template argument, not a captured value, so both lambdas capture nothing and
// convert to the plain function pointers of ItemProperty.
template <auto Member>
ItemProperty property(const char *key, const char *name, ItemProperty::Type type)
{
    ItemProperty p{key, name, type};
    p.get = [](const CardItem &item) { return QVariant::fromValue(item.*Member); };
    p.set = [](CardItem &item, const QVariant &value) {
        using T = std::remove_reference_t<decltype(item.*Member)>;
        // A variant that cannot become a T would store a default value here without raising, so
        // the methods below convert to the property's type before they call set.
        item.*Member = value.value<T>();
    };
    return p;
}

} // namespace

QString ItemProperty::scriptText(const CardItem &item) const
{
    const QVariant value = get(item);
    switch (type) {
    case Type::Text:
        return value.toString();
    case Type::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case Type::Color:
        return colorText(value.value<quint32>());
    case Type::Number:
    case Type::FontSize:
    case Type::Whole:
        // A whole number goes through double as well: 32-bit values fit in it exactly, so nothing
        // is lost.
        return vb::CStr(value.toDouble());
    }
    return QString();
}

void ItemProperty::readScript(CardItem &item, const QString &value) const
{
    // Values convert as a text box's own members take them.
    switch (type) {
    case Type::Text:
        set(item, value);
        break;
    case Type::Number:
        set(item, vb::CDbl(value));
        break;
    case Type::FontSize: {
        const double size = convertForCall(value, QMetaType::fromType<double>()).toDouble();
        if (size > 0)
            set(item, size);
        break;
    }
    case Type::Bool:
        set(item, convertForCall(value, QMetaType::fromType<bool>()).toBool());
        break;
    case Type::Color:
        set(item, quint32(vb::CLng(value)));
        break;
    case Type::Whole:
        set(item, qint32(vb::CLng(value)));
        break;
    }
}

QVariant ItemProperty::memberValue(const CardItem &item) const
{
    const QVariant value = get(item);
    // The widget gets the colour as a signed number: 0x80000005 becomes -2147483643, and the cast
    // back to quint32 in setFromMember restores the same bits.
    return type == Type::Color ? QVariant(qint32(value.value<quint32>())) : value;
}

void ItemProperty::setFromMember(CardItem &item, const QVariant &value) const
{
    // Unlike readScript, this does not filter a font size: 0 or less coming from the widget is
    // stored.
    switch (type) {
    case Type::Text:
        set(item, value.toString());
        break;
    case Type::Number:
    case Type::FontSize:
        set(item, vb::CDbl(value));
        break;
    case Type::Bool:
        set(item, vb::CBool(value));
        break;
    case Type::Color:
        set(item, quint32(vb::CLng(value)));
        break;
    case Type::Whole:
        set(item, qint32(vb::CLng(value)));
        break;
    }
}

const QList<ItemProperty> &placeProperties()
{
    using T = ItemProperty::Type;
    static const QList<ItemProperty> list{
        property<&CardItem::left>("Left", "Left", T::Number),
        property<&CardItem::top>("Top", "Top", T::Number),
        property<&CardItem::height>("Height", "Height", T::Number),
        property<&CardItem::width>("Width", "Width", T::Number),
    };
    return list;
}

const QList<ItemProperty> &kindProperties(CardItem::Kind kind)
{
    using T = ItemProperty::Type;
    static const QList<ItemProperty> texts = [] {
        // Built apart from the list to set readerFills. readScript does not look at the flag, so
        // its caller has to test it.
        ItemProperty text = property<&CardItem::text>("Text", "Text", T::Text);
        text.readerFills = true;
        return QList<ItemProperty>{
            text,
            property<&CardItem::fontName>("FontName", "FontName", T::Text),
            property<&CardItem::fontBold>("FontBold", "FontBold", T::Bool),
            property<&CardItem::fontSize>("FontSize", "FontSize", T::FontSize),
            property<&CardItem::fontItalic>("FontItalic", "FontItalic", T::Bool),
            property<&CardItem::foreColor>("Forecolor", "ForeColor", T::Color),
            property<&CardItem::backColor>("BackColor", "BackColor", T::Color),
            property<&CardItem::alignment>("Alignment", "Alignment", T::Whole),
        };
    }();
    // A picture's lines name its file and a barcode's are kept as written:
    // the reader and the writer handle them.
    static const QList<ItemProperty> none;
    return kind == CardItem::Kind::Text ? texts : none;
}

const ItemKindInfo &kindInfo(CardItem::Kind kind)
{
    // Looked up by int(kind), so the entries must stand in the order of the enumerators; the
    // assertion checks only their number.
    static const ItemKindInfo kinds[] = {
        {"Txt"},
        {"Pic", false, false},
        {"Barcode", false, true},
    };
    static_assert(std::size(kinds) == CardItem::KindCount, "one entry a kind");
    return kinds[int(kind)];
}

} // namespace qelm::cardola
