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
#include "carddesigner/cards/itemlayoutreader.h"
#include "carddesigner/cards/itemlayoutwriter.h"
#include "carddesigner/cards/modgeneral.h"
#include "carddesigner/cards/modscalepicture.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/cards/stafftree.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"
#include "carddesigner/layout/staffrecord.h"
#include "carddesigner/model/cardrenderer.h"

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
            return item->parentWidget() == m_layout
                   && Extender::tag(item) == QLatin1String(NoPictureTag);
        });

    m_txt = new ControlArray(QStringLiteral("Txt"), m_layout,
                             [](QWidget *p) { return new DesignTextBox(p); });
    QWidget *txt0 = m_txt->templateElement();
    Extender::setBounds(txt0, 0, 0, TextTemplateWidth, TextTemplateHeight);
    Extender::setTag(txt0, QString::fromLatin1(FixedTag));
    txt0->setProperty("Text", QStringLiteral("Enter Your Text Here"));

    m_pic = new ControlArray(QStringLiteral("Pic"), m_layout,
                             [](QWidget *p) { return new PictureBox(p); });
    QWidget *pic0 = m_pic->templateElement();
    Extender::setBounds(pic0, 0, 0, PictureTemplateWidth, PictureTemplateHeight);
    Extender::setTag(pic0, QString::fromLatin1(FixedTag));
    pic0->setProperty("BackColor", qint32(0x404040));

    m_barcode = new ControlArray(QStringLiteral("Barcode"), m_layout,
                                 [](QWidget *p) { return new PictureBox(p); });
    QWidget *barcode0 = m_barcode->templateElement();
    Extender::setBounds(barcode0, 0, 0, BarcodeTemplateWidth, BarcodeTemplateHeight);
    barcode0->setProperty("Picture", sampleBarcode());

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
    txt0->setProperty("BackColor", qint32(library().DefTextBackColor));
    txt0->setProperty("ForeColor", qint32(library().DefTextColor));
    m_sizer->raise();
    action(QStringLiteral("mnuInsertExtField"))->setEnabled(databaseConnected());
    Extender::setTop(pic0, ParkedTop);
    if (KdlAgent::CharacterLoaded())
        KdlAgent::Speak(QStringLiteral("This is where you edit your label or card layouts"));
}

frmItemProperties::~frmItemProperties() = default;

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
    hideEditMenus();
}

QAction *frmItemProperties::action(const QString &name) const
{
    return findChild<QAction *>(name);
}

QMenu *frmItemProperties::editMenu(ItemKind kind) const
{
    switch (kind) {
    case ItemKind::Text:
        return m_popTxt;
    case ItemKind::Picture:
        return m_popPic;
    case ItemKind::Barcode:
        return m_popBar;
    }
    return nullptr;
}

void frmItemProperties::showEditMenu(ItemKind kind)
{
    m_popTxt->menuAction()->setVisible(kind == ItemKind::Text);
    m_popPic->menuAction()->setVisible(kind == ItemKind::Picture);
    m_popBar->menuAction()->setVisible(kind == ItemKind::Barcode);
}

void frmItemProperties::hideEditMenus()
{
    m_popTxt->menuAction()->setVisible(false);
    m_popPic->menuAction()->setVisible(false);
    m_popBar->menuAction()->setVisible(false);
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
    if (name == QLatin1String("Txt"))
        return m_txt;
    if (name == QLatin1String("Pic"))
        return m_pic;
    if (name == QLatin1String("Barcode"))
        return m_barcode;
    return nullptr;
}

QWidget *frmItemProperties::currentItem(ItemKind kind) const
{
    ControlArray &items = kind == ItemKind::Text      ? *m_txt
                          : kind == ItemKind::Picture ? *m_pic
                                                      : *m_barcode;
    const int index = kind == ItemKind::Text      ? m_curText
                      : kind == ItemKind::Picture ? m_curPic
                                                  : m_curBarcode;
    return items.element(index);
}

void frmItemProperties::watchItem(QWidget *item)
{
    item->removeEventFilter(this);
    item->installEventFilter(this);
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
    m_staffCards.reset();
    m_sampleCards.clear();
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
    Extender::setTop(m_pic->templateElement(), ParkedTop);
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
                    for (ItemKind kind : {ItemKind::Text, ItemKind::Picture, ItemKind::Barcode}) {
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
    } else if (event->type() == QEvent::DynamicPropertyChange && !m_flooring) {
        const QByteArray name = static_cast<QDynamicPropertyChangeEvent *>(event)->propertyName();
        if ((name == "Width" || name == "Height") && widget->parentWidget() == m_layout
            && m_pic->name() == QLatin1String("Pic")) {
            for (int i = 0; i <= m_pic->upperBound(); ++i) {
                if (m_pic->exists(i) && m_pic->element(i) == widget && i > 0) {
                    trapErrors(QStringLiteral("Pic_Resize"), [&] { floorPicture(widget); });
                    break;
                }
            }
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmItemProperties::floorPicture(QWidget *item)
{
    m_flooring = true;
    if (Extender::width(item) < PictureFloor)
        Extender::setWidth(item, PictureFloor);
    if (Extender::height(item) < PictureFloor)
        Extender::setHeight(item, PictureFloor);
    m_flooring = false;
    if (Extender::tag(item).contains(QLatin1String("<<"))) {
        if (auto *box = qobject_cast<PictureBox *>(item))
            modScalePicture::DrawScaledPicture(m_user->Picture(), *box);
    }
}

void frmItemProperties::selectItem(QWidget *item)
{
    for (int i = 1; i <= m_txt->upperBound(); ++i) {
        if (m_txt->exists(i) && m_txt->element(i) == item) {
            m_curText = i;
            showEditMenu(ItemKind::Text);
            m_sizer->setBoundControl(item);
            return;
        }
    }
    for (int i = 1; i <= m_barcode->upperBound(); ++i) {
        if (m_barcode->exists(i) && m_barcode->element(i) == item) {
            m_curBarcode = i;
            showEditMenu(ItemKind::Barcode);
            m_sizer->setBoundControl(item);
            return;
        }
    }
    for (int i = 1; i <= m_pic->upperBound(); ++i) {
        if (m_pic->exists(i) && m_pic->element(i) == item) {
            m_curPic = i;
            const bool photo = Extender::tag(item).contains(QLatin1String("<<"));
            m_picInsert->setVisible(!photo);
            m_picInsertSeparator->setVisible(!photo);
            showEditMenu(ItemKind::Picture);
            m_sizer->setBoundControl(item);
            return;
        }
    }
}

void frmItemProperties::clickSurface()
{
    moveModeOff();
    m_sizer->setBoundControl(m_pic->templateElement());
    hideEditMenus();
}

// ---- Insertion -----------------------------------------------------------

void frmItemProperties::AddTextObject(const QString &Text, const QString &Tag)
{
    const int n = m_txt->count();
    QWidget *item = m_txt->load(n);
    watchItem(item);
    item->setProperty("BackColor", qint32(library().DefTextBackColor));
    item->setProperty("ForeColor", qint32(library().DefTextColor));
    item->show();
    const double W = Extender::width(m_layout);
    const double H = Extender::height(m_layout);
    const double w = Extender::width(item);
    const double h = Extender::height(item);
    Extender::setLeft(item, W / 2 - w / 2 + n * 100.0);
    Extender::setTop(item, H / 2 - h / 2 + n * 100.0);
    if (!Text.isEmpty())
        item->setProperty("Text", Text);
    if (Tag.isEmpty()) {
        const QString proposed = QStringLiteral("Text Object (%1)").arg(n);
        const std::optional<QString> answer = messages().inputBox(
            QStringLiteral("Please Enter a Name for this New Item"), cardola, proposed);
        // An item without a name would be left out of the saved card.
        Extender::setTag(item, answer && !answer->isEmpty() ? *answer : proposed);
    } else {
        Extender::setTag(item, Tag);
    }
    if (Extender::tag(item) == QLatin1String(DataTag))
        item->setProperty("Locked", true);
    m_curText = n;
    showEditMenu(ItemKind::Text);
    moveModeOff();
    m_sizer->setBoundControl(item);
    colObjects.append(QStringLiteral("Txt(%1)").arg(n));
}

void frmItemProperties::AddPictureObject(const QString &Tag, qint32 Width, qint32 Height)
{
    const int n = m_pic->count();
    QWidget *item = m_pic->load(n);
    watchItem(item);
    item->show();
    const double W = Extender::width(m_layout);
    const double H = Extender::height(m_layout);
    const double w = Extender::width(item);
    const double h = Extender::height(item);
    Extender::setLeft(item, W / 2 - w / 2 + n * 100.0);
    Extender::setTop(item, H / 2 - h / 2 + n * 100.0);
    item->lower();
    if (Height != 0)
        Extender::setHeight(item, Height);
    if (Width != 0)
        Extender::setWidth(item, Width);
    if (Extender::tag(item) == QLatin1String(FixedTag))
        Extender::setTag(item, QString::fromLatin1(NoPictureTag));
    m_curPic = n;
    showEditMenu(ItemKind::Picture);
    if (!Tag.isEmpty()) {
        Extender::setTag(item, Tag);
        HasDataFields = true;
    }
    if (Extender::tag(item).contains(QLatin1String("<<"))) {
        item->setProperty("BackColor", qint32(0xFFFFFF));
        if (auto *box = qobject_cast<PictureBox *>(item))
            modScalePicture::DrawScaledPicture(m_user->Picture(), *box);
    }
    const bool photo = Extender::tag(item).contains(QLatin1String("<<"));
    m_picInsert->setVisible(!photo);
    m_picInsertSeparator->setVisible(!photo);
    moveModeOff();
    m_sizer->setBoundControl(item);
    colObjects.append(QStringLiteral("Pic(%1)").arg(n));
}

void frmItemProperties::AddBarcodeObject(const QString &BarcodeString, const QString &BarcodeType)
{
    const int n = m_barcode->count();
    QWidget *item = m_barcode->load(n);
    watchItem(item);
    item->show();
    const double W = Extender::width(m_layout);
    const double H = Extender::height(m_layout);
    const double w = Extender::width(item);
    const double h = Extender::height(item);
    Extender::setLeft(item, W / 2 - w / 2 + n * 100.0);
    Extender::setTop(item, H - (h + 250) + n * 100.0);
    Extender::setTag(item, BarcodeItemTag::forInsertion(BarcodeString, BarcodeType));
    m_curBarcode = n;
    showEditMenu(ItemKind::Barcode);
    moveModeOff();
    m_sizer->setBoundControl(item);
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
    QWidget *item = currentItem(kind);
    const double surfaceHeight = Extender::height(m_layout);
    Extender::setTop(item, 2 * surfaceHeight);
    Extender::setTag(item, QString::fromLatin1(DeletedTag));
    m_sizer->frame().setTop(surfaceHeight + 100);
}

void frmItemProperties::InsertPicture()
{
    moveModeOff();
    QWidget *item = currentItem(ItemKind::Picture);
    frmCommonDialog dialogs;
    const QString path = dialogs.ShowOpen(pictureFilter, library().DefaultPicPath);
    if (path.isEmpty())
        return;
    item->setProperty("Picture", loadPictureFile(path));
    Extender::setTag(item, path);
}

void frmItemProperties::FormatText()
{
    moveModeOff();
    QWidget *item = currentItem(ItemKind::Text);
    frmCommonDialog dialogs;
    dialogs.ShowFont(item);
    if (vb::Trim(dialogs.SelFontName).isEmpty())
        return;
    item->setProperty("FontName", dialogs.SelFontName);
    item->setProperty("FontBold", dialogs.SelFontBold);
    item->setProperty("FontItalic", dialogs.SelFontItalic);
    item->setProperty("FontSize", double(dialogs.SelFontSize));
}

void frmItemProperties::AlignText(qint32 alignment)
{
    currentItem(ItemKind::Text)->setProperty("Alignment", alignment);
}

void frmItemProperties::ChangeBackColor()
{
    moveModeOff();
    QWidget *item = currentItem(ItemKind::Text);
    const QVariant before = item->property("BackColor");
    frmCommonDialog dialogs;
    item->setProperty("BackColor", qint32(dialogs.ShowColor()));
    // Black is no back colour for a text, and a cancel answers black.
    if (item->property("BackColor").toInt() == 0)
        item->setProperty("BackColor", before);
}

void frmItemProperties::ChangeTextColor()
{
    moveModeOff();
    QWidget *item = currentItem(ItemKind::Text);
    frmCommonDialog dialogs;
    // A cancelled dialog keeps the colour the text has.
    if (const std::optional<quint32> chosen = dialogs.chooseColor())
        item->setProperty("ForeColor", qint32(*chosen));
}

void frmItemProperties::BarcodeProperties()
{
    QWidget *item = currentItem(ItemKind::Barcode);
    frmCommonDialog dialogs;
    dialogs.BarcodeTag = Extender::tag(item);
    dialogs.ShowBarcodeProps();
    Extender::setTag(item, dialogs.BarcodeTag);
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
    m_layout->update();
}

void frmItemProperties::ChangeItemColour()
{
    frmCommonDialog dialogs;
    m_layout->setBackColor(qint32(dialogs.ShowColor()));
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
    if (m_sizer->BoundControl() && m_sizer->BoundControl() != m_pic->templateElement())
        m_sizer->setBoundControl(nullptr);
    m_txt->unloadAll();
    m_pic->unloadAll();
    m_barcode->unloadAll();
}

qint16 frmItemProperties::dataFieldCount() const
{
    qint16 count = 0;
    for (ControlArray *items : {m_txt, m_pic, m_barcode}) {
        for (int i = 0; i <= items->upperBound(); ++i) {
            if (!items->exists(i))
                continue;
            const QString tag = Extender::tag(items->element(i));
            if (tag == QLatin1String(DataTag))
                ++count;
            if (tag.contains(QLatin1String("<<")))
                ++count;
        }
    }
    return count;
}

void frmItemProperties::drawPhotoPlaceholders()
{
    for (int i = 1; i <= m_pic->upperBound(); ++i) {
        if (!m_pic->exists(i))
            continue;
        QWidget *item = m_pic->element(i);
        if (!Extender::tag(item).contains(QLatin1String("<<")))
            continue;
        item->setProperty("BackColor", qint32(0xFFFFFF));
        if (auto *box = qobject_cast<PictureBox *>(item))
            modScalePicture::DrawScaledPicture(m_user->Picture(), *box);
    }
}

void frmItemProperties::loadLayout(const QString &path)
{
    LoadItemLayout(path, m_layout, *m_txt, *m_pic, *m_barcode, nullptr);
    for (ControlArray *items : {m_txt, m_pic, m_barcode}) {
        for (int i = 1; i <= items->upperBound(); ++i) {
            if (!items->exists(i))
                continue;
            QWidget *item = items->element(i);
            watchItem(item);
            // The reader ends each barcode line with a line break; the tag
            // has none after its last line.
            if (items == m_barcode) {
                QString tag = Extender::tag(item);
                if (tag.endsWith(QLatin1String("\r\n")))
                    Extender::setTag(item, tag.chopped(2));
            }
            if (items == m_txt && Extender::tag(item) == QLatin1String(DataTag))
                item->setProperty("Locked", true);
        }
    }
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

QList<FaceElement> frmItemProperties::layoutElements() const
{
    // The card's stacking order, back to front, is the order its items are
    // written and read back in.
    QList<FaceElement> elements{{QStringLiteral("picLayout"), m_layout}};
    for (QObject *child : m_layout->children()) {
        for (ControlArray *items : {m_txt, m_pic, m_barcode}) {
            for (int i = 0; i <= items->upperBound(); ++i) {
                if (items->exists(i) && items->element(i) == child)
                    elements.append({items->name(), child});
            }
        }
    }
    return elements;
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

CardModel frmItemProperties::model() const
{
    CardModel card;
    card.backColor = quint32(m_layout->BackColor());
    card.background = surfaceImage(m_layout);
    for (const FaceElement &element : layoutElements()) {
        CardItem::Kind kind;
        const QString tag = Extender::tag(element.element);
        if (!itemKindOf(element.setName, &kind) || tag == QLatin1String(DeletedTag))
            continue;
        if (element.element == itemArray(element.setName)->templateElement())
            continue;
        CardItem item = cardItemOf(kind, element.element);
        // The merge puts the staff photograph where the placeholder is.
        if (kind == CardItem::Kind::Picture && tag.contains(QLatin1String("<<"))) {
            if (const auto *box = qobject_cast<const PictureBox *>(element.element))
                item.picture = box->Image();
        }
        card.items.append(item);
    }
    return card;
}

QImage frmItemProperties::face() const
{
    const double twipsPerPixel = screenTwipsPerPixelX();
    ImageSurface surface(m_layout->width() * twipsPerPixel, m_layout->height() * twipsPerPixel,
                         kTwipsPerInch / twipsPerPixel);
    surface.setBackColor(quint32(m_layout->BackColor()));
    CardModel card = model();
    // A staff barcode shows a real card number, at the width it will print.
    for (CardItem &item : card.items) {
        if (item.kind == CardItem::Kind::Barcode
            && item.barcode.barcodeString.contains(QLatin1String("<<")))
            item.barcode.barcodeString = sampleCardNumber(item.barcode.barcodeType);
    }
    CardRenderer::drawCard(m_renderer->prepareForScreen(card), surface);
    return surface.image();
}

QString frmItemProperties::sampleCardNumber(const QString &barcodeType) const
{
    const auto cached = m_sampleCards.constFind(barcodeType);
    if (cached != m_sampleCards.constEnd())
        return *cached;
    if (!m_staffCards) {
        m_staffCards = QStringList();
        if (databaseConnected()) {
            try {
                m_staffCards = StaffRecord::cardNumbers(*library().DataContext());
            } catch (const VbError &) {
                // The screen shows a generated number instead.
            }
        }
    }
    QString widest = QString::fromLatin1(GeneratedCardNumber);
    qsizetype widestModules = -1;
    for (const QString &card : std::as_const(*m_staffCards)) {
        try {
            const qsizetype modules = ctlBarcode::encode(barcodeType, card).modules().size();
            if (modules > widestModules) {
                widest = card;
                widestModules = modules;
            }
        } catch (const VbError &) {
            // A number the symbology refuses prints nothing to compare.
        }
    }
    m_sampleCards.insert(barcodeType, widest);
    return widest;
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
    SaveItemLayout(this, quint32(m_layout->BackColor()), surfaceImage(m_layout), path, false);
    markSaved();
    m_savedLayout = true;
}

void frmItemProperties::Apply()
{
    try {
        SaveItemLayout(this, quint32(m_layout->BackColor()), surfaceImage(m_layout), QString(),
                       true);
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
    m_saved = model();
}

bool frmItemProperties::hasUnsavedChanges() const
{
    return model() != m_saved;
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
