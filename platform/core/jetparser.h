#pragma once

#include "jetlexer.h"
#include "jetsyntax.h"

namespace qelm::db::jet {

// Reads one statement of the Jet SQL dialect: SELECT (with joins, subqueries,
// UNION, TOP, DISTINCTROW), INSERT, UPDATE and DELETE, with the dialect's
// operators and their precedence (^, unary -, * /, \, Mod, + -,
// &, comparisons and LIKE/BETWEEN/IN/IS, Not, And, Or, Xor, Eqv, Imp).
// What it cannot read or will not translate (TRANSFORM ... PIVOT, table
// definitions, SELECT ... INTO, a second statement) raises VbError naming it
// and its position.
//
// Nesting is bounded: parentheses, Not, sub-selects, function arguments and
// chains of ^ may go MaxDepth levels deep, far beyond any real statement;
// deeper text raises 3360 "Query is too complex" instead of running out of
// stack in the parser, the writers or the tree's destruction. A list of And
// or Or terms, a chain of one arithmetic level (a + b - c) or of & and the
// values of IN (...) are each one node, however long.
class JetParser
{
public:
    static constexpr int MaxDepth = 200;

    static Statement parse(const QString &sql);

private:
    // The levels entered (one for each nesting, one for each link of a chain)
    // count while it lives.
    class Depth
    {
    public:
        explicit Depth(JetParser &parser) : m_parser(parser) {}
        ~Depth() { m_parser.m_depth -= m_levels; }
        Depth(const Depth &) = delete;
        Depth &operator=(const Depth &) = delete;
        void enter();

    private:
        JetParser &m_parser;
        int m_levels = 0;
    };

    explicit JetParser(QList<Token> tokens) : m_tokens(std::move(tokens)) {}

    Statement statement();
    std::unique_ptr<Select> select();
    std::unique_ptr<Select> selectCore();
    void selectList(Select &s);
    std::unique_ptr<TableRef> tableRef();
    std::unique_ptr<TableRef> tablePrimary();
    void optionalAlias(QString *alias);
    QStringList dottedName(std::vector<bool> *bracketed = nullptr);
    QString name(const char *what);

    ExprPtr expression();
    ExprPtr binaryLevel(int level);
    ExprPtr notLevel();
    ExprPtr comparison();
    ExprPtr operand();
    ExprPtr unary();
    ExprPtr power();
    ExprPtr primary();
    ExprPtr callOrName();
    std::unique_ptr<Select> parenthesizedSelect();

    const Token &peek(int ahead = 0) const;
    const Token &next();
    bool acceptWord(const char *word);
    bool acceptSymbol(const char *symbol);
    void expectWord(const char *word);
    void expectSymbol(const char *symbol);
    [[noreturn]] void unexpected(const char *expected) const;
    ExprPtr make(Expr::Kind kind, int pos) const;

    QList<Token> m_tokens;
    int m_at = 0;
    int m_parameters = 0;
    int m_depth = 0;
};

} // namespace qelm::db::jet
