/*
 * Turns one application's stored settings into the registry editor's text layout and reads such
 * text back. Export walks the sections depth first through the settings store and builds the whole
 * text before a file is written. Import moves a Parser over the text, and a loop decides by the
 * first character of each line whether it is a key, a value or something to skip. Accepted values
 * gather under the current key and reach the store in one SaveSettings call after the last line,
 * so a format error midway leaves the settings as they were.
 */
#include "regfile.h"

#include "textfile.h"
#include "vberror.h"

#include <QDir>

namespace qelm {

namespace {

constexpr QLatin1String crlf("\r\n");
constexpr QLatin1String header("Windows Registry Editor Version 5.00");
constexpr QLatin1String header4("REGEDIT4");
constexpr QLatin1String settingsRoot("HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\");

// Backslashes are doubled before quotes are escaped; the other way round, the backslash put before
// a quote would be doubled too. The text a"b\c becomes "a\"b\\c", which Parser::quotedText turns
// back.
QString regfileQuoted(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    s.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Empty parts drop out, so "\A\\B\" gives A and B, and joining them again yields a path without
// outer or doubled separators.
QStringList parts(const QString &section)
{
    return section.split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

// Writes the section's own values first, then calls itself for each subsection with the longer
// path. A section holding just subsections still gets its bracket line. GetAllSettings raises
// error 5 for an empty section, so the walk has to start at a named one.
void exportSection(QString &out, const QString &application, const QString &section)
{
    out += QLatin1Char('[') + RegFile::keyName(application, section) + QLatin1Char(']') + crlf;
    for (const auto &[key, value] : GetAllSettings(application, section))
        out += regfileQuoted(key) + QLatin1Char('=') + regfileQuoted(value) + crlf;
    out += crlf;
    for (const QString &sub : GetSettingSections(application, section))
        exportSection(out, application, section + QLatin1Char('\\') + sub);
}

class Parser
{
public:
    Parser(const QString &text, const QString &origin) : m_text(text), m_origin(origin) {}

    bool atEnd() const { return m_pos >= m_text.size(); }
    // Gives a null character at the end, so comparing it with a real character fails there without
    // a separate end test.
    QChar peek() const { return atEnd() ? QChar() : m_text[m_pos]; }

    void skipBlanks()
    {
        while (!atEnd() && (peek() == QLatin1Char(' ') || peek() == QLatin1Char('\t')))
            ++m_pos;
    }

    // Stops in front of the line break, which stays for skipLineBreak or the next turn of the
    // import loop.
    QString restOfLine()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && peek() != QLatin1Char('\n') && peek() != QLatin1Char('\r'))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // The opening quote is current; a value may run over line breaks.
    QString quotedText()
    {
        const qsizetype start = m_pos;
        ++m_pos;
        QString s;
        while (!atEnd()) {
            const QChar c = m_text[m_pos++];
            if (c == QLatin1Char('"'))
                return s;
            if (c == QLatin1Char('\\') && !atEnd()) {
                const QChar next = m_text[m_pos++];
                if (next != QLatin1Char('\\') && next != QLatin1Char('"'))
                    s += c;
                s += next;
                continue;
            }
            s += c;
        }
        // The error names the line of the opening quote, since the search for its end has run to
        // the end of the text.
        throw VbError(vberr::InvalidFileFormat, QStringLiteral("RegFile::importSettings"),
                      QStringLiteral("Invalid file format: %1 has a quoted text that never ends "
                                     "(line %2)")
                          .arg(m_origin)
                          .arg(lineAt(start)));
    }

    // Skips the rest of a value, with the continuation lines of hex data.
    void skipValue()
    {
        // A trailing backslash means that the value goes on in the next line; the first line
        // without one ends it, as does the end of the text.
        for (;;) {
            const QString line = restOfLine().trimmed();
            if (!line.endsWith(QLatin1Char('\\')) || atEnd())
                return;
            skipLineBreak();
        }
    }

    // Takes CR LF as one break and also a lone CR or LF; at another character it does nothing.
    void skipLineBreak()
    {
        if (peek() == QLatin1Char('\r'))
            ++m_pos;
        if (peek() == QLatin1Char('\n'))
            ++m_pos;
    }

    bool take(QChar c)
    {
        if (peek() != c)
            return false;
        ++m_pos;
        return true;
    }

    int lineAt(qsizetype pos) const
    {
        // Counts the LF characters before the position, so a position in the first line gives 1.
        return int(QStringView(m_text).left(pos).count(QLatin1Char('\n'))) + 1;
    }

private:
    // Held by reference: the caller's string must outlive the parser.
    const QString &m_text;
    QString m_origin;
    qsizetype m_pos = 0;
};

// The section of a key under the application's root section, or a null
// string when the key is not one of them.
QString ownSection(const QString &key, const QString &application, const QStringList &root)
{
    // The closing separator keeps application "App" from matching keys of "App2".
    const QString prefix = settingsRoot + application + QLatin1Char('\\');
    if (!key.startsWith(prefix, Qt::CaseInsensitive))
        return QString();
    const QStringList section = parts(key.mid(prefix.size()));
    // Whole parts are compared, not text: with root "Preferences", the key part
    // "preferences\Printing" belongs to it, but "Preferences2" does not. A key above the root has
    // too few parts.
    if (section.size() < root.size())
        return QString();
    for (qsizetype i = 0; i < root.size(); ++i) {
        if (section[i].compare(root[i], Qt::CaseInsensitive) != 0)
            return QString();
    }
    return section.join(QLatin1Char('\\'));
}

// Names the settings store can hold: not the key's default value, and no
// separators, which it would read as subsections.
bool storable(const QString &name, bool isDefault)
{
    // The store's key check would refuse such a name with an error, and with it the whole batch,
    // so these values are left out beforehand.
    return !isDefault && !name.isEmpty() && !name.contains(QLatin1Char('\\'))
           && !name.contains(QLatin1Char('/'));
}

} // namespace

QString RegFile::keyName(const QString &application, const QString &section)
{
    return settingsRoot + application + QLatin1Char('\\') + parts(section).join(QLatin1Char('\\'));
}

QString RegFile::exportText(const QString &application, const QString &rootSection)
{
    QString out = header + crlf + crlf;
    // The root is normalized here because the recursion appends subsection names to it.
    exportSection(out, application, parts(rootSection).join(QLatin1Char('\\')));
    return out;
}

void RegFile::exportSettings(const QString &path, const QString &application,
                             const QString &rootSection)
{
    TextFile::write(path, exportText(application, rootSection));
}

RegImportResult RegFile::importText(const QString &text, const QString &application,
                                    const QString &rootSection, const QString &origin)
{
    const QString shownOrigin = origin.isEmpty() ? QStringLiteral("the settings text") : origin;
    const QStringList root = parts(rootSection);
    RegImportResult result;
    Parser p(text, shownOrigin);

    bool headerSeen = false;
    // Values that come before the first key line have no section and count as ignored.
    bool inOwnSection = false;
    QString section;
    while (!p.atEnd()) {
        p.skipBlanks();
        const QChar c = p.peek();
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            p.skipLineBreak();
            continue;
        }
        // The first line that isn't blank must be a header, so even a comment line before it is
        // refused.
        if (!headerSeen) {
            const QString line = p.restOfLine().trimmed();
            if (line != header && line != header4)
                throw VbError(vberr::InvalidFileFormat, QStringLiteral("RegFile::importSettings"),
                              QStringLiteral("Invalid file format: %1 is not a registry "
                                             "settings file")
                                  .arg(shownOrigin));
            headerSeen = true;
            continue;
        }
        if (c == QLatin1Char(';')) {
            p.restOfLine();
            continue;
        }
        if (c == QLatin1Char('[')) {
            QString key = p.restOfLine().trimmed();
            // Cuts off both brackets; when the closing one is absent, -1 takes everything after
            // the opening one.
            key = key.mid(1, key.endsWith(QLatin1Char(']')) ? key.size() - 2 : -1);
            // A leading minus marks a key to be deleted. It gets a null section, so the key is
            // listed as ignored and so are the values below it.
            section =
                key.startsWith(QLatin1Char('-')) ? QString() : ownSection(key, application, root);
            inOwnSection = !section.isNull();
            if (!inOwnSection)
                result.ignoredKeys.append(key);
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('@')) {
            const bool isDefault = c == QLatin1Char('@');
            QString name;
            if (isDefault)
                p.take(QLatin1Char('@'));
            else
                name = p.quotedText();
            p.skipBlanks();
            // A name without an equals sign is counted and its line dropped, but the import goes
            // on.
            if (!p.take(QLatin1Char('='))) {
                p.restOfLine();
                ++result.ignoredValues;
                continue;
            }
            p.skipBlanks();
            if (p.peek() == QLatin1Char('"')) {
                const QString value = p.quotedText();
                // Anything after the closing quote is dropped.
                p.restOfLine();
                if (inOwnSection && storable(name, isDefault))
                    result.applied.append({section, name, value});
                else
                    ++result.ignoredValues;
                continue;
            }
            const QString rest = p.restOfLine().trimmed();
            bool ok = false;
            // Eight hex digits are read unsigned and stored as signed decimal text: dword:0000000a
            // gives "10" and dword:ffffffff gives "-1".
            const quint32 dword = rest.startsWith(QLatin1String("dword:"), Qt::CaseInsensitive)
                                      ? rest.mid(6).toUInt(&ok, 16)
                                      : 0;
            if (ok && inOwnSection && storable(name, isDefault)) {
                result.applied.append({section, name, QString::number(qint32(dword))});
            } else {
                ++result.ignoredValues;
                // Hex data may run on. Its continuation lines have to be consumed here, or the
                // loop would take them for lines of their own.
                if (rest.endsWith(QLatin1Char('\\'))) {
                    p.skipLineBreak();
                    p.skipValue();
                }
            }
            continue;
        }
        // A line of no known form is skipped without being counted.
        p.restOfLine();
    }
    // Reached without a header when the text is empty or holds nothing but line breaks.
    if (!headerSeen)
        throw VbError(vberr::InvalidFileFormat, QStringLiteral("RegFile::importSettings"),
                      QStringLiteral("Invalid file format: %1 is empty").arg(shownOrigin));

    SaveSettings(application, result.applied);
    return result;
}

RegImportResult RegFile::importSettings(const QString &path, const QString &application,
                                        const QString &rootSection)
{
    return importText(TextFile::read(path), application, rootSection,
                      QDir::toNativeSeparators(path));
}

} // namespace qelm
