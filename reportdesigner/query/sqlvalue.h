#pragma once

#include "parameterlabel.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>

namespace qelm::quillet {

// ADO type codes the report tools go by.
namespace AdoType {
constexpr int Integer = 3;  // adInteger
constexpr int Double = 5;   // adDouble
constexpr int Date = 7;     // adDate
constexpr int Boolean = 11; // adBoolean
constexpr int WChar = 202;  // adVarWChar
constexpr int Empty = 0;
// The code of a value as a result holds it.
int ofValue(const QVariant &value);
} // namespace AdoType

// A value put in for a parameter: what it stands for, how the statement
// shows it ("#2004/12/25#", 12.5, 'O''Neil') and what is bound when it runs.
class SqlValue
{
public:
    enum class Type { Null, Number, Text, Date };

    SqlValue() = default;
    static SqlValue null();
    static SqlValue date(const QDate &date);
    // Sign, digits and at most one "."; anything else raises 13 (type mismatch).
    static SqlValue number(const QString &text);
    static SqlValue number(double value);
    static SqlValue integer(qlonglong value);
    static SqlValue text(const QString &text);

    // A value in the forms hosts and the prompt give: "#2024/03/05#" a date,
    // "'O'Neil'" a text without its outer quotes (a doubled quote inside
    // reads as one), numbers as text or as numbers, dates as dates; the kind
    // says what a bare text stands for. Raises 13 for a Number that is not one.
    static SqlValue fromHostValue(const QVariant &value, ParamKind kind);
    // A lookup value written by the ADO type of its column: 3 and 5 a
    // number (raises 13 when the value is not one), 7 a date, else text.
    static SqlValue fromColumn(const QVariant &value, int adoType);

    static bool isNumberText(const QString &text);
    // "#" + yyyy/MM/dd + "#"
    static QString dateLiteral(const QDate &date);

    Type type() const { return m_type; }
    // The form the statement shows: #yyyy/MM/dd#, the number, 'text' with
    // quotes doubled, Null.
    QString sqlText() const;
    // The form inside quoted text: the bare value, the enclosing quote
    // character doubled.
    QString quotedText(QChar quote) const;
    // What is bound for a '?'.
    QVariant bound() const;

private:
    Type m_type = Type::Null;
    QVariant m_value;
    QString m_text; // a number as typed
};

// Puts parameter values in place of their labels. A label counts only
// whole (not after a letter, digit or "_": "Start(Date)" is not inside
// "ReStart(Date)"). Outside quoted text a value becomes a bound '?';
// inside quoted text its bare form goes in with the quote doubled. The
// statement shown keeps the values written out.
class StatementFiller
{
public:
    explicit StatementFiller(const QString &statement);

    // Puts value at every whole occurrence of label not yet filled; answers
    // how many.
    int put(const QString &label, const SqlValue &value,
            Qt::CaseSensitivity cs = Qt::CaseSensitive);

    const QString &statement() const { return m_statement; }
    // With the values written out: what CurrentReportSQL shows.
    QString displayText() const;
    // With '?' for each value outside quoted text, and those values in order.
    QString boundText() const;
    QVariantList boundValues() const;

private:
    struct Fill
    {
        qsizetype pos;
        qsizetype length;
        SqlValue value;
        QChar quote; // null outside quoted text
    };
    QString build(bool bind, QVariantList *values) const;

    QString m_statement;
    QList<QChar> m_quoteAt; // the quote character around each position, null outside
    QList<Fill> m_fills;
};

} // namespace qelm::quillet
