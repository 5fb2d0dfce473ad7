#pragma once

// Staff databases for the recorder's tests and benchmark, made by the
// database maker as every site's database is, and a few helpers to fill them.

#include "dum.h"

#include "platform/connection.h"
#include "platform/connectionstring.h"
#include "platform/scriptedmessageservice.h"
#include "platform/vberror.h"

#include <QString>
#include <QVariant>

#include <memory>

namespace qelm::fixture {

// A complete, empty staff database with the tracker tables: a new file at a
// path, or the PostgreSQL database that a connection string names. Answers an
// open connection on it.
inline std::unique_ptr<db::Connection> createStaffDatabase(const QString &target)
{
    ScopedMessageScript quiet;
    DUM maker;
    if (!maker.CreateStaffDatabase(target, true, false)) {
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("fixture"),
                      QStringLiteral("The staff database '%1' could not be made. %2")
                          .arg(target, quiet->lastText()));
    }
    const bool server = target.contains(QLatin1Char('='));
    return std::unique_ptr<db::Connection>(
        db::Connection::open(server ? target : db::ConnectionString::forFile(target)));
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
