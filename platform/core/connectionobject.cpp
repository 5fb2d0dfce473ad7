/*
 * Opens, closes and reopens one database object for hosts that use it late bound. The first
 * successful Open creates it and gives it to the holder; a later one reopens that same object, so
 * pointers handed out earlier stay valid. Texts are stripped of password items before they are
 * kept here.
 */
#include "connectionobject.h"

#include "componentregistry.h"
#include "connectionstring.h"
#include "vberror.h"

QELM_REGISTER_COMPONENT("Qelm_Platform.Connection", qelm::ConnectionObject)

namespace qelm {

ConnectionObject::ConnectionObject(QObject *parent) : QObject(parent) {}

ConnectionObject::~ConnectionObject() = default;

void ConnectionObject::Open(const QString &ConnectionString, const QString &UserID,
                            const QString &Password, int Options)
{
    Q_UNUSED(UserID)
    Q_UNUSED(Password)
    Q_UNUSED(Options)
    const QString text = ConnectionString.isEmpty() ? m_toOpen : ConnectionString;
    // An argument of blanks alone is not empty, so it hides m_toOpen and ends here.
    if (text.trimmed().isEmpty()) {
        throw VbError(vberr::DbBadConnectionString, QStringLiteral("Connection::Open"),
                      QStringLiteral("No connection string: set ConnectionString or pass one "
                                     "to Open."));
    }
    // Kept before the attempt, so a plain Open() can retry after a failure; the attempt itself
    // uses the full text.
    m_toOpen = db::ConnectionString::withoutPassword(text);
    if (db::Connection *held = m_connection.get()) {
        // Closed first, as before: a text that fails leaves it closed.
        held->close();
        held->reopen(text);
        m_connectionString = held->connectionString();
        return;
    }
    std::unique_ptr<db::Connection> opened(db::Connection::open(text));
    // Read before the move, which leaves opened null.
    m_connectionString = opened->connectionString();
    m_connection.own(std::move(opened));
}

void ConnectionObject::setConnectionString(const QString &text)
{
    if (state() != 0) {
        throw VbError(3705, QStringLiteral("Connection::ConnectionString"),
                      QStringLiteral("Operation is not allowed when the object is open."));
    }
    m_toOpen = db::ConnectionString::withoutPassword(text);
    m_connectionString = m_toOpen;
}

void ConnectionObject::Close()
{
    // The object stays for those it was handed to; only its database closes.
    if (db::Connection *held = m_connection.get())
        held->close();
}

} // namespace qelm
