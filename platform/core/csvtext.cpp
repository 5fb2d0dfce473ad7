#include "csvtext.h"

#include <QRegularExpression>

namespace qelm {

namespace {

bool plainNumber(const QString &value)
{
    static const QRegularExpression number(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    return number.match(value).hasMatch();
}

} // namespace

bool CsvText::looksLikeFormula(const QString &value)
{
    if (value.isEmpty())
        return false;
    static const QString leaders = QStringLiteral("=+-@\t\r");
    return leaders.contains(value.front()) && !plainNumber(value);
}

QString CsvText::field(const QString &value)
{
    QString text = looksLikeFormula(value) ? QLatin1Char('\'') + value : value;
    // A semicolon or a tab separates cells where the spreadsheet's list
    // separator is one, so "x;=1+1" would give a formula cell unless quoted.
    static const QString special = QStringLiteral(",;\t\"\r\n");
    const bool quote =
        std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return special.contains(ch); });
    if (!quote)
        return text;
    text.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + text + QLatin1Char('"');
}

QString CsvText::line(const QStringList &values)
{
    QStringList cells;
    cells.reserve(values.size());
    for (const QString &value : values)
        cells.append(field(value));
    return cells.join(QLatin1Char(','));
}

} // namespace qelm
