#pragma once

#include <QString>
#include <QVariant>

namespace qelm {

namespace db {
struct JetCurrency;
}

// An amount of money held exactly, in ten-thousandths of the unit (the
// stored currency columns keep four places). Sums and products never pass
// through binary floating point; rounding to pence goes half to even.
class Money
{
public:
    constexpr Money() = default;
    static constexpr Money fromUnits(qint64 tenThousandths)
    {
        Money m;
        m.m_units = tenThousandths;
        return m;
    }
    static Money fromWhole(qint64 whole) { return fromUnits(whole * 10000); }
    // A stored column: an integer, a decimal text ("6.25") or a double that
    // holds at most four places. Null reads as 0. Text that is no plain
    // decimal raises 13.
    static Money fromVariant(const QVariant &value);
    // A decimal text with a dot ("-12.5"); raises 13 when it is none.
    static Money fromDecimalText(const QString &text);

    // numerator / denominator rounded to pence, halves to even; the
    // denominator must not be 0 (raises 11). Overflow raises 6.
    static Money ratio(qint64 numeratorUnits, qint64 denominator);

    qint64 units() const { return m_units; }
    Money roundedToPence() const;
    bool isZero() const { return m_units == 0; }
    // "1234.5600" style text, for binding.
    QString toDecimalText() const;

    Money operator+(Money o) const { return fromUnits(m_units + o.m_units); }
    Money operator-(Money o) const { return fromUnits(m_units - o.m_units); }
    Money &operator+=(Money o)
    {
        m_units += o.m_units;
        return *this;
    }
    bool operator==(const Money &) const = default;
    auto operator<=>(const Money &) const = default;

private:
    qint64 m_units = 0;
};

// Money as the tracker shows, prints and exports it: the one rule of the
// runtime's "Currency" form (db::JetCurrency, from the default locale): its
// symbol, group and decimal separators, two decimals, a minus in front
// ("-£1,234.50" in en_GB, "-€1.234,50" in de_DE). Amounts are rounded to
// pence halves to even first, as the payroll's sums are.
class CurrencyText
{
public:
    static QString format(Money value);
    // Reads a text this class wrote back (a grid's cell): the symbol may be
    // there or not, group separators only in their places, the locale's
    // decimal separator with at most four decimals. False for anything else
    // ("10,50" or "1,0,00" where the comma groups). Not for a person's
    // typing: a box reads money through its TypedNumber.
    static bool parse(const QString &text, Money *value);
    // "#,##0.00" in the locale's separators, no symbol.
    static QString formatPlain(Money value);

private:
    static QString fromPence(Money value, const db::JetCurrency &currency);
};

} // namespace qelm
