#pragma once

#include "platform/core/connectionstring.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace qelm {

namespace db {
class Connection;
}

// The picture column tblImages.ImageData, read and written through here by
// every part of the suite. It holds a chunk: a picture file's bytes followed
// by one byte 0 (see modImageFunctions::File2Chunk), or an empty text when
// there is no picture.
//
// The column is declared as text. SQLite keeps the chunk as a blob, byte for
// byte; a PostgreSQL text column cannot hold a byte 0, so there the chunk is
// stored as Base64 text. Readers never see the difference: fromColumn gives
// the chunk back exactly on either backend, whichever form a row holds (a
// database copied from one backend to the other stays readable).
class StaffPicture
{
public:
    // The value to bind for a chunk on that backend; an empty chunk gives
    // the empty text.
    static QVariant toColumn(const QByteArray &chunk, db::Backend backend);
    // The chunk a value of the column holds: Null, an empty text and text
    // that is no Base64 give an empty chunk.
    static QByteArray fromColumn(const QVariant &value);

    // The chunk of the tblImages row with that ImageID; empty when there is
    // no row or no picture. Database failures reach the caller.
    static QByteArray read(db::Connection &connection, const QString &imageId);
    // Stores the chunk in the row with that ImageID; answers the rows changed
    // (0 when there is no such row). Failures reach the caller.
    static int write(db::Connection &connection, const QString &imageId, const QByteArray &chunk);
};

} // namespace qelm
