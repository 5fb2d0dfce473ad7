/*
 * Checks a value against the declared type of its column before it is written, and gives back the
 * value to store or raises an error that names the field. The type text from the schema chooses
 * the branch: whole numbers, money, decimals, texts with a length, and the rest, which pass
 * through. The number branches share one reading of the value and one form of refusal. The
 * overload with a connection runs these checks first and then asks how the database itself holds a
 * decimal column.
 */
#include "columnrules.h"

#include "staffschema.h"

#include "heldcolumntype.h"

#include "platform/core/typednumber.h"
#include "platform/core/vberror.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace qelm {

namespace {

// Raises error 5 for an unknown column, so callers use the result without a test of their own.
const SchemaColumn &declared(const QString &table, const QString &column)
{
    const SchemaColumn *c = StaffSchema::table(table).column(column);
    if (!c) {
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("ColumnRules::checked"),
                      QStringLiteral("'%1' is not a column of %2.").arg(column, table));
    }
    return *c;
}

// The result 0 means no limit. It is also the answer for a type that is not recognised here, so
// such a value goes on unchanged.
int lengthOf(const QString &type)
{
    if (type == QLatin1String("uniqueidentifier"))
        return 128;
    static const QRegularExpression nvarchar(QStringLiteral("^nvarchar\\((\\d+)\\)$"));
    const QRegularExpressionMatch m = nvarchar.match(type);
    if (!m.hasMatch())
        return 0;
    const int n = m.captured(1).toInt();
    return n > 255 ? 0 : n;
}

// A declared "decimal(p,s)": p digits, s of them after the point.
struct Decimal
{
    // Digits before the point, which is p less s: decimal(5,2) gives whole 3 and scale 2.
    int whole = 0;
    int scale = 0;
};

// Empty for a type that is not a decimal, which callers use as the test for one. The pattern takes
// no blank after the comma.
std::optional<Decimal> decimalOf(const QString &type)
{
    static const QRegularExpression decimal(QStringLiteral("^decimal\\((\\d+),(\\d+)\\)$"));
    const QRegularExpressionMatch m = decimal.match(type);
    if (!m.hasMatch())
        return std::nullopt;
    const int digits = m.captured(1).toInt();
    const int scale = m.captured(2).toInt();
    return Decimal{digits - scale, scale};
}

QString place(const QString &table, const QString &column)
{
    return table + QLatin1Char('.') + column;
}

const QString &rulesSource()
{
    static const QString source = QStringLiteral("ColumnRules::checked");
    return source;
}

// Whether the number has more decimal places than scale, but for the
// double's own error.
bool morePlaces(double number, int scale)
{
    // Moves the wanted places before the point and measures the distance to the nearest whole
    // number. For 37.333 at scale 2 that is 3733.3, 0.3 away where about 0.0037 is allowed, so it
    // has too many places.
    const double scaled = number * std::pow(10.0, scale);
    return std::abs(scaled - std::nearbyint(scaled)) > 1e-6 * std::max(1.0, std::abs(scaled));
}

// "Type mismatch: the field 'tblWeeklyShifts.WeeklyHours' takes a number
// with at most 2 decimal places, not '37.333'."
VbError refusal(int number, const QString &place, const QString &takes, const QVariant &value,
                const QString &more = QString())
{
    // The texts go into one arg call, which fills the markers in a single pass, so a '%1' inside
    // the refused value is shown as it is.
    return VbError(number, rulesSource(),
                   QStringLiteral("%1: the field '%2' takes %3, not '%4'%5.")
                       .arg(number == vberr::Overflow ? QStringLiteral("Overflow")
                                                      : QStringLiteral("Type mismatch"),
                            place, takes, value.toString().trimmed(), more));
}

// The number a value of a number column stands for (TypedNumber's reading
// of a stored value); raises 13 for one that stands for none.
double numberFor(const QVariant &value, const QString &place, const QString &takes)
{
    const std::optional<double> number = TypedNumber::storedNumber(value);
    // NaN has to stop here: comparisons such as >= and > are false for it, so it would pass the
    // range and places tests of the money and decimal branches.
    if (!number || !std::isfinite(*number))
        throw refusal(vberr::TypeMismatch, place, takes, value);
    return *number;
}

} // namespace

QVariant ColumnRules::checked(const QString &table, const QString &column, const QVariant &value)
{
    const SchemaColumn &c = declared(table, column);
    const QString &source = rulesSource();
    // Null is settled before the type is looked at, so the branches below can count on a value
    // being there.
    if (!value.isValid() || value.isNull()) {
        if (c.notNull) {
            throw VbError(3162, source,
                          QStringLiteral("The field '%1' cannot contain a Null value.")
                              .arg(place(table, column)));
        }
        return QVariant();
    }
    const QString at = place(table, column);
    const bool smallint = c.type == QLatin1String("smallint");
    if (smallint || c.type == QLatin1String("int")) {
        const qint64 lowest = smallint ? -32768 : INT_MIN;
        const qint64 highest = smallint ? 32767 : INT_MAX;
        const QString takes =
            QStringLiteral("a whole number from %1 to %2").arg(lowest).arg(highest);
        // Order of the tests: reading the number, then fraction, then range. For a smallint, 40000
        // raises Overflow, but 40000.5 raises Type mismatch because the fraction is seen first.
        const double number = numberFor(value, at, takes);
        // A fraction is refused, not rounded into the column.
        if (number != std::trunc(number))
            throw refusal(vberr::TypeMismatch, at, takes, value);
        // This must come before the cast below, since converting a double outside the range of int
        // is undefined in C++.
        if (number < double(lowest) || number > double(highest))
            throw refusal(vberr::Overflow, at, takes, value);
        return int(number);
    }
    if (c.type == QLatin1String("currency")) {
        const QString takes = QStringLiteral("an amount of money with at most 4 decimal places");
        const double amount = numberFor(value, at, takes);
        // Here the range is tested before the places, so an amount that fails both is reported as
        // Overflow.
        if (std::abs(amount) >= 922337203685477.0)
            throw refusal(vberr::Overflow, at, takes, value);
        if (morePlaces(amount, 4))
            throw refusal(vberr::TypeMismatch, at, takes, value);
        return amount;
    }
    if (const std::optional<Decimal> decimal = decimalOf(c.type)) {
        // A decimal is stored as written or refused, never rounded to another.
        const double limit = std::pow(10.0, decimal->whole);
        const QString takes =
            QStringLiteral("a number with at most %1 decimal places").arg(decimal->scale);
        const double number = numberFor(value, at, takes);
        if (std::abs(number) >= limit) {
            throw refusal(
                vberr::Overflow, at, takes, value,
                QStringLiteral(" (it holds numbers below %1)").arg(QString::number(limit, 'f', 0)));
        }
        if (morePlaces(number, decimal->scale))
            throw refusal(vberr::TypeMismatch, at, takes, value);
        return number;
    }
    const int limit = lengthOf(c.type);
    if (limit > 0) {
        const QString text = value.toString();
        // The size counts UTF-16 units, so a character outside the basic plane counts as two.
        if (text.size() > limit) {
            throw VbError(FieldTooSmall, source,
                          QStringLiteral("The field '%1' is too small to accept the amount of "
                                         "data you attempted to add: it holds at most %2 "
                                         "characters, and %3 were given.")
                              .arg(place(table, column))
                              .arg(limit)
                              .arg(text.size()));
        }
        return text;
    }
    // Reached by types without a rule above and by texts without a limit; the value keeps the type
    // it came with.
    return value;
}

QVariant ColumnRules::checked(db::Connection &c, const QString &table, const QString &column,
                              const QVariant &value)
{
    // The schema's rules run first, so their errors come before any question to the database.
    // Whole-number columns come back as int and money is not a decimal type, so both leave at the
    // next test.
    const QVariant checkedValue = checked(table, column, value);
    if (checkedValue.typeId() != QMetaType::Double || !decimalOf(declared(table, column).type))
        return checkedValue;
    const double number = checkedValue.toDouble();
    // The order saves work: a whole number such as 37 fits either form of the column, so the
    // database is asked only for one with a fraction, such as 37.5.
    if (number == std::trunc(number) || HeldColumnType::keepsDecimals(c, table, column))
        return checkedValue;
    throw VbError(vberr::TypeMismatch, rulesSource(),
                  QStringLiteral("Type mismatch: the field '%1' still holds whole numbers "
                                 "only, as the database waits for its owner's upgrade (the role "
                                 "that owns its tables opens it once with this version), so %2 "
                                 "cannot be stored as it is. Nothing was stored; a whole number "
                                 "can be.")
                      .arg(place(table, column), TypedNumber::shown(number)));
}

} // namespace qelm
