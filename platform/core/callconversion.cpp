/*
 * Converts loosely typed values to the exact type a property or parameter declares, and brings
 * results back to a few plain types. convertForCall chooses by target type; its numeric branches
 * go through toNumber, which yields a 64-bit integer or a double, and then through a range check,
 * so a value that does not fit raises Overflow instead of being cut. A value with no meaning in
 * the target type raises TypeMismatch. The latebound helpers above it serve the way back and the
 * lookup by name, and nothing here keeps state between calls.
 */
#include "latebound.h"
#include "latebound_p.h"

#include "connection.h"
#include "connectionsource.h"
#include "vberror.h"
#include "vbrt.h"

#include <QDateTime>

#include <cmath>
#include <limits>
#include <optional>
#include <variant>

namespace qelm {

namespace latebound {

// Cuts at the last colon, so "qelm::db::Connection" gives "Connection"; a name without a namespace
// comes back whole.
QString shortClassName(const QMetaObject *meta)
{
    const QString name = QString::fromLatin1(meta->className());
    const qsizetype colon = name.lastIndexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

bool sameName(const char *metaName, const QString &name)
{
    return QLatin1StringView(metaName).compare(name, Qt::CaseInsensitive) == 0;
}

// Text for error messages. Strings are quoted so that the text "5" can be told from the number 5.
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

// The value must hold an enumeration. Its bytes are read as a signed integer of the enumeration's
// own width, so a one-byte 0xFF gives -1; convertForCall uses the same signed ranges in the other
// direction.
qint64 enumValue(const QVariant &value)
{
    const void *data = value.constData();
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

// Callers then need to know only QObject* and integers, not each class or enumeration.
QVariant normalized(QVariant value)
{
    if (!value.isValid())
        return value;
    const QMetaType type = value.metaType();
    // The stored pointer may be of a derived class. moc requires QObject to be the first base, so
    // the same address serves as a QObject*.
    if (type.flags() & QMetaType::PointerToQObject)
        return QVariant::fromValue(*static_cast<QObject *const *>(value.constData()));
    if (type.flags() & QMetaType::IsEnumeration) {
        const qint64 n = enumValue(value);
        // Most enumerations fit an int; a value beyond 32 bits is kept whole as qlonglong.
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
    // The argument is a QVariant already; wrapping it again would give a variant inside a variant.
    if (type == QMetaType::fromType<QVariant>())
        return *static_cast<const QVariant *>(data);
    return normalized(QVariant(type, data));
}

// moc records no meta-type for a reference parameter ("bool&"); its type is
// the one named without the '&'.
QMetaType parameterType(const QMetaMethod &method, int i)
{
    const QMetaType type = method.parameterMetaType(i);
    if (type.isValid())
        return type;
    // For "bool&" the name is cut to "bool" and looked up. A type that is still unknown comes back
    // invalid, and convertForCall refuses it with a type mismatch.
    QByteArray name = method.parameterTypeName(i);
    if (!name.endsWith('&'))
        return type;
    name.chop(1);
    return QMetaType::fromName(name);
}

} // namespace latebound

namespace {

using namespace latebound;

// Being noreturn, it may end a function or a switch case that must otherwise give a value.
[[noreturn]] void mismatch(const QVariant &value, QMetaType target)
{
    throw VbError(vberr::TypeMismatch, QStringLiteral("convertForCall"),
                  QStringLiteral("Type mismatch: %1 cannot be converted to %2")
                      .arg(describe(value), target.isValid()
                                                ? QLatin1StringView(target.name())
                                                : QLatin1StringView("an unregistered type")));
}

[[noreturn]] void overflow(const QVariant &value, QMetaType target)
{
    throw VbError(vberr::Overflow, QStringLiteral("convertForCall"),
                  QStringLiteral("Overflow: %1 does not fit in %2")
                      .arg(describe(value), QLatin1StringView(target.name())));
}

// Bool is left out on purpose of the rules here: toNumber and toText treat it before they ask, and
// toDateTime refuses it as no number.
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

// "&H1F" and "&O17": hexadecimal and octal literals as stored settings and
// late-bound callers write them.
std::optional<qint64> prefixedInteger(const QString &text)
{
    // A prefix needs at least one digit after it, so "&H" alone is no number. "&H1F" takes base 16
    // and gives 31; "&O17" takes base 8 and gives 15.
    if (text.size() < 3 || text.at(0) != QLatin1Char('&'))
        return std::nullopt;
    const QChar kind = text.at(1).toUpper();
    const int base = kind == QLatin1Char('H') ? 16 : kind == QLatin1Char('O') ? 8 : 0;
    if (base == 0)
        return std::nullopt;
    bool ok = false;
    const qint64 n = text.mid(2).toLongLong(&ok, base);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

// A text or value as a number: an integer when it is one, else a double.
// Empty is 0 and True is -1, as in the platform's runtime (vbrt).
std::variant<qint64, double> toNumber(const QVariant &value, QMetaType target)
{
    // The order of the tests matters: Empty and Bool have values of their own, and enumerations
    // are read by width before the plain number types are tried.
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
        // An unsigned value above the largest qint64 would turn negative in the cast. As a double
        // it keeps its size, and toInteger then reports it as an overflow.
        if (n > quint64(std::numeric_limits<qint64>::max()))
            return double(n);
        return qint64(n);
    }
    if (isNumber(id))
        return value.toLongLong();
    if (id == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        // Tried before the decimal forms, which do not accept the '&'. After it "12" stays an
        // integer, while "12.5" and "1e3" become doubles; text that fits none of these is a
        // mismatch.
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

// min and max are both allowed values. A fraction is rounded before the range is tested, so for a
// limit of 127 the value 127.4 passes as 127 and 127.5 overflows as 128.
qint64 toInteger(const QVariant &value, QMetaType target, qint64 min, qint64 max)
{
    const auto number = toNumber(value, target);
    if (const qint64 *n = std::get_if<qint64>(&number)) {
        if (*n < min || *n > max)
            overflow(value, target);
        return *n;
    }
    // Halves go to the even neighbour, as the runtime's integer conversions do.
    const double r = std::nearbyint(std::get<double>(number));
    // The largest qint64, 2^63 - 1, has no exact double and rounds up to 2^63. The test against
    // max alone would let 2^63 through, and casting that to qint64 is undefined, hence the
    // separate bound. NaN and infinity are stopped by isfinite.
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

// Takes the words True and False in any case, then falls back to numbers: "0" and Empty are false,
// "-1" and "0.5" are true, and a word such as "yes" is a type mismatch.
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

// Dates and times are written in fixed formats, whatever the locale, and toDateTime reads the date
// forms back. An enumeration gives its number, not the name of its key; an object or a list is a
// mismatch.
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

QDateTime toDateTime(const QVariant &value, QMetaType target)
{
    switch (value.metaType().id()) {
    case QMetaType::UnknownType:
        // Empty becomes an invalid date-time, which stands for no date, and not a zero date. The
        // QDate and QTime conversions inherit this.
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
        for (const char *format : formats) {
            // A format must match the whole text, so "2024-03-05 14:30" fails the forms with
            // seconds and is taken by the one without. "05/03/2024" is read day first, as 5 March.
            const QDateTime parsed = QDateTime::fromString(text, QLatin1StringView(format));
            if (parsed.isValid())
                return parsed;
        }
        mismatch(value, target);
    }
    default:
        if (isNumber(value.metaType().id())) {
            try {
                // The error of fromOleDate is replaced so that the message names the value and the
                // target type.
                return vb::fromOleDate(value.toDouble());
            } catch (const VbError &) {
                overflow(value, target); // outside the years 100 to 9999
            }
        }
        mismatch(value, target);
    }
}

// Text is tried as a time alone first, with the single H forms taking "9:05". What is left goes
// through toDateTime and loses its date: "05/03/2024 14:30" gives 14:30, and a QDate gives
// midnight.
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

// A null pointer of an object type passes as Nothing too, since the class checks below apply to a
// live object only.
QObject *toObject(const QVariant &value, QMetaType target)
{
    if (!value.isValid() || value.metaType().id() == QMetaType::Nullptr)
        return nullptr; // Nothing
    if (!(value.metaType().flags() & QMetaType::PointerToQObject))
        mismatch(value, target);
    QObject *object = *static_cast<QObject *const *>(value.constData());
    const QMetaObject *wanted = target.metaObject();
    // A member typed as the suite's connection takes what stands for one too.
    if (object && wanted == &db::Connection::staticMetaObject)
        return db::connectionFrom(object, QStringLiteral("convertForCall"));
    // inherits also accepts the wanted class itself. Without this check a method would receive a
    // pointer to an object of the wrong class.
    if (object && wanted && !object->metaObject()->inherits(wanted))
        throw VbError(vberr::TypeMismatch, QStringLiteral("convertForCall"),
                      QStringLiteral("Type mismatch: a %1 object is not a %2")
                          .arg(shortClassName(object->metaObject()), shortClassName(wanted)));
    return object;
}

// T sets the range: for uchar it is 0 to 255, so "&HFF" gives 255 while 256 and -1 overflow. The
// cast to T then loses nothing, and the variant holds exactly T.
template <typename T> QVariant integerAs(const QVariant &value, QMetaType target)
{
    using Limits = std::numeric_limits<T>;
    // The top of an unsigned 64-bit type does not fit the qint64 that toInteger works in, so the
    // range of such a type ends at the largest qint64.
    constexpr qint64 max = Limits::max() > quint64(std::numeric_limits<qint64>::max())
                               ? std::numeric_limits<qint64>::max()
                               : qint64(Limits::max());
    return QVariant::fromValue(T(toInteger(value, target, qint64(Limits::min()), max)));
}

} // namespace

// Except for a QVariant target, the result holds exactly the target type, which invoke relies on
// when it passes the address of the stored value.
QVariant convertForCall(const QVariant &value, QMetaType target)
{
    if (!target.isValid())
        mismatch(value, target);
    if (target == QMetaType::fromType<QVariant>())
        return value;
    if (target.flags() & QMetaType::PointerToQObject) {
        QObject *object = toObject(value, target);
        // The pointer is stored under the declared pointer type, a null one included, so that
        // Nothing also arrives with the right type.
        return QVariant(target, &object);
    }
    if (target.flags() & QMetaType::IsEnumeration) {
        const int size = int(target.sizeOf());
        // One byte gives a bound of 127 and so the range -128 to 127; two bytes give 32767. Eight
        // bytes take the limit directly, as the shift would run into the sign bit. Only the range
        // is tested, not whether the enumeration names the value.
        const qint64 bound =
            size >= 8 ? std::numeric_limits<qint64>::max() : (qint64(1) << (size * 8 - 1)) - 1;
        const qint64 n = toInteger(value, target, -bound - 1, bound);
        const qint8 n8 = qint8(n);
        const qint16 n16 = qint16(n);
        const qint32 n32 = qint32(n);
        // QVariant copies as many bytes as the enumeration is wide, so it is pointed at a copy of
        // that width, which holds whatever the machine's byte order.
        const void *data = size == 1   ? static_cast<const void *>(&n8)
                           : size == 2 ? static_cast<const void *>(&n16)
                           : size == 4 ? static_cast<const void *>(&n32)
                                       : static_cast<const void *>(&n);
        return QVariant(target, data);
    }
    // The common types follow the rules of this file and not those of QVariant::convert, which
    // would, for one, make True 1 where toNumber gives -1.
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
        // A finite value such as 1e39 is too large for a float and overflows; infinity and NaN
        // have float forms and pass.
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
        // A single value is not wrapped into a list of one. mismatch does not return, so control
        // never runs on into the next case.
        if (value.metaType().id() == QMetaType::QVariantList
            || value.metaType().id() == QMetaType::QStringList)
            return QVariant(value.toList());
        mismatch(value, target);
    case QMetaType::QStringList:
        if (value.metaType().id() == QMetaType::QStringList)
            return value;
        if (value.metaType().id() == QMetaType::QVariantList) {
            QStringList texts;
            // Items follow the rules of toText, so True becomes "True" and an object among them
            // fails the whole list.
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
    // Types without a rule above are left to Qt. The conversion works on a copy because convert
    // changes the variant even when it fails, and the message must describe the value as given.
    // Empty is refused here.
    QVariant converted = value;
    if (value.isValid() && converted.convert(target))
        return converted;
    mismatch(value, target);
}

} // namespace qelm
