/*
 * Builds the environment of a fuzz run on first use and hands out its parts. The first
 * workFolder() call makes a temporary folder, points the settings variables into it and starts Qt;
 * later calls only return the path. inputFile() goes through workFolder(), so it works even as the
 * first call of a target.
 */
#include "fuzzsupport.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace qelm::fuzz {

QString workFolder()
{
    static std::unique_ptr<QTemporaryDir> folder;
    // Never destroyed: Qt's own statics may be gone by the time it would be.
    static QApplication *app = nullptr;
    if (!folder) {
        folder = std::make_unique<QTemporaryDir>();
        // The variables come before the QApplication, which picks its platform plugin while it is
        // constructed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QELM_UNATTENDED", "1");
        qputenv("QELM_HOME", QFile::encodeName(folder->filePath(QStringLiteral("app"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder->filePath(QStringLiteral("config"))));
        QDir().mkpath(folder->filePath(QStringLiteral("app")));
        // QApplication keeps references to argc and argv, so both must live as long as it does.
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        app = new QApplication(argc, argv);
    }
    return folder->path();
}

QString inputFile(const QByteArray &bytes, const QString &name)
{
    const QString path = QDir(workFolder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        broken("the input could not be written to the work folder");
    return path;
}

qint64 bytesBelow(const QString &folder)
{
    // Hidden files count too, and a folder that does not exist gives 0.
    qint64 total = 0;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += it.fileInfo().size();
    }
    return total;
}

void broken(const char *promise)
{
    // The abort makes libFuzzer report the input under way as a crash.
    std::fprintf(stderr, "promise broken: %s\n", promise);
    std::abort();
}

} // namespace qelm::fuzz
