#pragma once

// Late-bound calls, events and property bags come with the registry, as
// every user of a component needs them.
#include "latebound.h"
#include "propertybag.h"

#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace qelm {

using ComponentFactory = std::function<QObject *()>;

// Maps ProgIDs ("Library.Class") to the classes that component libraries
// publish. A library registers its classes when it is loaded (see
// QELM_REGISTER_COMPONENT). A ProgID not registered yet is looked up in the
// component index that the build writes beside each library
// (<library file>.progids, one ProgID a line, made by loading the library),
// and the library it names is loaded; so any program, whatever it links,
// creates every ProgID the build registers.
class ComponentRegistry
{
public:
    static ComponentRegistry &instance();

    void registerClass(const QString &progId, const QMetaObject *meta, ComponentFactory factory);
    bool isRegistered(const QString &progId) const;
    QStringList progIds() const;
    // nullptr when the ProgID is unknown even after loading its library.
    const QMetaObject *metaObject(const QString &progId);
    // The library (or program) file whose code registered the ProgID; empty
    // when it is not registered.
    QString registeringFile(const QString &progId) const;

    // A new instance owned by the caller; raises error 429 when the class
    // cannot be found or made.
    QObject *create(const QString &progId);

    // Where libraries are looked for: $QELM_LIBRARY_PATH when set, else the
    // folder of the running program and its ../lib/qelm.
    QStringList libraryFolders() const;
    // The component index of the library folders: each ProgID (as written)
    // with the library file that registers it; the first folder that names a
    // ProgID wins.
    QHash<QString, QString> indexedProgIds() const;
    // The ending of a library's index file: lib<Name>.so.progids.
    static QString indexSuffix() { return QStringLiteral(".progids"); }

private:
    ComponentRegistry() = default;
    // Loads the library that holds progId; on failure answers false and says why.
    bool loadLibraryFor(const QString &progId, QString *error);

    struct Entry
    {
        QString progId; // as registered, for listing
        const QMetaObject *meta = nullptr;
        ComponentFactory factory;
        QString file; // the library or program that registered it
    };
    mutable QMutex m_mutex;
    QRecursiveMutex m_loadMutex;     // one library load at a time; registration runs inside it
    QHash<QString, Entry> m_entries; // keys in lower case: ProgIDs are case-insensitive
};

// Creates a registered public class by its ProgID; the caller owns the object.
QObject *CreateObject(const QString &progId);

} // namespace qelm

#define QELM_CONCAT_INNER(a, b) a##b
#define QELM_CONCAT(a, b) QELM_CONCAT_INNER(a, b)

// Registers a public class under its ProgID when the library (or program)
// that compiles it in is loaded. Use it at namespace scope in a .cpp file.
#define QELM_REGISTER_COMPONENT(progId, Class)                                                     \
    namespace {                                                                                    \
    [[maybe_unused]] const bool QELM_CONCAT(qelmRegistered_, __COUNTER__) = [] {                   \
        ::qelm::ComponentRegistry::instance().registerClass(                                       \
            QStringLiteral(progId), &Class::staticMetaObject,                                      \
            []() -> QObject * { return new Class(); });                                            \
        return true;                                                                               \
    }();                                                                                           \
    }
