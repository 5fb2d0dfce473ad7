#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace qelm::db {

class Connection;

// An object that stands for one of the suite's connections without being one
// (Qelm_Platform.Connection, the tracker's shared connection): it hands over
// the database it holds.
class ConnectionSource
{
public:
    virtual ~ConnectionSource() = default;
    // The connection held, open or closed; nullptr when it holds none.
    virtual Connection *sourceConnection() const = 0;
};

// The one conversion of whatever a host hands to a member that takes a
// connection: the suite's connection itself, or an object that stands for one
// (a Qelm_Platform.Connection created by ProgID). Nothing (a null object, an
// empty value) answers nullptr. A stand-in that holds no connection raises
// 3709; any other object or value raises 13, naming what was given. `member`
// is the error's source ("ctlStaffBrowser.curConnection").
Connection *connectionFrom(QObject *given, const QString &member);
Connection *connectionFrom(const QVariant &given, const QString &member);

} // namespace qelm::db

#define QelmConnectionSource_iid "Qelm.Db.ConnectionSource"
Q_DECLARE_INTERFACE(qelm::db::ConnectionSource, QelmConnectionSource_iid)
