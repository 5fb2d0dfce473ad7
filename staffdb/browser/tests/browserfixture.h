#pragma once

// A small staff database for the browser's tests, on SQLite or on the test
// PostgreSQL server: two companies, their departments and a handful of
// staff, each member with all six rows of a staff record unless said.

#include "../../tests/staffdbtestsupport.h"

#include "platform/core/connection.h"

#include <QTest>

#include <memory>

namespace browserfixture {

using qelm::db::Backend;
using qelm::db::Connection;
using staffdbtest::countOf;

inline const QString Acme = QStringLiteral("{C1000000-0000-0000-0000-000000000001}");
inline const QString Zeta = QStringLiteral("{C2000000-0000-0000-0000-000000000002}");
inline const QString Kitchen = QStringLiteral("{D1000000-0000-0000-0000-000000000001}");
inline const QString Office = QStringLiteral("{D2000000-0000-0000-0000-000000000002}");
inline const QString Stores = QStringLiteral("{D3000000-0000-0000-0000-000000000003}");
inline const QString Closed = QStringLiteral("{D4000000-0000-0000-0000-000000000004}");

// Members, by the name order the tree shows them in.
inline const QString Adam = QStringLiteral("{A0000000-0000-0000-0000-000000000001}");  // Office
inline const QString Dan = QStringLiteral("{A0000000-0000-0000-0000-000000000002}");   // deleted
inline const QString John1 = QStringLiteral("{A0000000-0000-0000-0000-000000000003}"); // Kitchen
inline const QString John2 = QStringLiteral("{A0000000-0000-0000-0000-000000000004}"); // Office
inline const QString Leo = QStringLiteral("{A0000000-0000-0000-0000-000000000005}");   // leaver
inline const QString Mary = QStringLiteral("{A0000000-0000-0000-0000-000000000006}");  // Kitchen
inline const QString Nia =
    QStringLiteral("{A0000000-0000-0000-0000-000000000007}"); // no tracker row
inline const QString Zoe = QStringLiteral("{A0000000-0000-0000-0000-000000000008}"); // Zeta's

inline QString key(const QString &member, char table)
{
    QString k = member;
    k[1] = QLatin1Char(table);
    return k;
}

// One staff member with every row of a staff record (no tracker and bank
// rows when department is empty).
inline void addMember(Connection &c, const QString &id, const QString &name,
                      const QString &department, const QString &endDate = QStringLiteral("0"),
                      int deleted = 0)
{
    const QString contact = key(id, 'C');
    const QString address = key(id, 'E');
    const QString image = key(id, 'F');
    const QString bank = key(id, 'B');
    qelm::test::addStaffRow(c, id, name, QStringLiteral("CARD") + id.mid(29, 8), deleted != 0,
                            {{QStringLiteral("UserStartDate"), QStringLiteral("9000")},
                             {QStringLiteral("UserEndDate"), endDate},
                             {QStringLiteral("UserContactID"), contact},
                             {QStringLiteral("UserImageGUID"), image},
                             {QStringLiteral("UserDOB"), QStringLiteral("4000")}});
    c.execute(QStringLiteral("INSERT INTO tblContacts (ContactGUID, ContactPhoneHome, "
                             "ContactEmailWork, ContactAddressID) VALUES (?,?,?,?)"),
              {contact, QStringLiteral("0161 496 0000"), QStringLiteral("a@example.org"), address});
    c.execute(QStringLiteral("INSERT INTO tblAddresss (AddGUID, Add1, Postcode) VALUES (?,?,?)"),
              {address, QStringLiteral("1 High St"), QStringLiteral("AB1 2CD")});
    c.execute(QStringLiteral("INSERT INTO tblImages (ImageID, ImageData) VALUES (?, '')"), {image});
    if (department.isEmpty())
        return;
    c.execute(QStringLiteral("INSERT INTO tblBank (BankID, BankName) VALUES (?,?)"),
              {bank, QStringLiteral("Northern Bank")});
    const bool left = endDate != QLatin1String("0");
    qelm::test::addTrackerRow(c, id, department, left ? 15 : 0,
                              {{QStringLiteral("PayrollRefNo"), QStringLiteral("P") + name.left(3)},
                               {QStringLiteral("PaymentMethodCode"), 2},
                               {QStringLiteral("WeeklyHours"), 37},
                               {QStringLiteral("WeeklyShifts"), 5},
                               {QStringLiteral("HolidayAllowance"), 25},
                               {QStringLiteral("BankID"), bank},
                               {QStringLiteral("LeavingReason"), left ? 3 : 0}});
}

inline void addRows(Connection &c)
{
    c.execute(QStringLiteral("DELETE FROM tblCompany"));
    c.execute(QStringLiteral("DELETE FROM tblDepartment"));
    const QString company = QStringLiteral("INSERT INTO tblCompany (CompanyID, CompanyName, "
                                           "CompanyDeleted) VALUES (?, ?, 0)");
    c.execute(company, {Acme, QStringLiteral("Acme")});
    c.execute(company, {Zeta, QStringLiteral("Zeta Foods")});
    const QString department = QStringLiteral("INSERT INTO tblDepartment (DepartmentID, "
                                              "DepartmentName, DepartmentDeleted, CompanyID) "
                                              "VALUES (?, ?, ?, ?)");
    c.execute(department, {Kitchen, QStringLiteral("Kitchen"), 0, Acme});
    c.execute(department, {Office, QStringLiteral("Office's"), 0, Acme});
    c.execute(department, {Stores, QStringLiteral("Stores"), 0, Zeta});
    c.execute(department, {Closed, QStringLiteral("Closed"), -1, Acme});
    addMember(c, Mary, QStringLiteral("Mary O'Neill"), Kitchen);
    addMember(c, John1, QStringLiteral("John Smith"), Kitchen);
    addMember(c, John2, QStringLiteral("John Smith"), Office);
    addMember(c, Adam, QStringLiteral("Adam Ant"), Office);
    addMember(c, Leo, QStringLiteral("Leo Leaver"), Stores, QStringLiteral("9000"));
    addMember(c, Dan, QStringLiteral("Dan Deleted"), Kitchen, QStringLiteral("0"), -1);
    addMember(c, Nia, QStringLiteral("Nia Notrack"), QString());
    addMember(c, Zoe, QStringLiteral("Zoe Zeta"), Stores);
}

// A number typed into a box of a record (Field: the record's member for the
// box) in a locale, and the number its column then holds; -1 when the box
// refuses it.
template <typename Field> struct TypedNumberCase
{
    const char *locale;
    Field field;
    const char *column;
    const char *typed;
    double stored;

    QString text() const { return QString::fromUtf8(typed); }
    // "en_GB WeeklyHours '37,5'", for a failure's message.
    QString row() const
    {
        return QStringLiteral("%1 %2 '%3'")
            .arg(QLatin1String(locale), QLatin1String(column), text());
    }
    // How the box's refusal of the text ends.
    QString refusalEnd() const { return QStringLiteral(", not '%1'.").arg(text()); }
};

// A fresh staff database with the rows above, for one test.
class StaffDatabase
{
public:
    explicit StaffDatabase(Backend backend, bool withTrackerTables = true, bool withRows = true)
        : m_places(backend)
    {
        m_location = m_places.location(QStringLiteral("browser"));
        m_connection = qelm::test::makeStaffDatabase(m_location, withTrackerTables);
        if (withRows)
            addRows(*m_connection);
    }

    Connection &connection() { return *m_connection; }
    Connection *get() { return m_connection.get(); }
    const QString &location() const { return m_location; }
    QString connectionString() const { return m_connection->connectionString(); }

private:
    qelm::test::ScratchDatabases m_places;
    QString m_location;
    std::unique_ptr<Connection> m_connection;
};

} // namespace browserfixture
