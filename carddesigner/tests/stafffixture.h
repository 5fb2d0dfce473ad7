/*
 * Builds a staff database in a scratch location and answers the connection string a test opens it
 * with. make() has the tables created and, unless told to leave them empty, lets fill() write the
 * rows through the same connection. fill() writes the departments, then walks one list of members
 * whose flags decide which linked rows each gets. The fixed ids tie those rows together and let a
 * test name a member without a query. The backend given at construction also decides whether
 * picture bytes are stored.
 */
#pragma once

// A small staff database for the card library's tests, made by the database
// maker on SQLite or PostgreSQL: six staff of two companies, one deleted,
// one without an image row, one without a contact or a department, an
// O'Neill, and a department that belongs to no company.

#include "cardtestsupport.h"

#include "platform/core/connection.h"
#include "testsupport.h"

#include <memory>

namespace cardtest {

using qelm::db::Backend;

struct StaffFixture
{
    // The first group is n eight times over and the last ends in n, so id(2) is
    // {22222222-0000-4000-8000-000000000002}. Keep n to one digit: 10 would make both groups a
    // character too long.
    static QString id(int n)
    {
        return QStringLiteral("{%1-0000-4000-8000-00000000000%2}")
            .arg(n * 11111111, 8, 10, QLatin1Char('0'))
            .arg(n);
    }

    // Members by number, in name order.
    static QString ann() { return id(1); }
    // Has a contact but no image row.
    static QString bob() { return id(2); }
    // The deleted one, otherwise complete.
    static QString cyd() { return id(3); }
    static QString dee() { return id(4); }
    // Belongs to the department without a company.
    static QString eve() { return id(5); }
    // Has neither a contact nor a department.
    static QString fay() { return id(6); }
    static QString companyA() { return QStringLiteral("{AAAAAAAA-0000-4000-8000-00000000000A}"); }
    static QString companyB() { return QStringLiteral("{BBBBBBBB-0000-4000-8000-00000000000B}"); }

    explicit StaffFixture(Backend backend) : databases(backend) {}

    // Makes the database and answers the connection string to open it with;
    // with staff false the staff tables stay empty.
    QString make(const QString &name, bool staff = true)
    {
        const QString location = databases.location(name);
        std::unique_ptr<qelm::db::Connection> c = qelm::test::makeStaffDatabase(location);
        if (staff)
            fill(*c, databases.backend() == Backend::SQLite);
        return qelm::test::ScratchDatabases::connectionString(location);
    }

    qelm::test::ScratchDatabases databases;

private:
    // With photos false the image rows are still written, holding an empty string in place of the
    // PNG bytes.
    static void fill(qelm::db::Connection &c, bool photos)
    {
        const auto department = [&c](const QString &id, const QString &name,
                                     const QVariant &company) {
            c.execute(QStringLiteral("INSERT INTO tblDepartment (DepartmentID, DepartmentName, "
                                     "CompanyID) VALUES (?, ?, ?)"),
                      {id, name, company});
        };
        department(QStringLiteral("{D1}"), QStringLiteral("Sales"), companyA());
        department(QStringLiteral("{D2}"), QStringLiteral("Ops"), companyB());
        // The company is a null variant of string type, not an empty text.
        department(QStringLiteral("{D3}"), QStringLiteral("Floating"),
                   QVariant(QMetaType::fromType<QString>()));

        struct Member
        {
            int n;
            QString name;
            QString card;
            QString department; // empty: no tracker row
            // Decides the contact id in the staff row as well as the contact and address rows.
            bool contact;
            // Decides the image row alone; the staff row carries an image id either way, so Bob's
            // {I2} leads to no picture.
            bool image;
            bool deleted;
        };
        // Bob's card number is the one with letters, which makes its Code 128 symbol wider than
        // the twelve-digit ones; the barcode tests count on that.
        const QList<Member> staff{
            {1, QStringLiteral("Ann Archer"), QStringLiteral("123456789012"),
             QStringLiteral("{D1}"), true, true, false},
            {2, QStringLiteral("Bob O'Neill"), QStringLiteral("3F2504E04F89"),
             QStringLiteral("{D1}"), true, false, false},
            {3, QStringLiteral("Cyd Cole"), QStringLiteral("000000000003"), QStringLiteral("{D2}"),
             true, true, true},
            {4, QStringLiteral("Dee Evans"), QStringLiteral("000000000042"), QStringLiteral("{D2}"),
             true, true, false},
            {5, QStringLiteral("Eve Fry"), QStringLiteral("000000000005"), QStringLiteral("{D3}"),
             true, true, false},
            {6, QStringLiteral("Fay Gale"), QStringLiteral("000000000006"), QString(), false, true,
             false},
        };
        const QVariant none(QMetaType::fromType<QString>());
        for (const Member &m : staff) {
            // The linked ids follow the member's number: Dee, number 4, has {C4}, {A4} and {I4}.
            const QString contact = QStringLiteral("{C%1}").arg(m.n);
            const QString address = QStringLiteral("{A%1}").arg(m.n);
            const QString image = QStringLiteral("{I%1}").arg(m.n);
            qelm::test::addStaffRow(
                c, id(m.n), m.name, m.card, m.deleted,
                {{QStringLiteral("UserContactID"), m.contact ? QVariant(contact) : none},
                 {QStringLiteral("UserImageGUID"), image},
                 {QStringLiteral("UserStartDate"), QStringLiteral("01/02/2020")}});
            if (m.contact) {
                c.execute(QStringLiteral("INSERT INTO tblContacts (ContactGUID, ContactPhoneWork, "
                                         "ContactAddressID) VALUES (?, ?, ?)"),
                          {contact, QStringLiteral("0100 %1").arg(m.n), address});
                c.execute(QStringLiteral("INSERT INTO tblAddresss (AddGUID, Add1, Postcode) "
                                         "VALUES (?, ?, ?)"),
                          {address, QStringLiteral("%1 High Street").arg(m.n),
                           QStringLiteral("AB%1 2CD").arg(m.n)});
            }
            if (m.image) {
                // A text column cannot carry a picture's bytes on the server.
                c.execute(
                    QStringLiteral("INSERT INTO tblImages (ImageID, ImageData) VALUES (?, ?)"),
                    {image, photos ? QVariant(photoBytes()) : QVariant(QString())});
            }
            // Fay's empty department stops here, so no tracker row names her.
            if (!m.department.isEmpty()) {
                qelm::test::addTrackerRow(c, id(m.n), m.department, QVariant());
            }
        }
    }
};

} // namespace cardtest
