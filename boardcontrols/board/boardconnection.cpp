#include "boardconnection.h"

#include <platform/connection.h>

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

namespace qelm {

namespace {

QPointer<db::Connection> &slot()
{
    thread_local QPointer<db::Connection> connection;
    return connection;
}

// The connection ends with the application on its own thread, and with its
// thread elsewhere, while the database drivers are still there.
void keepUntilTheEnd(db::Connection *connection)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread()) {
        connection->setParent(app);
        return;
    }
    QObject::connect(QThread::currentThread(), &QThread::finished, connection,
                     &QObject::deleteLater);
}

} // namespace

db::Connection *BoardConnection::current()
{
    db::Connection *connection = slot();
    return connection && connection->isOpen() ? connection : nullptr;
}

QString BoardConnection::connectionString()
{
    db::Connection *connection = slot();
    return connection ? connection->connectionString() : QString();
}

int BoardConnection::state()
{
    return current() ? 1 : 0;
}

void BoardConnection::open(const QString &text)
{
    QPointer<db::Connection> &connection = slot();
    if (connection && connection->isOpen() && connection->connectionString() == text)
        return;
    delete connection.data();
    connection = db::Connection::open(text);
    keepUntilTheEnd(connection);
}

} // namespace qelm
