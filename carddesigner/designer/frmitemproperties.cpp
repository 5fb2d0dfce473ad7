/*
 * Runs the card designer as a modal dialog: items are added, selected, edited and removed on a
 * drawing surface, then saved as a template or applied. The item model in m_items is the truth;
 * most edits copy an item, change the copy and store it with setItem, while typing, dragging and
 * resizing reach the model through follow. The visible card is drawn from that model, with the
 * widgets over it taking the mouse and keyboard. Card size and the stored layout are taken up on
 * the first showing, so open sets the size before running the dialog. The owner reads Applied and
 * Cancelled afterwards.
 */
#include "frmitemproperties.h"

#include "carddesigner/model/barcodetag.h"
#include "carddesigner/designer/designtextbox.h"
#include "designermenus.h"
#include "frmcommondialog.h"
#include "frmobjectorder.h"
#include "kdlagent.h"
#include "modalrunner.h"
#include "sizer.h"

#include "carddesigner/cards/controlarray.h"
#include "carddesigner/cards/extender.h"
#include "carddesigner/cards/facepainting.h"
#include "carddesigner/cards/frmextfields.h"
#include "carddesigner/cards/frmselector.h"
#include "carddesigner/model/itemlayoutarchive.h"
#include "carddesigner/cards/itemlayoutwriter.h"
#include "carddesigner/cards/modgeneral.h"
#include "carddesigner/cards/picturebox.h"
#include "carddesigner/cards/stafftree.h"
#include "carddesigner/layout/clsdata.h"
#include "carddesigner/layout/librarystate.h"

#include "platform/drawingsurface.h"
#include "platform/errortrap.h"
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

// Takes twips and converts each of the four values to pixels on its own.
void place(QWidget *w, double left, double top, double width, double height)
{
    w->setGeometry(twipsToScreenX(left), twipsToScreenY(top), twipsToScreenX(width),
                   twipsToScreenY(height));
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
    // The shape runs from 60 to 120 while the image ends at 110, so its last 10 rows are cut off
    // and the shoulders run out of the picture.
    painter.drawRoundedRect(QRectF(12, 60, 66, 60), 24, 24);
    return image;
}

// A staff database is open: its fields can be inserted and its staff's card
// numbers shown.
bool staffDatabaseOpen()
{
    // An empty connection string is taken to mean that no database is open.
    return !library().DataContext()->KdlDataConnection()->connectionString().isEmpty();
}

QImage loadPictureFile(const QString &path)
{
    QImageReader reader(path);
    // The content decides the format, so a picture saved under another format's extension still
    // loads.
    reader.setDecideFormatFromContent(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        // Thrown rather than returned as a null image, so that callers stop before they change the
        // item or the background.
        throw VbError(481, QStringLiteral("frmItemProperties"),
                      QStringLiteral("Invalid picture: %1 (%2)").arg(path, reader.errorString()));
    }
    return picture;
}

} // namespace

// The staff check is handed over as a function, so it can be asked when the card is drawn instead
// of being fixed at construction.
frmItemProperties::frmItemProperties(QWidget *parent)
    : QDialog(parent), m_face([] { return staffDatabaseOpen(); })
{
    setWindowTitle(QStringLiteral("Item Properties"));
    setObjectName(QStringLiteral("frmItemProperties"));
    setModal(true);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_client = new QWidget(this);
    // A first size only; firstShowing replaces it with one worked out from the card.
    m_client->setFixedSize(twipsToScreenX(9000), twipsToScreenY(7905));
    column->addWidget(m_client);

    m_layout = new PictureBox(m_client);
    m_layout->setObjectName(QStringLiteral("picLayout"));
    Extender::attach(m_layout);
    Extender::setTag(m_layout, QString::fromLatin1(FixedTag));
    m_layout->setBackColor(0xFFFFFF);
    Extender::setBounds(m_layout, 50, 50, 8895, 7000);
    // Presses on the bare surface come to eventFilter too, where they take the selection away.
    m_layout->installEventFilter(this);
    m_user = new PictureBox(m_client);
    m_user->setObjectName(QStringLiteral("picUser"));
    Extender::attach(m_user);
    Extender::setTag(m_user, QString::fromLatin1(FixedTag));
    m_user->setPicture(placeholderPhoto());
    m_user->hide();
    // A set of item widgets for each kind on the card.
    m_items = std::make_unique<DesignerItems>(*m_layout, *m_user,
                                              [this](QWidget *item) { watchItem(item); });
    // The card shows as the renderer draws it; a text being typed in, a
    // picture item still empty (which prints nothing) and the selection's
    // grips and move block show themselves.
    new FacePainting(
        m_layout, [this] { return face(); },
        [this](const QWidget *item) {
            // True lets a widget show itself instead of the drawn card. The sizer is made further
            // down in this constructor, so it may still be null when this is asked.
            if (m_sizer && item->parentWidget() == m_sizer)
                return true;
            // A text without the focus is shown by the drawn card; with the focus it shows itself,
            // so that the caret and the typing are seen.
            if (qobject_cast<const DesignTextBox *>(item))
                return item->hasFocus();
            const int index = itemIndexOf(item);
            return index >= 0 && m_items->item(index).tag == QLatin1String(NoPictureTag);
        });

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
    // The fixed tag marks these widgets as parts of the form, as it does the surface and the photo
    // source above.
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
    // Must come before the lookup of mnuInsertExtField below, which finds the action among the
    // menus made here.
    m_menus = std::make_unique<DesignerMenus>(*this);
    column->setMenuBar(m_menus->bar());

    // Loading: the design size, centred; the text template takes the
    // container's default colours.
    modGeneral::CentreForm(this);
    // Raised above the widgets made before it, so that the grips are not covered by the surface.
    m_sizer->raise();
    action(QStringLiteral("mnuInsertExtField"))->setEnabled(staffDatabaseOpen());
    // New items start as these templates; each set's template widget shows
    // its own, parked out of sight.
    setUpTemplates();
    if (KdlAgent::CharacterLoaded())
        KdlAgent::Speak(QStringLiteral("This is where you edit your label or card layouts"));
}

frmItemProperties::~frmItemProperties() = default;

void frmItemProperties::setUpTemplates()
{
    m_items->setUpTemplates();
}

// Runs the designer and gives the closed form to the caller, who owns it and can still read its
// results. The card size is set before the run because firstShowing reads it as soon as the dialog
// appears.
std::unique_ptr<frmItemProperties> frmItemProperties::open(qint32 cardWidth, qint32 cardHeight,
                                                           QWidget *parent)
{
    auto designer = std::make_unique<frmItemProperties>(parent);
    designer->CardWidth = cardWidth;
    designer->CardHeight = cardHeight;
    ModalRunner::run(*designer);
    return designer;
}

QAction *frmItemProperties::action(const QString &name) const
{
    // Searches the whole tree below the form, menus included, and answers null for an unknown
    // name.
    return findChild<QAction *>(name);
}

QMenu *frmItemProperties::editMenu(ItemKind kind) const
{
    return m_menus->editMenu(kind);
}

void frmItemProperties::showEditMenu(ItemKind kind)
{
    m_menus->showEditMenu(kind);
}

void frmItemProperties::moveModeOff()
{
    // ChangeMoveState is a switch, so it may be called here only while the mode is on; without the
    // test this would start a move.
    if (m_sizer->MoveMode())
        m_sizer->ChangeMoveState();
}

QWidget *frmItemProperties::currentItem(ItemKind kind) const
{
    // The number is kept for each kind separately, so a menu command works on the last item
    // selected or added of its own kind. That item may have been removed since, which is why the
    // edit commands check its index.
    return m_items->set(kind).element(m_current[size_t(kind)]);
}

void frmItemProperties::watchItem(QWidget *item)
{
    item->removeEventFilter(this);
    item->installEventFilter(this);
    if (auto *text = qobject_cast<DesignTextBox *>(item)) {
        // Disconnected first so that a widget watched a second time is not followed twice; Qt's
        // unique connections do not work for lambdas.
        disconnect(text, &DesignTextBox::changed, this, nullptr);
        connect(text, &DesignTextBox::changed, this, [this, text] {
            trapErrors(QStringLiteral("Txt_Change"), [&] { m_items->follow(text); });
        });
    }
}

// ---- Showing -------------------------------------------------------------

void frmItemProperties::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Qt sends a show event at each showing. Loading again would replace the user's edits with the
    // stored layout.
    if (m_shown)
        return;
    m_shown = true;
    // Trapped here because an exception must not pass out of an event handler into Qt's event
    // loop.
    trapErrors(QStringLiteral("Form_Activate"), [this] { firstShowing(); });
}

void frmItemProperties::firstShowing()
{
    m_shown = true;
    m_face.forgetStaff();
    Applied = false;
    Cancelled = false;
    HasDataFields = false;
    if (!library().ItemLayoutPath.isEmpty()) {
        // Loaded before the surface gets the card's size and before markSaved, so that a freshly
        // opened layout does not count as changed.
        loadLayout(library().ItemLayoutPath);
    }
    Extender::setBounds(m_layout, 50, 50, CardWidth, CardHeight);
    // The surface starts at 50, which leaves 150 twips at its right and 700 below it. A card of
    // 5000 by 3000 needs a client area of 5200 by 3750.
    const double windowWidth = CardWidth + 200.0;
    m_windowHeight = 50.0 + CardHeight + 700.0;
    m_client->setFixedSize(twipsToScreenX(windowWidth), twipsToScreenY(m_windowHeight));
    adjustSize();
    Extender::setTop(Pic().templateElement(), DesignerItems::ParkedTop);
    m_items->backgroundFollows();
    drawPhotoPlaceholders();
    // Last on purpose: what loading, the background and the placeholders did to the model becomes
    // the saved state, and later differences are the user's.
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
            // The press is not swallowed afterwards; it goes on to the base class like any other
            // event.
            trapErrors(QStringLiteral("picLayout_MouseDown"), [this] { clickSurface(); });
        } else {
            trapErrors(QStringLiteral("Item_Click"), [&] {
                selectItem(widget);
                if (mouse->button() == Qt::RightButton) {
                    // selectItem has just shown the Edit menu of the item's kind and hidden the
                    // others, so the visible one is the one to pop up at the mouse.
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
        // Other dynamic properties, and widgets that stand for no item in the model, are ignored.
        if (Extender::isExtenderMember(QString::fromLatin1(name)) && itemIndexOf(widget) >= 0)
            trapErrors(QStringLiteral("Item_Resize"), [&] { m_items->follow(widget); });
    }
    return QDialog::eventFilter(watched, event);
}

// Looks the widget up in the sets of all kinds, and on a match records its number, shows its Edit
// menu and moves the grips to it. A widget found in no set leaves the selection as it is.
void frmItemProperties::selectItem(QWidget *item)
{
    for (ItemKind kind : CardItem::Kinds) {
        ControlArray &set = m_items->set(kind);
        // Items are numbered from 1, and numbers can be missing, hence the test for existence
        // before an element is taken.
        for (int i = 1; i <= set.upperBound(); ++i) {
            if (!set.exists(i) || set.element(i) != item)
                continue;
            m_current[size_t(kind)] = i;
            // Brought up to date before the menu can open, since a photograph and an ordinary
            // picture share it.
            if (kind == ItemKind::Picture)
                m_menus->offerPictureFile(!m_items->isPhoto(itemIndexOf(item)));
            showEditMenu(kind);
            m_sizer->setBoundControl(item);
            return;
        }
    }
}

void frmItemProperties::clickSurface()
{
    moveModeOff();
    // Binding the grips to the parked picture template takes them off the card. Move mode is ended
    // before this, while the old item is still bound.
    m_sizer->setBoundControl(Pic().templateElement());
    m_menus->hideEditMenus();
}

// ---- Insertion -----------------------------------------------------------

void frmItemProperties::AddTextObject(const QString &Text, const QString &Tag)
{
    // The set's count is both the new item's number and its step from the centre. On a surface
    // 5000 wide, an item 1000 wide starts at 2100 as number 1 and at 2200 as number 2, so new
    // items do not hide each other.
    const int n = Txt().count();
    CardItem item = m_items->itemTemplate(CardItem::Kind::Text);
    item.backColor = quint32(qint32(library().DefTextBackColor));
    item.foreColor = quint32(qint32(library().DefTextColor));
    const double W = Extender::width(m_layout);
    const double H = Extender::height(m_layout);
    item.left = W / 2 - item.width / 2 + n * 100.0;
    item.top = H / 2 - item.height / 2 + n * 100.0;
    if (!Text.isEmpty())
        item.text = Text;
    // A caller that gives a tag is not asked for a name. Otherwise item 1 is offered "Text Object
    // (1)", which is also used when the question is cancelled or answered with nothing.
    if (Tag.isEmpty()) {
        const QString proposed = QStringLiteral("Text Object (%1)").arg(n);
        const std::optional<QString> answer = messages().inputBox(
            QStringLiteral("Please Enter a Name for this New Item"), cardola, proposed);
        // An item without a name would be left out of the saved card.
        item.tag = answer && !answer->isEmpty() ? *answer : proposed;
    } else {
        item.tag = Tag;
    }
    QWidget *view = m_items->add(n, item);
    m_current[size_t(ItemKind::Text)] = n;
    showEditMenu(ItemKind::Text);
    moveModeOff();
    // The grips move after move mode has ended, so that the new item does not start out being
    // moved.
    m_sizer->setBoundControl(view);
    colObjects.append(QStringLiteral("Txt(%1)").arg(n));
}

void frmItemProperties::AddPictureObject(const QString &Tag, qint32 Width, qint32 Height)
{
    const int n = Pic().count();
    CardItem item = m_items->itemTemplate(CardItem::Kind::Picture);
    const double W = Extender::width(m_layout);
    const double H = Extender::height(m_layout);
    item.left = W / 2 - item.width / 2 + n * 100.0;
    item.top = H / 2 - item.height / 2 + n * 100.0;
    // Zero keeps the template's size; any other value is raised to at least PictureFloor.
    if (Height != 0)
        item.height = std::max(double(Height), DesignerItems::PictureFloor);
    if (Width != 0)
        item.width = std::max(double(Width), DesignerItems::PictureFloor);
    // A new picture must not carry the tag of the form's fixed parts. The no-picture tag also
    // tells the surface to let the empty item show itself.
    if (item.tag == QLatin1String(FixedTag))
        item.tag = QString::fromLatin1(NoPictureTag);
    if (!Tag.isEmpty()) {
        // A tag given by the caller is taken to name staff data, so the card is marked as having
        // data fields.
        item.tag = Tag;
        HasDataFields = true;
    }
    // A new picture goes behind every other item.
    QWidget *view = m_items->addBehind(n, item);
    m_current[size_t(ItemKind::Picture)] = n;
    showEditMenu(ItemKind::Picture);
    // addBehind has just put the new picture at the back, which is index 0 of the model.
    const bool photo = m_items->isPhoto(0);
    if (photo)
        m_items->showPhotoPlaceholder(0);
    m_menus->offerPictureFile(!photo);
    moveModeOff();
    m_sizer->setBoundControl(view);
    colObjects.append(QStringLiteral("Pic(%1)").arg(n));
}

void frmItemProperties::AddBarcodeObject(const QString &BarcodeString, const QString &BarcodeType)
{
    const int n = Barcode().count();
    CardItem item = m_items->itemTemplate(CardItem::Kind::Barcode);
    const double W = Extender::width(m_layout);
    const double H = Extender::height(m_layout);
    item.left = W / 2 - item.width / 2 + n * 100.0;
    // Barcodes start near the lower edge instead of the centre. With a surface 3000 high and an
    // item 500 high, number 1 gets 3000 - 750 + 100 = 2350.
    item.top = H - (item.height + 250) + n * 100.0;
    item.tag = BarcodeItemTag::forInsertion(BarcodeString, BarcodeType);
    // Reset and read from the new tag, so that the tag and the parsed settings agree and no
    // template setting is left over.
    item.barcode = BarcodeItemTag();
    item.barcode.read(item.tag);
    QWidget *view = m_items->add(n, item);
    m_current[size_t(ItemKind::Barcode)] = n;
    showEditMenu(ItemKind::Barcode);
    moveModeOff();
    m_sizer->setBoundControl(view);
    colObjects.append(QStringLiteral("Barcode(%1)").arg(n));
}

void frmItemProperties::InsertExternalField()
{
    frmExtFields picker(this);
    // The picker gets this form before loadFields and the run, so it can reach the designer while
    // the user chooses.
    picker.ItemForm = this;
    picker.loadFields();
    ModalRunner::run(picker);
}

// ---- Edit commands -------------------------------------------------------

void frmItemProperties::MoveItem()
{
    // A switch: choosing the command again ends the move.
    m_sizer->ChangeMoveState();
}

void frmItemProperties::RemoveItem(ItemKind kind)
{
    QWidget *view = currentItem(kind);
    // Taken out of the model before the widget is parked, so that the parking is not followed as a
    // change of a card item.
    m_items->remove(view);
    // The widget stays loaded, parked below the card, so that item numbers
    // are not given again.
    const double surfaceHeight = Extender::height(m_layout);
    Extender::setTop(view, 2 * surfaceHeight);
    Extender::setTag(view, QString::fromLatin1(DeletedTag));
    // The grips are parked as well, just below the surface. With a height of 3000 the widget goes
    // to 6000 and the frame to 3100.
    m_sizer->frame().setTop(surfaceHeight + 100);
    // The card is drawn from the model, so it must be painted again for the item to disappear.
    m_layout->update();
}

void frmItemProperties::InsertPicture()
{
    moveModeOff();
    QWidget *view = currentItem(ItemKind::Picture);
    // Made anew for each command, so no filter, folder or file name carries over from an earlier
    // one.
    frmCommonDialog dialogs;
    const QString path = dialogs.ShowOpen(pictureFilter, library().DefaultPicPath);
    if (path.isEmpty())
        return;
    // An unreadable file throws here, before the widget or the item's tag has changed.
    static_cast<PictureBox *>(view)->setPicture(loadPictureFile(path));
    const int index = itemIndexOf(view);
    if (index < 0)
        return;
    CardItem item = m_items->item(index);
    // For a picture item the tag holds the path of its file.
    item.tag = path;
    setItem(index, item);
}

void frmItemProperties::FormatText()
{
    moveModeOff();
    QWidget *view = currentItem(ItemKind::Text);
    frmCommonDialog dialogs;
    dialogs.ShowFont(view);
    // The name is still empty when ShowFont failed, and the text is then left alone.
    if (vb::Trim(dialogs.SelFontName).isEmpty())
        return;
    const int index = itemIndexOf(view);
    if (index < 0)
        return;
    CardItem item = m_items->item(index);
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
    // Below zero when the last selected text is no longer on the card; the command then does
    // nothing.
    const int index = itemIndexOf(currentItem(ItemKind::Text));
    if (index < 0)
        return;
    CardItem item = m_items->item(index);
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
    CardItem item = m_items->item(index);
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
    CardItem item = m_items->item(index);
    item.foreColor = quint32(qint32(*chosen));
    setItem(index, item);
}

void frmItemProperties::BarcodeProperties()
{
    const int index = itemIndexOf(currentItem(ItemKind::Barcode));
    if (index < 0)
        return;
    CardItem item = m_items->item(index);
    frmCommonDialog dialogs;
    dialogs.BarcodeTag = item.tag;
    dialogs.BarcodeNote = cardNumbersNote(item);
    // Throws when there is no barcode control, so the item stays as it was; the copy is stored
    // only after the editor returns.
    dialogs.ShowBarcodeProps();
    item.tag = dialogs.BarcodeTag;
    // Starts from fresh settings, so that nothing of the old tag remains where the new one has no
    // line.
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
    // Called after each change of the surface's picture or colour, so that the item model keeps up
    // with it.
    m_items->backgroundFollows();
}

void frmItemProperties::ChangeItemColour()
{
    frmCommonDialog dialogs;
    m_layout->setBackColor(qint32(dialogs.ShowColor()));
    m_items->backgroundFollows();
}

void frmItemProperties::ObjectOrders()
{
    frmObjectOrder order(this);
    // The dialog needs the designer before it runs, as the field picker does.
    order.DesignerForm = this;
    ModalRunner::run(order);
}

// ---- Card commands -------------------------------------------------------

void frmItemProperties::NewLayout()
{
    m_sizer->frame().setTop(Extender::top(m_layout) + 250);
    // The grips let go of an item before the items are cleared. The picture template is no card
    // item and may stay bound.
    if (m_sizer->BoundControl() && m_sizer->BoundControl() != Pic().templateElement())
        m_sizer->setBoundControl(nullptr);
    m_items->clear();
}

qint16 frmItemProperties::dataFieldCount() const
{
    return m_items->dataFieldCount();
}

void frmItemProperties::drawPhotoPlaceholders()
{
    m_items->drawPhotoPlaceholders();
}

void frmItemProperties::loadLayout(const QString &path)
{
    m_items->read(path);
}

void frmItemProperties::LoadLayoutTemplate()
{
    frmCommonDialog dialogs;
    const QString path = dialogs.ShowOpen(layoutFilter);
    // Kept for the refusal below, which has to bring the layout in use back.
    const QString before = library().ItemLayoutPath;
    library().ItemLayoutPath = path;
    if (!path.isEmpty()) {
        NewLayout();
        loadLayout(path);
        // Data fields can be counted only once the file has been read, so the layout is loaded
        // first and taken away again if it is refused.
        if (dataFieldCount() > 0 && !staffDatabaseOpen()) {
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
    m_menus->hideEditMenus();
    moveModeOff();
    // A cancelled file dialog skips this, so earlier edits still count as unsaved.
    if (!path.isEmpty())
        markSaved();
}

QImage frmItemProperties::face() const
{
    // Drawn in pixels at the surface's present size, from the model and not from the widgets.
    return m_face.draw(m_items->model(), m_layout->size());
}

void frmItemProperties::SaveAsTemplate()
{
    frmCommonDialog dialogs;
    QString path;
    // Answering No goes back to the file dialog, which opens with the name chosen last because the
    // same dialogs object is used. A cancel there leaves without saving.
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
    SaveCardLayout(m_items->model(), path, false);
    // Reached only when the write did not throw, so a failed save leaves the changes marked as
    // unsaved.
    markSaved();
    m_savedLayout = true;
}

void frmItemProperties::Apply()
{
    // Writes the layout, settles whose records will be printed, and only then closes as accepted.
    // A failed write returns before the staff selection and before Applied is set.
    try {
        SaveCardLayout(m_items->model(), QString(), true);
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
        // No selection clears the list, so the staff chosen for an earlier card are not printed by
        // mistake.
        if (selector.SelectedItems && !selector.SelectedItems->isEmpty())
            data.setColCurUsers(*selector.SelectedItems);
        else
            data.setColCurUsers({});
    } else {
        // A card without staff data prints nobody's record.
        data.setColCurUsers({});
    }
    // Set just before closing, because an owner that finds it false takes the closing as a cancel.
    Applied = true;
    done(QDialog::Accepted);
}

void frmItemProperties::markSaved()
{
    m_saved = m_items->model();
}

bool frmItemProperties::hasUnsavedChanges() const
{
    // Compares whole models instead of keeping a changed flag, so an edit that is put back by hand
    // is no longer a change.
    return m_items->model() != m_saved;
}

bool frmItemProperties::mayLeave()
{
    // Answers whether the designer may close. An unchanged card leaves without a question, Cancel
    // stays, No leaves without saving, and Yes leaves if the save went through.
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
    // The question must come before CancelDesign, which empties the card and would leave nothing
    // to save.
    if (!mayLeave())
        return false;
    CancelDesign();
    return true;
}

void frmItemProperties::CancelDesign()
{
    // Clears the card and closes as rejected without asking, so a caller that wants the question
    // about unsaved changes goes through ExitDesign.
    NewLayout();
    Cancelled = true;
    done(QDialog::Rejected);
}

} // namespace qelm::cardola
