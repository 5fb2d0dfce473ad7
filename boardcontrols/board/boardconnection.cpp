/*
 * Keeps one database connection holder per thread, made at the first call that needs it and shared
 * by later calls on that thread. The thread-local pointer does not own it: the application or the
 * thread's finished signal ends it, and a call after that finds null and builds a new one.
 */
#include "boardconnection.h"

#include <platform/core/connectionholder.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace qelm {

namespace {

// The connection of one thread. It ends with the application on the
// application's thread, and with its own thread elsewhere, while the
// database drivers are still there.
class ThreadConnection : public QObject
{
public:
    db::ConnectionHolder holder;
};

QPointer<ThreadConnection> &slot()
{
    thread_local QPointer<ThreadConnection> connection;
    return connection;
}

db::ConnectionHolder &holder()
{
    QPointer<ThreadConnection> &connection = slot();
    if (!connection) {
        connection = new ThreadConnection;
        QCoreApplication *app = QCoreApplication::instance();
        // A QObject's parent must live in its own thread, so elsewhere the finished signal does
        // the deleting.
        if (app && QThread::currentThread() == app->thread())
            connection->setParent(app);
        else
            QObject::connect(QThread::currentThread(), &QThread::finished, connection,
                             &QObject::deleteLater);
    }
    return connection->holder;
}

} // namespace

db::Connection *BoardConnection::current()
{
    db::ConnectionHolder &connection = holder();
    return connection.isOpen() ? connection.get() : nullptr;
}

QString BoardConnection::connectionString()
{
    db::ConnectionHolder &connection = holder();
    return connection ? connection->connectionString() : QString();
}

void BoardConnection::open(const QString &text)
{
    db::ConnectionHolder &connection = holder();
    // Compared with the text the connection reports, so if that differs from the text passed in,
    // the same call reopens it.
    if (connection.isOpen() && connection->connectionString() == text)
        return;
    connection.reset();
    connection.own(std::unique_ptr<db::Connection>(db::Connection::open(text)));
}

} // namespace qelm
