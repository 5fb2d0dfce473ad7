#pragma once

#include "carddesigner/model/cardmodel.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

class QWidget;

namespace qelm::cardola {

class ControlArray;
class PictureBox;

// The card being designed and the widget of each item. The model (the
// card's colour, background and items in stacking order, back to front) is
// what every command edits and what the face and the saved file are drawn
// and written from; in the same order, each item has a widget on the
// card's layout box, made from its item and showing it, which writes what
// changes on it (a grip's drag, typing) through to its item. The widgets of
// a kind come from that kind's set, whose template widget shows the item a
// new one starts as.
class DesignerItems
{
public:
    // Item sizes of the templates, twips.
    static constexpr double TextTemplateWidth = 1890;
    static constexpr double TextTemplateHeight = 330;
    static constexpr double PictureTemplateWidth = 1230;
    static constexpr double PictureTemplateHeight = 960;
    static constexpr double BarcodeTemplateWidth = 2325;
    static constexpr double BarcodeTemplateHeight = 705;
    // Smallest side of a picture item, twips.
    static constexpr double PictureFloor = 150;
    // Where the picture template's widget is kept, out of sight, twips.
    static constexpr double ParkedTop = 18000;

    // The sets of item widgets on the layout box. A staff photograph item
    // shows the placeholder's picture; each widget made is handed to watch,
    // so that it takes part in selection.
    DesignerItems(PictureBox &layout, const PictureBox &placeholder,
                  std::function<void(QWidget *)> watch);
    ~DesignerItems();

    const CardModel &model() const { return m_model; }
    const CardItem &item(int index) const { return m_model.items.at(index); }
    QWidget *view(int index) const { return m_views.at(index); }
    // The place in the model of the item a widget shows; -1 for none.
    int indexOf(const QWidget *view) const;
    // The item at that place is a staff photograph.
    bool isPhoto(int index) const;
    ControlArray &set(CardItem::Kind kind) const { return *m_sets[size_t(kind)]; }
    // The set of that name ("Txt", "Pic", "Barcode"), or null.
    ControlArray *set(const QString &name) const;

    // What a new item of each kind starts as, shown by its set's template
    // widget: the text's colours are the library's defaults.
    void setUpTemplates();
    const CardItem &itemTemplate(CardItem::Kind kind) const { return m_templates[size_t(kind)]; }

    // Makes the widget of a new item in front of the others (behind all of
    // them) and adds the item to the model there, the widget showing it.
    QWidget *add(int number, const CardItem &item);
    QWidget *addBehind(int number, const CardItem &item);
    // Changes the item at that place; its widget shows it. An item cannot
    // change its kind (13).
    void change(int index, const CardItem &item);
    // Puts the item at that place in front of all others, on a widget made
    // anew; gives the widget.
    QWidget *bringToFront(int index);
    // Takes the item a widget shows out of the model. The widget stays
    // loaded, so that its number is not given again.
    void remove(const QWidget *view);
    // Takes every item out and unloads their widgets.
    void clear();
    // What changed on a widget goes to its item: place, size, tag, a text's
    // words and look, a barcode's settings; a picture keeps its least size.
    void follow(QWidget *view);
    // Reads a card layout file into the model, each item's widget made as
    // the item begins and shown from it once it is read.
    void read(const QString &path);

    // Draws the placeholder photograph into the item's box; the item shows
    // it. drawPhotoPlaceholders does so for every photograph item.
    void showPhotoPlaceholder(int index);
    void drawPhotoPlaceholders();
    // The card's colour and background as the layout box holds them.
    void backgroundFollows();
    // Staff-data text, photograph and barcode items.
    qint16 dataFieldCount() const;

private:
    // The widget shows the item at that place of the model.
    void viewFollows(int index);

    PictureBox &m_layout;
    const PictureBox &m_placeholder;
    std::function<void(QWidget *)> m_watch;
    std::array<ControlArray *, CardItem::KindCount> m_sets{};
    std::array<CardItem, CardItem::KindCount> m_templates;
    CardModel m_model;
    QList<QWidget *> m_views;
    // Set while a widget is shown an item, which it need not write back.
    bool m_showing = false;
};

} // namespace qelm::cardola
