#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// The staff export: chosen fields of chosen staff members as comma-separated
// text (RFC 4180). Its source is every member with a contact, an address and
// a picture row; the fields are those rows' columns, table after table.
class StaffCsvExport
{
public:
    // The fields offered, in the source's column order, spelt as the schema
    // spells them.
    static QStringList fields(db::Connection &c);

    // The file's bytes (UTF-8, every line ending in CR LF): the header line of
    // the chosen fields when asked for, then one line per chosen member in
    // name order, the fields in source order. Null is an empty field; the
    // picture is its chunk in Base64.
    static QByteArray build(db::Connection &c, const QStringList &userIds,
                            const QStringList &chosenFields, bool header);

    // The field as a line holds it: the platform's CSV cell (guarded against
    // formulas, quoted where it must be).
    static QString field(const QString &value);
};

} // namespace qelm::kdl
