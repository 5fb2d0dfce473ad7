#include "columnrules.h"

#include "staffschema.h"

#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

#include <QRegularExpression>

#include <cmath>
#include <optional>

namespace qelm {

namespace {

const SchemaColumn &declared(const QString &table, const QString &column)
{
    const SchemaColumn *c = StaffSchema::table(table).column(column);
    if (!c) {
        throw VbError(vberr::InvalidProcedureCall, QStringLiteral("ColumnRules::checked"),
                      QStringLiteral("'%1' is not a column of %2.").arg(column, table));
    }
    return *c;
}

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
    int whole = 0;
    int scale = 0;
};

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

} // namespace

QVariant ColumnRules::checked(const QString &table, const QString &column, const QVariant &value)
{
    const SchemaColumn &c = declared(table, column);
    const QString source = QStringLiteral("ColumnRules::checked");
    if (!value.isValid() || value.isNull()) {
        if (c.notNull) {
            throw VbError(3162, source,
                          QStringLiteral("The field '%1' cannot contain a Null value.")
                              .arg(place(table, column)));
        }
        return QVariant();
    }
    const bool smallint = c.type == QLatin1String("smallint");
    if (smallint || c.type == QLatin1String("int")) {
        try {
            // Text is read as the runtime reads it: a whole number or an error.
            if (smallint)
                return vb::CInt(value);
            return vb::CLng(value);
        } catch (const VbError &e) {
            throw VbError(e.number(), source,
                          QStringLiteral("%1: the field '%2' takes a whole number from %3 to "
                                         "%4, not '%5'.")
                              .arg(e.description(), place(table, column),
                                   QString::number(smallint ? -32768 : INT_MIN),
                                   QString::number(smallint ? 32767 : INT_MAX), value.toString()));
        }
    }
    if (c.type == QLatin1String("currency")) {
        try {
            const double amount = vb::Round(vb::CDbl(value), 4);
            if (std::abs(amount) >= 922337203685477.0)
                throw VbError(vberr::Overflow, source, QStringLiteral("Overflow"));
            return amount;
        } catch (const VbError &e) {
            throw VbError(e.number(), source,
                          QStringLiteral("%1: the field '%2' takes an amount of money, not "
                                         "'%3'.")
                              .arg(e.description(), place(table, column), value.toString()));
        }
    }
    if (const std::optional<Decimal> decimal = decimalOf(c.type)) {
        // A decimal is stored as typed or refused, never rounded to another.
        const double unit = std::pow(10.0, decimal->scale);
        const double limit = std::pow(10.0, decimal->whole);
        const auto refused = [&](const VbError &e, const QString &why) {
            return VbError(e.number(), source,
                           QStringLiteral("%1: the field '%2' takes a number with at most %3 "
                                          "decimal places, not '%4'%5.")
                               .arg(e.description(), place(table, column))
                               .arg(decimal->scale)
                               .arg(value.toString().trimmed(), why));
        };
        double number = 0;
        try {
            number = vb::CDbl(value);
        } catch (const VbError &e) {
            throw refused(e, QString());
        }
        if (!std::isfinite(number) || std::abs(number) >= limit)
            throw refused(
                VbError(vberr::Overflow, source, QStringLiteral("Overflow")),
                QStringLiteral(" (it holds numbers below %1)").arg(QString::number(limit, 'f', 0)));
        const double scaled = number * unit;
        if (std::abs(scaled - std::nearbyint(scaled)) > 1e-6 * std::max(1.0, std::abs(scaled)))
            throw refused(VbError(vberr::TypeMismatch, source, QStringLiteral("Type mismatch")),
                          QString());
        return number;
    }
    const int limit = lengthOf(c.type);
    if (limit > 0) {
        const QString text = value.toString();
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
    return value;
}

} // namespace qelm
