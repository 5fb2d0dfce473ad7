/*
 * Finds component classes by ProgID and makes objects of them, loading libraries on demand.
 * create() and metaObject() first look among the registered entries; on a miss loadLibraryFor
 * searches the index files of the library folders, loads the library named there and expects its
 * static initialisers to have called registerClass. Entries are guarded by one mutex and loading
 * by another, because registration takes the first while a load holds the second.
 */
#include "componentregistry.h"

#include "vberror.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>

#include <dlfcn.h>

namespace qelm {

namespace {

// "Library.Class": two non-empty parts. The name is only looked up in the
// index, never made into a path.
bool isProgIdForm(const QString &progId)
{
    // The first dot decides: "Lib.Class.1" passes, while "Lib", ".Class" and "Lib." do not.
    const qsizetype dot = progId.indexOf(QLatin1Char('.'));
    return dot > 0 && dot + 1 < progId.size();
}

// The file whose code holds the address: the library or program that
// registers a class.
QString fileHolding(const void *address)
{
    Dl_info info{};
    if (!dladdr(address, &info) || !info.dli_fname)
        return QString();
    const QString path = QFile::decodeName(info.dli_fname);
    // Resolves symbolic links, so one library has one name; the path as the loader gave it serves
    // when it cannot be resolved.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? path : canonical;
}

// One folder's index: every <library>.progids file, each line a ProgID of
// that library.
void readIndex(const QString &folder, QHash<QString, QString> &index, QHash<QString, QString> &seen)
{
    const QDir dir(folder);
    const QString suffix = ComponentRegistry::indexSuffix();
    // Sorted by name, so that which of two libraries in a folder wins a ProgID does not depend on
    // the file system's order.
    const QStringList files = dir.entryList({QLatin1Char('*') + suffix}, QDir::Files, QDir::Name);
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // "libStaff.so.progids" stands for "libStaff.so" in the same folder.
        const QString library = dir.absoluteFilePath(name.chopped(suffix.size()));
        const QList<QByteArray> lines = file.readAll().split('\n');
        for (const QByteArray &line : lines) {
            const QString progId = QString::fromUtf8(line).trimmed();
            // Compared in lower case and carried from folder to folder: the first spelling found
            // keeps the ProgID.
            if (progId.isEmpty() || seen.contains(progId.toLower()))
                continue;
            seen.insert(progId.toLower(), progId);
            index.insert(progId, library);
        }
    }
}

} // namespace

ComponentRegistry &ComponentRegistry::instance()
{
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::registerClass(const QString &progId, const QMetaObject *meta,
                                      ComponentFactory factory)
{
    // The meta-object is static data of the registering library, so its address tells which file
    // that is. Looked up before the lock is taken, to hold it briefly.
    const QString file = fileHolding(meta);
    QMutexLocker lock(&m_mutex);
    // A second registration under the same ProgID, in whatever case, replaces the first.
    m_entries.insert(progId.toLower(), Entry{progId, meta, std::move(factory), file});
}

bool ComponentRegistry::isRegistered(const QString &progId) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.contains(progId.toLower());
}

QStringList ComponentRegistry::progIds() const
{
    QMutexLocker lock(&m_mutex);
    QStringList ids;
    ids.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        ids.append(entry.progId);
    ids.sort(Qt::CaseInsensitive);
    return ids;
}

const QMetaObject *ComponentRegistry::metaObject(const QString &progId)
{
    QString ignored;
    if (!isRegistered(progId) && !loadLibraryFor(progId, &ignored))
        return nullptr;
    QMutexLocker lock(&m_mutex);
    return m_entries.value(progId.toLower()).meta;
}

QString ComponentRegistry::registeringFile(const QString &progId) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.value(progId.toLower()).file;
}

QObject *ComponentRegistry::create(const QString &progId)
{
    const auto fail = [&progId](const QString &why) {
        return VbError(vberr::CannotCreateObject, QStringLiteral("CreateObject"),
                       QStringLiteral("Component can't create object \"%1\": %2").arg(progId, why));
    };
    QString why;
    if (!isRegistered(progId) && !loadLibraryFor(progId, &why))
        throw fail(why);
    ComponentFactory factory;
    {
        QMutexLocker lock(&m_mutex);
        // The factory is copied out and called without the lock, so that a constructor may itself
        // use the registry.
        factory = m_entries.value(progId.toLower()).factory;
    }
    QObject *object = factory ? factory() : nullptr;
    if (!object)
        throw fail(QStringLiteral("the class made no object"));
    return object;
}

QStringList ComponentRegistry::libraryFolders() const
{
    const QString fromEnvironment = qEnvironmentVariable("QELM_LIBRARY_PATH");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // Qt knows the program's folder only once an application object exists. Before that the link
    // /proc/self/exe is read and its last part cut off: "/opt/suite/bin/tool" gives
    // "/opt/suite/bin".
    const QString programFolder = QCoreApplication::instance()
                                      ? QCoreApplication::applicationDirPath()
                                      : QFileInfo(QStringLiteral("/proc/self/exe"))
                                            .symLinkTarget()
                                            .section(QLatin1Char('/'), 0, -2);
    return {programFolder,
            QDir::cleanPath(programFolder + QStringLiteral("/../" QELM_INSTALL_LIBDIR "/qelm"))};
}

QHash<QString, QString> ComponentRegistry::indexedProgIds() const
{
    QHash<QString, QString> index;
    QHash<QString, QString> seen;
    for (const QString &folder : libraryFolders())
        readIndex(folder, index, seen);
    return index;
}

bool ComponentRegistry::loadLibraryFor(const QString &progId, QString *error)
{
    if (!isProgIdForm(progId)) {
        *error = QStringLiteral("it is not a ProgID of the form Library.Class");
        return false;
    }

    // A recursive mutex, since a library's initialisers may ask for a ProgID of another library on
    // the same thread while this load is under way.
    QMutexLocker lock(&m_loadMutex);
    // Another thread may have loaded the library while this one waited for the mutex.
    if (isRegistered(progId))
        return true;
    QString path;
    const QHash<QString, QString> index = indexedProgIds();
    // The index keeps ProgIDs as written, so a lookup by key would miss "staff.report" for
    // "Staff.Report".
    for (auto it = index.cbegin(); it != index.cend(); ++it) {
        if (it.key().compare(progId, Qt::CaseInsensitive) == 0) {
            path = it.value();
            break;
        }
    }
    if (path.isEmpty()) {
        *error = QStringLiteral("no component library in %1 registers it")
                     .arg(libraryFolders().join(QStringLiteral(", ")));
        return false;
    }
    // Loaded for good: registered factories and the objects they made point into it.
    QLibrary loader(path);
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    if (!loader.load()) {
        *error = QStringLiteral("%1 could not be loaded: %2").arg(path, loader.errorString());
        return false;
    }
    // The index is only a promise: a file that no longer matches its library loads well and still
    // registers no such class.
    if (!isRegistered(progId)) {
        *error =
            QStringLiteral("%1 has no class %2").arg(path, progId.section(QLatin1Char('.'), 1));
        return false;
    }
    return true;
}

QObject *CreateObject(const QString &progId)
{
    return ComponentRegistry::instance().create(progId);
}

} // namespace qelm
