#pragma once

// A small staff database for the recorder's tests and benchmark: the two
// tables the recorder works on, with the columns, types and index of the
// staff database, and a few helpers to fill and read them.

#include "platform/connection.h"
#include "platform/connectionstring.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace qelm::fixture {

inline QString rosterTableStatement()
{
    QString columns = QStringLiteral("UserID text COLLATE NOCASE NOT NULL");
    for (int n = 1; n <= 50; ++n) {
        columns += QStringLiteral(", SwipeDate%1 integer, SwipeTime%1 text COLLATE NOCASE, "
                                  "SwipeCode%1 integer").arg(n);
    }
    columns += QStringLiteral(", Analysed integer, State integer, Comment text COLLATE NOCASE");
    return QStringLiteral("CREATE TABLE tblRoster (") + columns + QLatin1Char(')');
}

inline QString usersTableStatement()
{
    return QStringLiteral(
        "CREATE TABLE tblUsers (UserID text COLLATE NOCASE, UserRealName text COLLATE NOCASE, "
        "UserLoggedIn integer, UserActive integer, UserStartDate text COLLATE NOCASE, "
        "UserEndDate text COLLATE NOCASE, UserDeleted integer, "
        "UserCardIdentifier text COLLATE NOCASE, UserContactID text COLLATE NOCASE, "
        "UserVehicleID text COLLATE NOCASE, UserImageGUID text COLLATE NOCASE, "
        "UserDOB text COLLATE NOCASE)");
}

// Makes the file with the two tables and their indexes; answers an open
// connection on it.
inline std::unique_ptr<db::Connection> createStaffDatabase(const QString &path)
{
    std::unique_ptr<db::Connection> c(db::Connection::createSqliteFile(path));
    c->execute(usersTableStatement());
    c->execute(QStringLiteral("CREATE INDEX UserIndex ON tblUsers (UserID)"));
    c->execute(rosterTableStatement());
    c->execute(QStringLiteral("CREATE INDEX RosterIndex ON tblRoster (UserID)"));
    return c;
}

inline void addStaff(db::Connection &c, const QString &userId, const QString &name,
                     const QVariant &card)
{
    c.execute(QStringLiteral("INSERT INTO tblUsers (UserID, UserRealName, UserDeleted, "
                             "UserCardIdentifier) VALUES (?, ?, 0, ?)"),
              {userId, name, card});
}

// A braced upper-case GUID text made from a number, so runs are repeatable.
inline QString userIdFor(int number)
{
    return QStringLiteral("{%1-0000-4000-8000-%2}")
        .arg(number, 8, 16, QLatin1Char('0'))
        .arg(number, 12, 16, QLatin1Char('0'))
        .toUpper();
}

} // namespace qelm::fixture
