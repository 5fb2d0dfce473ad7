#pragma once

#include <QList>
#include <QString>
#include <QVariant>

class QSqlQuery;

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// One entry of a numbered lookup list (tblLookupDataTable).
struct LookupEntry
{
    qint32 code = 0; // DataValue, the code other rows store
    QString description;
};

// A row picked by name: the identifier travels with it, so two rows of one
// name stay apart.
struct NamedRow
{
    QString id;
    QString name;
};

// The staff browser's look-ups (its module modGeneral). Every value is bound,
// so names with apostrophes are found; database failures reach the caller.
class StaffLookups
{
public:
    // Lookup list numbers the browser reads.
    enum List {
        PaymentMethods = 1,
        Positions = 5,
        Grades = 6,
        Qualifications = 7,
        NoteTypes = 8,
        EthnicOrigins = 9,
        MaritalStatus = 10,
        Sexes = 11,
        Relationships = 12,
        ResignationReasons = 13,
        CircumstantialReasons = 14,
        DismissalReasons = 15,
        MedicalConditions = 16,
    };

    // The list's entries ordered by code, each code once.
    static QList<LookupEntry> lookupList(db::Connection &c, int tableNumber);
    // The description of a code; empty for Null or a code the list lacks.
    static QString lookupDescription(db::Connection &c, int tableNumber, const QVariant &code);

    // The code of the payment method with that description, as text; empty
    // when there is none.
    static QString GetPaymentMethodCode(db::Connection &c, const QString &Description);
    static QString GetPaymentMethodName(db::Connection &c, const QVariant &DataValue);
    static QString GetPositionName(db::Connection &c, const QVariant &DataValue);
    static QString GetGradeName(db::Connection &c, const QVariant &DataValue);
    // Empty when no department has that identifier.
    static QString GetDepartmentName(db::Connection &c, const QString &DepartmentID);
    // The first member of that name; empty when there is none.
    static QString GetUserIDFromRealName(db::Connection &c, const QString &UserRealName);
    // The department of the member's first tracker row: its DepartmentID
    // when ReturnType is 2, else its name; empty when the member has no
    // tracker row or the row names no department.
    static QString GetUserDepartment(db::Connection &c, const QString &UserID, qint32 ReturnType);
    // The column's largest value plus 1, or 1 when it holds none. Only
    // tables and columns of the staff schema are taken (error 5 otherwise);
    // from 32767 on the result overflows (error 6).
    static qint16 GetNextCode(db::Connection &c, const QString &TableName,
                              const QString &FieldName);

    // Departments in use, of the company (of every company when CompanyID is
    // empty), by name.
    static QList<NamedRow> departments(db::Connection &c, const QString &CompanyID);
    // Every staff member, leavers and deleted members included, by name.
    static QList<NamedRow> staffNames(db::Connection &c);

    // The rows of a query of (identifier, name).
    static QList<NamedRow> namedRows(QSqlQuery q);
    // The rows of a query of (code, description); with eachCodeOnce a code
    // repeated in a row next to it is left out.
    static QList<LookupEntry> entries(QSqlQuery q, bool eachCodeOnce);
};

} // namespace qelm::kdl
