#pragma once

#include "carddesigner/layout/recordset.h"

#include "suite/core/rtvconnection.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace qelm::cardola {

// The card library's data context (ProgID Qelm_Cardola.clsData): the shared
// connection to the staff database, the staff chosen for the current print
// job (their UserID texts in the order chosen), the record of the member
// whose card is being filled, and how many of the chosen have been placed.
// The connection and the record are never null: a closed one is made on
// first read.
class clsData : public QObject
{
    Q_OBJECT
    Q_PROPERTY(qint32 CurUsersPos READ CurUsersPos WRITE setCurUsersPos)
    Q_PROPERTY(qelm::cardola::Recordset *CurRst READ CurRst WRITE setCurRst)
    Q_PROPERTY(QStringList ColCurUsers READ ColCurUsers WRITE setColCurUsers)
    Q_PROPERTY(
        qelm::RtvConnection *KdlDataConnection READ KdlDataConnection WRITE setKdlDataConnection)
    Q_PROPERTY(QString KdlDataConnectionString READ KdlDataConnectionString WRITE
                   setKdlDataConnectionString)

public:
    Q_INVOKABLE explicit clsData(QObject *parent = nullptr);

    qint32 CurUsersPos() const { return m_curUsersPos; }
    void setCurUsersPos(qint32 value) { m_curUsersPos = value; }

    Recordset *CurRst();
    // Null empties the field; the next read makes a fresh closed record.
    void setCurRst(Recordset *record);

    const QStringList &ColCurUsers() const { return m_colCurUsers; }
    QStringList &colCurUsers() { return m_colCurUsers; }
    void setColCurUsers(const QStringList &users) { m_colCurUsers = users; }

    RtvConnection *KdlDataConnection();
    // Null empties the field; the next read makes a fresh closed connection.
    void setKdlDataConnection(RtvConnection *connection);

    QString KdlDataConnectionString() const { return m_connectionString; }
    // Keeps the text, closes the connection when open and opens it with the
    // text. A failure reaches the caller; the text stays kept and the
    // connection closed.
    void setKdlDataConnectionString(const QString &text);

private:
    QString m_connectionString;
    QPointer<RtvConnection> m_connection;
    QStringList m_colCurUsers;
    QPointer<Recordset> m_curRst;
    qint32 m_curUsersPos = 0;
};

} // namespace qelm::cardola
