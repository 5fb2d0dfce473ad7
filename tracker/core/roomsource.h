#pragma once

#include <QList>
#include <QString>

namespace qelm {

struct Room
{
    qint32 RoomCode = 0;
    QString RoomDescription;
};

// The rooms (table tblRoom) of the nursery product's database: an Access
// file read through mdb-export, or an SQLite file through the connection
// layer.
class RoomSource
{
public:
    // Raises with a clear message when the file cannot be read.
    static QList<Room> read(const QString &path);
    // The rooms of mdb-export's quoted CSV (a header line naming the columns).
    static QList<Room> fromCsv(const QString &csv);
    // The program that reads Access files ("mdb-export").
    static QString exporter();
};

} // namespace qelm
