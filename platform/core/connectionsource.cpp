/*
 * Turns what a host passes as a connection into a Connection pointer. The QVariant overload
 * settles empty and non-object values, then the QObject overload tries a direct cast before it
 * asks a ConnectionSource. Nothing given yields null, while a wrong type raises an error under the
 * caller's member name.
 */
#include "connectionsource.h"

#include "connection.h"
#include "vberror.h"

namespace qelm::db {

Connection *connectionFrom(QObject *given, const QString &member)
{
    if (!given)
        return nullptr;
    if (auto *connection = qobject_cast<Connection *>(given))
        return connection;
    // A held connection is returned even when it is closed.
    if (auto *stand = qobject_cast<ConnectionSource *>(given)) {
        if (Connection *held = stand->sourceConnection())
            return held;
        throw VbError(vberr::DatabaseError, member,
                      QStringLiteral("The connection cannot be used to perform this operation. "
                                     "It is either closed or invalid in this context: open it "
                                     "before handing it over."));
    }
    // Drops the namespace: qelm::ConnectionObject is cut after index 5, and without a colon -1 + 1
    // keeps the whole name.
    const QString className = QString::fromLatin1(given->metaObject()->className());
    throw VbError(vberr::TypeMismatch, member,
                  QStringLiteral("Type mismatch: a %1 object is not a database connection; "
                                 "hand over a Qelm_Platform.Connection.")
                      .arg(className.mid(className.lastIndexOf(QLatin1Char(':')) + 1)));
}

Connection *connectionFrom(const QVariant &given, const QString &member)
{
    if (!given.isValid() || given.isNull() || given.metaType().id() == QMetaType::Nullptr)
        return nullptr;
    if (!(given.metaType().flags() & QMetaType::PointerToQObject)) {
        throw VbError(vberr::TypeMismatch, member,
                      QStringLiteral("Type mismatch: %1 is not a database connection; hand "
                                     "over a Qelm_Platform.Connection.")
                          .arg(given.canConvert<QString>()
                                   ? QLatin1Char('\'') + given.toString() + QLatin1Char('\'')
                                   : QString::fromLatin1(given.typeName())));
    }
    // constData() is the address of the stored pointer, so reading it as a QObject pointer depends
    // on the flag test above.
    return connectionFrom(*static_cast<QObject *const *>(given.constData()), member);
}

} // namespace qelm::db
