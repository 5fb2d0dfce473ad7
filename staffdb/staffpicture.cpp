/*
 * Turns a picture chunk into the value a backend's column can hold and back again, and reads or
 * updates that column by ImageID; the way back goes by the type of the value met, not by the
 * backend.
 */
#include "staffdb/staffpicture.h"

#include "platform/core/connection.h"

namespace qelm {

QVariant StaffPicture::toColumn(const QByteArray &chunk, db::Backend backend)
{
    if (chunk.isEmpty())
        return QStringLiteral("");
    if (backend == db::Backend::SQLite)
        return chunk;
    // The bytes 41 42 00 become the text QUIA, which holds no byte 0.
    return QString::fromLatin1(chunk.toBase64());
}

QByteArray StaffPicture::fromColumn(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QByteArray();
    if (value.typeId() == QMetaType::QByteArray)
        return value.toByteArray();
    const QString text = value.toString();
    if (text.isEmpty())
        return QByteArray();
    // With this option one foreign character fails the whole value; Qt's default would skip it and
    // give altered bytes.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? decoded.decoded : QByteArray();
}

QByteArray StaffPicture::read(db::Connection &connection, const QString &imageId)
{
    QSqlQuery q = connection.query(
        QStringLiteral("SELECT ImageData FROM tblImages WHERE ImageID = ?"), {imageId});
    return q.next() ? fromColumn(q.value(0)) : QByteArray();
}

int StaffPicture::write(db::Connection &connection, const QString &imageId, const QByteArray &chunk)
{
    return connection.execute(QStringLiteral("UPDATE tblImages SET ImageData = ? "
                                             "WHERE ImageID = ?"),
                              {toColumn(chunk, connection.backend()), imageId});
}

} // namespace qelm
