/*
 * Reads connection texts into ordered key and value lists and writes them back in one normal form
 * without password items. parseItems does the scanning, and parse adds the choice of backend from
 * the provider. The setting helpers first ask isConnectionText whether they have a text or a plain
 * file path, and only then parse. Some of them let the parse error through, while the yes-or-no
 * questions and the description catch it and answer something usable.
 */
#include "connectionstring.h"

#include "vberror.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace qelm::db {

namespace {

const char *const parseSource = "ConnectionString::parse";

[[noreturn]] void badFormat(const QString &why)
{
    throw VbError(ErrBadConnectionString, QString::fromLatin1(parseSource),
                  QStringLiteral("The connection string is badly formed. ") + why);
}

// withoutPassword spells the same rule in its patterns, so change them together: any key
// containing "password", but "pwd" only as the whole key.
bool isSecretKey(const QString &key)
{
    return key.contains(QLatin1String("password"), Qt::CaseInsensitive)
           || key.compare(QLatin1String("pwd"), Qt::CaseInsensitive) == 0;
}

} // namespace

ConnectionString ConnectionString::parse(const QString &text)
{
    ConnectionString result = parseItems(text);
    const QString provider = result.provider();
    // The Jet and ACE names are matched by prefix, so any version after the last dot is accepted.
    // The provider stays in the text as written; only the backend is mapped.
    if (provider.isEmpty() || provider.compare(QLatin1String("SQLite"), Qt::CaseInsensitive) == 0
        || provider.startsWith(QLatin1String("Microsoft.Jet.OLEDB."), Qt::CaseInsensitive)
        || provider.startsWith(QLatin1String("Microsoft.ACE.OLEDB."), Qt::CaseInsensitive)) {
        result.m_backend = Backend::SQLite;
    } else if (provider.compare(QLatin1String("PostgreSQL"), Qt::CaseInsensitive) == 0) {
        result.m_backend = Backend::PostgreSQL;
    } else {
        throw VbError(ErrProviderNotFound, QString::fromLatin1(parseSource),
                      QStringLiteral("Provider cannot be found. It may not be properly "
                                     "installed. (Provider=%1)")
                          .arg(provider));
    }
    return result;
}

ConnectionString ConnectionString::parseItems(const QString &text)
{
    ConnectionString result;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        const qsizetype eq = text.indexOf(QLatin1Char('='), i);
        const qsizetype semi = text.indexOf(QLatin1Char(';'), i);
        // The next ';' comes before any '=', so this stretch has no value. Blank stretches are
        // allowed: in "A=1;;B=2" the second pass starts at index 4, finds the ';' there and moves
        // on to 5.
        if (semi >= 0 && (eq < 0 || semi < eq)) {
            if (!text.mid(i, semi - i).trimmed().isEmpty())
                badFormat(QStringLiteral("The item '%1' has no value.")
                              .arg(text.mid(i, semi - i).trimmed()));
            i = semi + 1;
            continue;
        }
        if (eq < 0) {
            if (!text.mid(i).trimmed().isEmpty())
                badFormat(QStringLiteral("The item '%1' has no value.").arg(text.mid(i).trimmed()));
            break;
        }
        // The first '=' ends the key; later ones belong to the value, so "Data Source=a=b" gives
        // "a=b".
        const QString key = text.mid(i, eq - i).trimmed();
        if (key.isEmpty())
            badFormat(QStringLiteral("An item has no name."));
        i = eq + 1;
        while (i < n && text.at(i).isSpace())
            ++i;

        QString value;
        // A quoted value may hold ';', so its end is found by walking to the closing quote and not
        // from semi, which may lie inside it.
        if (i < n && (text.at(i) == QLatin1Char('"') || text.at(i) == QLatin1Char('\''))) {
            const QChar quote = text.at(i++);
            bool closed = false;
            while (i < n) {
                if (text.at(i) == quote) {
                    // A doubled quote stands for one character and does not close the value:
                    // 'it''s' reads as it's. The other kind of quote needs no doubling.
                    if (i + 1 < n && text.at(i + 1) == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    closed = true;
                    break;
                }
                value += text.at(i++);
            }
            if (!closed)
                badFormat(QStringLiteral("The value of '%1' has no closing quote.").arg(key));
            while (i < n && text.at(i).isSpace())
                ++i;
            if (i < n && text.at(i) != QLatin1Char(';'))
                badFormat(
                    QStringLiteral("Unexpected text after the quoted value of '%1'.").arg(key));
        } else {
            // semi lies after the '=' here, since the check at the top of the loop took the other
            // case, so it ends this value.
            const qsizetype end = semi < 0 ? n : semi;
            value = text.mid(i, end - i).trimmed();
            i = end;
        }
        // After the last item this leaves i at n + 1, which the loop condition still ends on.
        ++i; // past the ';'
        // Dropped only after the value has been scanned, so a ';' inside a quoted password does
        // not start a new item.
        if (!isSecretKey(key)) {
            result.m_keys.append(key);
            result.m_values.append(value);
        }
    }

    // The text is rebuilt from the kept items, which also evens out blanks and quoting: " Host =
    // db ; Pwd=x;Port=5" becomes "Host=db;Port=5".
    QStringList parts;
    for (qsizetype k = 0; k < result.m_keys.size(); ++k)
        parts << result.m_keys.at(k) + QLatin1Char('=') + quoted(result.m_values.at(k));
    result.m_text = parts.join(QLatin1Char(';'));
    return result;
}

QString ConnectionString::quoted(const QString &value)
{
    // These are the values parseItems would otherwise cut short, take for quoted or trim. A quote
    // further inside is harmless, so a"b stays bare, while a;"b" is written as "a;""b""".
    const bool needs = value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('"'))
                       || value.startsWith(QLatin1Char('\'')) || value != value.trimmed();
    if (!needs)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString ConnectionString::forFile(const QString &path)
{
    return QStringLiteral("Provider=SQLite;Data Source=") + quoted(path);
}

bool ConnectionString::isConnectionText(const QString &setting)
{
    // Anchored at the start: a text that names its provider after another item counts as a file
    // path.
    static const QRegularExpression provider(QStringLiteral("^\\s*provider\\s*="),
                                             QRegularExpression::CaseInsensitiveOption);
    return provider.match(setting).hasMatch();
}

QString ConnectionString::forSetting(const QString &setting)
{
    if (isConnectionText(setting))
        return parse(setting).text();
    return QStringLiteral("Provider=Microsoft.Jet.OLEDB.4.0;Data Source=") + quoted(setting)
           + QStringLiteral(";Persist Security Info=False");
}

bool ConnectionString::namesServer(const QString &setting)
{
    if (!isConnectionText(setting))
        return false;
    try {
        return parse(setting).backend() == Backend::PostgreSQL;
    } catch (const VbError &) {
        // An unreadable text names no server; callers that need the reason get it from parse().
        return false;
    }
}

QString ConnectionString::settingFor(const QString &connectionText)
{
    // Undoes forSetting for a file: the path wrapped there as Data Source comes back unquoted.
    const ConnectionString cs = parse(connectionText);
    return cs.backend() == Backend::SQLite ? cs.dataSource() : cs.text();
}

bool ConnectionString::isMissingFile(const QString &setting)
{
    if (!isConnectionText(setting))
        return !QFileInfo::exists(setting);
    try {
        const ConnectionString cs = parse(setting);
        return cs.backend() == Backend::SQLite && !QFileInfo::exists(cs.dataSource());
    } catch (const VbError &) {
        // Unreadable is not the same as missing, so the user is not told that a file is gone when
        // the text is at fault.
        return false;
    }
}

QString ConnectionString::describeSetting(const QString &setting)
{
    if (!isConnectionText(setting))
        return setting;
    ConnectionString cs;
    try {
        cs = parse(setting);
    } catch (const VbError &) {
        return withoutPassword(setting);
    }
    if (cs.backend() == Backend::SQLite)
        return cs.dataSource();
    QString database = cs.value(QStringLiteral("Database"));
    if (database.isEmpty())
        database = cs.value(QStringLiteral("Initial Catalog"));
    QString host = cs.value(QStringLiteral("Host"));
    if (host.isEmpty())
        host = QStringLiteral("localhost");
    // Both values go into one arg() call, so a "%2" inside a database name is not taken for a
    // placeholder.
    return QStringLiteral("PostgreSQL database %1 on %2")
        .arg(database.isEmpty() ? QStringLiteral("(default)") : database, host);
}

QString ConnectionString::value(const QString &key) const
{
    // Searched from the end so that the last duplicate wins: "Host=a;host=b" answers b, though
    // text() keeps both.
    for (qsizetype k = m_keys.size() - 1; k >= 0; --k) {
        if (m_keys.at(k).compare(key, Qt::CaseInsensitive) == 0)
            return m_values.at(k);
    }
    return QString();
}

QString ConnectionString::withoutPassword(const QString &text)
{
    // Only a quick test. It may also match inside a quoted value, which costs no more than a
    // rewrite in normal form, because parseItems then decides by the real keys.
    static const QRegularExpression secret(
        QStringLiteral("(^|;)\\s*([^;=]*password[^;=]*|pwd)\\s*="),
        QRegularExpression::CaseInsensitiveOption);
    if (!secret.match(text).hasMatch())
        return text; // unchanged, as the user wrote it
    try {
        return parseItems(text).text();
    } catch (const VbError &) {
        // Not a list of items: cut each password item out by hand.
        static const QRegularExpression item(
            QStringLiteral("(^|;)\\s*([^;=]*password[^;=]*|pwd)\\s*="
                           "(\\s*\"[^\"]*(\"|$)|\\s*'[^']*('|$)|[^;]*)"),
            QRegularExpression::CaseInsensitiveOption);
        QString cut = text;
        // Puts back only the leading ';' or nothing, so the neighbours stay apart:
        // "Host=db;Pwd=x;oops" becomes "Host=db;;oops".
        cut.replace(item, QStringLiteral("\\1"));
        return cut;
    }
}

} // namespace qelm::db
