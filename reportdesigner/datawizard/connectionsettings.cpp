/*
 * Turns connection text into the fields the dialog edits and back again. Reading copies just the
 * fields of the backend found, so other items of the text, a password among them, are dropped.
 * Writing builds new text from those fields, which test then opens.
 */
#include "connectionsettings.h"

#include "platform/core/connection.h"

#include <memory>

namespace qelm::quillet {

ConnectionSettings ConnectionSettings::fromString(const QString &text)
{
    ConnectionSettings s;
    db::ConnectionString cs;
    try {
        cs = db::ConnectionString::parse(text);
    } catch (const VbError &) {
        return s;
    }
    s.backend = cs.backend();
    if (s.backend == db::Backend::SQLite) {
        s.file = cs.dataSource();
    } else {
        s.host = cs.value(QStringLiteral("Host"));
        // The first spelling wins and the second is read only when it gives nothing; database and
        // user follow the same rule.
        if (s.host.isEmpty())
            s.host = cs.value(QStringLiteral("Server"));
        s.port = cs.value(QStringLiteral("Port"));
        s.database = cs.value(QStringLiteral("Database"));
        if (s.database.isEmpty())
            s.database = cs.value(QStringLiteral("Initial Catalog"));
        s.user = cs.value(QStringLiteral("User ID"));
        if (s.user.isEmpty())
            s.user = cs.value(QStringLiteral("User"));
    }
    return s;
}

QString ConnectionSettings::toString() const
{
    using db::ConnectionString;
    if (backend == db::Backend::SQLite)
        return ConnectionString::forFile(file.trimmed());
    QStringList items{QStringLiteral("Provider=PostgreSQL")};
    const auto add = [&items](const char *key, const QString &value) {
        // Blank fields add no item at all: host "db1" and database "staff" with no port or user
        // give "Provider=PostgreSQL;Host=db1;Database=staff".
        if (!value.trimmed().isEmpty())
            items << QLatin1String(key) + QLatin1Char('=')
                         + ConnectionString::quoted(value.trimmed());
    };
    add("Host", host);
    add("Port", port);
    add("Database", database);
    add("User ID", user);
    return items.join(QLatin1Char(';'));
}

QString ConnectionSettings::seed(const QString &databasePath)
{
    QString text = QStringLiteral(
        "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=%db%;Persist Security Info=False");
    text.replace(QLatin1String("%db%"), db::ConnectionString::quoted(databasePath));
    return text;
}

void ConnectionSettings::test() const
{
    // The pointer owns the opened connection, so it is freed even if closing it raises.
    std::unique_ptr<db::Connection> c(db::Connection::open(toString()));
    c->close();
}

} // namespace qelm::quillet
