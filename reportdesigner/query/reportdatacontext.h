#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace qelm::db {
class Connection;
}

namespace qelm::quillet {

// The report data context: the one shared connection that a host hands to
// the report control and every report tool reads. One per thread, made on
// first use. The context never opens or closes the connection: it stays the
// host's.
class clsData
{
public:
    static clsData &shared();

    // The connection the host gave (a platform connection or the tracker's
    // shared connection object); null until one is given or after its
    // owner destroyed it.
    QObject *RDDataConnection() const { return m_connection.data(); }
    void setRDDataConnection(QObject *connection);
    // Its connection text, never with a password; empty without one.
    QString RDDataConnectionString() const;
    // Its database when it is open; null otherwise.
    db::Connection *database() const;
    bool isOpen() const;

private:
    QPointer<QObject> m_connection;
};

} // namespace qelm::quillet
