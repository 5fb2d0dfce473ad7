/*
 * Reads, writes or calls a member of a QObject from its name as text, through the meta-object moc
 * writes for the class. CallByName looks the name up and chooses the path: a write goes to
 * writeProperty, a read without arguments to the property, the rest to callMethod, which picks an
 * overload. Arguments pass through convertForCall before the object is touched, since invoke hands
 * over bare pointers to them. Lookup and conversion failures come out as VbError with
 * "Class::member" as their source.
 */
#include "latebound.h"
#include "latebound_p.h"

#include "vberror.h"

#include <QVarLengthArray>

#include <optional>
#include <vector>

namespace qelm {

namespace {

using namespace latebound;

// The index counts over the whole class chain, as QMetaObject::property expects it. The loop stops
// before QObject's own properties, so objectName is not found here; -1 means no match.
int findProperty(const QMetaObject *meta, const QString &name)
{
    // Most derived first, so a component's "Enabled" wins over a base class's "enabled".
    for (int i = meta->propertyCount() - 1; i >= QObject::staticMetaObject.propertyCount(); --i) {
        if (sameName(meta->property(i).name(), name))
            return i;
    }
    return -1;
}

// Gives the overloads most derived first, which is the order callMethod tries them in. Signals,
// non-public methods and QObject's own members such as deleteLater are passed over.
QList<QMetaMethod> findMethods(const QMetaObject *meta, const QString &name)
{
    QList<QMetaMethod> found;
    for (int i = meta->methodCount() - 1; i >= QObject::staticMetaObject.methodCount(); --i) {
        const QMetaMethod method = meta->method(i);
        if (method.access() != QMetaMethod::Public
            || (method.methodType() != QMetaMethod::Method
                && method.methodType() != QMetaMethod::Slot))
            continue;
        if (sameName(method.name().constData(), name))
            found.append(method);
    }
    return found;
}

// The arguments must already hold the exact parameter types: the code moc generates casts each
// pointer without a check, so an int passed for a double would be read as garbage.
QVariant invoke(QObject *object, const QMetaMethod &method, std::vector<QVariant> &arguments)
{
    const QMetaType returnType = method.returnMetaType();
    const bool returnsVoid = method.returnType() == QMetaType::Void;
    const bool returnsVariant = returnType == QMetaType::fromType<QVariant>();
    // Raised before the call, so a method whose result could not be stored does not run at all.
    if (!returnsVoid && !returnType.isValid())
        throw VbError(vberr::TypeMismatch, QString(),
                      QStringLiteral("Type mismatch: the result type %1 cannot be passed "
                                     "late-bound")
                          .arg(QLatin1StringView(method.typeName())));
    // A default-made value of the return type is the storage the method writes its result into. A
    // method returning QVariant writes the outer QVariant itself.
    QVariant result = returnsVoid || returnsVariant ? QVariant() : QVariant(returnType);

    // Slot 0 is for the result and the arguments follow in order. Eleven slots take a result and
    // ten arguments without a heap allocation; the array grows for more.
    QVarLengthArray<void *, 11> argv;
    argv.append(returnsVoid ? nullptr : returnsVariant ? &result : result.data());
    for (qsizetype i = 0; i < qsizetype(arguments.size()); ++i) {
        const bool variantParameter =
            parameterType(method, int(i)) == QMetaType::fromType<QVariant>();
        argv.append(variantParameter ? static_cast<void *>(&arguments[i]) : arguments[i].data());
    }
    // Runs the method directly in the calling thread, whichever thread the object belongs to.
    QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, method.methodIndex(), argv.data());
    return normalized(std::move(result));
}

// Tries each overload that takes as many arguments as were given (moc makes one
// per left-out default argument); the first whose parameters all accept the
// arguments is called.
QVariant callMethod(QObject *object, const QList<QMetaMethod> &candidates,
                    const QVariantList &arguments, const QString &source)
{
    std::optional<VbError> firstError;
    for (const QMetaMethod &method : candidates) {
        if (method.parameterCount() != arguments.size())
            continue;
        std::vector<QVariant> converted;
        converted.reserve(arguments.size());
        try {
            for (int i = 0; i < arguments.size(); ++i)
                converted.push_back(convertForCall(arguments.at(i), parameterType(method, i)));
        } catch (const VbError &e) {
            // The first failure is kept, as it belongs to the most derived overload of that
            // length. converted holds the arguments done so far, so after two successes the
            // message names argument 3.
            if (!firstError)
                firstError.emplace(e.number(), source,
                                   QStringLiteral("%1 (argument %2 of %3)")
                                       .arg(e.description())
                                       .arg(converted.size() + 1)
                                       .arg(QLatin1StringView(method.name())));
            continue;
        }
        // Kept apart from the conversion's try: a method that has started may have changed
        // something, so an error from it ends the search and no further overload is tried.
        try {
            return invoke(object, method, converted);
        } catch (const VbError &e) {
            // An error that names its source goes up unchanged; one without, such as the one
            // invoke raises, is given the class and member.
            if (!e.source().isEmpty())
                throw;
            throw VbError(e.number(), source, e.description());
        }
    }
    // A conversion error shows that the argument count did fit an overload, so it tells more than
    // the count message below. That message reads first(), so candidates must not be empty;
    // CallByName sees to it.
    if (firstError)
        throw *firstError;
    throw VbError(vberr::WrongArguments, source,
                  QStringLiteral("Wrong number of arguments or invalid property assignment: "
                                 "%1 does not take %2 argument(s)")
                      .arg(QLatin1StringView(candidates.first().name()))
                      .arg(arguments.size()));
}

bool isObjectOrNothing(const QVariant &value)
{
    return !value.isValid() || value.metaType().id() == QMetaType::Nullptr
           || (value.metaType().flags() & QMetaType::PointerToQObject);
}

QVariant writeProperty(QObject *object, const QMetaProperty &property, CallType kind,
                       const QVariantList &arguments, const QString &source)
{
    if (!property.isWritable())
        throw VbError(
            vberr::PropertyReadOnly, source,
            QStringLiteral("Property is read-only: %1").arg(QLatin1StringView(property.name())));
    if (arguments.size() != 1)
        throw VbError(vberr::WrongArguments, source,
                      QStringLiteral("Wrong number of arguments or invalid property assignment: "
                                     "%1 takes one value")
                          .arg(QLatin1StringView(property.name())));
    const QVariant &value = arguments.first();
    // Set is stricter than Let: setting a property to 5 this way raises ObjectRequired, even for a
    // numeric property, while Let goes straight on to the conversion.
    if (kind == CallType::Set && !isObjectOrNothing(value))
        throw VbError(vberr::ObjectRequired, source,
                      QStringLiteral("Object required: %1 is set to an object reference")
                          .arg(QLatin1StringView(property.name())));
    QVariant converted;
    try {
        // convertForCall names itself as the source, so its error is raised again under the
        // property's class and member.
        converted = convertForCall(value, property.metaType());
    } catch (const VbError &e) {
        throw VbError(e.number(), source, e.description());
    }
    if (!property.write(object, converted))
        throw VbError(vberr::InvalidPropertyValue, source,
                      QStringLiteral("Invalid property value: %1 = %2")
                          .arg(QLatin1StringView(property.name()), describe(value)));
    return QVariant();
}

} // namespace

QVariant CallByName(QObject *object, const QString &member, CallType kind,
                    const QVariantList &arguments)
{
    if (!object)
        throw VbError(vberr::ObjectNotSet, QStringLiteral("CallByName"),
                      QStringLiteral("Object variable not set: %1 called on Nothing").arg(member));
    const QMetaObject *meta = object->metaObject();
    const QString source = shortClassName(meta) + QStringLiteral("::") + member;
    const int propertyIndex = findProperty(meta, member);

    // A write considers properties alone: a name that only a method bears ends in
    // MemberNotSupported.
    if (kind == CallType::Let || kind == CallType::Set) {
        if (propertyIndex >= 0)
            return writeProperty(object, meta->property(propertyIndex), kind, arguments, source);
    } else {
        // A property read comes first; a method of the same name serves a call with
        // arguments (a property with parameters, as late-bound callers use
        // one).
        if (propertyIndex >= 0 && arguments.isEmpty()) {
            const QMetaProperty property = meta->property(propertyIndex);
            if (!property.isReadable())
                throw VbError(vberr::PropertyWriteOnly, source,
                              QStringLiteral("Property is write-only: %1")
                                  .arg(QLatin1StringView(property.name())));
            return normalized(property.read(object));
        }
        const QList<QMetaMethod> methods = findMethods(meta, member);
        if (!methods.isEmpty())
            return callMethod(object, methods, arguments, source);
        // Reached when the property exists, arguments were given and no method has the name, so
        // the count is at fault and not the name.
        if (propertyIndex >= 0)
            throw VbError(vberr::WrongArguments, source,
                          QStringLiteral("Wrong number of arguments or invalid property "
                                         "assignment: %1 takes no arguments")
                              .arg(member));
    }
    throw VbError(vberr::MemberNotSupported, source,
                  QStringLiteral("Object doesn't support this property or method: %1.%2")
                      .arg(shortClassName(meta), member));
}

} // namespace qelm
