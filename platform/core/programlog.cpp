#include "programlog.h"

#include "appfolder.h"
#include "clock.h"
#include "showntext.h"
#include "vberror.h"

#include <QCoreApplication>
#include <QFile>
#include <QMutex>
#include <QSet>

#include <cstdio>

namespace qelm {

namespace {

QString programLogName()
{
    QString name = QCoreApplication::instance() ? QCoreApplication::applicationName() : QString();
    if (name.isEmpty())
        name = QStringLiteral("qelm");
    return name + QStringLiteral(".log");
}

// A log that cannot be written is said once on standard error: the log
// itself is not there to hold it, and the program's work goes on.
void sayUnwritten(const QString &path, const QString &why)
{
    static QSet<QString> said;
    const QString text = QStringLiteral("The log %1 is not written: %2.").arg(shownText(path), why);
    if (said.contains(text))
        return;
    said.insert(text);
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
}

} // namespace

QString programLogPath()
{
    return joinPath(joinPath(appFolder(), QStringLiteral("Logs")), programLogName());
}

void writeProgramLog(const QString &line)
{
    writeProgramLog(QStringList{line});
}

void writeProgramLog(const QStringList &lines)
{
    if (lines.isEmpty())
        return;
    static QMutex mutex;
    QMutexLocker lock(&mutex);
    const QString path = programLogPath();
    QString why;
    try {
        appSubFolder(QStringLiteral("Logs"));
    } catch (const VbError &e) {
        sayUnwritten(path, e.description());
        return;
    }
    // Its lines name staff and swipes: the owner's alone (or a sharing
    // group's), a log an older version left readable by all included, and
    // never written through a link planted in its place.
    QFile file;
    if (!openPrivateFile(file, path, PrivateOpen::Append, &why)) {
        sayUnwritten(path, why);
        return;
    }
    const QString stamp =
        Clock::now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char(' ');
    // Whatever a line quotes (a card reader's bytes, a peer's words), a
    // terminal that shows the log acts on none of it, and none of it begins
    // an entry: every entry is shown as shownEntry shows it (its further
    // lines begun by two blanks), here where each caller's lines pass.
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += (stamp + shownEntry(line) + QLatin1Char('\n')).toUtf8();
    // A full disk takes the lines only when they leave the buffer: said as
    // a log that cannot be written, not lost without a word.
    if (file.write(bytes) != bytes.size() || !file.flush())
        sayUnwritten(path, file.errorString());
}

} // namespace qelm
