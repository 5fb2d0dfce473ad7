#pragma once

#include "platform/core/connectionholder.h"
#include "platform/core/connectionsource.h"

#include <QObject>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qelm {

// The tracker's shared database connection: one object that stays the same
// while the database behind it is closed and opened again, so windows that
// fetched it earlier see the new database. It starts closed; open() closes
// what it had and opens the text given. Statements run on the database it
// holds (db::Connection), with values bound; on a closed connection they
// raise error 3709.
class RtvConnection : public QObject, public db::ConnectionSource
{
    Q_OBJECT
    Q_INTERFACES(qelm::db::ConnectionSource)
    Q_PROPERTY(QString ConnectionString READ connectionString)
    Q_PROPERTY(int State READ state)

public:
    Q_INVOKABLE explicit RtvConnection(QObject *parent = nullptr);
    ~RtvConnection() override;

    // Closes when open, then opens the text (a Jet template names an SQLite
    // file). The text is kept even when the open fails, leaving it closed.
    Q_INVOKABLE void open(const QString &connectionString);
    // Takes an outside connection that stays its owner's: it is never closed
    // here, only let go by the next open(), adopt() or close().
    void adopt(db::Connection *connection);
    // Closes a database this object opened itself; safe to call twice.
    Q_INVOKABLE void close();

    // The text of the last open() or adopt(); kept after close().
    QString connectionString() const { return m_connectionString; }
    bool isOpen() const;
    int state() const { return isOpen() ? 1 : 0; } // adStateOpen / adStateClosed
    // The open database, for classes that take a db::Connection (DUM, the
    // staff browser); nullptr while closed. Do not keep it across a reopen.
    db::Connection *connection() const;
    db::Connection *sourceConnection() const override { return connection(); }
    // Raises 3709 while closed.
    db::Backend backend() const;

    QSqlQuery query(const QString &sql, const QVariantList &params = {});
    int execute(const QString &sql, const QVariantList &params = {});
    QVariant scalar(const QString &sql, const QVariantList &params = {});
    bool tableExists(const QString &table) const;
    QStringList columns(const QString &table) const;
    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const;

signals:
    void opened();
    void closed();

private:
    db::Connection *require(const char *member) const;
    void release();

    QString m_connectionString;
    db::ConnectionHolder m_connection;
};

} // namespace qelm
