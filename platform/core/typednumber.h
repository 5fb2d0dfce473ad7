#pragma once

#include <QLocale>
#include <QString>
#include <QVariant>

#include <optional>

namespace qelm {

// What a person typed into a number box, read as the program shows numbers:
// in the default locale (QLocale(), the system's unless a program sets
// another), so "37,5" is 37.5 where the decimal is a comma and "20.800" is
// 20800 where the point groups thousands. A box takes a number from its
// minimum to its maximum with at most its places of decimals; any other text
// is refused with a message that names the box and says what it takes, and
// never read as another number:
// - a separator where the locale puts none ("37,5" and "10,50" where the
//   decimal is a point, a group separator out of its place);
// - letters, an exponent ("1e3"), anything after the number ("7x"), an
//   empty text;
// - more decimal digits than the box keeps, trailing zeros too ("20.800"
//   where the point is the decimal: 20800 may have been meant);
// - a value outside the range;
// - a sign anywhere but in front of the digits, or two of them ("1-",
//   "--1", "+-1").
// A leading sign is read as the sign it is: "+5" is 5, and "-1" is -1, which
// a box that takes no negative numbers refuses by its range, with the
// message that says the range. Group separators in their places are read
// as the locale writes them ("20,800" where the decimal is a point is
// 20800).
class TypedNumber
{
public:
    // box: the box's caption ("Contracted Weekly Hours"); what: what it
    // takes, before its range ("a number of hours"); example: a value shown
    // in the message of a box that takes decimals, so the locale's decimal
    // separator is seen.
    TypedNumber(QString box, QString what, double minimum, double maximum, int places,
                double example = 0);

    const QString &box() const { return m_box; }
    double minimum() const { return m_minimum; }
    double maximum() const { return m_maximum; }
    int places() const { return m_places; }

    // "a number of hours from 0 to 168 with at most 2 decimal places".
    QString takes(const QLocale &locale = QLocale()) const;
    // The number typed, or nothing when the text is refused.
    std::optional<double> read(const QString &typed, const QLocale &locale = QLocale()) const;
    // Why the text is refused, or an empty text when read() takes it:
    // "Contracted Weekly Hours takes a number of hours from 0 to 168 with at
    // most 2 decimal places (such as 37.5), not '37,5'."
    QString refusal(const QString &typed, const QLocale &locale = QLocale()) const;
    // read() as a column takes it: a box of no decimals gives a whole number
    // (qint64), any other a double. Raises 13 under source with refusal()'s
    // text when the text is refused.
    QVariant value(const QString &typed, const QString &source,
                   const QLocale &locale = QLocale()) const;

    // A number as a box shows it: its shortest decimals in the locale,
    // without group separators (37.5 is "37,5" in a comma locale).
    static QString shown(double number, const QLocale &locale = QLocale());
    // A stored value as a box shows it: a number as above, Null as an empty
    // text, and a text that is no plain number (storedNumber) as it is, so
    // what an import left stays to be seen and mended.
    static QString shown(const QVariant &stored, const QLocale &locale = QLocale());
    // A value as a column holds it or a writer hands it over: a number, a
    // Boolean as the suite stores it (-1, 0), or a text in the form the
    // program itself writes numbers ("37.5", "-2", "11.5000": digits, at
    // most one point, a sign before them, blanks around). Nothing for Null
    // and for any other text: a person's typing is read by read(), never
    // here.
    static std::optional<double> storedNumber(const QVariant &value);

private:
    QString m_box;
    QString m_what;
    double m_minimum;
    double m_maximum;
    int m_places;
    double m_example;
};

} // namespace qelm
