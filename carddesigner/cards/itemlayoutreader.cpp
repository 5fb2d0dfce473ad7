#include "itemlayoutreader.h"

#include "cardlayoutreader.h"
#include "carditemview.h"
#include "controlarray.h"
#include "ctllabel.h"
#include "extender.h"
#include "carddesigner/cards/modscalepicture.h"
#include "carddesigner/cards/picturebox.h"

#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/layout/recordset.h"

#include "barcode/barcodeerrors.h"
#include "barcode/ctlbarcode.h"

#include "platform/core/latebound.h"
#include "platform/core/vbrt.h"
#include "platform/core/vberror.h"

#include <QWidget>

#include <utility>

namespace qelm::cardola {

namespace {

const QString source = QStringLiteral("modGeneral::LoadItemLayout");

ctlLabel &requireCard(ctlLabel *card)
{
    if (!card) {
        throw VbError(vberr::ObjectNotSet, source,
                      QStringLiteral("Object variable not set: a card background needs the "
                                     "card instance"));
    }
    return *card;
}

// What a card's item shows once its widget is made: a box tagged "PRINT"
// (a staff photograph fitted into it, or nothing) prints its own content,
// and a barcode's height is the whole number a barcode control holds.
CardItem shownItem(const CardItem &read, QWidget *widget)
{
    CardItem item = read;
    if (item.kind == CardItem::Kind::Picture && item.tag == QLatin1String(ctlLabel::PrintTag)) {
        if (const auto *box = qobject_cast<const PictureBox *>(widget))
            item.picture = box->Image();
    }
    if (item.kind == CardItem::Kind::Barcode) {
        try {
            item.barcode.barcodeHeight =
                convertForCall(item.barcode.barcodeHeight, QMetaType::fromType<qint16>())
                    .toDouble();
        } catch (...) {
            // A height no control takes stays as read.
        }
    }
    return item;
}

// The items read become widgets of the three sets, each made when its item
// begins and shown with the item once it is read.
class WidgetTarget : public CardLayoutTarget
{
public:
    WidgetTarget(QObject *background, ControlArray &texts, ControlArray &pictures,
                 ControlArray &barcodes, ctlLabel *card)
        : m_background(background), m_texts(texts), m_pictures(pictures), m_barcodes(barcodes),
          m_card(card)
    {
    }

    CardItem itemTemplate(CardItem::Kind kind) const override
    {
        if (isCard())
            return m_card->itemTemplate(kind);
        return cardItemOf(kind, set(kind).templateElement(), ItemContent::Settings);
    }

    bool keepsBarcodeLinesInTag() const override
    {
        // A preview picture on the designer keeps the four lines in its Tag.
        return !isCard() && !hasDeclaredProperty(m_barcodes.templateElement(), "BarcodeString");
    }

    void backColor(qint32 color) override
    {
        if (isCard())
            m_card->setBackColor(color);
        else
            setMember(m_background, QStringLiteral("BackColor"), color);
    }

    void backImage(const QString &path) override
    {
        auto *box = qobject_cast<PictureBox *>(m_background);
        if (path.isEmpty()) {
            if (!box)
                requireCard(m_card).ResetBackground();
            return;
        }
        if (box)
            box->setPicture(loadCardPicture(path, source));
        else
            requireCard(m_card).setBackgroundImage(path);
    }

    void itemStarted(CardItem::Kind kind, int number) override
    {
        m_widget = set(kind).load(number);
        m_widget->show();
        if (m_card)
            m_card->adoptView(m_widget, itemTemplate(kind));
    }

    void itemRead(const ReadCardItem &done) override
    {
        QWidget *widget = std::exchange(m_widget, nullptr);
        if (!widget)
            return;
        // However far the widget got, the card's item is what it shows.
        struct Shown
        {
            ctlLabel *card;
            QWidget *widget;
            const CardItem &item;
            ~Shown()
            {
                if (card)
                    card->viewShows(widget, shownItem(item, widget));
            }
        } shown{m_card, widget, done.item};
        applyCardItem(done.item, widget);
        auto *box = qobject_cast<PictureBox *>(widget);
        if (!done.picture.isNull() && box)
            box->setPicture(done.picture);
        if (!done.photo.isNull() && box)
            modScalePicture::DrawScaledPicture(done.photo, *box);
        if (done.generate && !(m_card && refused(done.item.barcode))) {
            const BarcodeItemTag &barcode = done.item.barcode;
            CallByName(widget, QStringLiteral("GenerateBarcode"), CallType::Method,
                       {barcode.barcodeString, false, barcode.barcodeHeight, barcode.includeText});
        }
    }

private:
    // A card number its barcode type refuses stops no filling of a sheet:
    // the card keeps the number and shows no barcode, and printing leaves
    // the card out and names its member. Nothing is drawn or told for it.
    static bool refused(const BarcodeItemTag &barcode)
    {
        if (vb::Trim(barcode.barcodeString).isEmpty())
            return false;
        try {
            ctlBarcode::encode(barcode.barcodeType, barcode.barcodeString);
            return false;
        } catch (const VbError &e) {
            return barcodeerr::isRefusal(e.number());
        }
    }

    // The items go on a card, whose model holds its templates.
    bool isCard() const { return m_card && m_background == m_card->ItemObject(); }

    ControlArray &set(CardItem::Kind kind) const
    {
        // A card has a set for every kind.
        if (isCard())
            return m_card->itemSet(kind);
        return kind == CardItem::Kind::Text      ? m_texts
               : kind == CardItem::Kind::Picture ? m_pictures
                                                 : m_barcodes;
    }

    QObject *m_background;
    ControlArray &m_texts;
    ControlArray &m_pictures;
    ControlArray &m_barcodes;
    ctlLabel *m_card;
    QWidget *m_widget = nullptr;
};

} // namespace

void LoadItemLayout(const QString &FilePath, QObject *BackgroundTarget, ControlArray &TextItems,
                    ControlArray &PictureItems, ControlArray &BarcodeItems, ctlLabel *CardInstance)
{
    WidgetTarget target(BackgroundTarget, TextItems, PictureItems, BarcodeItems, CardInstance);
    ReadCardLayout(FilePath, target, library().DataContext()->CurRst());
}

} // namespace qelm::cardola
