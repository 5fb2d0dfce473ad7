/*
 * Keeps one widget for each label and picture of a layout held by reference, and turns mouse
 * presses, menu picks and field drops into changes of that layout. A press binds the selection
 * frame to a box and sets up the menu; the commands then ask the frame which box to act on.
 * Widgets and layout entries are paired by a 1-based index, so a new entry is appended to the
 * layout before its widget is made, and rebuildBoxes() must follow when the layout is replaced.
 */
#include "pagedesigner.h"

#include "designerhooks.h"
#include "options/designermodal.h"
#include "designerpage.h"
#include "designpicturebox.h"
#include "reportdesigner/designer/designtextbox.h"
#include "fieldpanel.h"
#include "frmboxcoordinate.h"
#include "frmcoordinate.h"
#include "pagescale.h"
#include "qelmsizer.h"
#include "workingfilefields.h"

#include "reportdesigner/datawizard/connectionsettings.h"
#include "layout/reportlayout.h"

#include "platform/colors.h"
#include "platform/core/connection.h"
#include "platform/errortrap.h"
#include "platform/imagesurface.h"
#include "platform/messageservice.h"

#include <QAction>
#include <QCursor>
#include <QMenu>

namespace qelm::quillet {

namespace {

// Twips from the page's left and top edges. Inserted boxes use it for both; a dropped field keeps
// the place of textTemplate() instead.
constexpr double NewBoxPlace = 100.0;

const QString PictureFilter = QStringLiteral(
    "Pictures (*.bmp *.jpg *.jpeg *.gif *.ico *.cur *.emf *.rle *.png);;All Files (*.*)");

} // namespace

// Fields not set here keep the defaults of LayoutBox. The place below reaches the page only
// through dropField(), since insertTextBox() overwrites left and top.
LayoutBox PageDesigner::textTemplate()
{
    LayoutBox box;
    box.caption = QStringLiteral("Label1");
    box.backColor = 0xFFFFFF;
    box.foreColor = qint32(vbWindowText);
    box.left = 1425;
    box.top = 210;
    box.width = 1485;
    box.height = 870;
    return box;
}

// InsertPicture() replaces left and top, so of these values only the width and height survive
// there.
LayoutPicture PageDesigner::pictureTemplate()
{
    LayoutPicture picture;
    picture.left = 120;
    picture.top = 705;
    picture.width = 1215;
    picture.height = 495;
    return picture;
}

// Works as a list of the codes allowed: 202 passes, while 203, ADO's long text, falls to the
// default and is refused. dropField() shows the refused code in its message.
bool PageDesigner::isDataBoxType(int adoType)
{
    switch (adoType) {
    case 3:
    case 5:
    case 6:
    case 7:
    case 11:
    case 202:
        return true;
    default:
        return false;
    }
}

// The layout is kept by reference and must outlive the designer. The order matters: the panel and
// the frame are children of the page, and rebuildBoxes() at the end uses both. The menu must be
// filled before any press arrives, because the press handlers look its items up by name.
PageDesigner::PageDesigner(ReportLayout &layout, QWidget *control, PictureBox *preview)
    : QObject(control), m_layout(layout), m_control(control), m_preview(preview)
{
    m_page = new DesignerPage(layout.pageWidth, layout.pageHeight, control);
    m_page->move(PageScale::pixelsX(30), PageScale::pixelsY(30));
    m_panel = new FieldPanel(m_page);
    m_sizer = new qelmSizer(m_page);
    m_sizer->hide();
    setPageSize(layout.pageWidth, layout.pageHeight);

    m_menu = new QMenu(control);
    // The object names given to the items are the keys that action() and setVisible() search by,
    // so a renamed item must be renamed in the handlers too.
    m_menu->setObjectName(QStringLiteral("mnuObject"));
    m_menu->setTitle(QStringLiteral("&Object"));
    addAction(m_menu, QStringLiteral("mnuMove"), QStringLiteral("&Move"), &PageDesigner::moveMode);
    addAction(m_menu, QStringLiteral("mnuCoordinate"), QStringLiteral("Coordinate Positioning"),
              &PageDesigner::coordinatePositioning);
    addAction(m_menu, QStringLiteral("mnuEditText"), QStringLiteral("&Edit Text"),
              &PageDesigner::editText);
    addAction(m_menu, QStringLiteral("mnuFormatText"), QStringLiteral("&Format Text"),
              &PageDesigner::formatText);
    auto *alignment = new QMenu(QStringLiteral("&Alignment"), m_menu);
    alignment->menuAction()->setObjectName(QStringLiteral("mnuAlignment"));
    m_menu->addMenu(alignment);
    // The menu order is not the order of the stored values: Centered is second but stores 2, Right
    // Align is third but stores 1. Label_MouseDown() ticks the items by the same numbers.
    const struct
    {
        const char *name;
        const char *caption;
        qint16 value;
    } aligns[] = {
        {"mnuLeftAligned", "&Left Align", 0},
        {"mnuCentered", "&Centered", 2},
        {"mnuRightAligned", "&Right Align", 1},
    };
    for (const auto &a : aligns) {
        auto *item = alignment->addAction(QString::fromLatin1(a.caption));
        item->setObjectName(QString::fromLatin1(a.name));
        item->setCheckable(true);
        const qint16 value = a.value;
        // Qt has already flipped the tick when triggered arrives. A click on an unticked Centered
        // comes in with checked true, is set back to false, and only the box's alignment becomes
        // 2. setChecked() does not send triggered, so this does not run again.
        connect(item, &QAction::triggered, this, [this, item, value](bool checked) {
            // The ticks follow the box only at the next press on it.
            item->setChecked(!checked);
            trapErrors(item->objectName() + QStringLiteral("_Click"),
                       [this, value] { setAlignment(value); });
        });
    }
    // Made checkable after addAction() has connected it. That works because the handler asks
    // isCheckable() at each click, not when it is connected.
    addAction(m_menu, QStringLiteral("mnuBorder"), QStringLiteral("&Border"), &PageDesigner::border)
        ->setCheckable(true);
    addAction(m_menu, QStringLiteral("mnuEditPicture"), QStringLiteral("Edit &Picture"),
              &PageDesigner::editPicture);
    addAction(m_menu, QStringLiteral("mnuBackColor"), QStringLiteral("BackColor"),
              &PageDesigner::backColor);

    connect(m_page, &DesignerPage::pointerMoved, this, [this](QPointF at) {
        trapErrors(QStringLiteral("Page_MouseMove"), [&] { Page_MouseMove(at); });
    });
    connect(m_page, &DesignerPage::clicked, this,
            trapped(QStringLiteral("Page_Click"), [this] { Page_Click(); }));
    // Not wrapped in the trap here, as dropField() traps its own errors in order to answer 0 when
    // it fails.
    connect(m_page, &DesignerPage::fieldDropped, this,
            [this](const QString &field) { dropField(field); });
    connect(m_panel, &FieldPanel::statementChosen, this, [this](const QString &statement) {
        trapErrors(QStringLiteral("lstDBTables_Click"), [&] { chooseStatement(statement); });
    });
    rebuildBoxes();
}

// Defined here because the unique_ptr needs the whole FieldSource type to delete it, and the
// header only declares that class.
PageDesigner::~PageDesigner() = default;

// Connects a menu item to a command and labels its errors with the item's name. Qt flips a
// checkable item before the handler runs, so the handler flips it back: border() then finds the
// tick as it was before the click and flips it once itself.
QAction *PageDesigner::addAction(QMenu *menu, const QString &name, const QString &caption,
                                 void (PageDesigner::*command)())
{
    auto *item = menu->addAction(caption);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, [this, item, name, command] {
        // A ticked item's tick is the command's to change.
        if (item->isCheckable())
            item->setChecked(!item->isChecked());
        trapErrors(name + QStringLiteral("_Click"), [this, command] { (this->*command)(); });
    });
    return item;
}

// The search goes down into child objects, so it also finds the items of the Alignment submenu. An
// unknown name gives null; setVisible() checks for that, while callers that use the result
// directly rely on names made in the constructor.
QAction *PageDesigner::action(const QString &name) const
{
    return m_menu->findChild<QAction *>(name);
}

// The widget is sized in pixels but its surface in the layout's twips, so drawing code can pass
// layout values unconverted. A size that comes to 0 pixels or less is held at 1.
void PageDesigner::setPageSize(double width, double height)
{
    m_page->resize(std::max(1, PageScale::pixelsX(width)), std::max(1, PageScale::pixelsY(height)));
    m_page->surface().setSize(width, height);
    m_page->update();
}

// Takes ownership and frees the former source. After a null one, the next use makes a
// WorkingFileFields again.
void PageDesigner::setFieldSource(std::unique_ptr<FieldSource> source)
{
    m_fields = std::move(source);
}

void PageDesigner::setStatements(const QStringList &names)
{
    m_panel->setStatements(names);
}

// --- Boxes ---------------------------------------------------------------

DesignTextBox *PageDesigner::addTextWidget(int index)
{
    // The index must be one more than the number of text widgets so far, with its layout entry
    // already present; otherwise textBox() would answer the wrong widget.
    auto *box = new DesignTextBox(m_layout, index, m_page);
    connect(box, &DesignTextBox::pressed, this,
            [this](int i, Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
                trapErrors(QStringLiteral("Label_MouseDown"),
                           [&] { Label_MouseDown(i, button, shift, x, y); });
            });
    // No index is passed on: editText() takes the box the frame is bound to, which is the one
    // bound by the press that comes before a double click.
    connect(box, &DesignTextBox::doubleClicked, this,
            trapped(QStringLiteral("Label_DblClick"), [this] { editText(); }));
    m_texts.append(box);
    // A child added to a parent already on screen stays hidden until shown. It also starts on top
    // of its siblings, so the frame has to be raised above it again.
    box->show();
    m_sizer->raise();
    return box;
}

DesignPictureBox *PageDesigner::addPictureWidget(int index)
{
    // Follows the same index rule as addTextWidget(), counted in the picture list by itself: text
    // box 1 and picture box 1 can both exist.
    auto *box = new DesignPictureBox(m_layout, index, m_page);
    connect(box, &DesignPictureBox::pressed, this,
            [this](int i, Qt::MouseButton button, Qt::KeyboardModifiers shift, double x, double y) {
                trapErrors(QStringLiteral("Pic_MouseDown"),
                           [&] { Pic_MouseDown(i, button, shift, x, y); });
            });
    connect(box, &DesignPictureBox::doubleClicked, this,
            trapped(QStringLiteral("Pic_DblClick"), [this] { editPicture(); }));
    m_pictures.append(box);
    box->show();
    m_sizer->raise();
    return box;
}

// Trims surplus widgets from the end, refreshes those that stay, then adds the missing ones. With
// 5 text widgets and 3 labels, numbers 5 and 4 are deleted and 1 to 3 refreshed; with 3 widgets
// and 5 labels, the adding loop starts at 4. Trimming must come first, as a widget past the end of
// the array has no entry to refresh from.
void PageDesigner::rebuildBoxes()
{
    // Boxes still in the layout keep their widgets, and with them a picture
    // box's file and background.
    while (m_texts.size() > m_layout.labels.size())
        delete m_texts.takeLast();
    while (m_pictures.size() > m_layout.pictures.size())
        delete m_pictures.takeLast();
    for (DesignTextBox *box : std::as_const(m_texts))
        box->refresh();
    for (DesignPictureBox *box : std::as_const(m_pictures))
        box->refresh();
    for (int i = int(m_texts.size()) + 1; i <= m_layout.labels.size(); ++i)
        addTextWidget(i);
    for (int j = int(m_pictures.size()) + 1; j <= m_layout.pictures.size(); ++j)
        addPictureWidget(j);
    // A bound box may have a new place or size after the refresh, so the frame is fitted around it
    // again.
    if (m_sizer->BoundControl())
        m_sizer->wrapBound();
    else
        m_sizer->hide();
    // The order of the two calls decides the stacking: the panel covers the boxes, and the frame
    // lies above the panel.
    m_panel->raise();
    m_sizer->raise();
}

int PageDesigner::textBoxCount() const
{
    return int(m_texts.size());
}

// Index 1 reads list position 0. An index of 0, which dropField() answers for no box, or one past
// the end gives null.
DesignTextBox *PageDesigner::textBox(int index) const
{
    return index >= 1 && index <= m_texts.size() ? m_texts.at(index - 1) : nullptr;
}

DesignPictureBox *PageDesigner::pictureBox(int index) const
{
    return index >= 1 && index <= m_pictures.size() ? m_pictures.at(index - 1) : nullptr;
}

// The cast gives null both when nothing is bound and when a picture box is, so the text commands
// need just one test to skip either case.
DesignTextBox *PageDesigner::boundText() const
{
    return qobject_cast<DesignTextBox *>(m_sizer->BoundControl());
}

DesignPictureBox *PageDesigner::boundPicture() const
{
    return qobject_cast<DesignPictureBox *>(m_sizer->BoundControl());
}

// --- Grid ----------------------------------------------------------------

void PageDesigner::clearDrawing()
{
    // The drawing and the record of its lines are emptied together, so gridLines() does not list
    // lines that have been wiped.
    m_page->surface().clear();
    m_gridLines.clear();
    m_page->update();
}

// DesignGrid::draw() works through two callbacks, one to clear the page and one for each line. The
// error is caught here and not by trapErrors() because the message has its own wording.
void PageDesigner::LoadGrid(qint16 gridSize)
{
    try {
        DesignGrid::draw(
            gridSize, m_layout.pageWidth, m_layout.pageHeight, [this] { clearDrawing(); },
            [this](const DesignGrid::Line &line) {
                const double width = m_layout.pageWidth;
                const double height = m_layout.pageHeight;
                // A vertical line has its position as x and runs the full page height; a
                // horizontal one has it as y and runs the full width.
                if (line.vertical)
                    m_page->surface().line(line.position, 0, line.position, height, line.color);
                else
                    m_page->surface().line(0, line.position, width, line.position, line.color);
                m_gridLines.append(line);
            });
    } catch (...) {
        const VbError e = errorOf(std::current_exception());
        MsgBox(QStringLiteral("Error in LoadGrid %1: %2").arg(e.number()).arg(e.description()));
    }
    // Stands after the catch so that lines drawn before a failure are repainted too.
    m_page->update();
}

// --- Insertion -----------------------------------------------------------

int PageDesigner::insertTextBox(const QString &caption, const QString &tag)
{
    // The entry is appended first because the widget is built on its index: with 4 labels present
    // the new one is 5. The left press is then called directly, so a new box is bound and the menu
    // set just as if the user had clicked it.
    LayoutBox box = textTemplate();
    box.top = NewBoxPlace;
    box.left = NewBoxPlace;
    box.caption = caption;
    box.tag = tag;
    m_layout.labels.append(box);
    const int index = int(m_layout.labels.size());
    addTextWidget(index);
    Label_MouseDown(index, Qt::LeftButton, Qt::NoModifier, 0, 0);
    return index;
}

int PageDesigner::InsertLabel()
{
    return insertTextBox(textTemplate().caption, QString());
}

int PageDesigner::InsertPicture()
{
    LayoutPicture picture = pictureTemplate();
    picture.top = NewBoxPlace;
    picture.left = NewBoxPlace;
    m_layout.pictures.append(picture);
    const int index = int(m_layout.pictures.size());
    addPictureWidget(index);
    // Must be the left button: Pic_MouseDown() binds the frame on that one alone.
    Pic_MouseDown(index, Qt::LeftButton, Qt::NoModifier, 0, 0);
    return index;
}

void PageDesigner::InsertDataField()
{
    m_panel->show();
    m_panel->raise();
}

// The dialog draws on the surfaces, not on the widgets, so its drawn signal is used to repaint
// them. The preview may be null and is then left out at both places.
void PageDesigner::CreateBox()
{
    frmBoxCoordinate dialog(m_control);
    dialog.DrawTarget = &m_page->surface();
    dialog.PreviewTarget = m_preview ? &m_preview->surface() : nullptr;
    connect(&dialog, &frmBoxCoordinate::drawn, this, [this] {
        m_page->update();
        if (m_preview)
            m_preview->update();
    });
    runDesignerModal(&dialog);
}

void PageDesigner::InsertExternalData(const QString &dbPath)
{
    // The window is optional: without a hook the connection below is still tested.
    if (designerHooks().showExternalData)
        designerHooks().showExternalData(m_control);
    // No configured database (the default) is nothing to test: the wizard's
    // own connection is what the reports read, and it is already saved.
    if (dbPath.trimmed().isEmpty())
        return;
    // Opening is the whole test, and nothing is read through the connection. An error is not
    // caught here and goes to the caller.
    std::unique_ptr<db::Connection> connection(
        db::Connection::open(ConnectionSettings::seed(dbPath)));
    connection->close();
}

// --- Field panel ---------------------------------------------------------

void PageDesigner::chooseStatement(const QString &statement)
{
    // The source is made at first need, so one given through setFieldSource() beforehand is used
    // instead.
    if (!m_fields)
        m_fields = std::make_unique<WorkingFileFields>();
    // Emptied before the query: if fieldNames() raises, the fields of the statement chosen earlier
    // do not stay listed under the new one.
    m_panel->setFields({});
    m_panel->setFields(m_fields->fieldNames(statement));
}

// Field Total of statement Orders becomes a box with the caption Orders.Total and the tag
// DATA:Orders.Total. Label_MouseDown() looks for that DATA mark. Unlike an inserted box, the new
// one is not selected.
int PageDesigner::dropField(const QString &field)
{
    // Stays 0 when the type is refused or the field lookup raises, since the return below leaves
    // just the lambda and the index is set only after the entry is appended.
    int made = 0;
    trapErrors(QStringLiteral("Page_DragDrop"), [&] {
        if (!m_fields)
            m_fields = std::make_unique<WorkingFileFields>();
        const QString statement = m_panel->selectedStatement();
        const QString reference = statement + QLatin1Char('.') + field;
        // The type is asked before any box is made, so a refused field
        // leaves nothing behind.
        const int type = m_fields->fieldType(statement, field);
        if (!isDataBoxType(type)) {
            MsgBox(QStringLiteral("Unknown Data Type: %1").arg(type), vbInformation | vbOKOnly);
            return;
        }
        LayoutBox box = textTemplate();
        box.caption = reference;
        box.tag = QStringLiteral("DATA:") + reference;
        m_layout.labels.append(box);
        made = int(m_layout.labels.size());
        addTextWidget(made);
    });
    return made;
}

// --- Selection -----------------------------------------------------------

void PageDesigner::setVisible(const QStringList &names, bool visible)
{
    for (const QString &name : names) {
        if (QAction *item = action(name))
            item->setVisible(visible);
    }
}

void PageDesigner::showMenu()
{
    // popup() returns at once, so the press handler ends while the menu is still open.
    m_menu->popup(QCursor::pos());
}

// Any button selects the box. The menu is then set from the box's stored values, which is where
// the ticks catch up with an alignment changed since the last press. The position is not used, so
// callers may pass 0, 0.
void PageDesigner::Label_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers, double,
                                   double)
{
    DesignTextBox *box = textBox(index);
    if (!box)
        return;
    m_sizer->setBoundControl(box);
    m_sizer->show();
    m_sizer->raise();
    setVisible({QStringLiteral("mnuEditText"), QStringLiteral("mnuMove"),
                QStringLiteral("mnuFormatText"), QStringLiteral("mnuBackColor"),
                QStringLiteral("mnuAlignment"), QStringLiteral("mnuBorder")},
               true);
    setVisible({QStringLiteral("mnuEditPicture")}, false);
    const qint16 alignment = box->box().alignment;
    action(QStringLiteral("mnuLeftAligned"))->setChecked(alignment == 0);
    action(QStringLiteral("mnuRightAligned"))->setChecked(alignment == 1);
    action(QStringLiteral("mnuCentered"))->setChecked(alignment == 2);
    action(QStringLiteral("mnuBorder"))->setChecked(box->box().borderStyle == 1);
    // Runs after the general list above has shown Edit Text, and hides it again for a data box,
    // whose caption names its field. The mark is found anywhere in the tag and in any letter case.
    if (button == Qt::RightButton) {
        action(QStringLiteral("mnuEditText"))
            ->setVisible(!box->Tag().contains(QLatin1String("DATA"), Qt::CaseInsensitive));
        showMenu();
    }
}

void PageDesigner::Pic_MouseDown(int index, Qt::MouseButton button, Qt::KeyboardModifiers, double,
                                 double)
{
    DesignPictureBox *box = pictureBox(index);
    if (!box)
        return;
    if (button == Qt::LeftButton) {
        m_sizer->setBoundControl(box);
        m_sizer->show();
        m_sizer->raise();
        // The two lists mirror those of Label_MouseDown(). An item added for one kind of box must
        // be named in both handlers, or it keeps the visibility left by the box pressed before.
        setVisible({QStringLiteral("mnuEditPicture"), QStringLiteral("mnuMove"),
                    QStringLiteral("mnuBackColor")},
                   true);
        setVisible({QStringLiteral("mnuAlignment"), QStringLiteral("mnuEditText"),
                    QStringLiteral("mnuFormatText"), QStringLiteral("mnuBorder")},
                   false);
    } else if (button == Qt::RightButton) {
        showMenu();
    }
}

// The items hidden here come back with the next left press on a box of the kind they serve.
void PageDesigner::Page_Click()
{
    m_sizer->hide();
    setVisible({QStringLiteral("mnuEditText"), QStringLiteral("mnuEditPicture"),
                QStringLiteral("mnuFormatText"), QStringLiteral("mnuBackColor"),
                QStringLiteral("mnuBorder")},
               false);
}

void PageDesigner::Page_MouseMove(const QPointF &twips)
{
    emit MousePos(DesignGrid::millimetres(twips.x()), DesignGrid::millimetres(twips.y()));
}

// --- Commands ------------------------------------------------------------

void PageDesigner::moveMode()
{
    // Picking Move again while the frame is already in its move state changes nothing.
    if (m_sizer->BoundControl() && !m_sizer->MoveState())
        m_sizer->setMoveState(true);
}

void PageDesigner::coordinatePositioning()
{
    if (!m_sizer->BoundControl())
        return;
    frmCoordinate dialog(m_control);
    // Must be set before the dialog is shown, because the dialog fills in the box's place on its
    // show event.
    dialog.SelectionFrame = m_sizer;
    runDesignerModal(&dialog);
}

void PageDesigner::editText()
{
    DesignTextBox *box = boundText();
    if (!box)
        return;
    const std::optional<QString> answer =
        messages().inputBox(QStringLiteral("Please enter the text"), QString(), QString());
    // No answer and an empty one are treated alike, so this command cannot blank a caption.
    if (answer && !answer->isEmpty())
        box->setCaption(*answer);
}

void PageDesigner::formatText()
{
    DesignTextBox *box = boundText();
    if (!box)
        return;
    // The dialog opens with the font chosen last in this designer, whichever box that was for.
    const std::optional<QFont> font = messages().font(m_dialogFont, QString());
    if (!font)
        return;
    m_dialogFont = *font;
    LayoutBox &b = box->box();
    b.fontName = font->family();
    // Qt gives -1 as the point size of a font measured in pixels; the box then keeps the size it
    // had.
    b.fontSize = font->pointSizeF() > 0 ? font->pointSizeF() : b.fontSize;
    b.fontBold = font->bold();
    b.fontItalic = font->italic();
    b.fontUnderline = font->underline();
    b.fontStrikethru = font->strikeOut();
    // Qt's font dialog has no colour part: the text colour is asked next.
    if (const std::optional<quint32> color = messages().color(m_dialogColor, QString())) {
        // By now the font is already applied, so cancelling the colour dialog keeps the new font
        // and the old text colour.
        m_dialogColor = *color;
        b.foreColor = qint32(*color);
    }
    box->update();
}

// Shares its remembered colour with formatText(): a colour chosen for text is where the next
// background choice starts. The colour is asked once, then stored in the way the bound kind of box
// needs.
void PageDesigner::backColor()
{
    QObject *bound = m_sizer->BoundControl();
    if (!bound)
        return;
    const std::optional<quint32> color = messages().color(m_dialogColor, QString());
    if (!color)
        return;
    m_dialogColor = *color;
    if (DesignTextBox *text = boundText()) {
        text->box().backColor = qint32(*color);
        text->update();
    } else if (DesignPictureBox *picture = boundPicture()) {
        picture->setBackColor(*color);
    }
}

void PageDesigner::setAlignment(qint16 alignment)
{
    // The menu ticks are left alone here; a bound picture box makes this do nothing.
    if (DesignTextBox *box = boundText()) {
        box->box().alignment = alignment;
        box->update();
    }
}

void PageDesigner::border()
{
    DesignTextBox *box = boundText();
    if (!box)
        return;
    QAction *item = action(QStringLiteral("mnuBorder"));
    // The tick serves as the current state, set from the box at the last press on it. An unticked
    // item becomes ticked and stores 1, and the next pick stores 0.
    item->setChecked(!item->isChecked());
    box->box().borderStyle = item->isChecked() ? 1 : 0;
    box->update();
}

void PageDesigner::editPicture()
{
    DesignPictureBox *box = boundPicture();
    if (!box)
        return;
    FileDialogRequest request;
    request.filter = PictureFilter;
    const QString path = messages().openFileName(request);
    if (path.isEmpty())
        return;
    QImage picture;
    // The dialog's filter merely narrows the files listed; whether a file is a usable picture is
    // decided by this load.
    if (!picture.load(path)) {
        MsgBox(QStringLiteral("Unrecognised Picture Format"), vbExclamation | vbOKOnly);
        return;
    }
    // Reached only after a successful load, so a refused file leaves the box with its former
    // picture and path.
    box->fitPicture(picture);
    box->setTag(path);
}

} // namespace qelm::quillet
