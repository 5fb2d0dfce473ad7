#pragma once

#include "vberror.h"

#include <QString>
#include <QStringList>

namespace qelm::db {

enum class Backend { SQLite, PostgreSQL };

// The data engine's error numbers under their older names.
constexpr int ErrProviderNotFound = vberr::DbProviderNotFound;
constexpr int ErrBadConnectionString = vberr::DbBadConnectionString;

// The exchanged connection text "Provider=...;Data Source=...;...". Keys are
// case-insensitive; values may be quoted with "..." or '...' (a doubled quote
// inside stands for one). Providers: SQLite (the default), the Jet and ACE
// OLE DB names as aliases for an SQLite file, and PostgreSQL (Host, Port,
// Database or Initial Catalog, User ID).
//
// Password items are dropped while parsing: a PostgreSQL password comes only
// from ~/.pgpass or PGPASSWORD, so none is ever kept, shown or logged.
class ConnectionString
{
public:
    // Raises ErrProviderNotFound for an unknown provider and
    // ErrBadConnectionString for text that is not a list of key=value items.
    static ConnectionString parse(const QString &text);
    // The items alone, for reading names out of a text meant for any engine:
    // raises ErrBadConnectionString as parse() does, but takes any provider
    // (backend() then tells nothing).
    static ConnectionString parseItems(const QString &text);
    // "Provider=SQLite;Data Source=<path>", quoted where the path needs it.
    static QString forFile(const QString &path);
    // A value as it stands in the text: in double quotes (a quote inside
    // doubled) when it holds ';', begins with a quote or has outer blanks.
    static QString quoted(const QString &value);
    // The text as the suite stores or shows it: without any password item
    // (Password, Pwd, "Jet OLEDB:Database Password", …), whatever the rest of
    // the text holds; text without one is returned as it is.
    static QString withoutPassword(const QString &text);

    // A program's database setting holds either the path of an SQLite file
    // (the embedded default) or a connection text naming its provider, such
    // as "Provider=PostgreSQL;Host=db;Database=staff;User ID=office" for a
    // site whose programs share a server.
    static bool isConnectionText(const QString &setting);
    // The connection text a database setting opens: a file in the form the
    // suite has always exchanged, a connection text as it stands less any
    // password. Raises as parse() does for a connection text it cannot read.
    static QString forSetting(const QString &setting);
    // The setting names a database on a PostgreSQL server: nothing a file
    // can stand for (a backup copy, a restore, a folder) applies to it.
    static bool namesServer(const QString &setting);
    // The setting that names the database of a connection text: a file's
    // path, or, for a server, the text itself (less any password).
    static QString settingFor(const QString &connectionText);
    // The setting names a database file (by path or in a connection text)
    // that is not there; a server is taken as there until it is asked.
    static bool isMissingFile(const QString &setting);
    // The setting as a user reads it: the file's path, or "database on host".
    static QString describeSetting(const QString &setting);

    Backend backend() const { return m_backend; }
    QString provider() const { return value(QStringLiteral("Provider")); }
    // The value of the last item of that key (any case); "" when absent.
    QString value(const QString &key) const;
    QString dataSource() const { return value(QStringLiteral("Data Source")); }
    // The items again in their order, without any password: safe to log.
    QString text() const { return m_text; }

private:
    Backend m_backend = Backend::SQLite;
    QString m_text;
    // The items in their order: keys and values at the same index. Two
    // string lists rather than a list of pairs, which every source reading
    // this header (some three hundred) would instantiate again.
    QStringList m_keys;
    QStringList m_values;
};

} // namespace qelm::db
