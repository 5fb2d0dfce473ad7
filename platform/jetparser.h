#pragma once

#include "jetlexer.h"
#include "jetsyntax.h"

namespace qelm::db::jet {

// Reads one statement of the original engine's dialect: SELECT (with joins,
// subqueries, UNION, TOP, DISTINCTROW), INSERT, UPDATE and DELETE, with the
// original's operators and their precedence (^, unary -, * /, \, Mod, + -,
// &, comparisons and LIKE/BETWEEN/IN/IS, Not, And, Or, Xor, Eqv, Imp).
// What it cannot read or will not translate (TRANSFORM ... PIVOT, table
// definitions, SELECT ... INTO, a second statement) raises VbError naming it
// and its position.
class JetParser
{
public:
    static Statement parse(const QString &sql);

private:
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
};

} // namespace qelm::db::jet
