#pragma once

#include "rtvconnection.h"

#include <QObject>
#include <QPointer>
#include <QString>

namespace qelm {

// Holds the tracker's shared connection and the text it was opened with
// (ProgID Qelm_Rotavo.clsData). The library keeps one instance, shared();
// whoever opens or switches the database sets RtvDataConnectionString there
// and everybody else only reads RtvDataConnection.
class clsData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(
        qelm::RtvConnection *RtvDataConnection READ RtvDataConnection WRITE setRtvDataConnection)
    Q_PROPERTY(QString RtvDataConnectionString READ RtvDataConnectionString WRITE
                   setRtvDataConnectionString)

public:
    // The connection template of the tracker: a Jet provider, which the
    // connection layer reads as an SQLite file.
    static constexpr const char *JetTemplate =
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%db%;Persist Security Info=False";

    Q_INVOKABLE explicit clsData(QObject *parent = nullptr);

    // The library's one instance, made on first use and never destroyed.
    static clsData &shared();

    // Never null: a closed connection is made and kept when none is held.
    RtvConnection *RtvDataConnection();
    // Replaces the held connection; the previous one is not closed. Null
    // makes the next read create a fresh closed connection.
    void setRtvDataConnection(RtvConnection *connection);

    QString RtvDataConnectionString() const { return m_connectionString; }
    // Stores the text, closes the held connection when open and opens the
    // same object with the text. Failures reach the caller; the text stays
    // stored and the connection closed.
    void setRtvDataConnectionString(const QString &text);

private:
    QPointer<RtvConnection> m_connection;
    QString m_connectionString;
};

} // namespace qelm
