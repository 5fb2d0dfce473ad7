/*
 * Builds, writes and removes a desktop entry in the user's autostart folder. write() has execLine
 * quote the program and its arguments before it touches the disk, so a command that cannot be
 * expressed raises an error and leaves any existing entry alone. The file's place is worked out
 * afresh on each call from the environment and the entry's name.
 */
#include "desktopentry.h"

#include "appfolder.h"
#include "vberror.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qelm {

std::optional<QString> desktopentry::quoteExecArgument(const QString &argument)
{
    QString quoted;
    quoted.reserve(argument.size() + 8);
    quoted.append(QLatin1Char('"'));
    for (const QChar c : argument) {
        // A control character, such as a line break, would split or spoil the Exec line, so the
        // whole argument is refused.
        if (c.category() == QChar::Other_Control)
            return std::nullopt;
        // Inside the quotes these four keep their meaning only when escaped.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            quoted.append(QLatin1Char('\\'));
        // A single '%' would start a field code in Exec, so "50%" is written as "50%%".
        if (c == QLatin1Char('%'))
            quoted.append(QLatin1Char('%'));
        quoted.append(c);
    }
    quoted.append(QLatin1Char('"'));
    // The entry's own string escaping comes on top: each backslash is doubled.
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    return quoted;
}

std::optional<QString> desktopentry::execLine(const QString &program, const QStringList &arguments)
{
    if (program.isEmpty())
        return std::nullopt;
    std::optional<QString> line = quoteExecArgument(program);
    if (!line)
        return std::nullopt;
    // One argument that cannot be quoted voids the line, so a command is never returned with an
    // argument left out.
    for (const QString &argument : arguments) {
        const std::optional<QString> quoted = quoteExecArgument(argument);
        if (!quoted)
            return std::nullopt;
        *line += QLatin1Char(' ') + *quoted;
    }
    return line;
}

AutostartEntry::AutostartEntry(const QString &name) : m_name(name) {}

QString AutostartEntry::folder()
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored like an unset one; it would otherwise depend on the
    // working directory.
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config) + QStringLiteral("/autostart");
}

QString AutostartEntry::path() const
{
    return folder() + QLatin1Char('/') + m_name + QStringLiteral(".desktop");
}

bool AutostartEntry::exists() const
{
    return QFileInfo::exists(path());
}

void AutostartEntry::write(const QString &title, const QString &program,
                           const QStringList &arguments) const
{
    const QString source = QStringLiteral("AutostartEntry::write");
    const std::optional<QString> exec = desktopentry::execLine(program, arguments);
    if (!exec)
        throw VbError(
            vberr::InvalidProcedureCall, source,
            QStringLiteral("The program path %1 cannot stand in a desktop entry").arg(program));
    QString safeTitle = title;
    // A line break in the title would end Name and let the rest be read as further keys.
    safeTitle.replace(QLatin1Char('\n'), QLatin1Char(' '))
        .replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The two-argument arg() fills both places at once, so percent signs in the title or command
    // are not taken for placeholders.
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "Type=Application\n"
                                         "Name=%1\n"
                                         "Exec=%2\n"
                                         "X-GNOME-Autostart-enabled=true\n"
                                         "Terminal=false\n")
                              .arg(safeTitle, *exec);
    makePrivateFolder(folder());
    writeWholeFile(path(), entry.toUtf8(), source);
}

bool AutostartEntry::remove() const
{
    // An entry already absent counts as removed; false means that deleting an existing file
    // failed.
    if (!exists())
        return true;
    return QFile::remove(path());
}

} // namespace qelm
