#pragma once

#include "connection.h"

#include <QPointer>

#include <memory>

namespace qelm::db {

// The connection an object works on, and whether it is the object's to
// close: one it opened itself (owned: closed and deleted when let go) or one
// a caller lent it (borrowed: watched, never closed here; it reads as none
// once its owner destroys it). Replacing or resetting lets the old one go.
//
//     m_connection.own(std::unique_ptr<Connection>(Connection::open(text)));
//     m_connection.lend(callersConnection);   // get() is null once it is gone
class ConnectionHolder
{
public:
    ConnectionHolder() = default;
    ~ConnectionHolder() { reset(); }
    ConnectionHolder(const ConnectionHolder &) = delete;
    ConnectionHolder &operator=(const ConnectionHolder &) = delete;

    // Takes a connection this object opened; it must have no QObject parent
    // of its own (the holder is its one owner).
    void own(std::unique_ptr<Connection> connection);
    // Works on a caller's connection; null lets go.
    void lend(Connection *connection);
    // Closes an owned connection, forgets a borrowed one.
    void reset();

    // Null when there is none or a borrowed one has been destroyed.
    Connection *get() const { return m_owned ? m_owned.get() : m_borrowed.data(); }
    Connection *operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    // True while it holds a connection of its own.
    bool owns() const { return m_owned != nullptr; }
    // Open and usable: there is one and it has not been closed.
    bool isOpen() const { return get() && get()->isOpen(); }

private:
    std::unique_ptr<Connection> m_owned;
    QPointer<Connection> m_borrowed;
};

} // namespace qelm::db
