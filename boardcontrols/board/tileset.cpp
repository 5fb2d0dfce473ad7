/*
 * Holds tiles and their places in two parallel lists that are changed together, so one index
 * serves both; makeTemplate runs first, because clear and add both build on its entry 0.
 */
#include "tileset.h"

#include "member.h"
#include "twipsgeometry.h"

namespace qelm {

void TileSet::makeTemplate(QWidget *parent, const QRectF &place)
{
    auto *tile = new Member(parent);
    setTwipsGeometry(tile, place);
    tile->hide();
    m_tiles = {tile};
    m_places = {place};
}

void TileSet::clear()
{
    // Taken from the end, so the template stays.
    while (m_tiles.size() > 1)
        delete m_tiles.takeLast();
    m_places.resize(1);
}

Member *TileSet::add(QWidget *parent, const QRectF &place, const QString &caption,
                     const QString &objectName)
{
    auto *tile = new Member(parent);
    tile->setObjectName(objectName);
    tile->setMemberName(caption);
    setTwipsGeometry(tile, place);
    m_tiles << tile;
    m_places << place;
    tile->show();
    return tile;
}

} // namespace qelm
