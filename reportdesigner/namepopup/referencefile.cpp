#include "referencefile.h"
#include "popuptext.h"

#include "platform/core/connection.h"
#include "platform/core/jetcatalogue.h"
#include "platform/core/textfile.h"
#include "platform/core/vberror.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

#include <memory>

namespace qelm::quillet {

bool ReferenceFile::isListed(const QString &tableName)
{
    return !tableName.contains(QStringLiteral("MSys"), Qt::CaseSensitive);
}

QString ReferenceFile::quotedName(const QString &tableName)
{
    QString name = tableName;
    name.replace(u'"', QStringLiteral("\"\""));
    return u'"' + name + u'"';
}

ReferenceFile::Contents ReferenceFile::build(db::Connection &connection)
{
    Contents contents;
    if (!connection.isOpen()) {
        if (connection.connectionString().isEmpty())
            return contents;
        connection.reopen(connection.connectionString());
    }
    const QStringList names = connection.tables() + connection.views();
    for (const QString &name : names) {
        if (!isListed(name))
            continue;
        QStringList fields;
        try {
            // No rows are needed, only the columns; the name is quoted so
            // that blanks, quotes and reserved words read as a name.
            QSqlQuery q =
                connection.query(QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(quotedName(name)));
            const QSqlRecord record = q.record();
            // A server that folds names to lower case still shows them as
            // the schema declares them.
            for (int i = 0; i < record.count(); ++i)
                fields << db::JetCatalogue::spelling(record.fieldName(i));
        } catch (const VbError &) {
            // One table that cannot be read (no right to it, a view over a
            // table that is gone) must not cost the user every other name.
            continue;
        }
        const QString shown = db::JetCatalogue::spelling(name);
        contents.text += shown + QStringLiteral(".\r\n");
        for (const QString &field : std::as_const(fields))
            contents.text += shown + u'.' + field + QStringLiteral("\r\n");
        contents.text += QStringLiteral("!\r\n");
        contents.tables << shown;
        contents.fields << fields;
    }
    return contents;
}

ReferenceFile::Contents ReferenceFile::write(db::Connection &connection, const QString &path)
{
    Contents contents = build(connection);
    TextFile::write(path, contents.text);
    return contents;
}

ReferenceFile::Contents ReferenceFile::write(const QString &connectionString, const QString &path)
{
    std::unique_ptr<db::Connection> connection(db::Connection::open(connectionString));
    Contents contents = write(*connection, path);
    connection->close();
    return contents;
}

QStringList ReferenceFile::fieldsUnder(const QString &path, const QString &prefix)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return {};
    return fieldsUnder(TextFile::readLines(path), prefix);
}

QStringList ReferenceFile::fieldsUnder(const QStringList &lines, const QString &prefix)
{
    const QString wanted = prefix.toLower();
    qsizetype next = 0;
    bool found = false;
    while (next < lines.size()) {
        if (PopupText::trimSpaces(lines.at(next++)).toLower() == wanted) {
            found = true;
            break;
        }
    }
    QStringList names;
    if (!found)
        return names;
    while (next < lines.size()) {
        const QString &line = lines.at(next++);
        const QString bare = PopupText::trimSpaces(line);
        if (bare == u'!')
            break;
        if (!bare.isEmpty())
            names << line.mid(prefix.size());
    }
    return names;
}

} // namespace qelm::quillet
