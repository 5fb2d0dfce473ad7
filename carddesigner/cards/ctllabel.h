#pragma once

#include "cardshape.h"

#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/model/cardmodel.h"

#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>

namespace qelm::cardola {

class CardRenderer;
class ControlArray;
class FacePainting;
class PictureBox;

// One card on a label sheet (ProgID Qelm_Cardola.ctlLabel): it owns its
// model, the card as data (colour, background picture, items), which the
// card layout reader fills and the renderer draws, on the screen at the
// sheet's scale as on paper. Its background shows as a shape in the card
// colour or a background picture at its natural size; each item has a
// widget made from it in the set of its kind, text boxes Txt, picture boxes
// Pic and barcode controls Barcode, each with its hidden template as element
// 0. The item widgets only place and hold the items and paint nothing.
class ctlLabel : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(qelm::cardola::clsLabelItemProps *Properties READ Properties WRITE setProperties
                   STORED false)
    Q_PROPERTY(QObject *LabelImage READ LabelImage WRITE setLabelImage STORED false)
    Q_PROPERTY(QObject *BarcodeImage READ BarcodeImage WRITE setBarcodeImage STORED false)
    Q_PROPERTY(qelm::cardola::CardShape *ItemObject READ ItemObject)
    Q_PROPERTY(QObject *TextObject READ textObjectAsObject)
    Q_PROPERTY(QObject *PictureObject READ pictureObjectAsObject)
    Q_PROPERTY(QObject *BarcodeObject READ barcodeObjectAsObject)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(QImage BackgroundPicture READ BackgroundPicture)
    Q_PROPERTY(
        QString BackgroundImage READ backgroundImagePath WRITE setBackgroundImage STORED false)

public:
    static constexpr const char *BarcodeProgId = "Qelm_BarcodeProject.ctlBarcode";
    // Tag of the templates: the renderer prints a picture item tagged so from
    // the content of its box.
    static constexpr const char *PrintTag = "PRINT";

    // The barcode template is made by ProgID; a barcode library that cannot
    // be found raises 429 here.
    Q_INVOKABLE explicit ctlLabel(QWidget *parent = nullptr);
    ~ctlLabel() override;

    clsLabelItemProps *Properties() const { return m_properties; }
    void setProperties(clsLabelItemProps *properties) { m_properties = properties; }
    QObject *LabelImage() const { return m_labelImage; }
    void setLabelImage(QObject *image) { m_labelImage = image; }
    QObject *BarcodeImage() const { return m_barcodeImage; }
    void setBarcodeImage(QObject *image) { m_barcodeImage = image; }

    CardShape *ItemObject() const { return m_shape; }
    ControlArray &TextObject() const { return itemSet(CardItem::Kind::Text); }
    ControlArray &PictureObject() const { return itemSet(CardItem::Kind::Picture); }
    ControlArray &BarcodeObject() const { return itemSet(CardItem::Kind::Barcode); }
    // The set of the widgets of the items of that kind.
    ControlArray &itemSet(CardItem::Kind kind) const { return *m_sets[size_t(kind)]; }

    QString Text() const { return m_text; }
    void setText(const QString &text) { m_text = text; }
    // The staff member the card was filled for (empty for none), as
    // printing names a card it could not print.
    const QString &staffName() const { return m_staffName; }
    void setStaffName(const QString &name) { m_staffName = name; }

    // The picture the background shows; null after ResetBackground.
    QImage BackgroundPicture() const;
    // Shows the picture file as the background in its natural size at the
    // top-left corner. A file that cannot be read raises (53, or 481 for one
    // that is no picture) with the shape already hidden and the previous
    // picture kept.
    void setBackgroundImage(const QString &path);
    // The file the background picture was last loaded from.
    QString backgroundImagePath() const { return m_backgroundPath; }
    Q_INVOKABLE void ResetBackground();
    // Unloads the text, picture and barcode items, each set in rising order;
    // the templates, the background and Text stay.
    Q_INVOKABLE void UnloadItems();

    PictureBox *backgroundBox() const { return m_imgBack; }

    // The card as data: its colour, background and items (texts, pictures,
    // barcodes, each kind in the order it was added), as the renderer draws it.
    const CardModel &model() const { return m_model; }
    // Adds the item after the others of its kind and makes its widget from
    // it, shown; gives the widget.
    QWidget *addItem(const CardItem &item);
    // Changes the item at that place of the model; its widget shows it.
    void setItem(int index, const CardItem &item);
    // Removes the item at that place of the model and unloads its widget.
    void removeItem(int index);
    // The widget of the item at that place of the model.
    QWidget *itemView(int index) const { return m_views.at(index); }
    // The card's colour, shown by its shape.
    void setBackColor(qint32 color);
    // What an item of the kind starts as before the layout reader fills it:
    // texts and pictures tagged "PRINT", a barcode with the settings a new
    // barcode control starts with.
    const CardItem &itemTemplate(CardItem::Kind kind) const { return m_templates[size_t(kind)]; }

    // For the layout reader, which makes an item's widget when the item
    // begins and shows it once it is read: the widget loaded into a set
    // becomes the view of an item, and the item is what it shows.
    void adoptView(QWidget *view, const CardItem &item);
    void viewShows(QWidget *view, const CardItem &item);

    // The sheet's zoom as a scale of the card's face (1 at the real size).
    double displayScale() const { return m_displayScale; }
    void setDisplayScale(double scale);
    // The face as the screen shows it: the card's colour (white under a
    // background picture) with its model drawn over it at the display scale.
    QImage face() const;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QObject *textObjectAsObject() const;
    QObject *pictureObjectAsObject() const;
    QObject *barcodeObjectAsObject() const;

    CardModel m_model;
    // The widget of each item of the model, in the same order.
    QList<QWidget *> m_views;
    QPointer<clsLabelItemProps> m_properties;
    QPointer<QObject> m_labelImage;
    QPointer<QObject> m_barcodeImage;
    QString m_text;
    QString m_staffName;
    QString m_backgroundPath;
    CardShape *m_shape = nullptr;
    PictureBox *m_imgBack = nullptr;
    std::array<CardItem, CardItem::KindCount> m_templates;
    // The item widgets, a set for each kind, in the order of the kinds.
    std::array<ControlArray *, CardItem::KindCount> m_sets{};
    // Picture files read once for the face; forgotten when the items go.
    std::unique_ptr<CardRenderer> m_renderer;
    double m_displayScale = 1.0;
    FacePainting *m_facePainting = nullptr;
};

} // namespace qelm::cardola
