#pragma once

#include "carddesigner/model/cardmodel.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <QString>

namespace qelm::cardola {

class Recordset;

// One item of a card layout as the script gives it: the item as data and
// what its box shows beyond it, a picture file of the archive at its natural
// size or the staff photograph, to be fitted into the box.
struct ReadCardItem
{
    CardItem item;
    QImage picture;
    QImage photo;
    // The barcode's last line was read: its symbol is made now.
    bool generate = false;
};

// Where the card layout reader puts what it reads, as it reads it: a card
// with its widgets, the designer, or plain data. Each item starts as a copy
// of its kind's template.
class CardLayoutTarget
{
public:
    virtual ~CardLayoutTarget() = default;
    virtual CardItem itemTemplate(CardItem::Kind kind) const = 0;
    // The designer keeps a barcode's four script lines in its Tag; a card
    // reads them into the item's barcode.
    virtual bool keepsBarcodeLinesInTag() const { return false; }
    virtual void backColor(qint32 color) = 0;
    // The background file of the archive, extracted; empty for none.
    virtual void backImage(const QString &path) = 0;
    // A new item began; number is its number among the items of its kind.
    virtual void itemStarted(CardItem::Kind kind, int number) = 0;
    // The item is read (or read as far as a failure let it be).
    virtual void itemRead(const ReadCardItem &item) = 0;
};

// Reads a card layout archive (.kdl) into a target, no widget made: the
// archive is unpacked into a folder of its own in this process's temporary
// folder, then its script is read line by line. Data fields, the staff
// photograph and the card-identifier barcode come from the record while it
// is open. A failure stops the reading after the item being read was handed
// on as far as it was read. The item counts are published at the end, and
// also when a failure stops the reading.
void ReadCardLayout(const QString &FilePath, CardLayoutTarget &target, Recordset *record);

// Reads the lines of an unpacked layout's script into a target, the files
// they name taken from folder; ReadCardLayout's second half.
void ReadCardLayoutScript(const QString &folder, const QStringList &lines, CardLayoutTarget &target,
                          Recordset *record);

// How many items of the kind the layout last read holds, as kept in
// LibraryState::ItemCounts (0 before any layout was read).
qint32 itemCountRead(CardItem::Kind kind);

// A picture file of an archive; raises 481 for a file that is no picture.
QImage loadCardPicture(const QString &path, const QString &source);

// A card layout as plain data: the card's colour and background picture and
// its items, each with what its box shows.
struct CardLayoutContent
{
    quint32 backColor = 0xFFFFFF;
    QImage background;
    QList<ReadCardItem> items;
};

// Reads an archive as a card with no record open would show it; a failure
// raises with the content read so far left in content.
void ReadCardLayoutContent(const QString &FilePath, CardLayoutContent &content);

// The same for the lines of a script already unpacked into folder.
void ReadCardLayoutScriptContent(const QString &folder, const QStringList &lines,
                                 CardLayoutContent &content);

} // namespace qelm::cardola
