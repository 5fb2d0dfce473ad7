#pragma once

#include "connectionholder.h"
#include "connectionsource.h"

#include <QObject>
#include <QString>

namespace qelm {

// A database connection that hosts create by ProgID ("Qelm_Platform.
// Connection") and hand to components late bound, with the members hosts call
// on an ADO connection: Open with a connection string, Close, ConnectionString
// and State. The host may set ConnectionString while it is closed
// and call Open() without one. The text is kept without any password (the
// password comes from the server's password file or environment, so UserID
// and Password of Open are taken and not used). Components given it work on
// the one database object it keeps from its first Open, so a Close and a
// later Open by the host reach them too.
class ConnectionObject : public QObject, public db::ConnectionSource
{
    Q_OBJECT
    Q_INTERFACES(qelm::db::ConnectionSource)
    Q_PROPERTY(QString ConnectionString READ connectionString WRITE setConnectionString)
    Q_PROPERTY(int State READ state)

public:
    Q_INVOKABLE explicit ConnectionObject(QObject *parent = nullptr);
    ~ConnectionObject() override;

    // Closes what it had, then opens the text (without one, the text last
    // set); a failure leaves it closed and raises the connection's error.
    Q_INVOKABLE void Open(const QString &ConnectionString = QString(),
                          const QString &UserID = QString(), const QString &Password = QString(),
                          int Options = -1);
    Q_INVOKABLE void Close();

    QString connectionString() const { return m_connectionString; }
    // Refused with 3705 while open: the text never changes under an open
    // connection.
    void setConnectionString(const QString &text);
    int state() const { return m_connection.isOpen() ? 1 : 0; }
    // The open database; nullptr while closed.
    db::Connection *connection() const
    {
        return m_connection.isOpen() ? m_connection.get() : nullptr;
    }
    db::Connection *sourceConnection() const override { return m_connection.get(); }

private:
    QString m_connectionString;
    QString m_toOpen; // the text set last, for Open() without one
    db::ConnectionHolder m_connection;
};

} // namespace qelm
