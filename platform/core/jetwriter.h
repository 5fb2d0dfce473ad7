#pragma once

#include "jetcatalogue.h"
#include "jetsyntax.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <vector>

namespace qelm::db::jet {

// One written expression and what the writer knows about it.
struct Written
{
    QString sql;
    SqlType type = SqlType::Unknown;
    bool literal = false;  // a string or number literal as written
    bool column = false;   // a column of a table or view
    bool caseless = false; // compares without regard to case by itself
    bool parameter = false;
    bool neverNull = false; // text joined with &
    // "+" (for + and -), "*" or "||" when sql is "(x op y ...)" of that
    // operator at its top: the next link of a chain is written beside it, not
    // around it, so that a long chain stays flat.
    QString chain;
    QString chainSql; // sql as the link wrote it: a changed sql is no link
    // When the link continued its left side's chain: the text it added
    // (" op right"), so that a long chain's text is joined once at its end.
    QString continued;
    QString name; // for a bare column: the name its result column takes
};

// A result column of a SELECT: its name and type.
struct OutputColumn
{
    QString name;
    SqlType type = SqlType::Unknown;
};

struct WriterOptions
{
    const JetCatalogue *catalogue = nullptr;
    // The type of each '?' by the value bound to it; unknown where missing.
    QList<SqlType> parameterTypes;
    // What Now(), Date() and Time() stand for where the backend has no
    // clock of the user's own.
    QDateTime now;
    // PostgreSQL: the type texts are cast to so that they compare and sort
    // without regard to case (citext, or a session's own stand-in where the
    // database has no citext).
    QString caselessType = QStringLiteral("citext");
};

// Writes a parsed statement for one backend. The walk, the names and their
// scopes, the aliases of the select list (usable in other expressions, as the
// Jet dialect allows) and the types are common; each backend says how every
// operator, literal, conversion and function is written.
class JetWriter
{
public:
    explicit JetWriter(WriterOptions options);
    virtual ~JetWriter();

    QString write(const Statement &statement);
    // The result columns of a SELECT just written.
    const QList<OutputColumn> &outputs() const { return m_outputs; }

protected:
    struct Function
    {
        const char *name;
        int minArgs;
        int maxArgs;
        SqlType result;
        bool aggregate;
        bool dollar; // has a '$' form
    };
    static const Function *findFunction(const QString &name);

    // --- what each backend decides -------------------------------------------
    // A table or column name: stored as the catalogue holds it, else as written.
    virtual QString identifier(const QString &name, bool stored) const = 0;
    virtual QString quotedAlias(const QString &alias) const = 0;
    virtual bool aliasesBareColumns() const = 0;
    virtual bool expandsStars() const = 0;
    virtual Written dateLiteral(const QDateTime &value, bool hasTime) const = 0;
    virtual Written parameter(int index, SqlType type) const = 0;
    virtual Written asValue(const Written &w) const = 0;
    virtual QString asPredicate(const Written &w) const = 0;
    virtual Written notOf(const Written &w) const = 0;
    virtual Written negate(const Written &w) const = 0;
    // Both decide by the types and marks of their sides, never by their text:
    // the left side of a chain being written stands in with its text unjoined.
    virtual Written arithmetic(const QString &op, const Written &a, const Written &b) const = 0;
    virtual Written concatenate(const Written &a, const Written &b) const = 0;
    virtual Written compare(const QString &op, const Written &a, const Written &b) const = 0;
    virtual Written like(const Written &a, const Written &b, bool negated) const = 0;
    virtual Written call(const Function &f, const QString &writtenName, bool dollar,
                         const std::vector<Written> &args, int pos) const = 0;
    // An ordering key: text computed in the query sorts without regard to case.
    virtual QString orderKey(const Written &w) const = 0;

    // --- shared helpers for the backends ---------------------------------------
    static QString stringLiteral(const QString &text);
    static Written make(const QString &sql, SqlType type);
    static bool isNumeric(SqlType t) { return t == SqlType::Integer || t == SqlType::Number; }
    // "(left op right)" marked as a link of the chain of group; a left side
    // that is a link of the same chain loses its own parentheses.
    static Written link(const Written &left, const QString &leftSql, const QString &op,
                        const QString &right, const QString &group, SqlType type);
    // x IN (values) for a list whose comparisons all share their left side;
    // empty when they do not, and the list is written as comparisons.
    virtual QString inList(const Written &a, const std::vector<Written> &values,
                           bool negated) const = 0;
    // The type of a value that is one of a or b (IIf, Nz); Unknown when they differ.
    static SqlType eitherType(const Written &a, const Written &b);
    // "Name(arg, arg)" with the arguments' SQL.
    static QString callText(const QString &name, const std::vector<Written> &args);
    const WriterOptions &options() const { return m_options; }
    QDateTime now() const;

private:
    struct ScopeColumn
    {
        QString name;    // as the engine names it
        QString display; // as results show it
        SqlType type = SqlType::Unknown;
        bool caseless = false;
    };
    struct ScopeItem
    {
        QString reference; // the name that qualifies its columns, as written
        QString qualifier; // the same, as written out
        bool known = false;
        QList<ScopeColumn> columns;
        int baseTables = 0;
    };
    struct Scope
    {
        const Select *select = nullptr;
        Scope *outer = nullptr;
        QList<ScopeItem> items;
        QHash<QString, int> aliases; // lower-case alias -> select item
        QStringList expanding;       // aliases being written, against cycles
        bool inOrderBy = false;
    };

    QString selectStatement(const Select &s, Scope *outer, QList<OutputColumn> *outputs);
    QString selectCore(const Select &s, Scope *outer, QList<OutputColumn> *outputs, bool inUnion);
    QString fromItem(const TableRef &ref, Scope &scope);
    Written expr(const Expr &e, Scope *scope);
    Written chain(const Expr &e, Scope *scope);
    QString predicate(const Expr &e, Scope *scope);
    Written value(const Expr &e, Scope *scope);
    Written name(const Expr &e, Scope *scope);
    Written callOf(const Expr &e, Scope *scope);
    QString subquery(const Select &s, Scope *scope, QList<OutputColumn> *outputs = nullptr);
    QString actionStatement(const Statement &s);
    const CatalogueTable *catalogueTable(const QString &name) const;
    QString columnDisplay(const QString &stored, const QString &written) const;
    QString nextExprName();

    WriterOptions m_options;
    QList<OutputColumn> m_outputs;
    int m_exprNumber = 1000;
    int m_topNumber = 0;
};

} // namespace qelm::db::jet
