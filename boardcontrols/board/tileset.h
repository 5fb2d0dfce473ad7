#pragma once

#include <QList>
#include <QRectF>
#include <QString>

class QWidget;

namespace qelm {

class Member;

// One set of the board's name tiles: number 0 is the hidden template, the
// others are shown at the places the board gave them, in twips.
class TileSet
{
public:
    // Makes the hidden template of a size at a place.
    void makeTemplate(QWidget *parent, const QRectF &place);
    // Removes every tile but the template.
    void clear();
    // A new tile with a caption, shown at a place. New tiles start with the
    // tile's own colours, not the template's.
    Member *add(QWidget *parent, const QRectF &place, const QString &caption,
                const QString &objectName);

    Member *templateTile() const { return m_tiles.first(); }
    const QList<Member *> &tiles() const { return m_tiles; }
    const QList<QRectF> &places() const { return m_places; }
    int count() const { return int(m_tiles.size()); }
    Member *at(int index) const { return m_tiles.at(index); }

private:
    QList<Member *> m_tiles;
    QList<QRectF> m_places;
};

} // namespace qelm
