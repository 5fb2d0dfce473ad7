/*
 * Shows a board of staff tiles beside a keypad, and lets a person who keys in a code pick a
 * destination that recolours their tile. A code from the keypad is looked up in the database; a
 * match fills the greeting, reloads the destination tiles and raises the panel over the board.
 * Clicking a destination highlights its tile, and that highlight is the sole record of the choice
 * until Accept reads it back. The database connection is held by BoardConnection rather than by
 * the board, so the loaders do nothing while there is none. Layout works in twips and ends by
 * reapplying the current colours.
 */
#include "board.h"

#include "boardconnection.h"
#include "boarddata.h"
#include "keypad.h"
#include "member.h"
#include "twipsgeometry.h"

#include <boardcontrols/button/clsgradient.h>

#include <platform/core/clock.h>
#include <platform/colors.h>
#include <platform/core/componentregistry.h>
#include <platform/core/connection.h>
#include <platform/errortrap.h>
#include <platform/imagesurface.h>
#include <platform/messageservice.h>
#include <platform/picturebox.h>
#include <platform/toolbox/controls/ctlflashborder.h>
#include <platform/twips.h>
#include <platform/core/vberror.h>

#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

QELM_REGISTER_COMPONENT("Qelm_Bulletin.Board", qelm::Board)

namespace qelm {

namespace {

const QString libraryTitle = QStringLiteral("Qelm_Bulletin");

// Colours arrive as signed 32-bit numbers, so one with its top bit set is negative. The cast to
// quint32 keeps the bits: -2147483636 becomes 0x8000000C before toQColor reads it.
void setColour(QWidget *widget, QPalette::ColorRole role, qint32 colour)
{
    QPalette palette = widget->palette();
    palette.setColor(role, toQColor(quint32(colour)));
    widget->setPalette(palette);
}

void setBackColour(QWidget *widget, qint32 colour)
{
    // A plain child widget lets its parent show through unless it fills its own background, so the
    // palette colour alone would not be seen.
    widget->setAutoFillBackground(true);
    setColour(widget, QPalette::Window, colour);
}

// A text box's back colour.
void setBoxColour(QWidget *widget, qint32 colour)
{
    // A line edit paints its field from the Base role, not Window, so setBackColour would not
    // change it.
    setColour(widget, QPalette::Base, colour);
}

// The gradient painter every board of a thread shares.
clsGradient &splitGradient()
{
    // Whatever one board sets on the painter is still there for the next, so colours and angle
    // must be set before each Draw.
    thread_local clsGradient gradient(libraryTitle);
    return gradient;
}

// A handler's failure is shown with its place, and the board carries on as
// far as it got.
void trap(const char *handler, const std::function<void()> &work)
{
    // Exceptions must not escape from a slot or event handler into Qt's event loop, so the
    // handlers below run their work through here. A method called directly, such as
    // setDataConnString, lets its errors reach the caller.
    trapErrors(QStringLiteral("Board::") + QLatin1String(handler), libraryTitle, work);
}

QFont verdana(double points)
{
    // The size is set separately because QFont's constructor takes whole points, which would cut
    // 11.25 to 11.
    QFont font(QStringLiteral("Verdana"));
    font.setPointSizeF(points);
    return font;
}

} // namespace

// Builds the widgets once, with the destination panel hidden until a code is recognised. Sizes and
// most colours set here are provisional: layOut at the end places the parts and applies the colour
// scheme.
Board::Board(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Board"));
    const double tpp = screenTwipsPerPixelX();

    m_picMemberContainer = new QFrame(this);
    m_picMemberContainer->setObjectName(QStringLiteral("picMemberContainer"));
    m_picMemberContainer->setFrameStyle(QFrame::Box | QFrame::Plain);
    // Tiles beyond the visible part are clipped: the staff area does not scroll.
    m_picMembers = new QWidget(m_picMemberContainer);
    m_picMembers->setObjectName(QStringLiteral("picMembers"));
    setBackColour(m_picMembers, qint32(vbWhite));

    m_picSplit = new PictureBox(designWidth, boardlayout::splitHeight, this);
    m_picSplit->setObjectName(QStringLiteral("picSplit"));

    m_keyPad = new KeyPad(this);
    m_keyPad->setObjectName(QStringLiteral("KeyPad"));
    connect(m_keyPad, &KeyPad::KeyEntered, this,
            [this](const QString &code) { trap("KeyPad_KeyEntered", [&] { codeEntered(code); }); });

    m_fraDestination = new QWidget(this);
    m_fraDestination->setObjectName(QStringLiteral("fraDestination"));
    setBackColour(m_fraDestination, 0x808080);
    m_lblGreeting = new QLabel(QStringLiteral("Staff Member Name"), m_fraDestination);
    m_lblGreeting->setObjectName(QStringLiteral("lblGreeting"));
    m_lblGreeting->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_lblGreeting->setFont(verdana(12));
    setColour(m_lblGreeting, QPalette::WindowText, qint32(vbWhite));
    m_picContainer = new QFrame(m_fraDestination);
    m_picContainer->setObjectName(QStringLiteral("picContainer"));
    m_picContainer->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    m_picDestinations = new QWidget(m_picContainer);
    m_picDestinations->setObjectName(QStringLiteral("picDestinations"));
    m_picDestinations->setAutoFillBackground(true);
    m_picDestinations->setBackgroundRole(QPalette::Base);
    m_txtDescription = new QLineEdit(m_fraDestination);
    m_txtDescription->setObjectName(QStringLiteral("txtDescription"));
    m_txtDescription->setReadOnly(true);
    m_txtDescription->setAlignment(Qt::AlignCenter);
    m_txtDescription->setFont(verdana(11.25));
    setBoxColour(m_txtDescription, 0xC0FFFF);
    m_cmdAccept = new ctlFlashBorder(m_fraDestination);
    m_cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
    // These values lie above the signed 32-bit limit (0x8000000C is 2147483660, the limit
    // 2147483647), so they are passed as 64-bit numbers and stay positive.
    m_cmdAccept->ReadProperties({{QStringLiteral("backcolor"), 0x8000000CLL},
                                 {QStringLiteral("frontcolor"), 0x8000000DLL},
                                 {QStringLiteral("bordersize"), 150}});
    m_cmdAccept->setFlashing(true);
    m_lblAcceptCaption = new QLabel(QStringLiteral("Accept"), m_cmdAccept);
    m_lblAcceptCaption->setObjectName(QStringLiteral("lblAcceptCaption"));
    m_lblAcceptCaption->setAlignment(Qt::AlignCenter);
    m_lblAcceptCaption->setFont(verdana(12));
    // A QLabel has no click signal, and this one lies over the button, so its mouse events are
    // caught in eventFilter.
    m_lblAcceptCaption->installEventFilter(this);
    m_fraDestination->hide();

    // Both templates must exist before layOut runs, since it places them and ApplyColorScheme
    // colours them.
    m_staff.makeTemplate(m_picMembers,
                         QRectF(boardlayout::staffTemplatePosition, boardlayout::staffTileSize));
    m_destinations.makeTemplate(m_picDestinations, QRectF(boardlayout::destinationTemplatePosition,
                                                          boardlayout::destinationTileSize));

    resize(int(std::lround(designWidth / tpp)),
           int(std::lround(designHeight / screenTwipsPerPixelY())));
    // Qt holds back the resize event of a widget that is not yet shown, so the layout is done here
    // directly. Staff loaded before the first show then already have a column count to be placed
    // by.
    layOut();
}

// The child widgets belong to their Qt parents and go with them, so nothing is deleted by hand.
Board::~Board() = default;

ImageSurface &Board::splitSurface() const
{
    return m_picSplit->surface();
}

QWidget *Board::destinationPanel() const
{
    return m_fraDestination;
}

QString Board::greeting() const
{
    return m_lblGreeting->text();
}

QString Board::description() const
{
    return m_txtDescription->text();
}

QString Board::DataConnString() const
{
    return BoardConnection::connectionString();
}

void Board::setDataConnString(const QString &text)
{
    // The connection is opened first, so if that throws, the tiles already on the board stay. The
    // clear must come before the load, which only appends and would otherwise show the names
    // twice.
    BoardConnection::open(text);
    ClearStaffMembers();
    LoadStaffMembers();
}

void Board::ClearStaffMembers()
{
    m_staff.clear();
}

void Board::LoadStaffMembers()
{
    db::Connection *connection = BoardConnection::current();
    if (!connection)
        return;
    for (const QString &name : boarddata::staffNames(*connection))
        AddStaffMember(name);
}

void Board::AddStaffMember(const QString &name)
{
    // The place follows from the tiles already there and the column count of the latest layout, so
    // tiles must be added one after another.
    m_staff.add(m_picMembers, boardlayout::nextStaffTile(m_staff.places(), m_tileColumns), name,
                QStringLiteral("Member%1").arg(m_staff.count()));
}

// Returns the number of the first tile with this name, so of two people with the same name the
// earlier tile is found. When there is no match the result is count(), one past the last tile,
// which callers must test before using it.
int Board::FindStaffMember(const QString &name) const
{
    for (int i = 1; i < m_staff.count(); ++i) {
        if (m_staff.at(i)->MemberName() == name)
            return i;
    }
    return m_staff.count();
}

void Board::LoadDestinations()
{
    db::Connection *connection = BoardConnection::current();
    if (!connection)
        return;
    // Descriptions, colours and tiles are parallel and must be emptied and filled together. Tiles
    // count from 1 and the lists from 0, so tile 3 has its texts at position 2.
    m_descriptions.clear();
    m_colors.clear();
    m_destinations.clear();
    m_txtDescription->clear();
    int rowLength = 0;
    for (const boarddata::Destination &destination : boarddata::destinations(*connection)) {
        const int index = m_destinations.count();
        m_descriptions << destination.description;
        m_colors << destination.color;
        Member *tile = m_destinations.add(
            m_picDestinations,
            boardlayout::nextDestinationTile(m_destinations.places(),
                                             m_geometry.destinations.width(), rowLength),
            destination.name, QStringLiteral("Destination%1").arg(index));
        // The number is captured by value, so each tile keeps its own after the loop has moved on.
        connect(tile, &Member::Click, this,
                [this, index] { trap("Destination_Click", [&] { destinationClicked(index); }); });
    }
}

void Board::codeEntered(const QString &code)
{
    db::Connection *connection = BoardConnection::current();
    if (!connection)
        return;
    const std::optional<QString> name = boarddata::staffNameForCode(*connection, code);
    // An unknown code changes nothing: a panel already open keeps its greeting, its choice and its
    // person.
    if (!name)
        return;
    m_currentStaffName = *name;
    // The bounds belong to the later greeting: 11:59 is still morning, 12:00 is afternoon, and
    // 18:00 is evening until midnight.
    const int hour = Clock::time().hour();
    const QString greeting = hour < 12   ? QStringLiteral("Good Morning")
                             : hour < 18 ? QStringLiteral("Good Afternoon")
                                         : QStringLiteral("Good Evening");
    m_lblGreeting->setText(greeting + QLatin1Char('\n') + m_currentStaffName);
    // Reloading before the panel is shown drops the previous person's highlight and description,
    // so Accept cannot act on an old choice.
    LoadDestinations();
    m_fraDestination->show();
    m_fraDestination->raise();
}

void Board::destinationClicked(int index)
{
    // All highlights are removed before the new one is set, which keeps at most one tile chosen. A
    // number out of range therefore ends with none chosen.
    for (int i = 1; i < m_destinations.count(); ++i)
        m_destinations.at(i)->setMemberStateColor(bButtonShadowColor);
    if (index < 1 || index >= m_destinations.count())
        return;
    m_destinations.at(index)->setMemberStateColor(SelectedDestinationColor);
    m_txtDescription->setText(m_descriptions.value(index - 1));
}

// Finds the highlighted destination, then the tile of the person who keyed in, and gives that tile
// the destination's colour. Nothing is written to the database here, so the colour lasts as long
// as the tile and is lost when the staff are reloaded.
void Board::Accept()
{
    int chosen = 0;
    for (int i = 1; i < m_destinations.count() && !chosen; ++i) {
        if (m_destinations.at(i)->MemberStateColor() == SelectedDestinationColor)
            chosen = i;
    }
    // No destination chosen yet, or a person who came after the tiles were
    // loaded: there is nothing to show.
    if (!chosen)
        return;
    const int person = FindStaffMember(m_currentStaffName);
    if (person >= m_staff.count())
        return;
    // The colour is stored as text and is parsed only now. If it cannot be read, the throw comes
    // before any change, so the person's tile keeps its colour and the panel stays open.
    const std::optional<quint32> colour = parseColorText(m_colors.value(chosen - 1));
    if (!colour)
        throw VbError(vberr::TypeMismatch, QStringLiteral("Board::Accept"),
                      QStringLiteral("Type mismatch: the destination's colour '%1' is not a "
                                     "colour number")
                          .arg(m_colors.value(chosen - 1)));
    m_staff.at(person)->setMemberStateColor(qint32(*colour));
    m_fraDestination->hide();
}

void Board::ApplyColorScheme(qint32 BackgroundColor, qint32 ButtonFaceColor,
                             qint32 ButtonShadowColor, qint32 ButtonCaptionColor)
{
    // The scheme is remembered because layOut applies it again after a resize and
    // destinationClicked uses the shadow colour for tiles that are not chosen.
    bBackgroundColor = BackgroundColor;
    bButtonCaptionColor = ButtonCaptionColor;
    bButtonFaceColor = ButtonFaceColor;
    bButtonShadowColor = ButtonShadowColor;
    setBackColour(this, BackgroundColor);

    clsGradient &gradient = splitGradient();
    gradient.setColor1(quint32(ButtonFaceColor));
    gradient.setColor2(quint32(ButtonCaptionColor));
    gradient.setAngle(90.0f);
    splitSurface().clear();
    gradient.Draw(&splitSurface());
    m_picSplit->update();

    m_keyPad->SetColors(BackgroundColor, ButtonFaceColor, ButtonShadowColor, ButtonCaptionColor);
    // Of the staff tiles, only the template is recoloured here, so colours set by Accept survive a
    // scheme change or a resize.
    m_staff.templateTile()->SetColors(BackgroundColor, ButtonFaceColor, ButtonShadowColor,
                                      ButtonCaptionColor);
    setBackColour(m_fraDestination, ButtonFaceColor);
    setColour(m_lblGreeting, QPalette::WindowText, ButtonShadowColor);
    m_cmdAccept->setFrontColor(quint32(ButtonShadowColor));
    m_cmdAccept->setBackColor(quint32(ButtonFaceColor));
    setColour(m_lblAcceptCaption, QPalette::WindowText, ButtonCaptionColor);
    setBoxColour(m_txtDescription, ButtonShadowColor);
    setColour(m_txtDescription, QPalette::Text, ButtonCaptionColor);
    m_destinations.templateTile()->SetColors(BackgroundColor, ButtonFaceColor, ButtonShadowColor,
                                             ButtonCaptionColor);
}

void Board::layOut()
{
    const QSizeF size = twipsSize(this);
    // The geometry is kept in a member because LoadDestinations later needs the width of the
    // destination area to place its tiles.
    m_geometry = boardlayout::boardGeometry(size.width(), size.height());
    const boardlayout::BoardGeometry &g = m_geometry;
    setTwipsGeometry(m_picSplit, g.split);
    // The drawing surface has a size of its own in twips, apart from the widget's, and must follow
    // it before the gradient is drawn.
    splitSurface().setSize(g.split.width(), g.split.height());
    setTwipsGeometry(m_keyPad, g.keyPad);
    setTwipsGeometry(m_picMemberContainer, g.memberContainer);
    setTwipsGeometry(m_picMembers, g.members);
    setTwipsGeometry(m_fraDestination, g.destinationFrame);
    setTwipsGeometry(m_lblGreeting, g.greeting);
    setTwipsGeometry(m_picContainer, g.container);
    setTwipsGeometry(m_picDestinations, g.destinations);
    setTwipsGeometry(m_txtDescription, g.description);
    setTwipsGeometry(m_cmdAccept, g.accept);
    setTwipsGeometry(m_lblAcceptCaption, g.acceptCaption);
    setTwipsGeometry(m_destinations.templateTile(), m_destinations.places().first());
    setTwipsGeometry(m_staff.templateTile(), m_staff.places().first());
    m_tileColumns = g.tileColumns;
    // This comes last because the gradient has to be drawn again over the resized surface.
    ApplyColorScheme(bBackgroundColor, bButtonFaceColor, bButtonShadowColor, bButtonCaptionColor);
}

void Board::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    trap("UserControl_Resize", [this] { layOut(); });
}

bool Board::eventFilter(QObject *watched, QEvent *event)
{
    // A left button release on the caption counts as a click on Accept. It is consumed by
    // returning true, while other events take their usual way.
    if (watched == m_lblAcceptCaption && event->type() == QEvent::MouseButtonRelease
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        trap("lblAcceptCaption_Click", [this] { Accept(); });
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace qelm
