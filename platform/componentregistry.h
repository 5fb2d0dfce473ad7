#pragma once

#include <QHash>
#include <QMetaObject>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

namespace qelm {

// How a late-bound call reaches a member.
enum class CallType { Get, Let, Set, Method };

using ComponentFactory = std::function<QObject *()>;

// Maps ProgIDs ("Library.Class") to the classes that component libraries
// publish. A library registers its classes when it is loaded (see
// QELM_REGISTER_COMPONENT); a ProgID not registered yet makes the registry
// load lib<Library>.so from the library folder.
class ComponentRegistry
{
public:
    static ComponentRegistry &instance();

    void registerClass(const QString &progId, const QMetaObject *meta, ComponentFactory factory);
    bool isRegistered(const QString &progId) const;
    QStringList progIds() const;
    // nullptr when the ProgID is unknown even after loading its library.
    const QMetaObject *metaObject(const QString &progId);

    // A new instance owned by the caller; raises error 429 when the class
    // cannot be found or made.
    QObject *create(const QString &progId);

    // Where libraries are looked for: $QELM_LIBRARY_PATH when set, else the
    // folder of the running program and its ../lib/qelm.
    QStringList libraryFolders() const;

private:
    ComponentRegistry() = default;
    // Loads the library that holds progId; on failure answers false and says why.
    bool loadLibraryFor(const QString &progId, QString *error);

    struct Entry
    {
        QString progId; // as registered, for listing
        const QMetaObject *meta = nullptr;
        ComponentFactory factory;
    };
    mutable QMutex m_mutex;
    QRecursiveMutex m_loadMutex; // one library load at a time; registration runs inside it
    QHash<QString, Entry> m_entries; // keys in lower case: ProgIDs are case-insensitive
};

// Creates a registered public class by its ProgID; the caller owns the object.
QObject *CreateObject(const QString &progId);

// Calls a member by name: Get reads a property (or calls a method without
// arguments), Let/Set write a property (arguments: the value), Method invokes
// an invokable method. Arguments are converted to the parameter types; a
// method called with fewer arguments than it declares uses the overload that
// moc made for its default arguments. Member names ignore case. Object
// results come back as QObject*, void as an invalid QVariant. Raises 438 for an
// unknown member, 450 for a wrong number of arguments, 13 for a value that
// cannot be converted, 6 for one out of range, 383/394 for a read-only or
// write-only property, 424 when Set gets no object, 91 for a null object; the
// member's own errors pass through unchanged.
QVariant CallByName(QObject *object, const QString &member, CallType kind,
                    const QVariantList &arguments = {});

// Converts a value to the type of a parameter or property the way a late-bound
// call does: text "True"/"False" or numbers to bool, checked integer ranges
// (6 on overflow), fixed date formats, object pointers checked against the
// class; 13 when the value cannot become that type.
QVariant convertForCall(const QVariant &value, QMetaType target);

// Connects a handler to a signal ("event") of an object by the signal's name
// (any case); the handler gets the signal's arguments, object pointers as
// QObject*. Values the handler leaves in the list for non-const reference
// parameters (a "Cancel" flag) go back to the object. The connection ends with
// either object; without a context it ends with the source. Answers false when
// the object has no such signal.
bool ConnectEvent(QObject *source, const QString &eventName, QObject *context,
                  std::function<void(QVariantList &)> handler);

// A control's design-time properties: values are saved by name, and a value
// equal to its default is left out so the bag stays small.
class PropertyBag
{
public:
    PropertyBag() = default;
    explicit PropertyBag(QVariantMap values) : m_values(std::move(values)) {}

    // The saved value converted to the default's type; raises 380 when it
    // cannot be.
    QVariant readProperty(const QString &name, const QVariant &defaultValue) const;
    // A value equal to the default removes any saved one.
    void writeProperty(const QString &name, const QVariant &value, const QVariant &defaultValue);

    const QVariantMap &values() const { return m_values; }
    QVariantMap &values() { return m_values; }

private:
    QVariantMap m_values;
};

} // namespace qelm

#define QELM_CONCAT_INNER(a, b) a##b
#define QELM_CONCAT(a, b) QELM_CONCAT_INNER(a, b)

// Registers a public class under its ProgID when the library (or program)
// that compiles it in is loaded. Use it at namespace scope in a .cpp file.
#define QELM_REGISTER_COMPONENT(progId, Class)                                               \
    namespace {                                                                              \
    [[maybe_unused]] const bool QELM_CONCAT(qelmRegistered_, __COUNTER__) = [] {             \
        ::qelm::ComponentRegistry::instance().registerClass(                                 \
            QStringLiteral(progId), &Class::staticMetaObject,                                 \
            []() -> QObject * { return new Class(); });                                       \
        return true;                                                                         \
    }();                                                                                     \
    }
