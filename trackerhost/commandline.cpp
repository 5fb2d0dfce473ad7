#include "commandline.h"

#include <QDir>
#include <QFileInfo>

namespace qelm {

namespace {

QString existingFile(const QString &candidate)
{
    if (candidate.isEmpty())
        return QString();
    const QFileInfo info(candidate);
    return info.isFile() ? QDir::cleanPath(info.absoluteFilePath()) : QString();
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    const QString text = arguments.join(QLatin1Char(' '));
    CommandLine line;
    line.DevelopmentMode = text.contains(QLatin1String("/developmentmode"));
    line.DiagnosticMode = text.contains(QLatin1String("/diagnostic"));
    line.RestoreFile = findFile(arguments, QStringLiteral(".rvk"));
    line.ImportFile = findFile(arguments, QStringLiteral(".sync"));
    return line;
}

QString CommandLine::findFile(const QStringList &arguments, const QString &extension)
{
    const QString path = findFileInText(arguments.join(QLatin1Char(' ')), extension);
    if (!path.isEmpty())
        return path;
    // The extension may first stand inside a folder's name.
    for (const QString &argument : arguments) {
        if (argument.endsWith(extension)) {
            const QString whole = existingFile(argument);
            if (!whole.isEmpty())
                return whole;
        }
    }
    return QString();
}

QString CommandLine::findFileInText(const QString &text, const QString &extension)
{
    const qsizetype first = text.indexOf(extension);
    if (first < 0)
        return QString();
    const qsizetype end = first + extension.size();
    // Longest first: a file of the same name in the current folder must not
    // win over the full path whose blanks split it.
    for (qsizetype start = 0; start < end; ++start) {
        const QString path = existingFile(text.mid(start, end - start));
        if (!path.isEmpty())
            return path;
    }
    return QString();
}

} // namespace qelm
