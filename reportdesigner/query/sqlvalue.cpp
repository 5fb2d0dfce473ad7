/*
 * Turns parameter values of many forms into one small set of typed values and writes them into an
 * SQL statement in place of labels. A value enters through a factory such as fromHostValue or
 * fromColumn, which settles its type, and leaves as literal text, as bare text for use inside
 * quotes, or as a variant to bind. StatementFiller maps the quoted stretches once on construction,
 * put then records where values go without touching the statement, and build produces the result
 * from those records. Every put therefore has to come before the texts and bound values are read.
 */
#include "sqlvalue.h"

#include "platform/core/vberror.h"

#include <QDateTime>
#include <QRegularExpression>

#include <algorithm>

namespace qelm::quillet {

int AdoType::ofValue(const QVariant &value)
{
    // Tested before the type, so a typed null such as an empty QDate variant reports Empty and not
    // Date.
    if (value.isNull())
        return Empty;
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return Integer;
    case QMetaType::Double:
    case QMetaType::Float:
        return Double;
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return Date;
    default:
        return WChar;
    }
}

namespace {

[[noreturn]] void notANumber(const QString &text)
{
    throw VbError(vberr::TypeMismatch, QStringLiteral("SqlValue::number"),
                  QStringLiteral("Type mismatch: '%1' is not a number").arg(text));
}

// Drops the time of day, since a date value holds a whole day.
QDate dateOf(const QVariant &value)
{
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().date();
    return value.toDate();
}

// "#yyyy/MM/dd#" (also with "-" or "." between); invalid when it is not one.
QDate readDateLiteral(const QString &text)
{
    // A time after a space is accepted and ignored: "#2024/3/5 14:30#" gives 5 March 2024. A
    // well-formed but impossible day such as "#2024/02/30#" matches here, yet still comes back as
    // an invalid QDate.
    static const QRegularExpression re(
        QStringLiteral("^#\\s*(\\d{4})[/.-](\\d{1,2})[/.-](\\d{1,2})(?:\\s.*)?#$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return QDate();
    return QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

bool isIdentifierChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

} // namespace

SqlValue SqlValue::null()
{
    return SqlValue();
}

SqlValue SqlValue::date(const QDate &date)
{
    // An invalid date turns into Null, so a value of type Date holds a real day and sqlText can
    // format it without checking.
    if (!date.isValid())
        return null();
    SqlValue v;
    v.m_type = Type::Date;
    v.m_value = date;
    return v;
}

// Accepts "5.", ".5" and "-12.50"; refuses empty text, "1e5" and "1,000". Text that passes is
// later written into the statement without quotes, so loosening the pattern changes what can
// appear there.
bool SqlValue::isNumberText(const QString &text)
{
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    return re.match(text.trimmed()).hasMatch();
}

SqlValue SqlValue::number(const QString &text)
{
    const QString t = text.trimmed();
    if (!isNumberText(t))
        notANumber(text);
    SqlValue v;
    v.m_type = Type::Number;
    // The typed form is kept apart from the value: "+12.50" shows as 12.50 but binds the double
    // 12.5. The value is a 64-bit integer when the text fits one, otherwise a double.
    v.m_text = t.startsWith(QLatin1Char('+')) ? t.mid(1) : t;
    bool whole = false;
    const qlonglong n = v.m_text.toLongLong(&whole);
    v.m_value = whole ? QVariant(n) : QVariant(v.m_text.toDouble());
    return v;
}

SqlValue SqlValue::number(double value)
{
    SqlValue v;
    v.m_type = Type::Number;
    v.m_value = value;
    // Seventeen significant digits let a double be read back unchanged. Where that form needs an
    // exponent, fixed notation with six decimals replaces it, so 1e20 shows as
    // 100000000000000000000.000000. What is bound stays the original double.
    v.m_text = QString::number(value, 'g', 17);
    if (v.m_text.contains(QLatin1Char('e')))
        v.m_text = QString::number(value, 'f', 6);
    return v;
}

SqlValue SqlValue::integer(qlonglong value)
{
    SqlValue v;
    v.m_type = Type::Number;
    v.m_value = value;
    v.m_text = QString::number(value);
    return v;
}

SqlValue SqlValue::text(const QString &text)
{
    SqlValue v;
    v.m_type = Type::Text;
    v.m_value = text;
    return v;
}

// Typed values are settled first, then the marks around a text, and the kind comes last. Marks
// thus outrank the kind: "'12'" given for a Number is the text 12 and raises nothing, while a bare
// "abc" for a Number raises.
SqlValue SqlValue::fromHostValue(const QVariant &value, ParamKind kind)
{
    if (!value.isValid() || value.isNull())
        return null();
    switch (value.typeId()) {
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        return date(dateOf(value));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::Short:
        return integer(value.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return number(value.toDouble());
    default:
        break;
    }
    const QString text = value.toString();
    const QString trimmed = text.trimmed();
    // The size test keeps a lone "#", which both starts and ends with the mark, from being read as
    // a date; it goes on to the kind instead.
    if (trimmed.startsWith(QLatin1Char('#')) && trimmed.endsWith(QLatin1Char('#'))
        && trimmed.size() > 1) {
        const QDate d = readDateLiteral(trimmed);
        if (!d.isValid())
            throw VbError(vberr::TypeMismatch, QStringLiteral("SqlValue::fromHostValue"),
                          QStringLiteral("Type mismatch: '%1' is not a date").arg(text));
        return date(d);
    }
    if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('\''))
        && trimmed.endsWith(QLatin1Char('\''))) {
        QString inner = trimmed.mid(1, trimmed.size() - 2);
        inner.replace(QStringLiteral("''"), QStringLiteral("'"));
        return SqlValue::text(inner);
    }
    switch (kind) {
    case ParamKind::Number:
        return number(text);
    case ParamKind::Date: {
        // Unlike a text between "#" marks, a bare text that is no ISO date does not raise here but
        // stays text, with its outer blanks kept.
        const QDate d = QDate::fromString(trimmed, Qt::ISODate);
        if (d.isValid())
            return date(d);
        return SqlValue::text(text);
    }
    case ParamKind::String:
        return SqlValue::text(text);
    case ParamKind::Lookup:
        return isNumberText(trimmed) ? number(trimmed) : SqlValue::text(text);
    }
    return SqlValue::text(text);
}

SqlValue SqlValue::fromColumn(const QVariant &value, int adoType)
{
    if (!value.isValid() || value.isNull())
        return null();
    switch (adoType) {
    case AdoType::Integer:
    case AdoType::Double:
        // The value's own type is looked at before its text, so a number skips the text parser. A
        // string such as "12" in a numeric column goes through number(), which is where the type
        // mismatch comes from.
        if (AdoType::ofValue(value) == AdoType::Integer)
            return integer(value.toLongLong());
        if (AdoType::ofValue(value) == AdoType::Double)
            return number(value.toDouble());
        return number(value.toString());
    case AdoType::Date:
        if (AdoType::ofValue(value) == AdoType::Date)
            return date(dateOf(value));
        return fromHostValue(value, ParamKind::Date);
    default:
        // A date keeps its date form even when the column's type is not a date type.
        if (AdoType::ofValue(value) == AdoType::Date)
            return date(dateOf(value));
        return text(value.toString());
    }
}

QString SqlValue::dateLiteral(const QDate &date)
{
    return QLatin1Char('#') + date.toString(QStringLiteral("yyyy/MM/dd")) + QLatin1Char('#');
}

QString SqlValue::sqlText() const
{
    switch (m_type) {
    case Type::Null:
        return QStringLiteral("Null");
    case Type::Number:
        return m_text;
    case Type::Date:
        return dateLiteral(m_value.toDate());
    case Type::Text: {
        QString t = m_value.toString();
        t.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + t + QLatin1Char('\'');
    }
    }
    return QString();
}

// Null gives an empty string and a date comes without "#" marks. Only the enclosing quote is
// doubled: O'Neil becomes O''Neil inside '...' but stays as it is inside "...".
QString SqlValue::quotedText(QChar quote) const
{
    QString t;
    switch (m_type) {
    case Type::Null:
        break;
    case Type::Number:
        t = m_text;
        break;
    case Type::Date:
        t = m_value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
        break;
    case Type::Text:
        t = m_value.toString();
        break;
    }
    t.replace(quote, QString(2, quote));
    return t;
}

QVariant SqlValue::bound() const
{
    switch (m_type) {
    case Type::Null:
        return QVariant();
    case Type::Date:
        // Binds a date as midnight of that day, so the driver receives a date and time.
        return QDateTime(m_value.toDate(), QTime(0, 0));
    default:
        return m_value;
    }
}

StatementFiller::StatementFiller(const QString &statement) : m_statement(statement)
{
    // Which quote each character stands inside: '...' and "..." (a doubled
    // quote stays inside), nothing else.
    m_quoteAt.resize(statement.size());
    // Null while outside quotes. In a='b''c' the characters from b to c are marked and the two
    // outer quotes are not. A quote that is never closed marks everything up to the end.
    QChar open;
    for (qsizetype i = 0; i < statement.size(); ++i) {
        const QChar c = statement.at(i);
        if (open.isNull()) {
            if (c == QLatin1Char('\'') || c == QLatin1Char('"'))
                open = c; // the quote itself counts as outside
            continue;
        }
        if (c == open) {
            if (i + 1 < statement.size() && statement.at(i + 1) == open) {
                m_quoteAt[i] = open;
                m_quoteAt[i + 1] = open;
                ++i;
                continue;
            }
            open = QChar();
            continue;
        }
        m_quoteAt[i] = open;
    }
}

// Positions refer to the original statement, so fills need no shifting and a value that happens to
// contain a label is not searched. Where two labels overlap, the one put first keeps the place.
int StatementFiller::put(const QString &label, const SqlValue &value, Qt::CaseSensitivity cs)
{
    if (label.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    while (true) {
        const qsizetype pos = m_statement.indexOf(label, from, cs);
        if (pos < 0)
            break;
        // After a rejected match the search resumes one character on, so a valid occurrence that
        // starts inside the rejected one is still found.
        from = pos + 1;
        const qsizetype end = pos + label.size();
        // The character before matters only when the label itself begins with a letter, digit or
        // underscore.
        if (pos > 0 && isIdentifierChar(m_statement.at(pos - 1)) && isIdentifierChar(label.at(0)))
            continue;
        const bool overlaps = std::any_of(m_fills.cbegin(), m_fills.cend(), [&](const Fill &f) {
            return pos < f.pos + f.length && f.pos < end;
        });
        if (overlaps)
            continue;
        // Half in and half out of quoted text is no placeholder.
        const QChar quote = m_quoteAt.at(pos);
        bool same = true;
        for (qsizetype i = pos; i < end; ++i)
            same = same && m_quoteAt.at(i) == quote;
        if (!same)
            continue;
        m_fills.append(Fill{pos, label.size(), value, quote});
        from = end;
        ++count;
    }
    // Fills are appended label by label, but build copies the gaps between them from left to right
    // and depends on this order.
    std::sort(m_fills.begin(), m_fills.end(),
              [](const Fill &a, const Fill &b) { return a.pos < b.pos; });
    return count;
}

// With label P1 and the text O'Neil, a = P1 AND b = 'P1' becomes a = ? AND b = 'O''Neil' when
// binding, with one value appended. Without binding, both places read 'O''Neil'. values must not
// be null when bind is true.
QString StatementFiller::build(bool bind, QVariantList *values) const
{
    QString out;
    qsizetype at = 0;
    for (const Fill &f : m_fills) {
        out += QStringView(m_statement).mid(at, f.pos - at);
        if (!f.quote.isNull()) {
            out += f.value.quotedText(f.quote);
        } else if (bind) {
            out += QLatin1Char('?');
            values->append(f.value.bound());
        } else {
            out += f.value.sqlText();
        }
        at = f.pos + f.length;
    }
    out += QStringView(m_statement).mid(at);
    return out;
}

QString StatementFiller::displayText() const
{
    return build(false, nullptr);
}

QString StatementFiller::boundText() const
{
    QVariantList ignored;
    return build(true, &ignored);
}

// Runs the same walk as boundText, so the nth value belongs to the nth '?' put in.
QVariantList StatementFiller::boundValues() const
{
    QVariantList values;
    build(true, &values);
    return values;
}

} // namespace qelm::quillet
