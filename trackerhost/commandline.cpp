#include "commandline.h"

#include "platform/core/showntext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <cerrno>

namespace qelm {

namespace {

const QLatin1String developmentSwitch("/developmentmode");
const QLatin1String diagnosticSwitch("/diagnostic");

QString absolute(const QFileInfo &info)
{
    return QDir::cleanPath(info.absoluteFilePath());
}

QString existingFile(const QString &candidate)
{
    if (candidate.isEmpty())
        return QString();
    const QFileInfo info(candidate);
    return info.isFile() ? absolute(info) : QString();
}

// A folder, a link (to nothing too), a device: whatever the name holds.
bool somethingThere(const QFileInfo &info)
{
    return info.exists() || info.isSymLink();
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    const QString text = arguments.join(QLatin1Char(' '));
    CommandLine line;
    line.DevelopmentMode = text.contains(developmentSwitch);
    line.DiagnosticMode = text.contains(diagnosticSwitch);
    line.RestoreFile = findFile(arguments, QStringLiteral(".rvk"));
    line.ImportFile = findFile(arguments, QStringLiteral(".sync"));
    // A sync file that cannot be read still makes an import run: the swipe
    // monitor and scripts that pass it wait for the run to end and say why.
    if (line.ImportFile.isEmpty())
        line.ImportFile = namedPath(arguments, QStringLiteral(".sync"));
    if (line.isImportRun())
        line.ImportProblem = whyUnreadable(line.ImportFile);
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

QString CommandLine::namedPath(const QStringList &arguments, const QString &extension)
{
    qsizetype last = 0;
    while (last < arguments.size() && !arguments.at(last).endsWith(extension))
        ++last;
    if (last == arguments.size())
        return QString();

    // Longest first, as for a file.
    const QString text = arguments.mid(0, last + 1).join(QLatin1Char(' '));
    for (qsizetype start = 0; start <= text.size() - extension.size(); ++start) {
        const QFileInfo info(text.mid(start));
        if (somethingThere(info))
            return absolute(info);
    }
    // Nothing there. Shortest first: a switch or a backup before the path
    // must not be taken for its folder.
    for (qsizetype first = last; first >= 0; --first) {
        const QFileInfo info(arguments.mid(first, last - first + 1).join(QLatin1Char(' ')));
        if (info.dir().exists())
            return absolute(info);
    }
    for (qsizetype first = last; first >= 0; --first) {
        const QString &argument = arguments.at(first);
        if (argument.startsWith(QLatin1Char('/')) && !argument.contains(developmentSwitch)
            && !argument.contains(diagnosticSwitch)) {
            return absolute(
                QFileInfo(arguments.mid(first, last - first + 1).join(QLatin1Char(' '))));
        }
    }
    return absolute(QFileInfo(arguments.at(last)));
}

QString CommandLine::whyUnreadable(const QString &path)
{
    const QFileInfo info(path);
    if (info.isSymLink() && !info.exists()) {
        return QStringLiteral("it is a link to %1, which does not exist")
            .arg(shownText(QDir::toNativeSeparators(info.symLinkTarget())));
    }
    if (!info.exists()) {
        QString reached = info.absolutePath();
        while (!QFileInfo::exists(reached) && reached != QDir::rootPath())
            reached = QFileInfo(reached).absolutePath();
        // A folder on the way that may not be entered hides what is there.
        struct stat status = {};
        if (::stat(QFile::encodeName(path).constData(), &status) != 0 && errno == EACCES) {
            return QStringLiteral("it cannot be read: its folder %1 cannot be opened")
                .arg(shownText(QDir::toNativeSeparators(reached)));
        }
        if (reached != info.absolutePath()) {
            return QStringLiteral("there is no such file: its folder %1 does not exist")
                .arg(shownText(QDir::toNativeSeparators(info.absolutePath())));
        }
        return QStringLiteral("there is no such file");
    }
    if (info.isDir())
        return QStringLiteral("it is a folder, not a file");
    // A pipe or a device is never opened: it could wait for a writer for ever.
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read: %1").arg(file.errorString());
    return QString();
}

} // namespace qelm
