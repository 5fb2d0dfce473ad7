/*
 * Builds a card from one model and two layers of widgets: a background (shape or picture) and one
 * item widget per model entry. m_model.items and m_views run in parallel, so every change here
 * edits both at the same place. Items come in through addItem, or through adoptView followed by
 * viewShows, and go through removeItem or UnloadItems. Each change asks for a repaint, at which
 * FacePainting calls face() and the renderer draws the model; the widgets serve for placing.
 */
#include "ctllabel.h"

#include "carditemview.h"
#include "cardshape.h"
#include "controlarray.h"
#include "extender.h"
#include "facepainting.h"
#include "carddesigner/cards/picturebox.h"
#include "textbox.h"

#include "carddesigner/layout/clslabelitemprops.h"
#include "carddesigner/model/cardrenderer.h"
#include "carddesigner/model/itemproperty.h"

#include "platform/imagesurface.h"
#include "platform/twips.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"

#include <QFileInfo>
#include <QImageReader>

QELM_REGISTER_COMPONENT("Qelm_Cardola.ctlLabel", qelm::cardola::ctlLabel)

namespace qelm::cardola {

namespace {

// Photographs are drawn into their boxes at a resolution fit for printing.
constexpr double itemPictureDpi = 300.0;

// The created object has no owner until setParent hands it to the parent, so it is deleted here
// before the error is raised when it turns out to be no widget.
QWidget *makeBarcode(QWidget *parent)
{
    QObject *made = CreateObject(QString::fromLatin1(ctlLabel::BarcodeProgId));
    auto *widget = qobject_cast<QWidget *>(made);
    if (!widget) {
        delete made;
        throw VbError(vberr::CannotCreateObject, QStringLiteral("ctlLabel"),
                      QStringLiteral("The barcode control is not a control"));
    }
    widget->setParent(parent);
    return widget;
}

// The widgets a card's items of each kind are placed and held by.
ControlArray::Factory viewFactory(CardItem::Kind kind)
{
    switch (kind) {
    case CardItem::Kind::Text:
        return [](QWidget *p) { return new TextBox(p); };
    case CardItem::Kind::Picture:
        return [](QWidget *p) { return new PictureBox(p, itemPictureDpi); };
    case CardItem::Kind::Barcode:
        return makeBarcode;
    }
    return [](QWidget *p) { return new QWidget(p); };
}

} // namespace

ctlLabel::ctlLabel(QWidget *parent) : QWidget(parent), m_renderer(std::make_unique<CardRenderer>())
{
    // Installed before any child exists: the widgets made below then reach its event filter as
    // added children and leave their painting to the face.
    m_facePainting = new FacePainting(this, [this] { return face(); });
    m_properties = new clsLabelItemProps(this);
    m_shape = new CardShape(this);
    m_shape->setObjectName(QStringLiteral("Shape1"));
    m_imgBack = new PictureBox(this);
    m_imgBack->setObjectName(QStringLiteral("imgBack"));
    Extender::attach(m_imgBack);
    m_imgBack->hide();

    for (CardItem::Kind kind : CardItem::Kinds) {
        // The number of the kind is the index into both arrays, which itemSet and itemTemplate
        // rely on. Making a set also makes its template widget, so a barcode control that cannot
        // be created ends the constructor here.
        m_sets[size_t(kind)] =
            new ControlArray(QString::fromLatin1(kindInfo(kind).setName), this, viewFactory(kind));
        m_templates[size_t(kind)] = CardItem::starting(kind);
    }
    // The tag goes on the data template and on the template widget alike: an item started from the
    // one and a widget copied from the other must agree.
    for (CardItem::Kind kind : {CardItem::Kind::Text, CardItem::Kind::Picture}) {
        m_templates[size_t(kind)].tag = QString::fromLatin1(PrintTag);
        Extender::setTag(itemSet(kind).templateElement(), QString::fromLatin1(PrintTag));
    }
    // As a new barcode control starts: a barcode read from a layout keeps
    // what its lines leave out.
    BarcodeItemTag &barcode = m_templates[size_t(CardItem::Kind::Barcode)].barcode;
    barcode.barcodeString = QStringLiteral("barcode");
    barcode.barcodeHeight = 400;
    barcode.barcodeType = QStringLiteral("1");
    barcode.includeText = false;
}

ctlLabel::~ctlLabel() = default;

QObject *ctlLabel::textObjectAsObject() const
{
    return &TextObject();
}

QObject *ctlLabel::pictureObjectAsObject() const
{
    return &PictureObject();
}

QObject *ctlLabel::barcodeObjectAsObject() const
{
    return &BarcodeObject();
}

QImage ctlLabel::BackgroundPicture() const
{
    return m_imgBack->Picture();
}

void ctlLabel::setBackgroundImage(const QString &path)
{
    // These steps come before the file is checked, so the shape stays hidden when an error is
    // raised below. ResetBackground shows it again.
    m_shape->hide();
    Extender::setLeft(m_imgBack, 0);
    Extender::setTop(m_imgBack, 0);
    const QString source = QStringLiteral("ctlLabel::BackgroundImage");
    if (!QFileInfo(path).isFile())
        throw VbError(vberr::FileNotFound, source, QStringLiteral("File not found: ") + path);
    QImageReader reader(path);
    // The format is taken from the bytes of the file, so a picture with the wrong extension still
    // loads.
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw VbError(481, source,
                      QStringLiteral("Invalid picture: %1 (%2)").arg(path, reader.errorString()));
    }
    m_imgBack->setPicture(picture);
    m_model.background = picture;
    m_backgroundPath = path;
    // The box is sized in twips so that one picture pixel keeps its natural size: at 15 twips per
    // pixel, a picture 200 pixels wide gets a Width of 3000.
    const double tpp = PictureBox::pictureTwipsPerPixel();
    Extender::setWidth(m_imgBack, picture.width() * tpp);
    Extender::setHeight(m_imgBack, picture.height() * tpp);
    m_imgBack->show();
    // Puts the picture under the item widgets, which may have been loaded before it.
    m_imgBack->lower();
}

void ctlLabel::ResetBackground()
{
    m_shape->show();
    m_imgBack->setPicture(QImage());
    m_model.background = QImage();
    m_imgBack->hide();
    m_backgroundPath.clear();
}

void ctlLabel::UnloadItems()
{
    // Both lists are emptied before the widgets are unloaded, so no entry is left pointing to a
    // widget that is gone.
    m_model.items.clear();
    m_views.clear();
    for (ControlArray *set : m_sets)
        set->unloadAll();
    m_staffName.clear();
    m_renderer = std::make_unique<CardRenderer>();
    update();
}

void ctlLabel::adoptView(QWidget *view, const CardItem &item)
{
    // The items keep the order of their kinds: texts, pictures, barcodes.
    qsizetype at = 0;
    // Passing equal kinds too puts the new item behind its own kind. With text, text, barcode in
    // the model, a picture stops at place 2, before the barcode, and another text goes there as
    // well.
    while (at < m_model.items.size() && m_model.items.at(at).kind <= item.kind)
        ++at;
    m_model.items.insert(at, item);
    m_views.insert(at, view);
    update();
}

void ctlLabel::viewShows(QWidget *view, const CardItem &item)
{
    // A widget that has not been adopted, or whose item was removed, has no place in the model and
    // is ignored.
    const qsizetype at = m_views.indexOf(view);
    if (at < 0)
        return;
    m_model.items[at] = item;
    update();
}

QWidget *ctlLabel::addItem(const CardItem &item)
{
    ControlArray &set = itemSet(item.kind);
    // Counts on from the highest number, so gaps are not filled: with elements 1 and 3 loaded the
    // next is 4. With the template alone the first is 1.
    QWidget *view = set.load(set.upperBound() + 1);
    adoptView(view, item);
    applyCardItem(item, view);
    view->show();
    return view;
}

void ctlLabel::setItem(int index, const CardItem &item)
{
    // The index must be a valid place in the model; it is not checked here. The widget belongs to
    // the set of its kind, which is why a change of kind is refused before anything is altered.
    QWidget *view = m_views.at(index);
    if (item.kind != m_model.items.at(index).kind) {
        throw VbError(vberr::TypeMismatch, QStringLiteral("ctlLabel"),
                      QStringLiteral("Type mismatch: an item cannot change its kind"));
    }
    m_model.items[index] = item;
    applyCardItem(item, view);
    update();
}

void ctlLabel::removeItem(int index)
{
    // The widget and its set are looked up first, since both need the entry that is then removed.
    QWidget *view = m_views.at(index);
    ControlArray &set = itemSet(m_model.items.at(index).kind);
    m_model.items.removeAt(index);
    m_views.removeAt(index);
    // The place in the model is not the element number, so the set is searched for the widget. The
    // search starts at 1 because the template cannot be unloaded, and asks exists first because
    // element raises 340 in a gap.
    for (int n = 1; n <= set.upperBound(); ++n) {
        if (set.exists(n) && set.element(n) == view) {
            set.unload(n);
            break;
        }
    }
    update();
}

void ctlLabel::setBackColor(qint32 color)
{
    m_shape->setBackColor(color);
    // Read back from the shape, so that the model draws the colour the shape holds.
    m_model.backColor = quint32(m_shape->BackColor());
    update();
}

void ctlLabel::setDisplayScale(double scale)
{
    // Refusing zero and negative scales keeps the division in face() valid.
    if (scale <= 0.0 || scale == m_displayScale)
        return;
    m_displayScale = scale;
    m_facePainting->setScale(scale);
    update();
}

QImage ctlLabel::face() const
{
    const double twipsPerPixel = screenTwipsPerPixelX();
    // The surface is measured at the card's real size and the zoom goes into its resolution. A
    // widget 300 pixels wide at 15 twips per pixel and scale 2 gives 2250 twips at 192 dots per
    // inch, which is 300 pixels again.
    ImageSurface surface(width() * twipsPerPixel / m_displayScale,
                         height() * twipsPerPixel / m_displayScale,
                         kTwipsPerInch / twipsPerPixel * m_displayScale);
    // isHidden tells whether the shape itself was hidden, so the colour is right even while the
    // card is not yet on the screen.
    surface.setBackColor(m_shape->isHidden() ? 0xFFFFFF : m_model.backColor);
    CardRenderer::drawCard(m_renderer->prepareForScreen(m_model), surface);
    return surface.image();
}

void ctlLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The shape covers the whole card and goes back to the bottom of the stack, under the
    // background picture and the items.
    m_shape->setGeometry(0, 0, width(), height());
    m_shape->lower();
}

} // namespace qelm::cardola
