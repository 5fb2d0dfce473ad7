#pragma once

#include "barcodetag.h"

#include <QImage>
#include <QString>

#include <iterator>

namespace qelm::cardola {

// One item of a card as data, with no widget behind it: what the designer
// edits, the layout archive stores and the renderer draws. Lengths are twips
// on the card; colours are 0x00BBGGRR values as the archive stores them.
struct CardItem
{
    enum class Kind { Text, Picture, Barcode };
    // Every kind, in the order of their values (0 up), which the sets of
    // item widgets and the tables of model/itemproperty follow.
    static constexpr Kind Kinds[] = {Kind::Text, Kind::Picture, Kind::Barcode};
    static constexpr int KindCount = int(std::size(Kinds));

    Kind kind = Kind::Text;
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
    // The item's Tag: a text's name ("DATA" for a data field), a picture's
    // file, "Picture" (none chosen), the staff photograph's "<<...>>" or
    // "PRINT" (the picture below is the box's own content), a designer's
    // barcode preview's four archive lines.
    QString tag;

    // Text items: the text shown, or "<<Column>>" of a data field not merged.
    QString text;
    QString fontName;
    double fontSize = 0;
    bool fontBold = false;
    bool fontItalic = false;
    quint32 foreColor = 0x000000;
    quint32 backColor = 0xFFFFFF;
    // See horizontalAlignment.
    qint32 alignment = 0;

    // Picture items: a picture held by the item (the box's own content, the
    // box's size) when not null; otherwise the file the Tag names, at its
    // natural size.
    QImage picture;

    // Barcode items: the symbology by name ("Code128"...), the text, the
    // height of the bars and whether the text is shown under them.
    BarcodeItemTag barcode;

    // A new item of the kind as it starts, before its place and Tag are
    // given: a text in the application's default font, a barcode with the
    // settings of a new barcode tag.
    static CardItem starting(Kind kind);

    // Where a text sits across its box: 0 left, 1 right, any other value
    // centred.
    static Qt::Alignment horizontalAlignment(qint32 alignment);

    // A text whose content comes from a column of the staff record.
    bool isDataField() const;
    // The column a data field or the staff photograph names: "<<Name>>" gives
    // "Name"; empty for anything else.
    QString fieldName() const;
    // The picture is drawn from the item itself, not from a file.
    bool holdsPicture() const { return !picture.isNull(); }

    bool operator==(const CardItem &) const = default;
};

} // namespace qelm::cardola
