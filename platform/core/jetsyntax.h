#pragma once

// The parsed form of one statement in the Jet SQL dialect, as the
// parser builds it and the backend writers read it. Positions are 1-based
// character offsets into the statement's text, for error messages.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qelm::db::jet {

// Raises VbError(number) whose description names what failed and where:
// "<what> at position <pos>".
[[noreturn]] void raiseAt(int number, int pos, const QString &what);

struct Select;

struct Expr
{
    enum class Kind {
        Number,  // text: the literal as written
        String,  // text: the value
        Date,    // date: the literal's value; hasTime when it named a time
        Boolean, // flag: True
        Null,
        Parameter,  // index: 0-based among the statement's '?'
        Name,       // parts: [qualifier,] name; bracketed per part
        Star,       // parts: empty, or the qualifier of qualifier.*
        Unary,      // text: "-", "+", "NOT"; args[0]
        Binary,     // text: the operator in upper case; args[0], args[1] (AND, OR: args[0..];
                    // a chain of arithmetic or &: args[0..], ops[i] between args[i], args[i+1])
        Compare,    // text: "=", "<>", "<", ">", "<=", ">="; args[0], args[1]
        Like,       // flag: NOT LIKE; args[0] LIKE args[1]
        Between,    // flag: NOT BETWEEN; args[0] BETWEEN args[1] AND args[2]
        InList,     // flag: NOT IN; args[0] IN (args[1..])
        InQuery,    // flag: NOT IN; args[0] IN (query)
        IsNull,     // flag: IS NOT NULL
        Exists,     // query
        Subquery,   // query, as a value
        Quantified, // text: comparison; quantifier ALL/ANY; args[0] op quantifier (query)
        Call,       // text: the function's name as written (with any '$'); args
    };

    Kind kind = Kind::Null;
    int pos = 0;
    QString text;
    QString quantifier;
    QStringList parts;
    std::vector<bool> bracketed;
    QDateTime date;
    bool hasTime = false;
    bool flag = false;
    int index = 0;
    std::vector<std::unique_ptr<Expr>> args;
    // The operators of a chain of one level (a + b - c), left to right.
    QStringList ops;
    std::unique_ptr<Select> query;
};

using ExprPtr = std::unique_ptr<Expr>;

struct SelectItem
{
    ExprPtr expr;
    QString alias; // empty when none was given
    int pos = 0;
};

struct TableRef
{
    enum class Kind { Table, Query, Join };
    enum class JoinType { Inner, Left, Right, Cross };

    Kind kind = Kind::Table;
    int pos = 0;
    QString name;  // Table: the name as written
    QString alias; // as written; empty when none
    std::unique_ptr<Select> query;
    JoinType joinType = JoinType::Inner;
    std::unique_ptr<TableRef> left;
    std::unique_ptr<TableRef> right;
    ExprPtr on;
};

struct OrderItem
{
    ExprPtr expr;
    bool descending = false;
};

struct Select
{
    int pos = 0;
    bool distinct = false;
    bool distinctRow = false;
    bool hasTop = false;
    qint64 top = 0;
    bool topPercent = false;
    std::vector<SelectItem> items;
    std::vector<std::unique_ptr<TableRef>> from;
    ExprPtr where;
    std::vector<ExprPtr> groupBy;
    ExprPtr having;
    // The next SELECT of a UNION chain.
    std::unique_ptr<Select> unionNext;
    bool unionAll = false;
    // Only on the first SELECT of a chain: the ordering of the whole result.
    std::vector<OrderItem> orderBy;
};

struct Assignment
{
    QStringList target; // [qualifier,] column
    ExprPtr value;
};

struct Statement
{
    enum class Kind { Select, Insert, Update, Delete };

    Kind kind = Kind::Select;
    int pos = 0;
    std::unique_ptr<Select> select;           // Select; Insert ... SELECT
    QString table;                            // Insert, Update, Delete
    QString alias;                            // Update, Delete
    QStringList columns;                      // Insert
    std::vector<std::vector<ExprPtr>> values; // Insert ... VALUES
    std::vector<Assignment> assignments;      // Update
    ExprPtr where;                            // Update, Delete
    int parameterCount = 0;
};

} // namespace qelm::db::jet
