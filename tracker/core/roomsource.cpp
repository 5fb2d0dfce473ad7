/*
 * Reads the rooms of tblRoom from a database file in one of two forms. The file's first bytes, not
 * its extension, choose the path: an SQLite file is queried directly, and any other file goes to
 * an external program whose CSV output is split into records and then turned into rooms. Failures
 * found here are raised as VbError with one fixed source name. No state is kept between calls.
 */
#include "roomsource.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

#include <QFile>
#include <QProcess>

#include <memory>

namespace qelm {

namespace {

[[noreturn]] void fail(const QString &text)
{
    throw VbError(vberr::DbCannotOpenFile, QStringLiteral("frmLinks::Form_Activate"), text);
}

bool isSqliteFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The length is given because the signature's 16th byte is a zero, which a plain C string
    // would drop, so the comparison would never match.
    return file.read(16) == QByteArray("SQLite format 3\0", 16);
}

// One CSV record; quotes double inside quoted fields, which may span lines.
QList<QStringList> parseCsv(const QString &text)
{
    QList<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    // Tells a blank line from a record whose only field is empty: a line holding just "" sets it
    // and gives one empty field.
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    field += c;
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == QLatin1Char(',')) {
            record << field;
            field.clear();
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            // With "\r\n" the "\r" ends the record and the "\n" then finds nothing pending, so no
            // empty record is added.
            if (any || !field.isEmpty()) {
                record << field;
                records << record;
            }
            record.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    // The last record may lack a line end.
    if (any || !field.isEmpty()) {
        record << field;
        records << record;
    }
    return records;
}

} // namespace

QString RoomSource::exporter()
{
    return QStringLiteral("mdb-export");
}

QList<Room> RoomSource::fromCsv(const QString &csv)
{
    const QList<QStringList> records = parseCsv(csv);
    if (records.isEmpty())
        return {};
    const QStringList header = records.first();
    // Columns are found by exact name, so their order and any extra columns don't matter.
    const qsizetype code = header.indexOf(QStringLiteral("RoomCode"));
    const qsizetype description = header.indexOf(QStringLiteral("RoomDescription"));
    if (code < 0 || description < 0)
        fail(QStringLiteral("The nursery database has no rooms table (tblRoom with RoomCode and "
                            "RoomDescription)"));
    QList<Room> rooms;
    for (qsizetype i = 1; i < records.size(); ++i) {
        const QStringList &r = records[i];
        bool ok = false;
        // A short row yields an empty text here, which fails to convert, so the row is skipped
        // like one with a non-numeric code.
        const qint32 value = r.value(code).trimmed().toInt(&ok);
        if (!ok)
            continue;
        rooms.append({value, r.value(description)});
    }
    return rooms;
}

QList<Room> RoomSource::read(const QString &path)
{
    if (!QFile::exists(path))
        fail(QStringLiteral("The nursery database %1 was not found").arg(path));
    if (isSqliteFile(path)) {
        std::unique_ptr<db::Connection> c(
            db::Connection::open(db::ConnectionString::forFile(path)));
        QList<Room> rooms;
        QSqlQuery q = c->query(QStringLiteral("SELECT RoomCode, RoomDescription FROM tblRoom"));
        while (q.next())
            rooms.append({q.value(0).toInt(), q.value(1).toString()});
        return rooms;
    }
    QProcess process;
    // The quote and delimiter match what parseCsv expects. Arguments go as a list without a shell,
    // so a path with blanks stays whole.
    process.start(exporter(), {QStringLiteral("-q"), QStringLiteral("\""), QStringLiteral("-d"),
                               QStringLiteral(","), path, QStringLiteral("tblRoom")});
    // The wait also answers false when the program never started or runs past 30 seconds.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0) {
        const QString why = process.error() == QProcess::FailedToStart
                                ? QStringLiteral("%1 is not installed").arg(exporter())
                                : QString::fromLocal8Bit(process.readAllStandardError()).trimmed();
        fail(QStringLiteral("The rooms of the nursery database %1 could not be read: %2")
                 .arg(path, why));
    }
    return fromCsv(QString::fromUtf8(process.readAllStandardOutput()));
}

} // namespace qelm
