/*
 * Creates component objects by ProgID and lets callers use them by name at run time through Qt's
 * meta-object data. CreateObject asks the registry, which loads lib<Library>.so when the class is
 * not yet known, expects that load to call registerClass, and then runs the stored factory.
 * CallByName finds a member ignoring case and passes values through convertForCall, which reports
 * failures as VbError; ConnectEvent and PropertyBag rely on the same conversion. The registry is
 * shared: m_mutex guards its entries for short spans, while m_loadMutex admits one library load at
 * a time and is taken first.
 */
#include "componentregistry.h"

#include "vberror.h"
#include "vbrt.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QPointer>
#include <QVarLengthArray>

#include <cmath>
#include <limits>
#include <optional>
#include <variant>
#include <vector>

namespace qelm {

namespace {

// "qelm::clsSample" -> "clsSample": error sources name the class as its users know it.
QString shortClassName(const QMetaObject *meta)
{
    const QString name = QString::fromLatin1(meta->className());
    // Searching from the end drops nested scopes as well: "a::b::clsX" gives "clsX". A name
    // without a colon is returned whole.
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

// Member names match in any case, so the lookups below scan the meta-object with this test; Qt's
// own indexOfProperty and indexOfMethod compare case-sensitively.
bool sameName(const char *metaName, const QString &name)
{
    return QLatin1StringView(metaName).compare(name, Qt::CaseInsensitive) == 0;
}

// Builds the value part of an error text and must not throw itself. Text is quoted so that a
// message can tell the string "5" from the number 5. The pointer test precedes canConvert, so an
// object is named as such whatever conversions exist for its type.
QString describe(const QVariant &value)
{
    if (!value.isValid())
        return QStringLiteral("Empty");
    if (value.metaType().id() == QMetaType::QString)
        return QLatin1Char('"') + value.toString() + QLatin1Char('"');
    if (value.metaType().flags() & QMetaType::PointerToQObject)
        return QStringLiteral("an object");
    if (value.canConvert<QString>())
        return value.toString();
    return QStringLiteral("a value of type ") + QLatin1StringView(value.typeName());
}

// Being noreturn, this can end a switch case or a function that returns a value without a return
// after it. The target may be invalid here, since convertForCall reports an unregistered parameter
// type this way.
[[noreturn]] void mismatch(const QVariant &value, QMetaType target)
{
    throw VbError(vberr::TypeMismatch, QStringLiteral("convertForCall"),
                  QStringLiteral("Type mismatch: %1 cannot be converted to %2")
                      .arg(describe(value),
                           target.isValid() ? QLatin1StringView(target.name())
                                            : QLatin1StringView("an unregistered type")));
}

// For values of an acceptable kind that are out of range. Unlike mismatch it uses the target's
// name unchecked, so the target must be valid; convertForCall tests that before any conversion
// begins.
[[noreturn]] void overflow(const QVariant &value, QMetaType target)
{
    throw VbError(vberr::Overflow, QStringLiteral("convertForCall"),
                  QStringLiteral("Overflow: %1 does not fit in %2")
                      .arg(describe(value), QLatin1StringView(target.name())));
}

// Bool and enumerations are left out on purpose: toNumber gives them rules of their own, toText
// writes them differently, and toDateTime refuses them as dates.
bool isNumber(int id)
{
    switch (id) {
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Float:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

bool isFloating(int id)
{
    return id == QMetaType::Double || id == QMetaType::Float;
}

// The raw integer of an enumeration value, whatever its storage size.
qint64 enumValue(const QVariant &value)
{
    const void *data = value.constData();
    // The bytes are read at the width the enumeration is stored in and then sign-extended. A
    // one-byte value 0xFF therefore comes back as -1; reading eight bytes for it would run past
    // the stored value.
    switch (value.metaType().sizeOf()) {
    case 1:
        return *static_cast<const qint8 *>(data);
    case 2:
        return *static_cast<const qint16 *>(data);
    case 4:
        return *static_cast<const qint32 *>(data);
    default:
        return *static_cast<const qint64 *>(data);
    }
}

// "&H1F" and "&O17", as the original wrote hexadecimal and octal literals.
std::optional<qint64> prefixedInteger(const QString &text)
{
    // Three characters is the least that can hold '&', the kind letter and one digit, and it also
    // makes at(0) and at(1) valid for short or empty text.
    if (text.size() < 3 || text.at(0) != QLatin1Char('&'))
        return std::nullopt;
    const QChar kind = text.at(1).toUpper();
    const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (base == 0)
        return std::nullopt;
    bool ok = false;
    // mid(2) skips the prefix: "&H1F" parses "1F" in base 16 and gives 31, "&O17" gives 15. A bad
    // digit, as in "&O9", or a value beyond 64 bits gives nullopt, and toNumber then tries its
    // other parsers.
    const qint64 n = text.mid(2).toLongLong(&ok, base);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A text or value as a number: an integer when it is one, else a double.
// Empty is 0 and True is -1, as in the original runtime.
std::variant<qint64, double> toNumber(const QVariant &value, QMetaType target)
{
    if (!value.isValid())
        return qint64(0);
    const int id = value.metaType().id();
    if (id == QMetaType::Bool)
        return qint64(value.toBool() ? -1 : 0);
    if (value.metaType().flags() & QMetaType::IsEnumeration)
        return enumValue(value);
    if (isFloating(id))
        return value.toDouble();
    if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
        const quint64 n = value.toULongLong();
        if (n > quint64(std::numeric_limits<qint64>::max()))
            return double(n);
        return qint64(n);
    }
    if (isNumber(id))
        return value.toLongLong();
    // Integers are tried before doubles so that long ones keep all their digits; a double is exact
    // only up to 2^53. "12" gives the integer 12 and "12.5" the double 12.5. QString parses
    // numbers in the C locale, so "1,5" matches nothing and ends as a mismatch, as does empty
    // text.
    if (id == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (const auto n = prefixedInteger(text))
            return *n;
        bool ok = false;
        const qint64 n = text.toLongLong(&ok);
        if (ok)
            return n;
        const double d = text.toDouble(&ok);
        if (ok)
            return d;
    }
    mismatch(value, target);
}

// Fetches the number through toNumber and checks it against the inclusive range min to max. Text
// or a value that is no number raises Type mismatch inside toNumber; a number outside the range
// raises Overflow here.
qint64 toInteger(const QVariant &value, QMetaType target, qint64 min, qint64 max)
{
    const auto number = toNumber(value, target);
    if (const qint64 *n = std::get_if<qint64>(&number)) {
        if (*n < min || *n > max)
            overflow(value, target);
        return *n;
    }
    // Halves go to the even neighbour, as the original's integer conversions did.
    const double r = std::nearbyint(std::get<double>(number));
    // double(max) rounds up to 2^63 when max is 2^63-1, so the comparison with max alone would let
    // 2^63 through, and casting that to qint64 is undefined. The extra bound catches it, and
    // isfinite rejects NaN and infinities before the cast. In the default rounding mode 2.5 has
    // become 2 and 3.5 has become 4 by now.
    constexpr double twoTo63 = 9223372036854775808.0;
    if (!std::isfinite(r) || r < double(min) || r > double(max) || r >= twoTo63)
        overflow(value, target);
    return qint64(r);
}

double toDouble(const QVariant &value, QMetaType target)
{
    const auto number = toNumber(value, target);
    if (const qint64 *n = std::get_if<qint64>(&number))
        return double(*n);
    return std::get<double>(number);
}

// The words True and False are tested first because toNumber knows no words. Other text must be
// numeric: "0" is false, "-1" and "2" are true, "yes" is a mismatch. Empty counts as 0 and so is
// false.
bool toBool(const QVariant &value, QMetaType target)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1StringView("True"), Qt::CaseInsensitive) == 0)
            return true;
        if (text.compare(QLatin1StringView("False"), Qt::CaseInsensitive) == 0)
            return false;
    }
    const auto number = toNumber(value, target);
    if (const qint64 *n = std::get_if<qint64>(&number))
        return *n != 0;
    return std::get<double>(number) != 0.0;
}

// Dates, times and Booleans are written in fixed forms that do not depend on the locale. An
// enumeration becomes its number, not its key name. Objects and types not handled below raise Type
// mismatch, while Empty gives an empty string.
QString toText(const QVariant &value, QMetaType target)
{
    if (!value.isValid())
        return QString();
    switch (value.metaType().id()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    case QMetaType::QChar:
        return QString(value.toChar());
    default:
        break;
    }
    if (isNumber(value.metaType().id()))
        return value.toString();
    if (value.metaType().flags() & QMetaType::IsEnumeration)
        return QString::number(enumValue(value));
    mismatch(value, target);
}

// Empty gives an invalid QDateTime, not an error. A date alone becomes the start of that day, and
// a number is taken as an OLE date. A QTime has no day to go with it, so it ends in mismatch.
QDateTime toDateTime(const QVariant &value, QMetaType target)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return QDateTime();
    case QMetaType::QDateTime:
        return value.toDateTime();
    case QMetaType::QDate:
        return value.toDate().startOfDay();
    case QMetaType::QString: {
        // Fixed formats only: a date never goes through the locale.
        static const char *const formats[] = {
            "yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd",
            "dd/MM/yyyy HH:mm:ss", "dd/MM/yyyy HH:mm",    "dd/MM/yyyy",
        };
        const QString text = value.toString().trimmed();
        // A format has to match the whole text, so the first valid result is taken. Slashed dates
        // are read day first: "03/04/2024" is 3 April, and "12/31/2024" fails since there is no
        // month 31.
        for (const char *format : formats) {
            const QDateTime parsed = QDateTime::fromString(text, QLatin1StringView(format));
            if (parsed.isValid())
                return parsed;
        }
        mismatch(value, target);
    }
    default:
        if (isNumber(value.metaType().id())) {
            try {
                return vb::fromOleDate(value.toDouble());
            } catch (const VbError &) {
                overflow(value, target); // outside the years 100 to 9999
            }
        }
        mismatch(value, target);
    }
}

// Text is first tried as a bare time. Whatever else arrives goes through toDateTime and loses its
// date part, so "2024-01-05 10:30" gives 10:30 and the number 0.5 gives noon.
QTime toTime(const QVariant &value, QMetaType target)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        return QTime();
    case QMetaType::QTime:
        return value.toTime();
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        for (const char *format : {"HH:mm:ss", "H:mm:ss", "HH:mm", "H:mm"}) {
            const QTime parsed = QTime::fromString(text, QLatin1StringView(format));
            if (parsed.isValid())
                return parsed;
        }
        return toDateTime(value, target).time();
    }
    default:
        return toDateTime(value, target).time();
    }
}

QObject *toObject(const QVariant &value, QMetaType target)
{
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return nullptr; // Nothing
    if (!(value.metaType().flags() & QMetaType::PointerToQObject))
        mismatch(value, target);
    // The variant holds a pointer to some derived class, read here as QObject*. That works because
    // moc requires QObject to be the first base class. The class test then uses the object's
    // run-time class, so a plain QObject* that points to the wanted class passes.
    QObject *object = *static_cast<QObject *const *>(value.constData());
    const QMetaObject *wanted = target.metaObject();
    // A null pointer passes for any class, just as Nothing does. A target type without a
    // meta-object leaves nothing to compare with, so the object is then accepted as it is.
    if (object && wanted && !object->metaObject()->inherits(wanted))
        throw VbError(vberr::TypeMismatch, QStringLiteral("convertForCall"),
                      QStringLiteral("Type mismatch: a %1 object is not a %2")
                          .arg(shortClassName(object->metaObject()), shortClassName(wanted)));
    return object;
}

template<typename T>
QVariant integerAs(const QVariant &value, QMetaType target)
{
    using Limits = std::numeric_limits<T>;
    // toInteger works in qint64, so the upper limit of an unsigned 64-bit T is cut to 2^63-1, as
    // its own maximum would turn negative in the cast. Narrower types keep their full range: uchar
    // gets 0 to 255, and 256 raises Overflow.
    constexpr qint64 max = Limits::max() > quint64(std::numeric_limits<qint64>::max())
                               ? std::numeric_limits<qint64>::max()
                               : qint64(Limits::max());
    return QVariant::fromValue(T(toInteger(value, target, qint64(Limits::min()), max)));
}

// Handed to the caller: object pointers as plain QObject* and enumerations as
// numbers, the way the original's late binding saw every object and enum.
QVariant normalized(QVariant value)
{
    if (!value.isValid())
        return value;
    const QMetaType type = value.metaType();
    if (type.flags() & QMetaType::PointerToQObject)
        return QVariant::fromValue(*static_cast<QObject *const *>(value.constData()));
    if (type.flags() & QMetaType::IsEnumeration) {
        // The number is given as an int when it fits, so that common enumerations arrive as Qt's
        // usual integer type; larger ones become qlonglong instead of being cut off.
        const qint64 n = enumValue(value);
        return n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()
                   ? QVariant(int(n))
                   : QVariant(qlonglong(n));
    }
    return value;
}

// A copy of the value behind an argument pointer of a signal or method.
QVariant fromArgument(QMetaType type, const void *data)
{
    if (!type.isValid())
        return QVariant();
    // An argument declared as QVariant is copied directly. Building a QVariant from its type and
    // address would instead wrap one variant in another, and the receiver would not see the inner
    // value.
    if (type == QMetaType::fromType<QVariant>())
        return *static_cast<const QVariant *>(data);
    return normalized(QVariant(type, data));
}

// moc records no meta-type for a reference parameter ("bool&"); its type is
// the one named without the '&'.
QMetaType parameterType(const QMetaMethod &method, int i)
{
    // A known type is returned at once. For "bool&" the lookup fails, the '&' is cut and "bool" is
    // found by name. The result stays invalid when the bare name is not registered either, so
    // callers must check it or pass it to convertForCall, which refuses it.
    const QMetaType type = method.parameterMetaType(i);
    if (type.isValid())
        return type;
    QByteArray name = method.parameterTypeName(i);
    if (!name.endsWith('&'))
        return type;
    name.chop(1);
    return QMetaType::fromName(name);
}

// Returns an absolute property index, or -1 if there is none. The scan stops before QObject's own
// properties, so objectName cannot be reached by name.
int findProperty(const QMetaObject *meta, const QString &name)
{
    // Most derived first, so a component's "Enabled" wins over a base class's "enabled".
    for (int i = meta->propertyCount() - 1; i >= QObject::staticMetaObject.propertyCount(); --i) {
        if (sameName(meta->property(i).name(), name))
            return i;
    }
    return -1;
}

// Collects the callable overloads, most derived first, which is also the order callMethod tries
// them in. Signals, non-public methods and QObject's own slots such as deleteLater are left out,
// so a late-bound call cannot reach them.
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

// Calls the method directly in the current thread through Qt's metacall protocol. The arguments
// must already have the exact parameter types, because the callee casts the raw pointers without
// checking. A reference parameter writes into these converted copies, not into the list CallByName
// received.
QVariant invoke(QObject *object, const QMetaMethod &method, std::vector<QVariant> &arguments)
{
    const QMetaType returnType = method.returnMetaType();
    const bool returnsVoid = method.returnType() == QMetaType::Void;
    const bool returnsVariant = returnType == QMetaType::fromType<QVariant>();
    if (!returnsVoid && !returnType.isValid())
        throw VbError(vberr::TypeMismatch, QString(),
                      QStringLiteral("Type mismatch: the result type %1 cannot be passed "
                                     "late-bound")
                          .arg(QLatin1StringView(method.typeName())));
    // The result needs a default-built value of the return type for the callee to assign to. A
    // QVariant result is the exception: the callee fills the variant itself, not something stored
    // within it.
    QVariant result = returnsVoid || returnsVariant ? QVariant() : QVariant(returnType);

    QVarLengthArray<void *, 11> argv;
    // Slot 0 is the place for the result and may be null for void; the arguments follow from slot
    // 1. The array holds a result and ten arguments inline and goes to the heap beyond that.
    argv.append(returnsVoid ? nullptr : returnsVariant ? &result : result.data());
    for (qsizetype i = 0; i < qsizetype(arguments.size()); ++i) {
        // A QVariant parameter needs the address of the variant itself, any other type the address
        // of the value inside it. Mixing them up would make the callee read the wrong kind of
        // object.
        const bool variantParameter =
            parameterType(method, int(i)) == QMetaType::fromType<QVariant>();
        argv.append(variantParameter ? static_cast<void *>(&arguments[i]) : arguments[i].data());
    }
    QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, method.methodIndex(),
                          argv.data());
    return normalized(std::move(result));
}

// Tries each overload that takes as many arguments as were given (moc makes one
// per left-out default argument); the first whose parameters all accept the
// arguments is called.
QVariant callMethod(QObject *object, const QList<QMetaMethod> &candidates,
                    const QVariantList &arguments, const QString &source)
{
    // Keeps the error of the first overload that had the right number of arguments but refused
    // one. It is thrown once the others have failed too, since it says more than a plain
    // argument-count error.
    std::optional<VbError> firstError;
    for (const QMetaMethod &method : candidates) {
        if (method.parameterCount() != arguments.size())
            continue;
        // Declared outside the try block so that the handler can tell which argument failed: with
        // two values already converted, the third is the culprit and the message says argument 3.
        std::vector<QVariant> converted;
        converted.reserve(arguments.size());
        try {
            for (int i = 0; i < arguments.size(); ++i)
                converted.push_back(convertForCall(arguments.at(i), parameterType(method, i)));
        } catch (const VbError &e) {
            if (!firstError)
                firstError.emplace(e.number(), source,
                                   QStringLiteral("%1 (argument %2 of %3)")
                                       .arg(e.description())
                                       .arg(converted.size() + 1)
                                       .arg(QLatin1StringView(method.name())));
            continue;
        }
        try {
            return invoke(object, method, converted);
        } catch (const VbError &e) {
            // An error with a source came from the called code or a nested call and passes through
            // untouched. An empty source marks the unsupported result type that invoke reports,
            // which gets the member's name here.
            if (!e.source().isEmpty())
                throw;
            throw VbError(e.number(), source, e.description());
        }
    }
    if (firstError)
        throw *firstError;
    // Reached when no candidate had the right number of parameters. The text uses the first
    // candidate's name, so the list must not be empty; CallByName checks that before calling.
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

// Serves both Let and Set. The checks run from the property to the value: writable, exactly one
// argument, an object reference for Set, then conversion. Conversion errors are thrown again with
// the member as source, because convertForCall knows just the value and the type.
QVariant writeProperty(QObject *object, const QMetaProperty &property, CallType kind,
                       const QVariantList &arguments, const QString &source)
{
    if (!property.isWritable())
        throw VbError(vberr::PropertyReadOnly, source,
                      QStringLiteral("Property is read-only: %1")
                          .arg(QLatin1StringView(property.name())));
    if (arguments.size() != 1)
        throw VbError(vberr::WrongArguments, source,
                      QStringLiteral("Wrong number of arguments or invalid property assignment: "
                                     "%1 takes one value")
                          .arg(QLatin1StringView(property.name())));
    const QVariant &value = arguments.first();
    // Set demands an object or Nothing even if the property would accept more, so setting a
    // QVariant property to 5 this way fails. Let has no such test and may still pass an object.
    if (kind == CallType::Set && !isObjectOrNothing(value))
        throw VbError(vberr::ObjectRequired, source,
                      QStringLiteral("Object required: %1 is set to an object reference")
                          .arg(QLatin1StringView(property.name())));
    QVariant converted;
    try {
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

// Receives one signal through a method index that no meta-object declares:
// QMetaObject::connect by index delivers it to qt_metacall, which hands the
// arguments to the handler.
class EventRelay : public QObject
{
public:
    // The parent is the context given to ConnectEvent; when it is destroyed the relay goes too,
    // and Qt drops the connection with it.
    EventRelay(const QMetaMethod &signal, std::function<void(QVariantList &)> handler,
               QObject *parent)
        : QObject(parent), m_signal(signal), m_handler(std::move(handler))
    {
    }

    // The first index past QObject's own methods. The class has no Q_OBJECT macro, so its
    // meta-object is QObject's and this index stays free for the relay.
    static int slotIndex() { return QObject::staticMetaObject.methodCount(); }

    int qt_metacall(QMetaObject::Call call, int id, void **argv) override
    {
        // QObject handles its own indices and subtracts their count, so the index from slotIndex
        // arrives here as 0. A negative result means the call has already been dealt with.
        id = QObject::qt_metacall(call, id, argv);
        if (id < 0)
            return id;
        if (call == QMetaObject::InvokeMetaMethod) {
            if (id == 0)
                deliver(argv);
            // Follows the qt_metacall convention that each level takes off the number of methods
            // it adds, here one.
            --id;
        }
        return id;
    }

private:
    void deliver(void **argv)
    {
        QVariantList arguments;
        const int count = m_signal.parameterCount();
        // Argument i sits in argv[i + 1], as argv[0] is the slot for a return value. The arguments
        // are copied into variants so that the handler can change them freely before anything is
        // written back.
        arguments.reserve(count);
        for (int i = 0; i < count; ++i)
            arguments.append(fromArgument(parameterType(m_signal, i), argv[i + 1]));
        // The handler may close the window that owns this relay.
        const auto handler = m_handler;
        // The local copy keeps the function object alive even if the handler destroys this relay
        // and m_handler with it. The guarded pointer then shows whether members may still be
        // touched; if not, the answers are dropped.
        const QPointer<EventRelay> alive(this);
        handler(arguments);
        if (!alive)
            return;
        // The handler receives the list by reference and may have shortened it, so both lengths
        // bound the loop.
        for (int i = 0; i < count && i < arguments.size(); ++i) {
            if (isByReference(i))
                writeBack(i, arguments.at(i), argv[i + 1]);
        }
    }

    bool isByReference(int i) const
    {
        const QByteArray type = m_signal.parameterTypeName(i);
        return type.endsWith('&') && !type.startsWith("const ");
    }

    // Puts the handler's answer into the emitter's own variable when delivery is direct. For a
    // "bool&" argument the answer 1 is converted to true first, so the emitter finds a value of
    // the type it declared.
    void writeBack(int i, const QVariant &value, void *target) const
    {
        const QMetaType type = parameterType(m_signal, i);
        if (!type.isValid())
            return;
        if (type == QMetaType::fromType<QVariant>()) {
            *static_cast<QVariant *>(target) = value;
            return;
        }
        try {
            // Conversion comes before destruct, so a failed one leaves the target intact. The
            // target already holds a live object, which has to be destroyed before a new one is
            // built in the same memory.
            const QVariant converted = convertForCall(value, type);
            type.destruct(target);
            type.construct(target, converted.constData());
        } catch (const VbError &e) {
            // The event has been raised and handled; a bad answer leaves the value alone.
            qWarning("%s::%s: %s", m_signal.enclosingMetaObject()->className(),
                     m_signal.name().constData(), e.what());
        }
    }

    QMetaMethod m_signal;
    std::function<void(QVariantList &)> m_handler;
};

// Returns an invalid method if there is no such signal. The scan ends before QObject's signals, so
// destroyed cannot be connected by name.
QMetaMethod findSignal(const QMetaObject *meta, const QString &name)
{
    QMetaMethod best;
    for (int i = meta->methodCount() - 1; i >= QObject::staticMetaObject.methodCount(); --i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal
            || (method.attributes() & QMetaMethod::Cloned)
            || !sameName(method.name().constData(), name))
            continue;
        // The signal with the most parameters wins, and the strict comparison keeps the more
        // derived one on a tie. Cloned entries, which moc adds for default arguments, are skipped
        // above because they lack the trailing arguments.
        if (!best.isValid() || method.parameterCount() > best.parameterCount())
            best = method;
    }
    return best;
}

// Tries the exact spelling before listing the folder, so an exact match wins over a file that
// differs in case. Returns an absolute path, or an empty string when nothing fits.
QString findLibraryFile(const QString &folder, const QString &library)
{
    const QString wanted = QStringLiteral("lib%1.so").arg(library);
    const QFileInfo exact(folder + QLatin1Char('/') + wanted);
    if (exact.isFile())
        return exact.absoluteFilePath();
    // ProgIDs ignore case; file names do not.
    const QStringList files = QDir(folder).entryList({QStringLiteral("*.so")}, QDir::Files);
    for (const QString &file : files) {
        if (file.compare(wanted, Qt::CaseInsensitive) == 0)
            return QDir(folder).absoluteFilePath(file);
    }
    return QString();
}

// Allows ASCII letters, digits and '_' and refuses an empty name. Dots and slashes are excluded,
// so the name cannot lead out of the folder it is joined to in findLibraryFile.
bool isLibraryName(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_'))
            return false;
    }
    return true;
}

} // namespace

ComponentRegistry &ComponentRegistry::instance()
{
    // Built on first use, so it is ready even for a registration that runs during static
    // initialisation; C++ makes that first construction thread-safe.
    static ComponentRegistry registry;
    return registry;
}

// Entries are keyed by the lower-case ProgID, which is what makes lookups ignore case, while Entry
// keeps the given spelling for progIds. Registering the same ProgID again replaces the earlier
// entry.
void ComponentRegistry::registerClass(const QString &progId, const QMetaObject *meta,
                                      ComponentFactory factory)
{
    QMutexLocker lock(&m_mutex);
    m_entries.insert(progId.toLower(), Entry{progId, meta, std::move(factory)});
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

// May load a library as a side effect when the class is not yet known. A failed load gives
// nullptr, and its reason is discarded, unlike in create.
const QMetaObject *ComponentRegistry::metaObject(const QString &progId)
{
    QString ignored;
    if (!isRegistered(progId) && !loadLibraryFor(progId, &ignored))
        return nullptr;
    QMutexLocker lock(&m_mutex);
    return m_entries.value(progId.toLower()).meta;
}

// The registry keeps no pointer to the new object and sets no parent, so its lifetime is the
// caller's concern. Failures to find, load or build the class are all reported as
// CannotCreateObject with the reason in the text.
QObject *ComponentRegistry::create(const QString &progId)
{
    const auto fail = [&progId](const QString &why) {
        return VbError(vberr::CannotCreateObject, QStringLiteral("CreateObject"),
                       QStringLiteral("Component can't create object \"%1\": %2")
                           .arg(progId, why));
    };
    QString why;
    if (!isRegistered(progId) && !loadLibraryFor(progId, &why))
        throw fail(why);
    ComponentFactory factory;
    {
        QMutexLocker lock(&m_mutex);
        // The factory is copied under the lock and run after it is released. A constructor that
        // creates another component would otherwise wait on m_mutex while its own thread holds it.
        factory = m_entries.value(progId.toLower()).factory;
    }
    QObject *object = factory ? factory() : nullptr;
    if (!object)
        throw fail(QStringLiteral("the class made no object"));
    return object;
}

// Folders are searched in the order returned. A non-empty QELM_LIBRARY_PATH replaces the default
// folders instead of adding to them, and may list several separated by ':'.
QStringList ComponentRegistry::libraryFolders() const
{
    const QString fromEnvironment = qEnvironmentVariable("QELM_LIBRARY_PATH");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    // applicationDirPath needs an application object. Without one, the link /proc/self/exe gives
    // the program's path and section drops the last part: "/opt/x/bin/prog" becomes "/opt/x/bin".
    const QString programFolder = QCoreApplication::instance()
                                      ? QCoreApplication::applicationDirPath()
                                      : QFileInfo(QStringLiteral("/proc/self/exe"))
                                            .symLinkTarget()
                                            .section(QLatin1Char('/'), 0, -2);
    return {programFolder,
            QDir::cleanPath(programFolder + QStringLiteral("/../" QELM_INSTALL_LIBDIR "/qelm"))};
}

// Returns true once the class is registered; otherwise it fills error, which must not be null. The
// new entry comes from registerClass running during the load, so m_mutex must not be held across
// it; m_loadMutex is held instead.
bool ComponentRegistry::loadLibraryFor(const QString &progId, QString *error)
{
    const QString library = progId.section(QLatin1Char('.'), 0, 0);
    // The class part is everything after the first dot, so "Lib.Class.1" gives library "Lib" and
    // class "Class.1". The whole ProgID remains the registry key.
    const QString className = progId.section(QLatin1Char('.'), 1);
    // The name comes from files and callers: it may only name a library, never a path.
    if (!isLibraryName(library) || className.isEmpty()) {
        *error = QStringLiteral("it is not a ProgID of the form Library.Class");
        return false;
    }

    QMutexLocker lock(&m_loadMutex);
    // Checked again under the load lock, since another thread may have loaded the library while
    // this one was waiting.
    if (isRegistered(progId))
        return true;
    const QStringList folders = libraryFolders();
    QString path;
    for (const QString &folder : folders) {
        // The first folder that holds the file decides. If that file fails to load, later folders
        // are not tried.
        path = findLibraryFile(folder, library);
        if (!path.isEmpty())
            break;
    }
    if (path.isEmpty()) {
        *error = QStringLiteral("lib%1.so was not found in %2")
                     .arg(library, folders.join(QStringLiteral(", ")));
        return false;
    }
    // Loaded for good: registered factories and the objects they made point into it.
    QLibrary loader(path);
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    if (!loader.load()) {
        *error = QStringLiteral("%1 could not be loaded: %2").arg(path, loader.errorString());
        return false;
    }
    // A library can load well and still lack the class, for instance after a misspelt class name,
    // so success is judged by the registry and not by load().
    if (!isRegistered(progId)) {
        *error = QStringLiteral("%1 has no class %2").arg(path, className);
        return false;
    }
    return true;
}

QObject *CreateObject(const QString &progId)
{
    return ComponentRegistry::instance().create(progId);
}

// Returns a variant holding exactly the target type, which invoke and writeBack depend on when
// they use its raw data; for a QVariant target the value passes unchanged. Objects and
// enumerations are recognised by flags before the switch, because their type ids are assigned at
// run time. Failures throw VbError with this function as source.
QVariant convertForCall(const QVariant &value, QMetaType target)
{
    if (!target.isValid())
        mismatch(value, target);
    if (target == QMetaType::fromType<QVariant>())
        return value;
    if (target.flags() & QMetaType::PointerToQObject) {
        QObject *object = toObject(value, target);
        // The variant is built with the target's own pointer type, not as a QObject*, so its type
        // matches the parameter declaration.
        return QVariant(target, &object);
    }
    if (target.flags() & QMetaType::IsEnumeration) {
        const int size = int(target.sizeOf());
        // Gives the signed range of the enumeration's storage: for four bytes 2^31-1, with -2^31
        // as the lower end. Eight bytes are handled apart because shifting a signed 1 by 63 would
        // not leave a usable positive value.
        const qint64 bound = size >= 8 ? std::numeric_limits<qint64>::max()
                                       : (qint64(1) << (size * 8 - 1)) - 1;
        const qint64 n = toInteger(value, target, -bound - 1, bound);
        // QVariant copies as many bytes as the type is wide, so the number is first stored at each
        // width and the address of the matching one is passed. This does not depend on byte order.
        const qint8 n8 = qint8(n);
        const qint16 n16 = qint16(n);
        const qint32 n32 = qint32(n);
        const void *data = size == 1 ? static_cast<const void *>(&n8)
                         : size == 2 ? static_cast<const void *>(&n16)
                         : size == 4 ? static_cast<const void *>(&n32)
                                     : static_cast<const void *>(&n);
        return QVariant(target, data);
    }
    switch (target.id()) {
    case QMetaType::Bool:
        return QVariant(toBool(value, target));
    case QMetaType::Char:
        return integerAs<char>(value, target);
    case QMetaType::SChar:
        return integerAs<signed char>(value, target);
    case QMetaType::UChar:
        return integerAs<uchar>(value, target);
    case QMetaType::Short:
        return integerAs<short>(value, target);
    case QMetaType::UShort:
        return integerAs<ushort>(value, target);
    case QMetaType::Int:
        return integerAs<int>(value, target);
    case QMetaType::UInt:
        return integerAs<uint>(value, target);
    case QMetaType::Long:
        return integerAs<long>(value, target);
    case QMetaType::ULong:
        return integerAs<ulong>(value, target);
    case QMetaType::LongLong:
        return integerAs<qlonglong>(value, target);
    case QMetaType::ULongLong:
        return integerAs<qulonglong>(value, target);
    case QMetaType::Double:
        return QVariant(toDouble(value, target));
    case QMetaType::Float: {
        const double d = toDouble(value, target);
        // A finite double too large for a float raises Overflow instead of turning into infinity.
        // Infinities and NaN that were already in the input are passed on.
        if (std::isfinite(d) && std::abs(d) > double(std::numeric_limits<float>::max()))
            overflow(value, target);
        return QVariant(float(d));
    }
    case QMetaType::QString:
        return QVariant(toText(value, target));
    case QMetaType::QDateTime:
        return QVariant(toDateTime(value, target));
    case QMetaType::QDate:
        return QVariant(toDateTime(value, target).date());
    case QMetaType::QTime:
        return QVariant(toTime(value, target));
    case QMetaType::QVariantList:
        if (value.metaType().id() == QMetaType::QVariantList
            || value.metaType().id() == QMetaType::QStringList)
            return QVariant(value.toList());
        // mismatch does not return, so control cannot run on into the next case.
        mismatch(value, target);
    case QMetaType::QStringList:
        if (value.metaType().id() == QMetaType::QStringList)
            return value;
        if (value.metaType().id() == QMetaType::QVariantList) {
            QStringList texts;
            // Items follow the rules of toText: True gives "True" and Empty an empty string. An
            // item that cannot be text fails the whole list.
            for (const QVariant &item : value.toList())
                texts.append(toText(item, QMetaType::fromType<QString>()));
            return QVariant(texts);
        }
        mismatch(value, target);
    default:
        break;
    }
    if (value.metaType() == target)
        return value;
    // Other types are left to Qt's registered conversions. The work is done on a copy because a
    // failed convert clears the variant, and the error text needs the value as it was. Empty is
    // not offered to Qt and is refused.
    QVariant converted = value;
    if (value.isValid() && converted.convert(target))
        return converted;
    mismatch(value, target);
}

// Dispatches on the kind of call: Let and Set go to properties alone, other kinds may read a
// property or call a method. A null object raises ObjectNotSet before its meta-object is touched,
// and a member that nothing matches raises MemberNotSupported.
QVariant CallByName(QObject *object, const QString &member, CallType kind,
                    const QVariantList &arguments)
{
    if (!object)
        throw VbError(vberr::ObjectNotSet, QStringLiteral("CallByName"),
                      QStringLiteral("Object variable not set: %1 called on Nothing").arg(member));
    const QMetaObject *meta = object->metaObject();
    const QString source = shortClassName(meta) + QStringLiteral("::") + member;
    const int propertyIndex = findProperty(meta, member);

    if (kind == CallType::Let || kind == CallType::Set) {
        if (propertyIndex >= 0)
            return writeProperty(object, meta->property(propertyIndex), kind, arguments, source);
    } else {
        // A property read comes first; a method of the same name serves a call with
        // arguments (the original's properties with parameters).
        if (propertyIndex >= 0 && arguments.isEmpty()) {
            const QMetaProperty property = meta->property(propertyIndex);
            if (!property.isReadable())
                throw VbError(vberr::PropertyWriteOnly, source,
                              QStringLiteral("Property is write-only: %1")
                                  .arg(QLatin1StringView(property.name())));
            return normalized(property.read(object));
        }
        // Reached when there is no such property or when arguments were given. Methods are sought
        // before complaining about the arguments, so a property and a method may share a name:
        // without arguments the property is read, with them the method runs.
        const QList<QMetaMethod> methods = findMethods(meta, member);
        if (!methods.isEmpty())
            return callMethod(object, methods, arguments, source);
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

// Returns false, without throwing, for a null source, an empty handler, an unknown event or a
// failed connection. With a null context the relay has no parent and lives until the source is
// destroyed.
bool ConnectEvent(QObject *source, const QString &eventName, QObject *context,
                  std::function<void(QVariantList &)> handler)
{
    if (!source || !handler)
        return false;
    const QMetaMethod signal = findSignal(source->metaObject(), eventName);
    if (!signal.isValid())
        return false;
    auto *relay = new EventRelay(signal, std::move(handler), context);
    // The connection is made by index because the relay's method appears in no meta-object, so
    // there is no signature to name. On failure the relay is deleted at once; otherwise it would
    // stay under the context unused.
    if (!QMetaObject::connect(source, signal.methodIndex(), relay, EventRelay::slotIndex(),
                              Qt::AutoConnection, nullptr)) {
        delete relay;
        return false;
    }
    // A relay under a long-lived context must not outlive its source.
    QObject::connect(source, &QObject::destroyed, relay, &QObject::deleteLater);
    return true;
}

// An exact key is tried first, then a scan that ignores case. A missing name gives the default
// unchanged, so a caller cannot tell an absent entry from one equal to the default.
QVariant PropertyBag::readProperty(const QString &name, const QVariant &defaultValue) const
{
    auto it = m_values.constFind(name);
    if (it == m_values.constEnd()) {
        for (it = m_values.constBegin(); it != m_values.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                break;
        }
        if (it == m_values.constEnd())
            return defaultValue;
    }
    // The default also states the wanted type: a stored "42" read with the default 0 comes back as
    // the int 42. Without a default, or when the types already agree, the stored value is returned
    // as it is.
    if (!defaultValue.isValid() || it->metaType() == defaultValue.metaType())
        return *it;
    try {
        return convertForCall(*it, defaultValue.metaType());
    } catch (const VbError &) {
        throw VbError(vberr::InvalidPropertyValue, QStringLiteral("PropertyBag::ReadProperty"),
                      QStringLiteral("Invalid property value: %1 = %2 (a %3 was expected)")
                          .arg(it.key(), describe(*it),
                               QLatin1StringView(defaultValue.typeName())));
    }
}

// Removes earlier entries of that name first, even if the new value is then not stored. An
// outdated value would otherwise survive when a property returns to its default.
void PropertyBag::writeProperty(const QString &name, const QVariant &value,
                                const QVariant &defaultValue)
{
    // One entry per name, whatever case an older bag used.
    for (auto it = m_values.begin(); it != m_values.end();) {
        if (it.key().compare(name, Qt::CaseInsensitive) == 0)
            it = m_values.erase(it);
        else
            ++it;
    }
    bool isDefault = false;
    if (defaultValue.isValid()) {
        try {
            // The value is compared after conversion to the default's type, so "5" equals a
            // default of 5 and is left out; readProperty later supplies the default its caller
            // passes. A value that cannot be converted is no default and gets stored.
            isDefault = convertForCall(value, defaultValue.metaType()) == defaultValue;
        } catch (const VbError &) {
            isDefault = false;
        }
    }
    // The value is stored as given, not in converted form; readProperty converts it when its
    // default asks for another type.
    if (!isDefault)
        m_values.insert(name, value);
}

} // namespace qelm
