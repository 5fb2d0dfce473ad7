#pragma once

// A small card designer for the card library's tests: a layout box and the
// three item sets, as the designer window keeps them, written and read by
// the card layout archive; and pictures to put on cards.

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/cards/textbox.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QWidget>

namespace cardtest {

using namespace qelm::cardola;

inline const QString FourLines(const QString &text, const QString &type = QStringLiteral("Code128"))
{
    return QStringLiteral("IncludeText=False\r\nBarcodeString=#%1#\r\nBarcodeHeight=400\r\n"
                          "BarcodeType=%2")
        .arg(text, type);
}

// The designer's side: barcode items are preview pictures there.
class TestDesigner : public QWidget
{
public:
    TestDesigner()
    {
        layoutBox = new PictureBox(this);
        Extender::setTag(layoutBox, QStringLiteral("FIXED"));
        txt = new ControlArray(QStringLiteral("Txt"), this,
                               [](QWidget *p) { return new TextBox(p); });
        pic = new ControlArray(QStringLiteral("Pic"), this,
                               [](QWidget *p) { return new PictureBox(p); });
        barcode = new ControlArray(QStringLiteral("Barcode"), this,
                                   [](QWidget *p) { return new PictureBox(p); });
        Extender::setTag(txt->templateElement(), QStringLiteral("FIXED"));
        Extender::setTag(pic->templateElement(), QStringLiteral("FIXED"));
    }

    QWidget *addText(const QString &tag, const QString &text, double left = 100, double top = 200)
    {
        QWidget *item = txt->load(txt->upperBound() + 1);
        Extender::setBounds(item, left, top, 2000, 300);
        Extender::setTag(item, tag);
        auto *box = static_cast<TextBox *>(item);
        box->setText_(text);
        box->setFontName(QStringLiteral("Arial"));
        box->setFontSize(12);
        return item;
    }

    QWidget *addPicture(const QString &tag, double width = 1700, double height = 1500)
    {
        QWidget *item = pic->load(pic->upperBound() + 1);
        Extender::setBounds(item, 300, 400, width, height);
        Extender::setTag(item, tag);
        return item;
    }

    QWidget *addBarcode(const QString &lines)
    {
        QWidget *item = barcode->load(barcode->upperBound() + 1);
        Extender::setBounds(item, 500, 1000, 2500, 600);
        Extender::setTag(item, lines);
        return item;
    }

    PictureBox *layoutBox;
    ControlArray *txt;
    ControlArray *pic;
    ControlArray *barcode;
};

// A card layout written as a designer would: texts in Arial 12, pictures
// by file, barcodes by their four lines, each added after the others.
struct TestLayout
{
    CardItem &addText(const QString &tag, const QString &text, double left = 100, double top = 200)
    {
        CardItem &item = add(CardItem::Kind::Text, tag, left, top, 2000, 300);
        item.text = text;
        item.fontName = QStringLiteral("Arial");
        item.fontSize = 12;
        return item;
    }

    CardItem &addPicture(const QString &tag, double width = 1700, double height = 1500)
    {
        return add(CardItem::Kind::Picture, tag, 300, 400, width, height);
    }

    CardItem &addBarcode(const QString &lines)
    {
        CardItem &item = add(CardItem::Kind::Barcode, lines, 500, 1000, 2500, 600);
        item.barcode.read(lines);
        return item;
    }

    CardModel card;

private:
    CardItem &add(CardItem::Kind kind, const QString &tag, double left, double top, double width,
                  double height)
    {
        CardItem &item = card.add(kind);
        item.tag = tag;
        place(item, left, top, width, height);
        return item;
    }

public:
    static void place(CardItem &item, double left, double top, double width, double height)
    {
        item.left = left;
        item.top = top;
        item.width = width;
        item.height = height;
    }
};

// A card with one text (right-aligned), one picture file and one
// Code 128 barcode.
inline void fillCard(ctlLabel &card, const QString &picture)
{
    CardItem text;
    text.kind = CardItem::Kind::Text;
    text.left = 100;
    text.top = 200;
    text.width = 2000;
    text.height = 300;
    text.tag = QStringLiteral("PRINT");
    text.text = QStringLiteral("Ann Archer");
    text.fontName = QStringLiteral("Arial");
    text.fontSize = 12;
    text.alignment = 1;
    card.addItem(text);
    CardItem pic;
    pic.kind = CardItem::Kind::Picture;
    pic.left = 300;
    pic.top = 400;
    pic.width = 300;
    pic.height = 300;
    pic.tag = picture;
    card.addItem(pic);
    CardItem barcode;
    barcode.kind = CardItem::Kind::Barcode;
    barcode.left = 500;
    barcode.top = 1000;
    barcode.width = 2500;
    barcode.height = 600;
    barcode.barcode.barcodeType = QStringLiteral("Code128");
    barcode.barcode.barcodeString = QStringLiteral("QELM");
    barcode.barcode.barcodeHeight = 400;
    card.addItem(barcode);
}

// A small picture file of one colour.
inline QString writePicture(const QString &path, const QColor &colour, int width = 40,
                            int height = 30)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    image.save(path);
    return path;
}

// The bytes of a PNG picture, as a staff photograph is stored.
inline QByteArray photoBytes(const QColor &colour = Qt::darkCyan)
{
    QImage image(60, 80, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace cardtest
