/*
 * Fills the placeholders in report SQL so that the statement and its bound values stay in step.
 * Each value goes to replaceValue, which looks at the text before the placeholder: outside quotes
 * it stores the value and inserts a one-character mark, inside quotes it pastes escaped text.
 * statement(), params() and shown() later scan that text from left to right and turn each mark
 * into a '?', a bound value or a literal. The order in the text, not the order of filling,
 * therefore decides the order of the bound values.
 */
#include "reportplaceholders.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

namespace qelm {

namespace {

// Marks live in the private-use area, which no report SQL uses.
constexpr char16_t FirstMark = 0xE000;
// Marks run from U+E000 to U+F7FF, which stays inside the private-use area ending at U+F8FF.
constexpr int MaxMarks = 0x1800;

const QString NotZero = QStringLiteral("not (0)");

QString blankText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    if (value.typeId() == QMetaType::QDate)
        return value.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (value.typeId() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
    return value.toString();
}

// Used by shown() only; the bound values do not pass through here. Quotes in text are doubled, so
// O'Brien is shown as 'O''Brien'.
QString literal(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("#yyyy/MM/dd#"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("#yyyy/MM/dd HH:mm:ss#"));
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
        return value.toString();
    default: {
        QString text = value.toString();
        text.replace(QLatin1Char('\''), QStringLiteral("''"));
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    }
}

} // namespace

QString FilledSql::mark(const QVariant &value)
{
    // The mark carries the value's index: the third value gets U+E002, and readers subtract
    // FirstMark to find it again.
    const int index = int(m_values.size());
    m_values.append(value);
    return QString(QChar(char16_t(FirstMark + (index % MaxMarks))));
}

QString FilledSql::statement() const
{
    QString out;
    for (const QChar c : m_text)
        out += (c.unicode() >= FirstMark && c.unicode() < FirstMark + MaxMarks) ? QChar('?') : c;
    return out;
}

QVariantList FilledSql::params() const
{
    QVariantList out;
    for (const QChar c : m_text)
        if (c.unicode() >= FirstMark && c.unicode() < FirstMark + MaxMarks)
            out.append(m_values.value(c.unicode() - FirstMark));
    return out;
}

QString FilledSql::shown() const
{
    QString out;
    for (const QChar c : m_text) {
        if (c.unicode() >= FirstMark && c.unicode() < FirstMark + MaxMarks)
            out += literal(m_values.value(c.unicode() - FirstMark));
        else
            out += c;
    }
    return out;
}

// Scans from the start, because only the text before a position tells whether it is quoted. An
// apostrophe inside [square brackets] belongs to a name and opens no text.
QChar ReportPlaceholders::quoteAt(const QString &sql, qsizetype position)
{
    QChar quote;
    bool bracket = false;
    for (qsizetype i = 0; i < position && i < sql.size(); ++i) {
        const QChar c = sql.at(i);
        if (!quote.isNull()) {
            if (c == quote) {
                // A doubled quote stays inside the text.
                if (i + 1 < position && sql.at(i + 1) == quote)
                    ++i;
                else
                    quote = QChar();
            }
        } else if (bracket) {
            if (c == QLatin1Char(']'))
                bracket = false;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            bracket = true;
        }
    }
    return quote;
}

bool ReportPlaceholders::readsAsNumber(const QString &text, QVariant *number)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    bool ok = false;
    // Whole numbers are tried first, so 42 binds as an integer and 4.5 as a double. The C locale
    // keeps the point as decimal sign whatever the user's locale.
    const qlonglong whole = t.toLongLong(&ok);
    if (ok) {
        if (number)
            *number = whole;
        return true;
    }
    const double value = QLocale::c().toDouble(t, &ok);
    if (ok && number)
        *number = value;
    return ok;
}

bool ReportPlaceholders::readsAsDate(const QString &text, QDate *date)
{
    const QString t = text.trimmed();
    // The first form that fits wins. Both slash forms put the day first, so 3/4/2024 reads as 3
    // April.
    for (const char *format : {"dd/MM/yyyy", "d/M/yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(t, QLatin1String(format));
        if (d.isValid()) {
            if (date)
                *date = d;
            return true;
        }
    }
    return false;
}

void ReportPlaceholders::replaceValue(FilledSql &sql, const QString &placeholder,
                                      const QVariant &value)
{
    QString &text = sql.text();
    qsizetype at = 0;
    while ((at = text.indexOf(placeholder, at, Qt::CaseSensitive)) >= 0) {
        const QChar quote = quoteAt(text, at);
        QString replacement;
        if (quote.isNull()) {
            replacement = sql.mark(value);
        } else {
            replacement = blankText(value);
            replacement.replace(quote, QString(2, quote));
        }
        text.replace(at, placeholder.size(), replacement);
        // Steps past the inserted text; otherwise a pasted value that contains its own placeholder
        // would be replaced without end.
        at += replacement.size();
    }
}

FilledSql ReportPlaceholders::fillBoxes(const QString &source, const QList<ReportParam> &params,
                                        int paramCount)
{
    FilledSql sql(source);
    // Parameters count from 1, so entry 0 of the list is not read, and a list shorter than
    // paramCount ends the loop early.
    for (int i = 1; i <= paramCount && i < params.size(); ++i) {
        const ReportParam &p = params.at(i);
        // The closing percent sign keeps parameter 1 from matching inside the placeholder of
        // parameter 10.
        const QString field = QStringLiteral("%f#p%1%").arg(i);
        const QString valueMark = QStringLiteral("%v#p%1%").arg(i);
        const QString v = blankText(p.Value);
        if (v.trimmed().isEmpty()) {
            sql.text().replace(field, NotZero, Qt::CaseSensitive);
            sql.text().replace(valueMark, NotZero, Qt::CaseSensitive);
            continue;
        }
        sql.text().replace(field, p.TableName + QLatin1Char('.') + p.DisplayField,
                           Qt::CaseInsensitive);
        QVariant value;
        switch (p.ParamKind) {
        case 0: {
            // A real date converts directly and typed text falls back to the fixed forms. A date
            // binds as midnight of that day; text that is no date binds as it stands.
            QDate d = p.Value.toDate();
            if (!d.isValid())
                readsAsDate(v, &d);
            value = d.isValid() ? QVariant(d.startOfDay()) : QVariant(v);
            break;
        }
        case 1:
        case 2:
        case 3:
            if (!readsAsNumber(v, &value))
                value = v;
            break;
        default:
            continue; // memo and unknown kinds keep their value placeholder
        }
        replaceValue(sql, valueMark, value);
    }
    return sql;
}

FilledSql ReportPlaceholders::fillArguments(const QString &source, const QStringList &argValues)
{
    FilledSql sql(source);
    for (int k = 1; k <= 4; ++k) {
        // value() gives an empty string past the end of the list, so a missing argument keeps its
        // placeholder just as a blank one does.
        const QString a = argValues.value(k - 1);
        if (a.trimmed().isEmpty())
            continue;
        QVariant value;
        QDate d;
        if (readsAsDate(a, &d))
            value = d.startOfDay();
        else if (!readsAsNumber(a, &value))
            value = a;
        replaceValue(sql, QStringLiteral("%v#p%1%").arg(k), value);
    }
    return sql;
}

} // namespace qelm
