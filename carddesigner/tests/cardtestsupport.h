#pragma once

// A small card designer for the card library's tests: a layout box and the
// three item sets, as the designer window keeps them, written and read by
// the card layout archive; and pictures to put on cards.

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/ctllabel.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/itemlayoutform.h"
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
class TestDesigner : public QWidget, public ItemLayoutForm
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
        order.append({QStringLiteral("Txt"), item});
        return item;
    }

    QWidget *addPicture(const QString &tag, double width = 1700, double height = 1500)
    {
        QWidget *item = pic->load(pic->upperBound() + 1);
        Extender::setBounds(item, 300, 400, width, height);
        Extender::setTag(item, tag);
        order.append({QStringLiteral("Pic"), item});
        return item;
    }

    QWidget *addBarcode(const QString &lines)
    {
        QWidget *item = barcode->load(barcode->upperBound() + 1);
        Extender::setBounds(item, 500, 1000, 2500, 600);
        Extender::setTag(item, lines);
        order.append({QStringLiteral("Barcode"), item});
        return item;
    }

    QList<FaceElement> layoutElements() const override
    {
        QList<FaceElement> all{{QStringLiteral("picLayout"), layoutBox},
                               {QStringLiteral("Txt"), txt->templateElement()},
                               {QStringLiteral("Pic"), pic->templateElement()},
                               {QStringLiteral("Barcode"), barcode->templateElement()}};
        return all + order;
    }

    PictureBox *layoutBox;
    ControlArray *txt;
    ControlArray *pic;
    ControlArray *barcode;
    QList<FaceElement> order;
};

// A card with one text (right-aligned), one picture file and one
// Code 128 barcode.
inline void fillCard(ctlLabel &card, const QString &picture)
{
    auto *text = static_cast<TextBox *>(card.TextObject().load(1));
    Extender::setBounds(text, 100, 200, 2000, 300);
    text->setText_(QStringLiteral("Ann Archer"));
    text->setFontName(QStringLiteral("Arial"));
    text->setFontSize(12);
    text->setAlignment_(1);
    QWidget *pic = card.PictureObject().load(1);
    Extender::setBounds(pic, 300, 400, 300, 300);
    Extender::setTag(pic, picture);
    QWidget *barcode = card.BarcodeObject().load(1);
    Extender::setBounds(barcode, 500, 1000, 2500, 600);
    barcode->setProperty("BarcodeType", QStringLiteral("Code128"));
    barcode->setProperty("BarcodeString", QStringLiteral("QELM"));
    barcode->setProperty("BarcodeHeight", 400);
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
