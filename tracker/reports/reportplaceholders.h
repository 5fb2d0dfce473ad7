#pragma once

#include "reportdefinition.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace qelm {

// Report SQL with its placeholders filled. Values never become SQL text:
// outside quoted text each value stands as a mark that becomes a bound '?'
// (a number bound as a number); inside quoted text ('%v#p1%' within a LIKE
// pattern) the value is pasted with that quote doubled, so it stays text.
class FilledSql
{
public:
    FilledSql() = default;
    explicit FilledSql(const QString &text) : m_text(text) {}

    // Appends plain SQL text (the sort clause).
    void append(const QString &sql) { m_text += sql; }
    bool isEmpty() const { return m_text.trimmed().isEmpty(); }

    // The statement with '?' for each value, and the values in their order.
    QString statement() const;
    QVariantList params() const;
    // The statement as shown to the user, the values written as literals.
    QString shown() const;

    // Used while filling.
    QString &text() { return m_text; }
    const QString &text() const { return m_text; }
    // Adds a value and answers its mark.
    QString mark(const QVariant &value);

private:
    QString m_text;
    QVariantList m_values;
};

class ReportPlaceholders
{
public:
    // Box mode: "%f#p<i>%" (any case) becomes TableName.DisplayField and
    // "%v#p<i>%" (exact case) parameter i's value; a blank value makes both
    // "not (0)". Memo and unknown kinds leave their value placeholder.
    static FilledSql fillBoxes(const QString &sql, const QList<ReportParam> &params,
                               int paramCount);
    // Argument mode: "%v#p1%" .. "%v#p4%" take the four arguments; a blank
    // one stays; a date binds as a date, a number as a number, other text as
    // text.
    static FilledSql fillArguments(const QString &sql, const QStringList &argValues);

    // The quote (' or ") that the position lies inside, or a null QChar.
    static QChar quoteAt(const QString &sql, qsizetype position);
    // A text that reads wholly as a number.
    static bool readsAsNumber(const QString &text, QVariant *number = nullptr);
    // A date in one of the fixed forms dd/MM/yyyy, d/M/yyyy, yyyy-MM-dd.
    static bool readsAsDate(const QString &text, QDate *date = nullptr);

private:
    static void replaceValue(FilledSql &sql, const QString &placeholder, const QVariant &value);
};

} // namespace qelm
