/*
 * Turns declared field strings into column definitions for SQLite or PostgreSQL and joins them
 * into a create table statement. createTableStatement checks the table name and hands each field
 * string to columnDefinition, which applies the SQLite rewrites, takes the string apart and asks
 * backendType for the column type. Names go into the SQL unquoted, so both levels test them with
 * isPlainName. Input that cannot be read leaves as a VbError, and no call depends on an earlier
 * one.
 */
#include "tabletext.h"

#include "platform/core/vberror.h"

#include <QRegularExpression>

namespace qelm {

namespace {

// Raised as the maker's MakeSQLTable raises it, whoever composes the text.
VbError composeError(const QString &description)
{
    return VbError(vberr::InvalidProcedureCall, QStringLiteral("DUM::MakeSQLTable"), description);
}

// Field strings are written as the database server (PostgreSQL) takes them and
// adjusted for the file engine (SQLite); the choice rests on the connection's
// backend alone, never on the provider's name.
bool fileEngineRules(db::Backend backend)
{
    return backend == db::Backend::SQLite;
}

// Expects the type in lower case without blanks, as columnDefinition prepares it. An unknown type
// gives a null string, which the caller turns into an error.
QString backendType(const QString &declared, db::Backend backend)
{
    static const QRegularExpression nvarchar(QStringLiteral("^nvarchar\\(\\d+\\)$"));
    const bool sqlite = backend == db::Backend::SQLite;
    // Both choices compare without regard to case, NOCASE for ASCII letters only. The declared
    // length is dropped, and citext needs its extension in the PostgreSQL database.
    const QString text = sqlite ? QStringLiteral("text COLLATE NOCASE") : QStringLiteral("citext");
    if (declared == QLatin1String("uniqueidentifier") || declared == QLatin1String("memo")
        || nvarchar.match(declared).hasMatch())
        return text;
    if (declared == QLatin1String("int") || declared == QLatin1String("integer")
        || declared == QLatin1String("smallint"))
        return QStringLiteral("integer");
    if (declared == QLatin1String("date"))
        return sqlite ? QStringLiteral("text") : QStringLiteral("timestamp");
    if (declared == QLatin1String("currency") || declared == QLatin1String("money"))
        return QStringLiteral("numeric(19,4)");
    // A decimal of p digits, s of them after the point, kept as typed.
    static const QRegularExpression decimal(QStringLiteral("^decimal\\((\\d+),(\\d+)\\)$"));
    if (const QRegularExpressionMatch m = decimal.match(declared); m.hasMatch())
        return QStringLiteral("numeric(%1,%2)").arg(m.captured(1), m.captured(2));
    // A bit stays a number on both backends, so a default such as 0 fits it as written.
    if (declared == QLatin1String("bit"))
        return sqlite ? QStringLiteral("integer") : QStringLiteral("smallint");
    if (declared == QLatin1String("image"))
        return sqlite ? QStringLiteral("blob") : QStringLiteral("bytea");
    return QString();
}

} // namespace

bool TableText::isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

QString TableText::columnDefinition(const QString &fieldString, db::Backend backend)
{
    QString text = fieldString.trimmed();
    if (fileEngineRules(backend)) {
        if (text.contains(QLatin1String("unique"), Qt::CaseInsensitive)) {
            // On SQLite "UserID uniqueidentifier not null" ends as "UserID text COLLATE NOCASE",
            // without the NOT NULL that PostgreSQL gets.
            text.replace(QLatin1String("uniqueidentifier"), QLatin1String("nvarchar (128)"));
            text.replace(QLatin1String("not null"), QLatin1String(" "));
        } else if (text.contains(QLatin1String("nvarchar"), Qt::CaseInsensitive)) {
            const qsizetype open = text.indexOf(QLatin1Char('('));
            const qsizetype close = text.indexOf(QLatin1Char(')'));
            bool ok = false;
            const int length = open >= 0 && close > open
                                   ? text.mid(open + 1, close - open - 1).trimmed().toInt(&ok)
                                   : 0;
            if (!ok) {
                throw composeError(
                    QStringLiteral("The field string '%1' gives no text length").arg(fieldString));
            }
            // Longer texts were long-text columns; whatever followed the type
            // went with it.
            if (length > 255) {
                // A length of 255 stays as it is; "Note nvarchar(256) not null" becomes "Note
                // memo " and so loses its not null on SQLite.
                const QString name = text.section(QRegularExpression(QStringLiteral("\\s+")), 0, 0);
                text = name + QStringLiteral("  memo ");
            }
        }
    }

    static const QRegularExpression split(QStringLiteral("^(\\S+)\\s+(.*)$"));
    static const QRegularExpression notNull(QStringLiteral("\\s+not\\s+null\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch parts = split.match(text.trimmed());
    if (!parts.hasMatch())
        throw composeError(QStringLiteral("The field string '%1' gives no type").arg(fieldString));
    const QString name = parts.captured(1);
    QString type = parts.captured(2).trimmed();
    if (!isPlainName(name))
        throw composeError(QStringLiteral("'%1' is not a column name").arg(name));
    // The not null has to come off before the default is looked for, since both patterns are tied
    // to the end of the text: "bit default 0 not null" shrinks to "bit default 0" and then to
    // "bit".
    const bool required = notNull.match(type).hasMatch();
    if (required)
        type.remove(notNull);
    // A whole-number default ("bit default 0") is the only one the field
    // strings carry.
    static const QRegularExpression defaultClause(QStringLiteral("\\s+default\\s+(-?\\d+)\\s*$"),
                                                  QRegularExpression::CaseInsensitiveOption);
    // Another kind of default, such as a quoted text, is not matched; it stays in the type and
    // ends in the unknown type error.
    const QRegularExpressionMatch defaultValue = defaultClause.match(type);
    if (defaultValue.hasMatch())
        type.truncate(defaultValue.capturedStart());
    // Brings spellings together for backendType: "Decimal (12, 2)" becomes "decimal(12,2)".
    type = type.simplified().remove(QLatin1Char(' ')).toLower();
    const QString mapped = backendType(type, backend);
    if (mapped.isEmpty()) {
        throw composeError(
            QStringLiteral("The field string '%1' declares an unknown type").arg(fieldString));
    }
    return name + QLatin1Char(' ') + mapped
           + (defaultValue.hasMatch() ? QStringLiteral(" DEFAULT ") + defaultValue.captured(1)
                                      : QString())
           + (required ? QStringLiteral(" NOT NULL") : QString());
}

QString TableText::createTableStatement(const QString &tableName, const QStringList &fieldStrings,
                                        db::Backend backend, QString *composed)
{
    if (!isPlainName(tableName))
        throw composeError(QStringLiteral("'%1' is not a table name").arg(tableName));
    // The loop below writes the closing parenthesis after the last column, so an empty list would
    // leave the statement open.
    if (fieldStrings.isEmpty())
        throw composeError(QStringLiteral("The table %1 has no columns").arg(tableName));
    QString text = QStringLiteral("create table ") + tableName + QStringLiteral(" (");
    for (qsizetype i = 0; i < fieldStrings.size(); ++i) {
        // Stored before each column is made, because columnDefinition may throw. If the second
        // field fails, the caller holds something like "create table t (A integer,".
        if (composed)
            *composed = text;
        text += columnDefinition(fieldStrings.at(i), backend);
        text += i + 1 < fieldStrings.size() ? QLatin1Char(',') : QLatin1Char(')');
    }
    if (composed)
        *composed = text;
    return text;
}

} // namespace qelm
