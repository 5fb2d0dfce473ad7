/*
 * Keeps the designed card and the widgets showing it in step. m_model.items and m_views have the
 * same order, so one index serves both, and whatever adds, moves or takes out an entry must do so
 * in both. Commands change the item first and viewFollows() shows it; changes made on a widget
 * come back through follow(), which m_showing holds off while an item is being shown. Reading a
 * file goes through the same add() and change(). setUpTemplates() must run before items are
 * started from the templates.
 */
#include "designeritems.h"

#include "carddesigner/designer/designtextbox.h"

#include "carddesigner/cards/cardlayoutreader.h"
#include "carddesigner/cards/carditemview.h"
#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/modscalepicture.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/model/barcodetag.h"
#include "carddesigner/model/itemlayoutarchive.h"
#include "carddesigner/model/itemproperty.h"

#include "platform/core/vberror.h"

#include <QPainter>
#include <QScopedValueRollback>

#include <utility>

namespace qelm::cardola {

namespace {

using namespace ItemLayoutArchive;

// What a barcode item shows on the designer: a sample, never the real code.
QImage sampleBarcode()
{
    QImage image(155, 47, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int widths[] = {2, 1, 1, 3, 1, 2, 2, 1, 3, 1, 1, 2, 1, 1, 2, 3, 1, 2, 1, 1,
                          3, 2, 1, 1, 2, 1, 3, 1, 1, 2, 2, 1, 1, 3, 2, 1, 1, 2, 3, 1};
    // Bars and gaps take turns at twice the listed width: the first bar covers pixels 8 to 11, the
    // gap 12 and 13, and the next bar starts at 14.
    int x = 8;
    bool bar = true;
    for (int w : widths) {
        if (bar)
            painter.fillRect(x, 4, w * 2, 39, Qt::black);
        x += w * 2;
        bar = !bar;
        if (x > 145)
            break;
    }
    return image;
}

QImage surfaceImage(PictureBox &surface)
{
    // Only a painted background or a loaded one is part of the card.
    if (surface.hasDrawing() || !surface.Picture().isNull())
        return surface.Image();
    return QImage();
}

bool photoTag(const QString &tag)
{
    return tag.contains(QLatin1String("<<"));
}

} // namespace

DesignerItems::DesignerItems(PictureBox &layout, const PictureBox &placeholder,
                             std::function<void(QWidget *)> watch)
    : m_layout(layout), m_placeholder(placeholder), m_watch(std::move(watch))
{
    // Each set is stored at its kind's index. set() and clear() use the entries without a null
    // check, so a kind added to CardItem needs its makeSet call here too.
    const auto makeSet = [this](CardItem::Kind kind, ControlArray::Factory factory) {
        auto *set =
            new ControlArray(QString::fromLatin1(kindInfo(kind).setName), &m_layout, factory);
        m_sets[size_t(kind)] = set;
        return set->templateElement();
    };
    makeSet(CardItem::Kind::Text, [](QWidget *p) { return new DesignTextBox(p); });
    // The cast holds because this set's factory makes nothing but PictureBox widgets.
    auto *pic0 = static_cast<PictureBox *>(
        makeSet(CardItem::Kind::Picture, [](QWidget *p) { return new PictureBox(p); }));
    pic0->setBackColor(0x404040);
    QWidget *barcode0 =
        makeSet(CardItem::Kind::Barcode, [](QWidget *p) { return new PictureBox(p); });
    static_cast<PictureBox *>(barcode0)->setPicture(sampleBarcode());
}

DesignerItems::~DesignerItems() = default;

int DesignerItems::indexOf(const QWidget *view) const
{
    // The list holds non-const pointers; the cast serves the comparison only and the widget is not
    // changed.
    return int(m_views.indexOf(const_cast<QWidget *>(view)));
}

bool DesignerItems::isPhoto(int index) const
{
    // An index of -1 is simply no photograph, so the result of indexOf() can be passed on
    // unchecked.
    return index >= 0 && photoTag(m_model.items.at(index).tag);
}

ControlArray *DesignerItems::set(const QString &name) const
{
    for (ControlArray *set : m_sets) {
        if (set->name() == name)
            return set;
    }
    return nullptr;
}

void DesignerItems::setUpTemplates()
{
    CardItem &text = m_templates[size_t(CardItem::Kind::Text)];
    text = CardItem::starting(CardItem::Kind::Text);
    text.width = TextTemplateWidth;
    text.height = TextTemplateHeight;
    text.tag = QString::fromLatin1(FixedTag);
    text.text = QStringLiteral("Enter Your Text Here");
    text.backColor = quint32(qint32(library().DefTextBackColor));
    text.foreColor = quint32(qint32(library().DefTextColor));

    CardItem &picture = m_templates[size_t(CardItem::Kind::Picture)];
    picture = CardItem::starting(CardItem::Kind::Picture);
    // An item copied from this template has the parked top as well, until it is given a place.
    picture.top = ParkedTop;
    picture.width = PictureTemplateWidth;
    picture.height = PictureTemplateHeight;
    picture.tag = QString::fromLatin1(FixedTag);

    CardItem &barcode = m_templates[size_t(CardItem::Kind::Barcode)];
    barcode = CardItem::starting(CardItem::Kind::Barcode);
    barcode.width = BarcodeTemplateWidth;
    barcode.height = BarcodeTemplateHeight;

    // This needs no m_showing guard: the template widgets are not in m_views, so follow() passes
    // over them.
    for (CardItem::Kind kind : CardItem::Kinds)
        applyCardItem(m_templates[size_t(kind)], set(kind).templateElement());
}

QWidget *DesignerItems::add(int number, const CardItem &item)
{
    // The widget is made and watched before the lists grow; if either step throws, model and views
    // are still as they were.
    QWidget *view = set(item.kind).load(number);
    m_watch(view);
    m_model.items.append(item);
    m_views.append(view);
    // Both lists must hold the new entry by now, since viewFollows() looks up item and widget by
    // index.
    viewFollows(int(m_views.size()) - 1);
    view->show();
    return view;
}

QWidget *DesignerItems::addBehind(int number, const CardItem &item)
{
    QWidget *view = add(number, item);
    view->lower();
    // The widget list moves with the model: [A, B, new] becomes [new, A, B]. Each older item's
    // index goes up by one, so an index taken before the call is out of date.
    m_model.items.move(m_model.items.size() - 1, 0);
    m_views.move(m_views.size() - 1, 0);
    return view;
}

void DesignerItems::viewFollows(int index)
{
    const CardItem &item = m_model.items.at(index);
    QWidget *view = m_views.at(index);
    {
        // Showing an item can make the widget report changes, and follow() would then write a
        // half-shown widget over the item being read here. The rollback puts the flag back even
        // when applyCardItem throws.
        const QScopedValueRollback showing(m_showing, true);
        applyCardItem(item, view);
        // A staff-data field shows its column's name and takes no typing.
        if (item.kind == CardItem::Kind::Text)
            if (auto *box = qobject_cast<DesignTextBox *>(view))
                box->setReadOnly(item.isDataField());
    }
    m_layout.update();
}

void DesignerItems::change(int index, const CardItem &item)
{
    // Checked before anything is written, so a refused change leaves the item as it was. The
    // widget comes from its kind's set and could not show another kind.
    if (item.kind != m_model.items.at(index).kind) {
        throw VbError(vberr::TypeMismatch, QStringLiteral("frmItemProperties"),
                      QStringLiteral("Type mismatch: an item cannot change its kind"));
    }
    m_model.items[index] = item;
    viewFollows(index);
}

// Stacks the item by unloading its widget and adding it again under the same number. Both lists
// lose the entry and get it back at the end: for index 0, [A, B, C] becomes [B, C, A], so the
// indexes of the items behind it drop by one.
QWidget *DesignerItems::bringToFront(int index)
{
    CardItem item = m_model.items.takeAt(index);
    QWidget *old = m_views.takeAt(index);
    ControlArray &kindSet = set(item.kind);
    // The lists do not hold the element's number, so it is found by looking for the widget in its
    // set.
    int number = 0;
    for (int n = 1; n <= kindSet.upperBound(); ++n) {
        if (kindSet.exists(n) && kindSet.element(n) == old)
            number = n;
    }
    // What a picture box shows beyond its item goes over to the new one.
    const auto *oldBox = qobject_cast<const PictureBox *>(old);
    const bool boxed = oldBox != nullptr;
    // Picture and colour are taken before unload(), after which the old box must not be used.
    const QImage picture = boxed ? oldBox->Picture() : QImage();
    const qint32 backColor = boxed ? oldBox->BackColor() : 0;
    // A new element comes in front of all its siblings.
    kindSet.unload(number);
    // The old element is unloaded by now, so its number is free to be loaded again.
    QWidget *made = add(number, item);
    if (auto *box = qobject_cast<PictureBox *>(made); box && boxed) {
        box->setBackColor(backColor);
        box->setPicture(picture);
    }
    // Only Picture() was carried over, not what was drawn on the box, so a photograph's
    // placeholder is drawn anew. add() has put the item last.
    if (item.kind == CardItem::Kind::Picture && photoTag(item.tag))
        showPhotoPlaceholder(int(m_views.size()) - 1);
    return made;
}

void DesignerItems::remove(const QWidget *view)
{
    const int index = indexOf(view);
    // A widget without an item, such as one already taken out, is passed over.
    if (index < 0)
        return;
    m_model.items.removeAt(index);
    m_views.removeAt(index);
}

void DesignerItems::clear()
{
    // The lists are emptied before the widgets go, so a late report from one of them finds no item
    // in follow(). The card's colour and background stay.
    m_model.items.clear();
    m_views.clear();
    for (ControlArray *each : m_sets)
        each->unloadAll();
    m_layout.update();
}

void DesignerItems::follow(QWidget *view)
{
    const int index = indexOf(view);
    // Changes made by viewFollows() itself are not written back, nor those of a widget that has no
    // item.
    if (m_showing || index < 0)
        return;
    CardItem &item = m_model.items[index];
    // The former size is kept to tell a resize from a move.
    const double width = item.width;
    const double height = item.height;
    item.left = Extender::left(view);
    item.top = Extender::top(view);
    item.width = Extender::width(view);
    item.height = Extender::height(view);
    item.tag = Extender::tag(view);
    switch (item.kind) {
    case CardItem::Kind::Text:
        if (const auto *box = qobject_cast<const DesignTextBox *>(view)) {
            item.text = box->Text();
            box->lookInto(item);
        }
        break;
    case CardItem::Kind::Picture:
        // A picture that was only moved needs neither the size check nor a new placeholder.
        if (item.width == width && item.height == height)
            break;
        // A picture keeps a least size, and a photograph's placeholder is
        // drawn again into its new box.
        if (item.width < PictureFloor || item.height < PictureFloor) {
            // A box dragged to 90 by 400 becomes 150 by 400. viewFollows() then gives the widget
            // the corrected size, before a placeholder is scaled into it.
            item.width = std::max(item.width, PictureFloor);
            item.height = std::max(item.height, PictureFloor);
            viewFollows(index);
        }
        if (photoTag(item.tag))
            showPhotoPlaceholder(index);
        break;
    case CardItem::Kind::Barcode:
        // The settings are read into a fresh object, so nothing of the former ones is left over.
        item.barcode = BarcodeItemTag();
        item.barcode.read(item.tag);
        break;
    }
    m_layout.update();
}

// Adds the file's items to those already in the model; a caller that wants only the file's items
// calls clear() first. The reader drives the local target class, which may use this class's
// private members because it is declared inside a member function.
void DesignerItems::read(const QString &path)
{
    class DesignerTarget : public CardLayoutTarget
    {
    public:
        explicit DesignerTarget(DesignerItems &items) : m_items(items) {}

        CardItem itemTemplate(CardItem::Kind kind) const override
        {
            return m_items.itemTemplate(kind);
        }
        bool keepsBarcodeLinesInTag() const override { return true; }
        void backColor(qint32 color) override { m_items.m_layout.setBackColor(color); }
        void backImage(const QString &path) override
        {
            // An empty path leaves the layout box's picture as it is.
            if (!path.isEmpty())
                m_items.m_layout.setPicture(
                    loadCardPicture(path, QStringLiteral("modGeneral::LoadItemLayout")));
        }
        void itemStarted(CardItem::Kind kind, int number) override
        {
            // The widget is remembered until itemRead() delivers the finished item; until then it
            // shows the kind's template.
            m_view = m_items.add(number, itemTemplate(kind));
        }
        void itemRead(const ReadCardItem &done) override
        {
            // Taking the pointer also clears it, so an item that comes without a start gives index
            // -1 and is dropped.
            const int index = m_items.indexOf(std::exchange(m_view, nullptr));
            if (index < 0)
                return;
            CardItem item = done.item;
            if (item.kind == CardItem::Kind::Barcode) {
                // The reader ends each line with a line break; the tag has
                // none after its last line.
                if (item.tag.endsWith(QLatin1String("\r\n")))
                    item.tag.chop(2);
                item.barcode = BarcodeItemTag();
                item.barcode.read(item.tag);
            }
            // The item is shown first, so the box has its size before the photograph is scaled
            // into it.
            m_items.change(index, item);
            auto *box = qobject_cast<PictureBox *>(m_items.view(index));
            if (!done.picture.isNull() && box)
                box->setPicture(done.picture);
            if (!done.photo.isNull() && box)
                modScalePicture::DrawScaledPicture(done.photo, *box);
        }

    private:
        DesignerItems &m_items;
        QWidget *m_view = nullptr;
    } target(*this);
    try {
        ReadCardLayout(path, target, library().DataContext()->CurRst());
    } catch (...) {
        // Colour and picture went to the layout box alone. Copying them after a failure too keeps
        // the model equal to what the box shows, before the error goes on to the caller.
        backgroundFollows();
        throw;
    }
    backgroundFollows();
}

void DesignerItems::showPhotoPlaceholder(int index)
{
    auto *box = qobject_cast<PictureBox *>(m_views.at(index));
    if (!box)
        return;
    // White replaces the template's dark grey around and behind the placeholder.
    box->setBackColor(0xFFFFFF);
    modScalePicture::DrawScaledPicture(m_placeholder.Picture(), *box);
    // The merge puts the staff photograph where the placeholder is.
    m_model.items[index].picture = box->Image();
    m_layout.update();
}

void DesignerItems::drawPhotoPlaceholders()
{
    for (int i = 0; i < m_model.items.size(); ++i) {
        const CardItem &item = m_model.items.at(i);
        // The kind is tested too, because a staff barcode's tag also holds "<<".
        if (item.kind == CardItem::Kind::Picture && photoTag(item.tag))
            showPhotoPlaceholder(i);
    }
}

void DesignerItems::backgroundFollows()
{
    m_model.backColor = quint32(m_layout.BackColor());
    // This is a null image when the box has neither a drawing nor a picture, so the card then has
    // its colour alone.
    m_model.background = surfaceImage(m_layout);
    m_layout.update();
}

qint16 DesignerItems::dataFieldCount() const
{
    qint16 count = 0;
    for (const CardItem &item : m_model.items) {
        // A data text is known by its whole tag, a photograph or staff barcode by a "<<" anywhere
        // in it. One of each gives 3.
        if (item.tag == QLatin1String(DataTag))
            ++count;
        if (photoTag(item.tag))
            ++count;
    }
    return count;
}

} // namespace qelm::cardola
