#include "frmitemproperties.h"

#include "carddesigner/model/barcodetag.h"
#include "carddesigner/designer/designtextbox.h"
#include "frmcommondialog.h"
#include "frmobjectorder.h"
#include "kdlagent.h"
#include "modalrunner.h"
#include "sizer.h"

#include "carddesigner/cards/carditemview.h"
#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/facepainting.h"
#include "carddesigner/cards/frmextfields.h"
#include "carddesigner/cards/frmselector.h"
#include "carddesigner/model/itemlayoutarchive.h"
#include "carddesigner/cards/cardlayoutreader.h"
#include "carddesigner/cards/itemlayoutwriter.h"
#include "carddesigner/cards/modgeneral.h"
#include "carddesigner/cards/modscalepicture.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/cards/stafftree.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/layout/staffrecord.h"
#include "carddesigner/model/cardrenderer.h"
#include "carddesigner/model/itemproperty.h"
#include "carddesigner/model/staffbarcodes.h"

#include "barcode/ctlbarcode.h"

#include "platform/drawingsurface.h"
#include "platform/errortrap.h"
#include "platform/imagesurface.h"
#include "platform/messageservice.h"
#include "platform/twips.h"
#include "platform/core/vbrt.h"
#include "suite/core/rtvconnection.h"

#include <QCloseEvent>
#include <QDynamicPropertyChangeEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace qelm::cardola {

namespace {

using namespace ItemLayoutArchive;

const QString pictureFilter = QStringLiteral("Picture Files|*.jpg;*.gif;*.bmp");
const QString layoutFilter = QStringLiteral("Cardola Item Layout|*.kdl");
const QString cardola = QStringLiteral("Cardola");
constexpr double ParkedTop = 18000;

void place(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToScreenX(left), twipsToScreenY(top), twipsToScreenX(width),
                   twipsToScreenY(height));
}

// What a barcode item shows on the designer: a sample, never the real code.
QImage sampleBarcode()
{
    QImage image(155, 47, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int widths[] = {2, 1, 1, 3, 1, 2, 2, 1, 3, 1, 1, 2, 1, 1, 2, 3, 1, 2, 1, 1,
                          3, 2, 1, 1, 2, 1, 3, 1, 1, 2, 2, 1, 1, 3, 2, 1, 1, 2, 3, 1};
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

// The placeholder drawn into staff photograph items.
QImage placeholderPhoto()
{
    QImage image(90, 110, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x80, 0x80, 0x80));
    painter.drawEllipse(QRectF(28, 14, 34, 40));
    painter.drawRoundedRect(QRectF(12, 60, 66, 60), 24, 24);
    return image;
}

QImage loadPictureFile(const QString &path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        throw VbError(481, QStringLiteral("frmItemProperties"),
                      QStringLiteral("Invalid picture: %1 (%2)").arg(path, reader.errorString()));
    }
    return picture;
}

} // namespace

frmItemProperties::frmItemProperties(QWidget *parent)
    : QDialog(parent), m_renderer(std::make_unique<CardRenderer>())
{
    setWindowTitle(QStringLiteral("Item Properties"));
    setObjectName(QStringLiteral("frmItemProperties"));
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_client = new QWidget(this);
    m_client->setFixedSize(twipsToScreenX(9000), twipsToScreenY(7905));
    column->addWidget(m_client);

    m_layout = new PictureBox(m_client);
    m_layout->setObjectName(QStringLiteral("picLayout"));
    Extender::attach(m_layout);
    Extender::setTag(m_layout, QString::fromLatin1(FixedTag));
    m_layout->setBackColor(0xFFFFFF);
    Extender::setBounds(m_layout, 50, 50, 8895, 7000);
    m_layout->installEventFilter(this);
    // The card shows as the renderer draws it; a text being typed in, a
    // picture item still empty (which prints nothing) and the selection's
    // grips and move block show themselves.
    new FacePainting(
        m_layout, [this] { return face(); },
        [this](const QWidget *item) {
            if (m_sizer && item->parentWidget() == m_sizer)
                return true;
            if (qobject_cast<const DesignTextBox *>(item))
                return item->hasFocus();
            const int index = itemIndexOf(item);
            return index >= 0 && m_model.items.at(index).tag == QLatin1String(NoPictureTag);
        });

    // A set of item widgets for each kind; its template is set up as new
    // items of the kind start.
    const auto makeSet = [this](CardItem::Kind kind, ControlArray::Factory factory) {
        auto *set =
            new ControlArray(QString::fromLatin1(kindInfo(kind).setName), m_layout, factory);
        m_sets[size_t(kind)] = set;
        return set->templateElement();
    };
    makeSet(CardItem::Kind::Text, [](QWidget *p) { return new DesignTextBox(p); });
    auto *pic0 = static_cast<PictureBox *>(
        makeSet(CardItem::Kind::Picture, [](QWidget *p) { return new PictureBox(p); }));
    pic0->setBackColor(0x404040);
    QWidget *barcode0 =
        makeSet(CardItem::Kind::Barcode, [](QWidget *p) { return new PictureBox(p); });
    static_cast<PictureBox *>(barcode0)->setPicture(sampleBarcode());

    m_user = new PictureBox(m_client);
    m_user->setObjectName(QStringLiteral("picUser"));
    Extender::attach(m_user);
    Extender::setTag(m_user, QString::fromLatin1(FixedTag));
    m_user->setPicture(placeholderPhoto());
    m_user->hide();

    m_apply = new QPushButton(QStringLiteral("Apply"), m_client);
    m_apply->setObjectName(QStringLiteral("cmdApply"));
    m_cancel = new QPushButton(QStringLiteral("Cancel"), m_client);
    m_cancel->setObjectName(QStringLiteral("cmdCancel"));
    m_save = new QPushButton(QStringLiteral("Save as Template"), m_client);
    m_save->setObjectName(QStringLiteral("cmdSave"));
    m_tip = new QLabel(
        QStringLiteral("Tip : Right Click on an Object for Formatting and Movement Options."),
        m_client);
    m_tip->setObjectName(QStringLiteral("lblTip"));
    for (QWidget *fixed : {static_cast<QWidget *>(m_apply), static_cast<QWidget *>(m_cancel),
                           static_cast<QWidget *>(m_save), static_cast<QWidget *>(m_tip)})
        Extender::setTag(fixed, QString::fromLatin1(FixedTag));
    place(m_apply, 7560, 8130, 1335, 375);
    place(m_cancel, 6120, 8130, 1335, 375);
    place(m_save, 4320, 8130, 1695, 375);
    place(m_tip, 120, 7560, 8000, 255);
    connect(m_apply, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdApply_Click"), [this] { Apply(); }));
    connect(m_cancel, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdCancel_Click"), [this] { CancelDesign(); }));
    connect(m_save, &QPushButton::clicked, this,
            trapped(QStringLiteral("cmdSave_Click"), [this] { SaveAsTemplate(); }));

    m_sizer = new Sizer(m_client);
    buildMenus();
    column->setMenuBar(findChild<QMenuBar *>(QStringLiteral("menuBar")));

    // Loading: the design size, centred; the text template takes the
    // container's default colours.
    modGeneral::CentreForm(this);
    m_sizer->raise();
    action(QStringLiteral("mnuInsertExtField"))->setEnabled(databaseConnected());
    // New items start as these templates; each set's template widget shows
    // its own, parked out of sight.
    setUpTemplates();
    if (KdlAgent::CharacterLoaded())
        KdlAgent::Speak(QStringLiteral("This is where you edit your label or card layouts"));
}

frmItemProperties::~frmItemProperties() = default;

void frmItemProperties::setUpTemplates()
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
    picture.top = ParkedTop;
    picture.width = PictureTemplateWidth;
    picture.height = PictureTemplateHeight;
    picture.tag = QString::fromLatin1(FixedTag);

    CardItem &barcode = m_templates[size_t(CardItem::Kind::Barcode)];
    barcode = CardItem::starting(CardItem::Kind::Barcode);
    barcode.width = BarcodeTemplateWidth;
    barcode.height = BarcodeTemplateHeight;

    for (CardItem::Kind kind : CardItem::Kinds)
        applyCardItem(m_templates[size_t(kind)], setOf(kind).templateElement());
}

std::unique_ptr<frmItemProperties> frmItemProperties::open(qint32 cardWidth, qint32 cardHeight,
                                                           QWidget *parent)
{
    auto designer = std::make_unique<frmItemProperties>(parent);
    designer->CardWidth = cardWidth;
    designer->CardHeight = cardHeight;
    ModalRunner::run(*designer);
    return designer;
}

void frmItemProperties::buildMenus()
{
    auto *bar = new QMenuBar(this);
    bar->setObjectName(QStringLiteral("menuBar"));
    auto add = [this](QMenu *menu, const char *name, const QString &caption,
                      std::function<void()> work) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(QString::fromLatin1(name));
        if (work) {
            connect(a, &QAction::triggered, this,
                    trapped(QString::fromLatin1(name) + QStringLiteral("_Click"), std::move(work)));
        }
        return a;
    };

    QMenu *file = bar->addMenu(QStringLiteral("File"));
    file->setObjectName(QStringLiteral("mnuPopup"));
    add(file, "mnuFileNew", QStringLiteral("New Layout"), [this] { NewLayout(); });
    add(file, "mnuInsertLoadLayout", QStringLiteral("Load Layout Template"),
        [this] { LoadLayoutTemplate(); });
    file->addSeparator();
    add(file, "mnuFileApply", QStringLiteral("Apply Layout"), [this] {
        moveModeOff();
        Apply();
    });
    add(file, "mnuFileSave", QStringLiteral("Save Layout"), [this] {
        moveModeOff();
        SaveAsTemplate();
    });
    file->addSeparator();
    add(file, "mnuFileExit", QStringLiteral("Exit"), [this] {
        moveModeOff();
        ExitDesign();
    });

    QMenu *insert = bar->addMenu(QStringLiteral("Insert"));
    insert->setObjectName(QStringLiteral("mnuPopInsert"));
    add(insert, "mnuInsertText", QStringLiteral("Text Object"),
        [this] { AddTextObject(QString(), QString()); });
    add(insert, "mnuInsertPic", QStringLiteral("Picture"),
        [this] { AddPictureObject(QString(), 0, 0); });
    add(insert, "mnuInsertExtField", QStringLiteral("External Data Field"), [this] {
        InsertExternalField();
    })->setEnabled(false);
    add(insert, "mnuInsertBarcode", QStringLiteral("Barcode"),
        [this] { AddBarcodeObject(QString(), QString()); });
    add(insert, "mnuBackImage", QStringLiteral("Background Image"), [this] { BackgroundImage(); });
    QAction *shape = add(insert, "mnuInsertShape", QStringLiteral("Shape"), nullptr);
    shape->setVisible(false);
    shape->setEnabled(false);

    QMenu *modify = bar->addMenu(QStringLiteral("Modify"));
    modify->setObjectName(QStringLiteral("mnuModify"));
    add(modify, "mnuPopOrder", QStringLiteral("Object Orders"), [this] {
        ObjectOrders();
    })->setEnabled(false);
    QAction *colour = add(modify, "mnuPopItemColour", QStringLiteral("Change Item Colour"),
                          [this] { ChangeItemColour(); });
    colour->setVisible(false);
    colour->setEnabled(false);

    m_popPic = bar->addMenu(QStringLiteral("Edit"));
    m_popPic->setObjectName(QStringLiteral("mnuPopPic"));
    m_picInsert = add(m_popPic, "mnuPopPicInsert", QStringLiteral("Insert Picture"),
                      [this] { InsertPicture(); });
    m_picInsertSeparator = m_popPic->addSeparator();
    QAction *stretch = add(m_popPic, "mnuPopPicStretch", QStringLiteral("Stretch"), nullptr);
    stretch->setVisible(false);
    stretch->setEnabled(false);
    add(m_popPic, "mnuPopPicMove", QStringLiteral("Move Picture"), [this] { MoveItem(); });
    m_popPic->addSeparator();
    add(m_popPic, "mnuPopPicRemove", QStringLiteral("Remove"),
        [this] { RemoveItem(ItemKind::Picture); });

    m_popTxt = bar->addMenu(QStringLiteral("Edit"));
    m_popTxt->setObjectName(QStringLiteral("mnuPopTxt"));
    add(m_popTxt, "mnuPopTxtFormat", QStringLiteral("Format Text"), [this] { FormatText(); });
    QMenu *align = m_popTxt->addMenu(QStringLiteral("Text Alignment"));
    align->setObjectName(QStringLiteral("mnuPopTxtAlign"));
    add(align, "mnuTxtAlignLeft", QStringLiteral("Left"), [this] { AlignText(0); });
    add(align, "mnuTxtAlignRight", QStringLiteral("Right"), [this] { AlignText(1); });
    add(align, "mnuTxtAlignCenter", QStringLiteral("Center"), [this] { AlignText(2); });
    add(m_popTxt, "mnuPopTxtBack", QStringLiteral("Change BackColor"),
        [this] { ChangeBackColor(); });
    add(m_popTxt, "mnuPopTxtTextColor", QStringLiteral("Change Text Color"),
        [this] { ChangeTextColor(); });
    m_popTxt->addSeparator();
    add(m_popTxt, "mnuPopTxtMove", QStringLiteral("Move Text Object"), [this] { MoveItem(); });
    m_popTxt->addSeparator();
    add(m_popTxt, "mnuPopTxtRemove", QStringLiteral("Remove"),
        [this] { RemoveItem(ItemKind::Text); });

    m_popBar = bar->addMenu(QStringLiteral("Edit"));
    m_popBar->setObjectName(QStringLiteral("mnuPopBar"));
    add(m_popBar, "mnuPopBarProps", QStringLiteral("Barcode Properties"),
        [this] { BarcodeProperties(); });
    m_popBar->addSeparator();
    add(m_popBar, "mnuPopBarMove", QStringLiteral("Move Barcode"), [this] { MoveItem(); });
    m_popBar->addSeparator();
    add(m_popBar, "mnuPopBarRemove", QStringLiteral("Remove"),
        [this] { RemoveItem(ItemKind::Barcode); });
    m_editMenus = {m_popTxt, m_popPic, m_popBar};
    hideEditMenus();
}

QAction *frmItemProperties::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

QMenu *frmItemProperties::editMenu(ItemKind kind) const
{
    return m_editMenus[size_t(kind)];
}

void frmItemProperties::showEditMenu(ItemKind kind)
{
    for (CardItem::Kind each : CardItem::Kinds)
        editMenu(each)->menuAction()->setVisible(each == kind);
}

void frmItemProperties::hideEditMenus()
{
    for (QMenu *menu : m_editMenus)
        menu->menuAction()->setVisible(false);
}

void frmItemProperties::moveModeOff()
{
    if (m_sizer->MoveMode())
        m_sizer->ChangeMoveState();
}

bool frmItemProperties::databaseConnected() const
{
    return !library().DataContext()->KdlDataConnection()->connectionString().isEmpty();
}

ControlArray *frmItemProperties::itemArray(const QString &name) const
{
    for (ControlArray *set : m_sets) {
        if (set->name() == name)
            return set;
    }
    return nullptr;
}

QWidget *frmItemProperties::currentItem(ItemKind kind) const
{
    return setOf(kind).element(m_current[size_t(kind)]);
}

void frmItemProperties::watchItem(QWidget *item)
{
    item->removeEventFilter(this);
    item->installEventFilter(this);
    if (auto *text = qobject_cast<DesignTextBox *>(item)) {
        disconnect(text, &DesignTextBox::changed, this, nullptr);
        connect(text, &DesignTextBox::changed, this, [this, text] {
            trapErrors(QStringLiteral("Txt_Change"), [&] { itemFollowsView(text); });
        });
    }
}

// ---- The model and its views -----------------------------------------------

ControlArray &frmItemProperties::setOf(CardItem::Kind kind) const
{
    return *m_sets[size_t(kind)];
}

int frmItemProperties::itemIndexOf(const QWidget *view) const
{
    return int(m_views.indexOf(const_cast<QWidget *>(view)));
}

QWidget *frmItemProperties::addItemView(int number, const CardItem &item)
{
    QWidget *view = setOf(item.kind).load(number);
    watchItem(view);
    m_model.items.append(item);
    m_views.append(view);
    viewFollows(int(m_views.size()) - 1);
    view->show();
    return view;
}

void frmItemProperties::viewFollows(int index)
{
    const CardItem &item = m_model.items.at(index);
    QWidget *view = m_views.at(index);
    {
        const QScopedValueRollback showing(m_showing, true);
        applyCardItem(item, view);
        // A staff-data field shows its column's name and takes no typing.
        if (item.kind == CardItem::Kind::Text)
            if (auto *box = qobject_cast<DesignTextBox *>(view))
                box->setReadOnly(item.isDataField());
    }
    m_layout->update();
}

void frmItemProperties::setItem(int index, const CardItem &item)
{
    if (item.kind != m_model.items.at(index).kind) {
        throw VbError(vberr::TypeMismatch, QStringLiteral("frmItemProperties"),
                      QStringLiteral("Type mismatch: an item cannot change its kind"));
    }
    m_model.items[index] = item;
    viewFollows(index);
}

QWidget *frmItemProperties::bringToFront(int index)
{
    CardItem item = m_model.items.takeAt(index);
    QWidget *old = m_views.takeAt(index);
    ControlArray &set = setOf(item.kind);
    int number = 0;
    for (int n = 1; n <= set.upperBound(); ++n) {
        if (set.exists(n) && set.element(n) == old)
            number = n;
    }
    // What a picture box shows beyond its item goes over to the new one.
    const auto *oldBox = qobject_cast<const PictureBox *>(old);
    const bool boxed = oldBox != nullptr;
    const QImage picture = boxed ? oldBox->Picture() : QImage();
    const qint32 backColor = boxed ? oldBox->BackColor() : 0;
    // A new element comes in front of all its siblings.
    set.unload(number);
    QWidget *made = addItemView(number, item);
    if (auto *box = qobject_cast<PictureBox *>(made); box && boxed) {
        box->setBackColor(backColor);
        box->setPicture(picture);
    }
    if (item.kind == CardItem::Kind::Picture && item.tag.contains(QLatin1String("<<")))
        showPhotoPlaceholder(int(m_views.size()) - 1);
    return made;
}

void frmItemProperties::itemFollowsView(QWidget *view)
{
    const int index = itemIndexOf(view);
    if (m_showing || index < 0)
        return;
    CardItem &item = m_model.items[index];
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
        if (item.width == width && item.height == height)
            break;
        // A picture keeps a least size, and a photograph's placeholder is
        // drawn again into its new box.
        if (item.width < PictureFloor || item.height < PictureFloor) {
            item.width = std::max(item.width, PictureFloor);
            item.height = std::max(item.height, PictureFloor);
            viewFollows(index);
        }
        if (item.tag.contains(QLatin1String("<<")))
            showPhotoPlaceholder(index);
        break;
    case CardItem::Kind::Barcode:
        item.barcode = BarcodeItemTag();
        item.barcode.read(item.tag);
        break;
    }
    m_layout->update();
}

void frmItemProperties::showPhotoPlaceholder(int index)
{
    auto *box = qobject_cast<PictureBox *>(m_views.at(index));
    if (!box)
        return;
    box->setBackColor(0xFFFFFF);
    modScalePicture::DrawScaledPicture(m_user->Picture(), *box);
    // The merge puts the staff photograph where the placeholder is.
    m_model.items[index].picture = box->Image();
    m_layout->update();
}

namespace {

QImage surfaceImage(PictureBox *surface)
{
    // Only a painted background or a loaded one is part of the card.
    if (surface->hasDrawing() || !surface->Picture().isNull())
        return surface->Image();
    return QImage();
}

} // namespace

void frmItemProperties::backgroundFollows()
{
    m_model.backColor = quint32(m_layout->BackColor());
    m_model.background = surfaceImage(m_layout);
    m_layout->update();
}

// ---- Showing -------------------------------------------------------------

void frmItemProperties::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    trapErrors(QStringLiteral("Form_Activate"), [this] { firstShowing(); });
}

void frmItemProperties::firstShowing()
{
    m_shown = true;
    m_staffBarcodes.reset();
    Applied = false;
    Cancelled = false;
    HasDataFields = false;
    if (!library().ItemLayoutPath.isEmpty()) {
        loadLayout(library().ItemLayoutPath);
    }
    Extender::setBounds(m_layout, 50, 50, CardWidth, CardHeight);
    const double windowWidth = CardWidth + 200.0;
    m_windowHeight = 50.0 + CardHeight + 700.0;
    m_client->setFixedSize(twipsToScreenX(windowWidth), twipsToScreenY(m_windowHeight));
    adjustSize();
    Extender::setTop(Pic().templateElement(), ParkedTop);
    backgroundFollows();
    drawPhotoPlaceholders();
    markSaved();
}

void frmItemProperties::closeEvent(QCloseEvent *event)
{
    // The close box leaves without Applied: the owner takes it as a cancel,
    // once unsaved changes are saved or let go.
    bool leave = false; // a failed save keeps the work
    trapErrors(QStringLiteral("Form_QueryUnload"), [&] { leave = mayLeave(); });
    if (!leave) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// ---- Selection and item events ---------------------------------------------

bool frmItemProperties::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget)
        return QDialog::eventFilter(watched, event);
    if (event->type() == QEvent::MouseButtonPress) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (widget == m_layout) {
            trapErrors(QStringLiteral("picLayout_MouseDown"), [this] { clickSurface(); });
        } else {
            trapErrors(QStringLiteral("Item_Click"), [&] {
                selectItem(widget);
                if (mouse->button() == Qt::RightButton) {
                    for (ItemKind kind : CardItem::Kinds) {
                        if (editMenu(kind)->menuAction()->isVisible())
                            editMenu(kind)->popup(mouse->globalPosition().toPoint());
                    }
                }
            });
            // Typing goes on in a text item; a picture would pass the press
            // on to the surface, which would take the selection away again.
            if (mouse->button() == Qt::RightButton || !qobject_cast<DesignTextBox *>(widget))
                return true;
        }
    } else if (event->type() == QEvent::DynamicPropertyChange) {
        // A grip's drag or a move places the widget: its item follows.
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName();
        if (Extender::isExtenderMember(QString::fromLatin1(name)) && itemIndexOf(widget) >= 0)
            trapErrors(QStringLiteral("Item_Resize"), [&] { itemFollowsView(widget); });
    }
    return QDialog::eventFilter(watched, event);
}

void frmItemProperties::selectItem(QWidget *item)
{
    for (ItemKind kind : CardItem::Kinds) {
        ControlArray &set = setOf(kind);
        for (int i = 1; i <= set.upperBound(); ++i) {
            if (!set.exists(i) || set.element(i) != item)
                continue;
            m_current[size_t(kind)] = i;
            if (kind == ItemKind::Picture) {
                // A staff photograph takes no picture file.
                const int index = itemIndexOf(item);
                const bool photo =
                    index >= 0 && m_model.items.at(index).tag.contains(QLatin1String("<<"));
                m_picInsert->setVisible(!photo);
                m_picInsertSeparator->setVisible(!photo);
            }
            showEditMenu(kind);
            m_sizer->setBoundControl(item);
            return;
        }
    }
}

void frmItemProperties::clickSurface()
{
    moveModeOff();
    m_sizer->setBoundControl(Pic().templateElement());
    hideEditMenus();
}

// ---- Insertion -----------------------------------------------------------

void frmItemProperties::AddTextObject(const QString &Text, const QString &Tag)
{
    const int n = Txt().count();
    CardItem item = m_templates[size_t(CardItem::Kind::Text)];
    item.backColor = quint32(qint32(library().DefTextBackColor));
    item.foreColor = quint32(qint32(library().DefTextColor));
    const double W = Extender::width(m_layout);
    const double H = Extender::height(m_layout);
    item.left = W / 2 - item.width / 2 + n * 100.0;
    item.top = H / 2 - item.height / 2 + n * 100.0;
    if (!Text.isEmpty())
        item.text = Text;
    if (Tag.isEmpty()) {
        const QString proposed = QStringLiteral("Text Object (%1)").arg(n);
        const std::optional<QString> answer = messages().inputBox(
            QStringLiteral("Please Enter a Name for this New Item"), cardola, proposed);
        // An item without a name would be left out of the saved card.
        item.tag = answer && !answer->isEmpty() ? *answer : proposed;
    } else {
        item.tag = Tag;
    }
    QWidget *view = addItemView(n, item);
    m_current[size_t(ItemKind::Text)] = n;
    showEditMenu(ItemKind::Text);
    moveModeOff();
    m_sizer->setBoundControl(view);
    colObjects.append(QStringLiteral("Txt(%1)").arg(n));
}

void frmItemProperties::AddPictureObject(const QString &Tag, qint32 Width, qint32 Height)
{
    const int n = Pic().count();
    CardItem item = m_templates[size_t(CardItem::Kind::Picture)];
    const double W = Extender::width(m_layout);
    const double H = Extender::height(m_layout);
    item.left = W / 2 - item.width / 2 + n * 100.0;
    item.top = H / 2 - item.height / 2 + n * 100.0;
    if (Height != 0)
        item.height = std::max(double(Height), PictureFloor);
    if (Width != 0)
        item.width = std::max(double(Width), PictureFloor);
    if (item.tag == QLatin1String(FixedTag))
        item.tag = QString::fromLatin1(NoPictureTag);
    if (!Tag.isEmpty()) {
        item.tag = Tag;
        HasDataFields = true;
    }
    QWidget *view = addItemView(n, item);
    // A new picture goes behind every other item.
    view->lower();
    m_model.items.move(m_model.items.size() - 1, 0);
    m_views.move(m_views.size() - 1, 0);
    m_current[size_t(ItemKind::Picture)] = n;
    showEditMenu(ItemKind::Picture);
    const bool photo = item.tag.contains(QLatin1String("<<"));
    if (photo)
        showPhotoPlaceholder(0);
    m_picInsert->setVisible(!photo);
    m_picInsertSeparator->setVisible(!photo);
    moveModeOff();
    m_sizer->setBoundControl(view);
    colObjects.append(QStringLiteral("Pic(%1)").arg(n));
}

void frmItemProperties::AddBarcodeObject(const QString &BarcodeString, const QString &BarcodeType)
{
    const int n = Barcode().count();
    CardItem item = m_templates[size_t(CardItem::Kind::Barcode)];
    const double W = Extender::width(m_layout);
    const double H = Extender::height(m_layout);
    item.left = W / 2 - item.width / 2 + n * 100.0;
    item.top = H - (item.height + 250) + n * 100.0;
    item.tag = BarcodeItemTag::forInsertion(BarcodeString, BarcodeType);
    item.barcode = BarcodeItemTag();
    item.barcode.read(item.tag);
    QWidget *view = addItemView(n, item);
    m_current[size_t(ItemKind::Barcode)] = n;
    showEditMenu(ItemKind::Barcode);
    moveModeOff();
    m_sizer->setBoundControl(view);
    colObjects.append(QStringLiteral("Barcode(%1)").arg(n));
}

void frmItemProperties::InsertExternalField()
{
    frmExtFields picker(this);
    picker.ItemForm = this;
    picker.loadFields();
    ModalRunner::run(picker);
}

// ---- Edit commands -------------------------------------------------------

void frmItemProperties::MoveItem()
{
    m_sizer->ChangeMoveState();
}

void frmItemProperties::RemoveItem(ItemKind kind)
{
    QWidget *view = currentItem(kind);
    const int index = itemIndexOf(view);
    if (index >= 0) {
        m_model.items.removeAt(index);
        m_views.removeAt(index);
    }
    // The widget stays loaded, parked below the card, so that item numbers
    // are not given again.
    const double surfaceHeight = Extender::height(m_layout);
    Extender::setTop(view, 2 * surfaceHeight);
    Extender::setTag(view, QString::fromLatin1(DeletedTag));
    m_sizer->frame().setTop(surfaceHeight + 100);
    m_layout->update();
}

void frmItemProperties::InsertPicture()
{
    moveModeOff();
    QWidget *view = currentItem(ItemKind::Picture);
    frmCommonDialog dialogs;
    const QString path = dialogs.ShowOpen(pictureFilter, library().DefaultPicPath);
    if (path.isEmpty())
        return;
    static_cast<PictureBox *>(view)->setPicture(loadPictureFile(path));
    const int index = itemIndexOf(view);
    if (index < 0)
        return;
    CardItem item = m_model.items.at(index);
    item.tag = path;
    setItem(index, item);
}

void frmItemProperties::FormatText()
{
    moveModeOff();
    QWidget *view = currentItem(ItemKind::Text);
    frmCommonDialog dialogs;
    dialogs.ShowFont(view);
    if (vb::Trim(dialogs.SelFontName).isEmpty())
        return;
    const int index = itemIndexOf(view);
    if (index < 0)
        return;
    CardItem item = m_model.items.at(index);
    item.fontName = dialogs.SelFontName;
    item.fontBold = dialogs.SelFontBold;
    item.fontItalic = dialogs.SelFontItalic;
    // A text keeps its size for none.
    if (dialogs.SelFontSize > 0)
        item.fontSize = double(dialogs.SelFontSize);
    setItem(index, item);
}

void frmItemProperties::AlignText(qint32 alignment)
{
    const int index = itemIndexOf(currentItem(ItemKind::Text));
    if (index < 0)
        return;
    CardItem item = m_model.items.at(index);
    item.alignment = alignment;
    setItem(index, item);
}

void frmItemProperties::ChangeBackColor()
{
    moveModeOff();
    const int index = itemIndexOf(currentItem(ItemKind::Text));
    frmCommonDialog dialogs;
    const qint32 chosen = qint32(dialogs.ShowColor());
    // Black is no back colour for a text, and a cancel answers black.
    if (index < 0 || chosen == 0)
        return;
    CardItem item = m_model.items.at(index);
    item.backColor = quint32(chosen);
    setItem(index, item);
}

void frmItemProperties::ChangeTextColor()
{
    moveModeOff();
    const int index = itemIndexOf(currentItem(ItemKind::Text));
    frmCommonDialog dialogs;
    // A cancelled dialog keeps the colour the text has.
    const std::optional<quint32> chosen = dialogs.chooseColor();
    if (index < 0 || !chosen)
        return;
    CardItem item = m_model.items.at(index);
    item.foreColor = quint32(qint32(*chosen));
    setItem(index, item);
}

void frmItemProperties::BarcodeProperties()
{
    const int index = itemIndexOf(currentItem(ItemKind::Barcode));
    if (index < 0)
        return;
    CardItem item = m_model.items.at(index);
    frmCommonDialog dialogs;
    dialogs.BarcodeTag = item.tag;
    dialogs.BarcodeNote = cardNumbersNote(item);
    dialogs.ShowBarcodeProps();
    item.tag = dialogs.BarcodeTag;
    item.barcode = BarcodeItemTag();
    item.barcode.read(item.tag);
    setItem(index, item);
}

void frmItemProperties::BackgroundImage()
{
    frmCommonDialog dialogs;
    const QString path = dialogs.ShowOpen(pictureFilter, library().DefaultPicPath);
    if (path.isEmpty())
        return;
    m_backImage = loadPictureFile(path);
    // Painted once at its own size; a later one paints over it.
    m_layout->surface().paintPicture(m_backImage, 0, 0);
    backgroundFollows();
}

void frmItemProperties::ChangeItemColour()
{
    frmCommonDialog dialogs;
    m_layout->setBackColor(qint32(dialogs.ShowColor()));
    backgroundFollows();
}

void frmItemProperties::ObjectOrders()
{
    frmObjectOrder order(this);
    order.DesignerForm = this;
    ModalRunner::run(order);
}

// ---- Card commands -------------------------------------------------------

void frmItemProperties::NewLayout()
{
    m_sizer->frame().setTop(Extender::top(m_layout) + 250);
    if (m_sizer->BoundControl() && m_sizer->BoundControl() != Pic().templateElement())
        m_sizer->setBoundControl(nullptr);
    m_model.items.clear();
    m_views.clear();
    for (ControlArray *set : m_sets)
        set->unloadAll();
    m_layout->update();
}

qint16 frmItemProperties::dataFieldCount() const
{
    qint16 count = 0;
    for (const CardItem &item : m_model.items) {
        if (item.tag == QLatin1String(DataTag))
            ++count;
        if (item.tag.contains(QLatin1String("<<")))
            ++count;
    }
    return count;
}

void frmItemProperties::drawPhotoPlaceholders()
{
    for (int i = 0; i < m_model.items.size(); ++i) {
        const CardItem &item = m_model.items.at(i);
        if (item.kind == CardItem::Kind::Picture && item.tag.contains(QLatin1String("<<")))
            showPhotoPlaceholder(i);
    }
}

void frmItemProperties::loadLayout(const QString &path)
{
    // The reader fills the model, each item's widget made when the item
    // begins and shown from it once it is read.
    class DesignerTarget : public CardLayoutTarget
    {
    public:
        explicit DesignerTarget(frmItemProperties &designer) : m_designer(designer) {}

        CardItem itemTemplate(CardItem::Kind kind) const override
        {
            return m_designer.m_templates[size_t(kind)];
        }
        bool keepsBarcodeLinesInTag() const override { return true; }
        void backColor(qint32 color) override { m_designer.m_layout->setBackColor(color); }
        void backImage(const QString &path) override
        {
            if (!path.isEmpty())
                m_designer.m_layout->setPicture(
                    loadCardPicture(path, QStringLiteral("modGeneral::LoadItemLayout")));
        }
        void itemStarted(CardItem::Kind kind, int number) override
        {
            m_view = m_designer.addItemView(number, itemTemplate(kind));
        }
        void itemRead(const ReadCardItem &done) override
        {
            const int index = m_designer.itemIndexOf(std::exchange(m_view, nullptr));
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
            m_designer.setItem(index, item);
            auto *box = qobject_cast<PictureBox *>(m_designer.itemView(index));
            if (!done.picture.isNull() && box)
                box->setPicture(done.picture);
            if (!done.photo.isNull() && box)
                modScalePicture::DrawScaledPicture(done.photo, *box);
        }

    private:
        frmItemProperties &m_designer;
        QWidget *m_view = nullptr;
    } target(*this);
    try {
        ReadCardLayout(path, target, library().DataContext()->CurRst());
    } catch (...) {
        backgroundFollows();
        throw;
    }
    backgroundFollows();
}

void frmItemProperties::LoadLayoutTemplate()
{
    frmCommonDialog dialogs;
    const QString path = dialogs.ShowOpen(layoutFilter);
    const QString before = library().ItemLayoutPath;
    library().ItemLayoutPath = path;
    if (!path.isEmpty()) {
        NewLayout();
        loadLayout(path);
        if (dataFieldCount() > 0 && !databaseConnected()) {
            // Refused: the card layout in use stays, on the surface and for
            // the next opening of the designer.
            NewLayout();
            library().ItemLayoutPath = before;
            if (!before.isEmpty())
                loadLayout(before);
            MsgBox(QStringLiteral("This Item Layout File cannot be loaded as it contains data "
                                  "fields.\n\nPlease Open a Database in the Staff Browser and "
                                  "Try Again."),
                   vbCritical, cardola);
        }
    }
    drawPhotoPlaceholders();
    hideEditMenus();
    moveModeOff();
    if (!path.isEmpty())
        markSaved();
}

QImage frmItemProperties::face() const
{
    const double twipsPerPixel = screenTwipsPerPixelX();
    ImageSurface surface(m_layout->width() * twipsPerPixel, m_layout->height() * twipsPerPixel,
                         kTwipsPerInch / twipsPerPixel);
    surface.setBackColor(m_model.backColor);
    CardModel card = m_model;
    // A staff barcode shows a real card number, at the width it will print.
    for (CardItem &item : card.items) {
        if (item.kind == CardItem::Kind::Barcode
            && item.barcode.barcodeString.contains(QLatin1String("<<")))
            item.barcode.barcodeString = sampleCardNumber(item);
    }
    CardRenderer::drawCard(m_renderer->prepareForScreen(card), surface);
    return surface.image();
}

const StaffBarcodes &frmItemProperties::staffBarcodes() const
{
    if (!m_staffBarcodes) {
        QList<StaffRecord::CardHolder> holders;
        if (databaseConnected()) {
            try {
                holders = StaffRecord::cardHolders(*library().DataContext());
            } catch (const VbError &) {
                // The screen shows a generated number instead.
            }
        }
        m_staffBarcodes.emplace(std::move(holders));
    }
    return *m_staffBarcodes;
}

QString frmItemProperties::sampleCardNumber(const CardItem &item) const
{
    if (staffBarcodes().isEmpty())
        return QString::fromLatin1(GeneratedCardNumber);
    return staffBarcodes().widestPrinting(item, m_renderer->printerDot());
}

QString frmItemProperties::cardNumbersNote(const CardItem &item) const
{
    if (!item.barcode.barcodeString.contains(QLatin1String("<<")))
        return {};
    return StaffBarcodes::note(staffBarcodes().notPrinting(item, m_renderer->printerDot()));
}

void frmItemProperties::SaveAsTemplate()
{
    frmCommonDialog dialogs;
    QString path;
    for (;;) {
        path = dialogs.ShowSave(layoutFilter);
        if (path.isEmpty())
            return;
        // The name is completed first, so the question is about the file
        // that will be written.
        if (!path.endsWith(QLatin1String(".kdl")))
            path += QStringLiteral(".kdl");
        if (!QFileInfo::exists(path))
            break;
        if (MsgBox(QStringLiteral("Are you sure you want to replace this file ?"),
                   vbYesNo | vbQuestion, cardola)
            == vbYes)
            break;
    }
    SaveCardLayout(m_model, path, false);
    markSaved();
    m_savedLayout = true;
}

void frmItemProperties::Apply()
{
    try {
        SaveCardLayout(m_model, QString(), true);
    } catch (const VbError &e) {
        // Without its archive the card cannot be filled or printed: stay.
        MsgBox(QStringLiteral("The card layout could not be written, so it cannot be "
                              "applied.\n\n")
                   + QString::number(e.number()) + QStringLiteral(" - ") + e.description(),
               vbCritical, cardola);
        return;
    }
    clsData &data = *library().DataContext();
    if (dataFieldCount() > 0) {
        HasDataFields = true;
        frmSelector selector(this);
        modGeneral::FillStaffTree(selector.tvwStaff());
        selector.ReturnKeys = true;
        ModalRunner::run(selector);
        if (selector.SelectedItems && !selector.SelectedItems->isEmpty())
            data.setColCurUsers(*selector.SelectedItems);
        else
            data.setColCurUsers({});
    } else {
        // A card without staff data prints nobody's record.
        data.setColCurUsers({});
    }
    Applied = true;
    done(QDialog::Accepted);
}

void frmItemProperties::markSaved()
{
    m_saved = m_model;
}

bool frmItemProperties::hasUnsavedChanges() const
{
    return m_model != m_saved;
}

bool frmItemProperties::mayLeave()
{
    if (!hasUnsavedChanges())
        return true;
    const int answer = MsgBox(QStringLiteral("The card layout has changes that are not saved.\n\n"
                                             "Save them before closing?"),
                              vbYesNoCancel | vbQuestion, cardola);
    if (answer == vbCancel)
        return false;
    if (answer == vbYes) {
        SaveAsTemplate();
        // A save dialog cancelled keeps the designer open with the work.
        return !hasUnsavedChanges();
    }
    return true;
}

bool frmItemProperties::ExitDesign()
{
    if (!mayLeave())
        return false;
    CancelDesign();
    return true;
}

void frmItemProperties::CancelDesign()
{
    NewLayout();
    Cancelled = true;
    done(QDialog::Rejected);
}

} // namespace qelm::cardola
