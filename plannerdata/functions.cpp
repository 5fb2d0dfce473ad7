/*
 * Answers small questions about sections, users, bookings, pay rates and lookup entries, mostly
 * turning a key into a name or back. Some methods go through a data member row by row with walk,
 * some give a criterion to Find, and others send their own SELECT with the value bound to it. No
 * results are kept between calls. Two methods follow the section tree through sectionowner, one up
 * to the top and one down through all descendants, and can answer with a condition ready for a
 * WHERE clause.
 */
#include "functions.h"

#include "plannerdata/modgeneral.h"
#include "plrruntime.h"
#include "plrschema.h"
#include "plrtypes.h"
#include "recordbase.h"
#include "plannerdata/recordset.h"

#include "platform/core/componentregistry.h"
#include "platform/core/messages.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QSet>

QELM_REGISTER_COMPONENT("Qelm_PlrCore.Functions", qelm::plr::Functions)

namespace qelm::plr {

namespace {

QString src(const char *member)
{
    return QStringLiteral("Functions::") + QLatin1String(member);
}

// Table and column names cannot be bound as parameters, so a caller's name is first looked up in
// the schema and the schema's own spelling goes into the statement. An unknown name raises an
// error before anything is sent.
const PlrTable &schemaTable(const QString &name, const char *member)
{
    const PlrTable *table = PlrSchema::table(name);
    if (!table)
        throw VbError(
            vberr::SqlError, src(member),
            QStringLiteral("'%1' is not a table of the staff-manager database.").arg(name));
    return *table;
}

// An empty declared type means the table has no such column. Call it before a caller's column name
// is put into a statement or criterion.
void requireColumn(const PlrTable &table, const QString &column, const char *member)
{
    if (table.declaredType(column).isEmpty())
        throw VbError(vberr::SqlError, src(member),
                      QStringLiteral("'%1' is not a column of %2.").arg(column, table.name));
}

} // namespace

Functions::Functions(QObject *parent)
    : QObject(parent), m_debugId(modClassIDGenerator::NextClassID())
{
    writeLog(QStringLiteral("Core.Initialise 'Functions' instance %1").arg(m_debugId));
}

// Gives the record set of a data member and raises an error when there is none, so callers need no
// null test.
std::unique_ptr<Recordset> Functions::dataMember(int member, const char *name) const
{
    std::unique_ptr<Recordset> rs = modGeneral::iGetDataSet(member);
    if (!rs)
        raiseNoObject(src(name));
    return rs;
}

// Reads rows from the start until the column equals the value, then answers the result column of
// that row. The first match wins when there are duplicates. The comparison is exact, letter case
// included, and rows with NULL in the column are passed over, so an empty value does not find
// them. Without a match the answer is an invalid QVariant, which callers test with isValid().
QVariant Functions::walk(int member, const char *column, const QString &value, const char *result,
                         const char *name, bool events) const
{
    std::unique_ptr<Recordset> rs = dataMember(member, name);
    for (; !rs->eof(); rs->MoveNext()) {
        // Lets waiting events run during a long walk, so other code may run in between.
        // GetUserName is the one caller that asks for it.
        if (events)
            doEvents();
        const QVariant v = rs->value(QLatin1String(column));
        if (!v.isNull() && nullToText(v) == value)
            return rs->value(QLatin1String(result));
        if (events)
            doEvents();
    }
    return QVariant();
}

// Leaves the search to Find, so the criterion must be in its syntax. No match gives an empty
// string.
QString Functions::findText(int member, const QString &criterion, const char *result,
                            const char *name) const
{
    std::unique_ptr<Recordset> rs = dataMember(member, name);
    if (!rs->Find(criterion))
        return QString();
    return asText(rs->value(QLatin1String(result)));
}

QString Functions::GetUserName(const QString &UserID)
{
    const QVariant name = walk(txravdUsers, "UserID", UserID, "UserRealName", "GetUserName", true);
    return name.isValid() ? asText(name) : QString();
}

QString Functions::GetSectionNameFromID(const QString &SectID)
{
    return findText(txravdSections, QStringLiteral("sectionguid = ") + SectID, "SectionDescription",
                    "GetSectionNameFromID");
}

// Owners are sections themselves, so the same lookup serves both.
QString Functions::GetOwnerNameFromID(const QString &OwnerID)
{
    return GetSectionNameFromID(OwnerID);
}

QString Functions::GetOwnerIDFromName(const QString &OwnerName)
{
    std::unique_ptr<Recordset> rs = dataMember(txravdSections, "GetOwnerIDFromName");
    QString result;
    for (; !rs->eof(); rs->MoveNext()) {
        const QVariant description = rs->value(QStringLiteral("SectionDescription"));
        // The caller's name is the pattern, not plain text: "River*" would find Riverside. The
        // first matching row wins.
        if (!description.isNull() && vb::Like(nullToText(description), OwnerName)) {
            result = asText(rs->value(QStringLiteral("SectionGUID")));
            break;
        }
    }
    writeLog(QStringLiteral("GetOwnerIDFromName=") + result);
    return result;
}

// TableName is the number of a data member, not a name. The rows are read anew before the search.
// Errors are logged and swallowed, so an invalid QVariant means either no match or a failure.
QVariant Functions::GetFieldValueFromTableByGUID(int TableName, const QString &GUIDFieldName,
                                                 const QString &GUIDValueToFind,
                                                 const QString &ValueFieldName)
{
    try {
        std::unique_ptr<Recordset> rs = dataMember(TableName, "GetFieldValueFromTableByGUID");
        rs->Requery();
        if (rs->Find(GUIDFieldName + QStringLiteral("='") + GUIDValueToFind + QLatin1Char('\'')))
            return rs->value(ValueFieldName);
    } catch (const std::exception &) {
        writeLog(QStringLiteral("Error in GetFieldValueFromTableByGUID: "));
    }
    return QVariant();
}

QVariant Functions::GetUserRealNameFromGUID(const QString &uGUID)
{
    const QVariant name =
        walk(txravdUsers, "UserID", uGUID, "UserRealName", "GetUserRealNameFromGUID");
    return name.isValid() ? QVariant(asText(name)) : QVariant(QString());
}

// Answers the walk's result as it stands, so an unknown key gives an invalid QVariant here, where
// the user name lookups give an empty text.
QVariant Functions::GetWorkPayRateDescriptionFromID(const QString &WPRID)
{
    return walk(txravdWorkPayRates, "workpayrateguid", WPRID, "workpayratedescription",
                "GetWorkPayRateDescriptionFromID");
}

QVariant Functions::GetUserGUIDFromRealName(const QString &uName)
{
    const QVariant id =
        walk(txravdUsers, "UserRealName", uName, "UserID", "GetUserGUIDFromRealName");
    return id.isValid() ? QVariant(asText(id)) : QVariant(QString());
}

// Answers the type for a section placed under this owner, not the owner's own type: one level
// deeper, so an owner of type 2 gives "3". No owner means the top level, "1".
QString Functions::GetSectionTypeFromOwnerID(const QString &OwnerID)
{
    if (OwnerID.isEmpty())
        return QStringLiteral("1");
    // 38 is the length of a GUID written with braces: 32 digits, 4 hyphens and 2 braces. Other
    // lengths are turned away without reading the sections.
    if (OwnerID.size() != 38)
        return QString();
    const QVariant type =
        walk(txravdSections, "SectionGUID", OwnerID, "sectiontype", "GetSectionTypeFromOwnerID");
    if (!type.isValid())
        return QString();
    return QString::number(vb::CLng(type) + 1);
}

// Answers whether a user with this key exists. NULL or blank input is false without a query, and
// an error during the query also counts as false, so the caller never sees an exception derived
// from std::exception.
bool Functions::ValidUserGUID(const QVariant &UserGUID)
{
    try {
        const QString id = nullToText(UserGUID);
        if (id.trimmed().isEmpty())
            return false;
        std::unique_ptr<Recordset> rs = modGeneral::iGetDataSet(
            txravdUsers, QStringLiteral("SELECT * FROM tblUsers WHERE UserID = ?"), {id});
        return rs && !rs->eof();
    } catch (const std::exception &) {
        return false;
    }
}

QString Functions::GetGUIDFromFieldValue(const QString &TableName, const QString &FieldName,
                                         const QString &FieldValue)
{
    const PlrTable &table = schemaTable(TableName, "GetGUIDFromFieldValue");
    requireColumn(table, FieldName, "GetGUIDFromFieldValue");
    // A text or GUID column is compared with the text, any other with the
    // number.
    const QVariant value =
        table.isTextColumn(FieldName) ? QVariant(FieldValue) : QVariant(vb::CDbl(FieldValue));
    std::unique_ptr<Recordset> rs = modGeneral::iGetDataSet(
        txravdUsers,
        QStringLiteral("SELECT * FROM %1 WHERE %2 = ?").arg(table.name, FieldName.trimmed()),
        {value});
    if (!rs)
        raiseNoObject(src("GetGUIDFromFieldValue"));
    return asText(rs->value(table.keyColumn()));
}

QVariant Functions::GetLookupTableIDFromName(const QString &uName)
{
    const QVariant id = walk(txravdLookupTables, "lookuptablename", uName, "lookuptableguid",
                             "GetLookupTableIDFromName");
    return id.isValid() ? QVariant(asText(id)) : QVariant(QString());
}

QVariant Functions::GetLookupFieldIDFromName(const QString &uName)
{
    const QVariant id = walk(txravdLookupData, "lookupdataitemdescription", uName, "lookupdataguid",
                             "GetLookupFieldIDFromName");
    return id.isValid() ? QVariant(asText(id)) : QVariant(QString());
}

QVariant Functions::GetLookupTableNameFromID(const QString &uID)
{
    const QVariant name = walk(txravdLookupTables, "lookuptableguid", uID, "lookuptablename",
                               "GetLookupTableNameFromID");
    return name.isValid() ? QVariant(asText(name)) : QVariant(QString());
}

// Both arguments are values to look for, not database names, and an empty one skips its test.
// Either match is enough. The item test covers the items of all lookup tables, so "Red" under one
// of them also counts as a duplicate for another.
bool Functions::CheckForDuplicateLookups(const QString &TableName, const QString &FieldName)
{
    if (!TableName.isEmpty()
        && dataMember(txravdLookupTables, "CheckForDuplicateLookups")
               ->Find(QStringLiteral("lookuptablename = '") + TableName + QLatin1Char('\'')))
        return true;
    if (!FieldName.isEmpty()
        && dataMember(txravdLookupData, "CheckForDuplicateLookups")
               ->Find(QStringLiteral("lookupdataitemdescription = '") + FieldName
                      + QLatin1Char('\'')))
        return true;
    return false;
}

bool Functions::CheckForDuplicateEntries(const QString &TableName, const QString &FieldName,
                                         const QString &FieldValue)
{
    // Comes before the name checks, so an empty argument answers false even with a table name the
    // schema does not know.
    if (TableName.isEmpty() || FieldName.isEmpty() || FieldValue.isEmpty())
        return false;
    const PlrTable &table = schemaTable(TableName, "CheckForDuplicateEntries");
    requireColumn(table, FieldName, "CheckForDuplicateEntries");
    // Loads the whole table and leaves the comparison to Find, so the cost grows with the number
    // of rows.
    std::unique_ptr<Recordset> rs =
        modGeneral::iGetDataSet(txravdUsers, QStringLiteral("SELECT * FROM ") + table.name, {});
    if (!rs)
        raiseNoObject(src("CheckForDuplicateEntries"));
    return rs->Find(FieldName.trimmed() + QStringLiteral(" = '") + FieldValue + QLatin1Char('\''));
}

// Tries the types from the deepest, 5, up to 1 and answers the first one in use. With sections of
// types 1 to 4, the search for 5 fails and the next pass answers "4". Without a match the answer
// is empty.
QString Functions::GetMaxSectionLevel()
{
    std::unique_ptr<Recordset> rs = dataMember(txravdSections, "GetMaxSectionLevel");
    for (int level = 5; level >= 1; --level) {
        // Each search has to start at the first row again, as the failed one before it has moved
        // through the set. An empty set has no row to go to.
        if (!rs->isEmpty())
            rs->MoveFirst();
        if (rs->Find(QStringLiteral("sectiontype = '%1'").arg(level)))
            return QString::number(level);
    }
    return QString();
}

QVariant Functions::GetLookupFieldNameFromID(const QString &uID)
{
    const QVariant name = walk(txravdLookupData, "lookupdataguid", uID, "lookupdataitemdescription",
                               "GetLookupFieldNameFromID");
    return name.isValid() ? QVariant(asText(name)) : QVariant(QString());
}

// Climbs from a section through its owners to the top. With a field name it builds an SQL
// condition that starts with the section itself. Without one it builds a comma-separated list,
// either of quoted descriptions, starting with the section's own, or of keys, starting with its
// owner. From the demonstration Baby Room the descriptions run 'Baby Room','Nursery','Riverside'
// and then the company.
QString Functions::GetListOfOwnerGuidsFromSectionGUID(const QVariant &SectionGUID,
                                                      const QString &GUIDField,
                                                      bool ReturnDescriptionsInstead, bool)
{
    QString g = nullToText(SectionGUID);
    const bool withField = !GUIDField.trimmed().isEmpty();
    const auto condition = [&GUIDField](const QString &key) {
        return QStringLiteral("(%1 ='%2') or").arg(GUIDField, key);
    };
    QString list;
    if (withField && !g.isEmpty())
        list = condition(g);
    // Ends the climb when owners form a ring: if A is owned by B and B by A, the second meeting
    // with A stops the loop. Keys are held in upper case so that letter case does not hide a
    // repeat.
    QSet<QString> seen;
    while (!g.isEmpty() && !seen.contains(g.toUpper())) {
        seen.insert(g.toUpper());
        std::unique_ptr<Recordset> row = modGeneral::iGetDataSet(
            txravdSections, QStringLiteral("SELECT * FROM tblSections WHERE sectionguid = ?"), {g});
        if (!row)
            raiseNoObject(src("GetListOfOwnerGuidsFromSectionGUID"));
        const QString description =
            withField || !ReturnDescriptionsInstead
                ? QString()
                : nullToText(row->value(QStringLiteral("SectionDescription")));
        g = nullToText(row->value(QStringLiteral("sectionowner")));
        if (!withField && ReturnDescriptionsInstead)
            list += QLatin1Char('\'') + description + QStringLiteral("',");
        else if (!withField)
            list += g + QLatin1Char(',');
        else if (!g.isEmpty())
            list += condition(g);
    }
    QString result;
    // Takes off what the last entry left hanging: one character for the comma, two for "or".
    if (!withField)
        result = list.isEmpty() ? QString() : list.chopped(1);
    else if (!list.isEmpty())
        result = list.chopped(2);
    writeLog(QStringLiteral("GetListOfOwnerGuidsFromSectionGUID=") + result);
    return result;
}

// Goes down the tree level by level: the queue holds sections whose children are still to be read,
// and each child found joins both the queue and the results. The results are then joined into one
// condition on GUIDField, such as "((f ='A') or (f ='B'))" for a root A that owns B.
QString Functions::GetListOfOwnedGuidsFromSectionGUID(const QVariant &SectionGUID,
                                                      const QString &GUIDField,
                                                      bool ReturnDescriptionsInstead,
                                                      bool DontIncludeRoot)
{
    const QString root = nullToText(SectionGUID);
    QStringList queue{root};
    QStringList results;
    if (!DontIncludeRoot)
        results.append(root);
    // The root counts as seen from the start, so a ring of owners leading back to it neither lists
    // it twice nor keeps the loop going.
    QSet<QString> seen{root.toUpper()};
    while (!queue.isEmpty()) {
        const QString first = queue.first();
        std::unique_ptr<Recordset> children = modGeneral::iGetDataSet(
            txravdSections, QStringLiteral("SELECT * FROM tblSections WHERE sectionowner = ?"),
            {first});
        // One failed read discards the entire result, as a partial list would silently leave out
        // sections.
        if (!children || !children->isOpen()) {
            writeLog(QStringLiteral("Failed to find subsections in "
                                    "getlistofownedguidsfromsectionguid (%1)")
                         .arg(first));
            return QString();
        }
        for (; !children->eof(); children->MoveNext()) {
            const QString child = nullToText(children->value(QStringLiteral("SectionGUID")));
            if (seen.contains(child.toUpper()))
                continue;
            seen.insert(child.toUpper());
            queue.append(child);
            results.append(ReturnDescriptionsInstead
                               ? nullToText(children->value(QStringLiteral("SectionDescription")))
                               : child);
        }
        queue.removeFirst();
    }
    QStringList conditions;
    for (const QString &r : std::as_const(results))
        conditions.append(QStringLiteral("(%1 ='%2')").arg(GUIDField, r));
    QString result = QLatin1Char('(') + conditions.join(QStringLiteral(" or ")) + QLatin1Char(')');
    // An empty bracket, or a condition on an empty key alone, selects nothing useful and is
    // returned as an empty string. Callers get the same answer after a failed read, so it does not
    // prove that no sections exist.
    if (result == QLatin1String("()") || result == QStringLiteral("((%1 =''))").arg(GUIDField))
        result.clear();
    writeLog(QStringLiteral("GetListOfOwnedGuidsFromSectionGUID=") + result);
    return result;
}

// The name is put into a LIKE criterion and acts as a pattern; an empty one answers nothing
// without a search.
QString Functions::GetSectionIDFromName(const QString &SectName)
{
    if (SectName.isEmpty())
        return QString();
    return findText(txravdSections,
                    QStringLiteral("sectiondescription LIKE '") + SectName + QLatin1Char('\''),
                    "SectionGUID", "GetSectionIDFromName");
}

QString Functions::GetUserIDfromBooking(const QString &BookID)
{
    return findText(txravdBookings, QStringLiteral("bookingguid = ") + BookID, "bookinguserguid",
                    "GetUserIDfromBooking");
}

QString Functions::GetSessionIDfromBooking(const QString &BookID)
{
    return findText(txravdBookings, QStringLiteral("bookingguid = ") + BookID, "bookinguserguid",
                    "GetSessionIDfromBooking");
}

// Answers the section's own type, where GetSectionTypeFromOwnerID answers the level below it. An
// empty key counts as the top level, "1", and a key without a row gives an empty string. A VbError
// also gives an empty string and is shown only when diagnostics are on.
QString Functions::GetSectionTypeFromID(const QString &ID)
{
    if (ID.isEmpty())
        return QStringLiteral("1");
    QString result;
    try {
        std::unique_ptr<Recordset> row = modGeneral::iGetDataSet(
            txravdSections, QStringLiteral("SELECT * FROM tblSections WHERE sectionguid = ?"),
            {ID});
        if (!row)
            raiseNoObject(src("GetSectionTypeFromID"));
        if (!row->eof())
            result = asText(row->value(QStringLiteral("SectionType")));
        // "ROOT" stands for the top of the tree, so its answer is "1" whatever the query found.
        if (ID == QLatin1String("ROOT"))
            result = QStringLiteral("1");
    } catch (const VbError &e) {
        if (diagnostics()) {
            MsgBox(QStringLiteral("Error %1:%2 in plrtoolbox.modgeneral.getsectionownerfromid")
                       .arg(e.number())
                       .arg(e.description()),
                   vbOKOnly);
        }
        return QString();
    }
    return result;
}

} // namespace qelm::plr
