#pragma once

#include "boardlayout.h"
#include "tileset.h"

#include <QList>
#include <QRectF>
#include <QStringList>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;

namespace qelm {

class ImageSurface;
class KeyPad;
class Member;
class PictureBox;
class ctlFlashBorder;

// The in/out board: a name tile for every staff member, a keypad on which a
// staff member types a personal board code, and, once a code is known, a
// panel that greets the person and offers the destinations. Choosing one and
// pressing Accept gives the person's tile the destination's colour, so
// everybody can see who is where. The board only reads the staff database;
// what people chose lasts as long as its tiles.
//
// Every board of a thread reads through one shared connection, opened by
// setting DataConnString. Failures in the board's own handlers (a code, a
// click, Accept) are reported through the message service; the board stays
// as far as it got.
class Board : public QWidget
{
    Q_OBJECT
    Q_CLASSINFO("ClassID", "{B1430FB2-C05E-4BA3-BF0F-145C143E8AB0}")
    Q_CLASSINFO("InterfaceID", "{41F695AA-3168-42F5-8E96-AB8444C15083}")
    Q_CLASSINFO("EventInterfaceID", "{38E2496F-2E64-48F2-ABDD-0AD5CAD2F19A}")
    Q_PROPERTY(qint32 bBackgroundColor MEMBER bBackgroundColor)
    Q_PROPERTY(qint32 bButtonFaceColor MEMBER bButtonFaceColor)
    Q_PROPERTY(qint32 bButtonShadowColor MEMBER bButtonShadowColor)
    Q_PROPERTY(qint32 bButtonCaptionColor MEMBER bButtonCaptionColor)
    Q_PROPERTY(QString DataConnString READ DataConnString WRITE setDataConnString)

public:
    explicit Board(QWidget *parent = nullptr);
    ~Board() override;

    // The colour scheme, as the host last gave it; setting one only stores
    // it until the next ApplyColorScheme or resize.
    qint32 bBackgroundColor = 0xCBA381;
    qint32 bButtonFaceColor = 0xAA8040;
    qint32 bButtonShadowColor = 0xDDBC86;
    qint32 bButtonCaptionColor = 0x71552D;

    // The connection text as the shared connection reports it.
    QString DataConnString() const;
    // Opens the shared connection with the text (unless it is open with
    // exactly this text) and loads the staff tiles again. A connection that
    // cannot be opened raises its error to the caller.
    void setDataConnString(const QString &text);

    Q_INVOKABLE void ApplyColorScheme(qint32 BackgroundColor, qint32 ButtonFaceColor,
                                      qint32 ButtonShadowColor, qint32 ButtonCaptionColor);

    // The board's steps, as its handlers run them.
    void ClearStaffMembers();
    void LoadStaffMembers();
    void AddStaffMember(const QString &name);
    void LoadDestinations();
    // The first staff tile (from 1) showing exactly that name; the number
    // of tiles when none does.
    int FindStaffMember(const QString &name) const;
    // A code typed on the keypad: greets its holder and offers the
    // destinations; a code nobody holds changes nothing.
    void codeEntered(const QString &code);
    void destinationClicked(int index);
    // Gives the greeted person's tile the chosen destination's colour and
    // closes the panel. Without a chosen destination, or for a person who
    // has no tile, nothing changes.
    void Accept();

    // Tile 0 of each set is the hidden template.
    const QList<Member *> &staffTiles() const { return m_staff.tiles(); }
    const QList<Member *> &destinationTiles() const { return m_destinations.tiles(); }
    const QList<QRectF> &staffTileRects() const { return m_staff.places(); }
    const QList<QRectF> &destinationTileRects() const { return m_destinations.places(); }
    QString CurrentStaffName() const { return m_currentStaffName; }
    const QStringList &DestinationDescriptions() const { return m_descriptions; }
    const QStringList &DestinationColors() const { return m_colors; }
    int TileColumns() const { return m_tileColumns; }
    const boardlayout::BoardGeometry &geometry() const { return m_geometry; }

    KeyPad *keyPad() const { return m_keyPad; }
    QWidget *destinationPanel() const;
    QString greeting() const;
    QString description() const;
    QLabel *acceptCaption() const { return m_lblAcceptCaption; }
    ctlFlashBorder *acceptBorder() const { return m_cmdAccept; }
    // The gradient band between the staff area and the keypad, in twips.
    ImageSurface &splitSurface() const;

    // Size when first placed.
    static constexpr double designWidth = 11805.0;
    static constexpr double designHeight = 9240.0;
    // The state colour of the chosen destination tile.
    static constexpr qint32 SelectedDestinationColor = 128;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layOut();

    QString m_currentStaffName;
    QStringList m_descriptions;
    QStringList m_colors;
    int m_tileColumns = 0;
    boardlayout::BoardGeometry m_geometry;

    QFrame *m_picMemberContainer;
    QWidget *m_picMembers;
    PictureBox *m_picSplit;
    KeyPad *m_keyPad;
    QWidget *m_fraDestination;
    QLabel *m_lblGreeting;
    QFrame *m_picContainer;
    QWidget *m_picDestinations;
    QLineEdit *m_txtDescription;
    ctlFlashBorder *m_cmdAccept;
    QLabel *m_lblAcceptCaption;
    TileSet m_staff;
    TileSet m_destinations;
};

} // namespace qelm
