/*
 * Builds a syntax tree from the tokens of one Jet SQL statement by recursive descent. statement()
 * chooses by the leading keyword and passes down to select(), tableRef() and expression();
 * expressions then go through one method or level per precedence, from IMP down to primary().
 * These methods share the token position m_at, the count of parameters and a nesting depth that
 * Depth guards limit. A method takes the tokens it understands and leaves the next one for its
 * caller. Text that does not fit raises VbError at its position, as a syntax error or as something
 * that cannot be translated.
 */
#include "jetparser.h"

#include "vberror.h"

#include <functional>

namespace qelm::db::jet {

namespace {

// Words that end an expression or a list, so they are never read as a bare
// alias or a column name.
bool isReserved(const Token &t)
{
    static const char *const words[] = {
        "SELECT", "FROM",    "WHERE", "GROUP",     "BY",     "HAVING",    "ORDER",    "UNION",
        "INNER",  "LEFT",    "RIGHT", "OUTER",     "JOIN",   "ON",        "AS",       "AND",
        "OR",     "NOT",     "XOR",   "EQV",       "IMP",    "MOD",       "LIKE",     "BETWEEN",
        "IN",     "IS",      "NULL",  "INTO",      "VALUES", "SET",       "DISTINCT", "DISTINCTROW",
        "TOP",    "PERCENT", "ALL",   "ANY",       "SOME",   "EXISTS",    "TRUE",     "FALSE",
        "ASC",    "DESC",    "CROSS", "TRANSFORM", "PIVOT",  "PARAMETERS"};
    // A bracketed token is not a Word and so not reserved, which is how [Order] can serve as a
    // name.
    if (t.kind != Token::Kind::Word)
        return false;
    for (const char *w : words) {
        if (t.isWord(w))
            return true;
    }
    return false;
}

QString describe(const Token &t)
{
    switch (t.kind) {
    case Token::Kind::End:
        return QStringLiteral("the end of the statement");
    case Token::Kind::String:
        return QStringLiteral("'%1'").arg(t.text);
    case Token::Kind::Bracketed:
        return QStringLiteral("[%1]").arg(t.text);
    case Token::Kind::Date:
        return QStringLiteral("#%1#").arg(t.text);
    default:
        return QStringLiteral("'%1'").arg(t.text);
    }
}

} // namespace

// The count is copied after the whole statement is read, once the nested queries have added their
// parameters too.
Statement JetParser::parse(const QString &sql)
{
    JetParser p(JetLexer::tokens(sql));
    Statement s = p.statement();
    s.parameterCount = p.m_parameters;
    return s;
}

const Token &JetParser::peek(int ahead) const
{
    // Looking past the end gives the last token, which is End, so callers can test peek(1) without
    // a bounds check. The list must not be empty; the lexer supplies at least End.
    const int i = qMin(m_at + ahead, int(m_tokens.size()) - 1);
    return m_tokens.at(i);
}

const Token &JetParser::next()
{
    const Token &t = peek();
    // End is returned but not passed, so repeated calls stay there. The reference leads into the
    // token list, which is why callers can go on using a token after moving past it.
    if (m_at < m_tokens.size() - 1)
        ++m_at;
    return t;
}

bool JetParser::acceptWord(const char *word)
{
    if (!peek().isWord(word))
        return false;
    next();
    return true;
}

bool JetParser::acceptSymbol(const char *symbol)
{
    if (!peek().isSymbol(symbol))
        return false;
    next();
    return true;
}

void JetParser::expectWord(const char *word)
{
    if (!acceptWord(word))
        unexpected(word);
}

void JetParser::expectSymbol(const char *symbol)
{
    if (!acceptSymbol(symbol))
        unexpected(symbol);
}

// Raises in every case. name() and primary() rely on this, as they end with this call and return
// nothing after it.
void JetParser::unexpected(const char *expected) const
{
    raiseAt(vberr::DbSyntaxError, peek().pos,
            QStringLiteral("Syntax error: %1 expected, found %2")
                .arg(QLatin1String(expected), describe(peek())));
}

void JetParser::Depth::enter()
{
    // Tested before counting, so the parser's depth does not go beyond MaxDepth. The guard keeps
    // its own count of the levels it has taken, because one guard may enter several times.
    if (m_parser.m_depth >= MaxDepth) {
        raiseAt(vberr::DbQueryTooComplex, m_parser.peek().pos,
                QStringLiteral("Query is too complex: it nests more than %1 levels deep")
                    .arg(MaxDepth));
    }
    ++m_parser.m_depth;
    ++m_levels;
}

ExprPtr JetParser::make(Expr::Kind kind, int pos) const
{
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->pos = pos;
    return e;
}

Statement JetParser::statement()
{
    Statement s;
    const Token &first = peek();
    s.pos = first.pos;
    // These statements are recognised just to be refused as not supported, which tells them apart
    // from a spelling mistake.
    if (first.isWord("TRANSFORM") || first.isWord("PIVOT")) {
        raiseAt(vberr::DbNotSupported, first.pos,
                QStringLiteral("TRANSFORM ... PIVOT (a crosstab query) cannot be translated"));
    }
    for (const char *ddl : {"CREATE", "ALTER", "DROP"}) {
        if (first.isWord(ddl)) {
            raiseAt(vberr::DbNotSupported, first.pos,
                    QStringLiteral("A table definition (%1) cannot be translated")
                        .arg(first.text.toUpper()));
        }
    }
    if (first.isWord("PARAMETERS")) {
        raiseAt(vberr::DbNotSupported, first.pos,
                QStringLiteral("A PARAMETERS declaration cannot be translated; use ? for each "
                               "value"));
    }

    if (first.isWord("SELECT")) {
        s.kind = Statement::Kind::Select;
        s.select = select();
    } else if (acceptWord("INSERT")) {
        s.kind = Statement::Kind::Insert;
        expectWord("INTO");
        s.table = name("a table name");
        // The column list is optional; without it columns stays empty.
        if (acceptSymbol("(")) {
            do
                s.columns.append(name("a column name"));
            while (acceptSymbol(","));
            expectSymbol(")");
        }
        if (acceptWord("VALUES")) {
            // "VALUES (1, 2), (3, 4)" gives two rows of two expressions.
            do {
                expectSymbol("(");
                std::vector<ExprPtr> row;
                do
                    row.push_back(expression());
                while (acceptSymbol(","));
                expectSymbol(")");
                s.values.push_back(std::move(row));
            } while (acceptSymbol(","));
        } else if (peek().isWord("SELECT")) {
            // Reads through select() and not selectCore(), so a UNION or an ORDER BY may follow.
            s.select = select();
        } else {
            unexpected("VALUES or SELECT");
        }
    } else if (acceptWord("UPDATE")) {
        s.kind = Statement::Kind::Update;
        s.table = name("a table name");
        if (!peek().isWord("SET"))
            optionalAlias(&s.alias);
        // Caught here so that the message names the reason; expectWord("SET") would report a mere
        // syntax error.
        if (peek().isWord("INNER") || peek().isWord("LEFT") || peek().isWord("RIGHT")
            || peek().isWord("JOIN") || peek().isSymbol(",")) {
            raiseAt(vberr::DbNotSupported, peek().pos,
                    QStringLiteral("UPDATE over several tables cannot be translated"));
        }
        expectWord("SET");
        do {
            Assignment a;
            // The target is read as a name, since expression() would swallow the "=" as a
            // comparison. In "SET a = b = 1" the first "=" assigns and the second compares b with
            // 1.
            a.target = dottedName();
            expectSymbol("=");
            a.value = expression();
            s.assignments.push_back(std::move(a));
        } while (acceptSymbol(","));
        if (acceptWord("WHERE"))
            s.where = expression();
    } else if (acceptWord("DELETE")) {
        s.kind = Statement::Kind::Delete;
        // DELETE * FROM t and DELETE t.* FROM t name no columns.
        if (acceptSymbol("*")) {
        } else if (!peek().isWord("FROM")) {
            // dottedName() stops before a dot that a star follows, so both symbols are still there
            // to be checked.
            dottedName();
            expectSymbol(".");
            expectSymbol("*");
        }
        expectWord("FROM");
        s.table = name("a table name");
        if (!peek().isWord("WHERE") && peek().kind != Token::Kind::End && !peek().isSymbol(";"))
            optionalAlias(&s.alias);
        if (peek().isWord("INNER") || peek().isWord("LEFT") || peek().isWord("RIGHT")
            || peek().isWord("JOIN") || peek().isSymbol(",")) {
            raiseAt(vberr::DbNotSupported, peek().pos,
                    QStringLiteral("DELETE over several tables cannot be translated"));
        }
        if (acceptWord("WHERE"))
            s.where = expression();
    } else {
        raiseAt(vberr::DbSyntaxError, first.pos,
                QStringLiteral("Invalid SQL statement; expected SELECT, INSERT, UPDATE or DELETE, "
                               "found %1")
                    .arg(describe(first)));
    }

    // One closing semicolon is allowed. Whatever comes after it, even a second one, is an error.
    acceptSymbol(";");
    if (peek().kind != Token::Kind::End) {
        raiseAt(vberr::DbSyntaxError, peek().pos,
                QStringLiteral("Characters found after the end of the statement (%1); only one "
                               "statement can run at a time")
                    .arg(describe(peek())));
    }
    return s;
}

// The queries of a UNION form a chain through unionNext, and unionAll on a query tells how the
// next one is joined to it. In "A UNION B UNION ALL C" it is false on A and true on B.
std::unique_ptr<Select> JetParser::select()
{
    Depth depth(*this);
    depth.enter();
    std::unique_ptr<Select> first = selectCore();
    Select *last = first.get();
    while (peek().isWord("UNION")) {
        // The guard holds these levels until select() returns, so a long chain of UNIONs counts as
        // nesting: the tree hangs each query below the one before.
        depth.enter();
        next();
        last->unionAll = acceptWord("ALL");
        if (peek().isSymbol("(") && peek(1).isWord("SELECT")) {
            next();
            last->unionNext = select();
            expectSymbol(")");
        } else {
            last->unionNext = selectCore();
        }
        last = last->unionNext.get();
    }
    // Written after the last query, but kept on the first one, where it belongs to the whole
    // UNION.
    if (acceptWord("ORDER")) {
        expectWord("BY");
        do {
            OrderItem item;
            item.expr = expression();
            if (acceptWord("DESC"))
                item.descending = true;
            else
                acceptWord("ASC");
            first->orderBy.push_back(std::move(item));
        } while (acceptSymbol(","));
    }
    return first;
}

std::unique_ptr<Select> JetParser::selectCore()
{
    auto s = std::make_unique<Select>();
    s->pos = peek().pos;
    expectWord("SELECT");
    // ALL, DISTINCT, DISTINCTROW and TOP are taken in whatever order they come, until something
    // else begins the select list.
    while (true) {
        if (acceptWord("ALL"))
            continue;
        if (acceptWord("DISTINCT")) {
            s->distinct = true;
            continue;
        }
        if (acceptWord("DISTINCTROW")) {
            s->distinctRow = true;
            continue;
        }
        if (peek().isWord("TOP")) {
            const Token &top = next();
            const Token &count = next();
            bool ok = false;
            // The conversion refuses "2.5" and "1e3", though both are Number tokens. For "-1" the
            // token read here is the minus, which fails on its kind.
            const qint64 n = count.text.toLongLong(&ok);
            if (count.kind != Token::Kind::Number || !ok || n < 0) {
                raiseAt(vberr::DbSyntaxError, count.pos,
                        QStringLiteral("TOP needs a whole number"));
            }
            // hasTop keeps TOP 0 apart from a query without TOP.
            s->hasTop = true;
            s->top = n;
            if (acceptWord("PERCENT")) {
                raiseAt(vberr::DbNotSupported, top.pos,
                        QStringLiteral("TOP ... PERCENT cannot be translated"));
            }
            continue;
        }
        break;
    }
    selectList(*s);
    if (peek().isWord("INTO")) {
        raiseAt(vberr::DbNotSupported, peek().pos,
                QStringLiteral("SELECT ... INTO (a make-table query) cannot be translated"));
    }
    // FROM is optional, as in "SELECT 1". Tables parted by commas become separate entries, while
    // joins form one tree within an entry.
    if (acceptWord("FROM")) {
        do
            s->from.push_back(tableRef());
        while (acceptSymbol(","));
    }
    if (acceptWord("WHERE"))
        s->where = expression();
    if (acceptWord("GROUP")) {
        expectWord("BY");
        do
            s->groupBy.push_back(expression());
        while (acceptSymbol(","));
    }
    if (acceptWord("HAVING"))
        s->having = expression();
    return s;
}

void JetParser::selectList(Select &s)
{
    do {
        SelectItem item;
        item.pos = peek().pos;
        // This is the bare star; "t.*" arrives through expression(), where callOrName() turns it
        // into a Star with its qualifier.
        if (peek().isSymbol("*")) {
            next();
            item.expr = make(Expr::Kind::Star, item.pos);
        } else {
            // An alias may follow without AS, as in "Total t". Reserved words are excluded there,
            // or the FROM after the last column would be read as its alias.
            item.expr = expression();
            if (acceptWord("AS"))
                item.alias = name("a column name after AS");
            else if ((peek().kind == Token::Kind::Word && !isReserved(peek()))
                     || peek().kind == Token::Kind::Bracketed)
                item.alias = name("a column name");
        }
        s.items.push_back(std::move(item));
    } while (acceptSymbol(","));
}

std::unique_ptr<TableRef> JetParser::tableRef()
{
    Depth depth(*this);
    depth.enter();
    // Joins group to the left: "a INNER JOIN b ON ... LEFT JOIN c ON ..." becomes a left join
    // whose left side is the inner join of a and b.
    std::unique_ptr<TableRef> left = tablePrimary();
    while (true) {
        const Token &t = peek();
        TableRef::JoinType type;
        if (t.isWord("INNER")) {
            next();
            type = TableRef::JoinType::Inner;
        } else if (t.isWord("LEFT") || t.isWord("RIGHT")) {
            next();
            type = t.isWord("LEFT") ? TableRef::JoinType::Left : TableRef::JoinType::Right;
            acceptWord("OUTER");
        } else if (t.isWord("CROSS")) {
            next();
            type = TableRef::JoinType::Cross;
        } else if (t.isWord("JOIN")) {
            // A plain JOIN means an inner one. The word is not taken here, because
            // expectWord("JOIN") below takes it for the other forms too.
            type = TableRef::JoinType::Inner;
        } else {
            return left;
        }
        // The finished join becomes the left side of the next, so the tree grows a level deeper
        // per join.
        depth.enter();
        auto join = std::make_unique<TableRef>();
        join->kind = TableRef::Kind::Join;
        join->pos = t.pos;
        join->joinType = type;
        expectWord("JOIN");
        join->left = std::move(left);
        join->right = tablePrimary();
        // A cross join has no condition, so its "on" stays null.
        if (type != TableRef::JoinType::Cross) {
            expectWord("ON");
            join->on = expression();
        }
        left = std::move(join);
    }
}

std::unique_ptr<TableRef> JetParser::tablePrimary()
{
    const int pos = peek().pos;
    if (peek().isSymbol("(")) {
        // A bracket followed by SELECT is a derived table with an optional alias; otherwise it
        // groups a join. The brackets of a join leave no node, as the shape of the tree already
        // holds the grouping.
        if (peek(1).isWord("SELECT")) {
            auto ref = std::make_unique<TableRef>();
            ref->kind = TableRef::Kind::Query;
            ref->pos = pos;
            ref->query = parenthesizedSelect();
            optionalAlias(&ref->alias);
            return ref;
        }
        next();
        std::unique_ptr<TableRef> inner = tableRef();
        expectSymbol(")");
        return inner;
    }
    auto ref = std::make_unique<TableRef>();
    ref->kind = TableRef::Kind::Table;
    ref->pos = pos;
    // The full dotted name is read first, so that the message can quote it whole.
    const QStringList parts = dottedName();
    if (parts.size() != 1) {
        raiseAt(vberr::DbNotSupported, pos,
                QStringLiteral("A table in another database (%1) cannot be used")
                    .arg(parts.join(QLatin1Char('.'))));
    }
    ref->name = parts.constFirst();
    optionalAlias(&ref->alias);
    return ref;
}

void JetParser::optionalAlias(QString *alias)
{
    if (acceptWord("AS")) {
        *alias = name("an alias after AS");
        return;
    }
    // Reserved words are left alone, so that in "FROM t WHERE" the WHERE does not become an alias.
    // Without an alias the string stays as it was.
    if ((peek().kind == Token::Kind::Word && !isReserved(peek()))
        || peek().kind == Token::Kind::Bracketed)
        *alias = name("an alias");
}

QString JetParser::name(const char *what)
{
    const Token &t = peek();
    if (t.kind == Token::Kind::Bracketed || (t.kind == Token::Kind::Word && !isReserved(t))) {
        next();
        // The lexer lets a word end in "$" for functions such as Left$, but a plain name may not.
        // In brackets it is accepted, as in [Sheet$].
        if (t.kind == Token::Kind::Word && t.text.endsWith(QLatin1Char('$')))
            raiseAt(vberr::DbSyntaxError, t.pos, QStringLiteral("Invalid name %1").arg(t.text));
        return t.text;
    }
    unexpected(what);
}

QStringList JetParser::dottedName(std::vector<bool> *bracketed)
{
    QStringList parts;
    do {
        // Recorded before name() moves on, which keeps the flags in step with the parts.
        if (bracketed)
            bracketed->push_back(peek().kind == Token::Kind::Bracketed);
        // A separator is taken just when a word or a bracketed name comes after it, so "t.*"
        // leaves ".*" to the caller. The comma expression in the condition steps over the
        // separator.
        parts.append(name("a name"));
    } while ((peek().isSymbol(".") || peek().isSymbol("!"))
             && (peek(1).kind == Token::Kind::Word || peek(1).kind == Token::Kind::Bracketed)
             && (next(), true));
    return parts;
}

std::unique_ptr<Select> JetParser::parenthesizedSelect()
{
    expectSymbol("(");
    std::unique_ptr<Select> s = select();
    expectSymbol(")");
    return s;
}

// The entry point for a full expression. Brackets, arguments and list items come back through
// here, so their nesting is what the level taken counts.
ExprPtr JetParser::expression()
{
    Depth depth(*this);
    depth.enter();
    return binaryLevel(0);
}

ExprPtr JetParser::binaryLevel(int level)
{
    // From weakest to strongest: "a OR b AND c" reads b AND c first, one level down, and makes it
    // the second term of the OR.
    static const char *const levels[] = {"IMP", "EQV", "XOR", "OR", "AND"};
    if (level >= 5)
        return notLevel();
    // And and Or take any number of terms in one node: a long list costs no depth.
    const bool flat = level >= 3;
    Depth depth(*this);
    ExprPtr left = binaryLevel(level + 1);
    // Points at the node that collects further terms: "a AND b AND c" is one node with three
    // arguments, while "a XOR b XOR c" nests as (a XOR b) XOR c. The pointer stays valid because
    // moving a unique_ptr does not move the node.
    Expr *list = nullptr;
    while (peek().isWord(levels[level])) {
        const Token &op = next();
        if (list) {
            list->args.push_back(binaryLevel(level + 1));
            continue;
        }
        depth.enter();
        ExprPtr e = make(Expr::Kind::Binary, op.pos);
        e->text = QString::fromLatin1(levels[level]);
        e->args.push_back(std::move(left));
        e->args.push_back(binaryLevel(level + 1));
        left = std::move(e);
        if (flat)
            list = left.get();
    }
    return left;
}

ExprPtr JetParser::notLevel()
{
    Depth depth(*this);
    // NOT binds weaker than a comparison and stronger than AND: "NOT a = b AND c" is (NOT (a = b))
    // AND c. The recursion reads a repeated NOT.
    if (peek().isWord("NOT")) {
        depth.enter();
        const Token &op = next();
        ExprPtr e = make(Expr::Kind::Unary, op.pos);
        e->text = QStringLiteral("NOT");
        e->args.push_back(notLevel());
        return e;
    }
    return comparison();
}

ExprPtr JetParser::comparison()
{
    Depth depth(*this);
    // Comparisons chain to the left, so "a = b = c" compares the result of a = b with c.
    ExprPtr left = operand();
    while (true) {
        const Token &t = peek();
        if (t.kind == Token::Kind::Symbol
            && (t.text == QLatin1String("=") || t.text == QLatin1String("<>")
                || t.text == QLatin1String("<") || t.text == QLatin1String(">")
                || t.text == QLatin1String("<=") || t.text == QLatin1String(">="))) {
            depth.enter();
            next();
            // The bracket is required as well, so that ALL, ANY or SOME without it falls through
            // to operand() and raises there. SOME is stored as ANY, which leaves one form to
            // handle later.
            if ((peek().isWord("ALL") || peek().isWord("ANY") || peek().isWord("SOME"))
                && peek(1).isSymbol("(")) {
                ExprPtr e = make(Expr::Kind::Quantified, t.pos);
                e->text = t.text;
                e->quantifier = next().text.toUpper();
                if (e->quantifier == QLatin1String("SOME"))
                    e->quantifier = QStringLiteral("ANY");
                e->args.push_back(std::move(left));
                e->query = parenthesizedSelect();
                left = std::move(e);
                continue;
            }
            ExprPtr e = make(Expr::Kind::Compare, t.pos);
            e->text = t.text;
            e->args.push_back(std::move(left));
            e->args.push_back(operand());
            left = std::move(e);
            continue;
        }
        // NOT belongs to the comparison just when LIKE, BETWEEN or IN follows directly. op then
        // looks past it to the operator, and the branches below take one token more.
        const bool negated =
            t.isWord("NOT")
            && (peek(1).isWord("LIKE") || peek(1).isWord("BETWEEN") || peek(1).isWord("IN"));
        const Token &op = negated ? peek(1) : t;
        // The level is taken before any token of the operator is read, so a "too complex" error
        // points at the operator, or at the NOT before it.
        if (op.isWord("LIKE") || op.isWord("BETWEEN") || op.isWord("IN") || t.isWord("IS"))
            depth.enter();
        if (op.isWord("LIKE")) {
            if (negated)
                next();
            next();
            ExprPtr e = make(Expr::Kind::Like, op.pos);
            e->flag = negated;
            e->args.push_back(std::move(left));
            e->args.push_back(operand());
            left = std::move(e);
        } else if (op.isWord("BETWEEN")) {
            if (negated)
                next();
            next();
            ExprPtr e = make(Expr::Kind::Between, op.pos);
            e->flag = negated;
            e->args.push_back(std::move(left));
            // The bounds are read by operand(), which stops at AND. With expression() the lower
            // bound would swallow "1 AND 5" as a condition, and the AND expected next would be
            // gone.
            e->args.push_back(operand());
            expectWord("AND");
            e->args.push_back(operand());
            left = std::move(e);
        } else if (op.isWord("IN")) {
            if (negated)
                next();
            next();
            // Looks ahead without taking the bracket, since parenthesizedSelect() expects it.
            if (peek().isSymbol("(") && peek(1).isWord("SELECT")) {
                ExprPtr e = make(Expr::Kind::InQuery, op.pos);
                e->flag = negated;
                e->args.push_back(std::move(left));
                e->query = parenthesizedSelect();
                left = std::move(e);
            } else {
                ExprPtr e = make(Expr::Kind::InList, op.pos);
                e->flag = negated;
                // The tested value is the first argument and the list follows it: "x IN (1, 2)"
                // has three. An empty list raises, because expression() finds no value.
                e->args.push_back(std::move(left));
                expectSymbol("(");
                do
                    e->args.push_back(expression());
                while (acceptSymbol(","));
                expectSymbol(")");
                left = std::move(e);
            }
        } else if (t.isWord("IS")) {
            next();
            ExprPtr e = make(Expr::Kind::IsNull, t.pos);
            // The flag is true for IS NOT NULL. IS takes no other operand, so "x IS 5" is a syntax
            // error.
            e->flag = acceptWord("NOT");
            expectWord("NULL");
            e->args.push_back(std::move(left));
            left = std::move(e);
        } else {
            return left;
        }
    }
}

ExprPtr JetParser::operand()
{
    // & joins text below the arithmetic operators; + - below Mod, below \,
    // below * /, below unary minus, below ^.
    struct Level
    {
        const char *ops[2];
    };
    // Weakest first, so "a & b + 1" joins a with the sum of b and 1. The unused second place is
    // null and skipped in the search below.
    static const Level levels[] = {
        {{"&", nullptr}}, {{"+", "-"}}, {{"MOD", nullptr}}, {{"\\", nullptr}}, {{"*", "/"}}};
    // A std::function lets the lambda call itself for the next stronger level; past the last one
    // it goes on to unary().
    std::function<ExprPtr(int)> level = [&](int l) -> ExprPtr {
        if (l >= 5)
            return unary();
        Depth depth(*this);
        ExprPtr left = level(l + 1);
        // A chain of one level (a + b - c + ...) is one node, however long: it
        // costs one level, as a list of And terms does.
        Expr *chain = nullptr;
        while (true) {
            const Token &t = peek();
            const char *matched = nullptr;
            // MOD comes as a word and the other operators as symbols, so both forms are compared.
            for (const char *op : levels[l].ops) {
                if (op
                    && ((t.kind == Token::Kind::Symbol && t.text == QLatin1String(op))
                        || t.isWord(op)))
                    matched = op;
            }
            if (!matched)
                return left;
            next();
            if (!chain) {
                depth.enter();
                ExprPtr e = make(Expr::Kind::Binary, t.pos);
                e->text = QString::fromLatin1(matched);
                e->args.push_back(std::move(left));
                left = std::move(e);
                chain = left.get();
            }
            // ops has one entry less than args: "a + b - c" gives the arguments a, b, c and the
            // operators "+", "-". The operator at position i stands before argument i + 1, while
            // text holds just the first one.
            chain->ops.append(QString::fromLatin1(matched));
            chain->args.push_back(level(l + 1));
        }
    };
    return level(0);
}

ExprPtr JetParser::unary()
{
    Depth depth(*this);
    const Token &t = peek();
    // A sign binds tighter than "*" but weaker than "^", so "-2 ^ 2" is -(2 ^ 2), or -4.
    if (t.isSymbol("-") || t.isSymbol("+")) {
        depth.enter();
        next();
        ExprPtr e = make(Expr::Kind::Unary, t.pos);
        e->text = t.text;
        e->args.push_back(unary());
        return e;
    }
    if (t.isWord("NOT")) {
        // Not inside an operand, as in "x = Not y": it takes what follows.
        return notLevel();
    }
    return power();
}

ExprPtr JetParser::power()
{
    Depth depth(*this);
    ExprPtr left = primary();
    // Powers group to the left: "2 ^ 3 ^ 2" is (2 ^ 3) ^ 2, or 64.
    while (peek().isSymbol("^")) {
        depth.enter();
        const Token &op = next();
        ExprPtr right;
        // A sign may stand before the exponent, as in "2 ^ -1". It covers the next primary alone,
        // so "2 ^ -1 ^ 2" is (2 ^ -1) ^ 2.
        if (peek().isSymbol("-") || peek().isSymbol("+")) {
            const Token &sign = next();
            right = make(Expr::Kind::Unary, sign.pos);
            right->text = sign.text;
            right->args.push_back(primary());
        } else {
            right = primary();
        }
        ExprPtr e = make(Expr::Kind::Binary, op.pos);
        e->text = QStringLiteral("^");
        e->args.push_back(std::move(left));
        e->args.push_back(std::move(right));
        left = std::move(e);
    }
    return left;
}

ExprPtr JetParser::primary()
{
    // The reference still names this token after next(), so the branches read its text and
    // position after moving on.
    const Token &t = peek();
    switch (t.kind) {
    case Token::Kind::Number: {
        next();
        ExprPtr e = make(Expr::Kind::Number, t.pos);
        e->text = t.text;
        return e;
    }
    case Token::Kind::String: {
        next();
        ExprPtr e = make(Expr::Kind::String, t.pos);
        e->text = t.text;
        return e;
    }
    case Token::Kind::Date: {
        next();
        ExprPtr e = make(Expr::Kind::Date, t.pos);
        e->date = t.date;
        e->hasTime = t.hasTime;
        e->text = t.text;
        return e;
    }
    case Token::Kind::Parameter: {
        next();
        ExprPtr e = make(Expr::Kind::Parameter, t.pos);
        // Numbered from zero in the order the "?" marks stand in the statement, across subqueries
        // too, as the counter belongs to the parser.
        e->index = m_parameters++;
        return e;
    }
    case Token::Kind::Symbol:
        if (t.isSymbol("(")) {
            if (peek(1).isWord("SELECT")) {
                // The bracket is not taken here, because parenthesizedSelect() expects it itself.
                ExprPtr e = make(Expr::Kind::Subquery, t.pos);
                e->query = parenthesizedSelect();
                return e;
            }
            next();
            // Brackets leave no node: in "(a + b) * c" the sum simply becomes the first argument
            // of the product.
            ExprPtr e = expression();
            expectSymbol(")");
            return e;
        }
        // Leaves the switch for the error below it, as a reserved word and the end of the
        // statement do.
        break;
    case Token::Kind::Word:
        if (t.isWord("TRUE") || t.isWord("FALSE")) {
            next();
            ExprPtr e = make(Expr::Kind::Boolean, t.pos);
            e->flag = t.isWord("TRUE");
            return e;
        }
        if (t.isWord("NULL")) {
            next();
            return make(Expr::Kind::Null, t.pos);
        }
        if (t.isWord("EXISTS")) {
            next();
            ExprPtr e = make(Expr::Kind::Exists, t.pos);
            e->query = parenthesizedSelect();
            return e;
        }
        // Left( and Right( are functions, not joins.
        if (isReserved(t) && !((t.isWord("LEFT") || t.isWord("RIGHT")) && peek(1).isSymbol("(")))
            break;
        return callOrName();
    case Token::Kind::Bracketed:
        return callOrName();
    case Token::Kind::End:
        break;
    }
    unexpected("a value");
}

ExprPtr JetParser::callOrName()
{
    const Token &t = peek();
    // A call needs a bare word directly before the bracket; a bracketed name is read as a name
    // even there. The function name is kept as written, including a closing "$".
    if (t.kind == Token::Kind::Word && peek(1).isSymbol("(")) {
        next();
        next();
        ExprPtr e = make(Expr::Kind::Call, t.pos);
        e->text = t.text;
        if (acceptSymbol(")"))
            return e;
        // The star alone, as in Count(*), becomes a Star argument. Elsewhere in the arguments
        // expression() would refuse it as no value.
        if (peek().isSymbol("*") && peek(1).isSymbol(")")) {
            e->args.push_back(make(Expr::Kind::Star, peek().pos));
            next();
            next();
            return e;
        }
        // Refused by name here; expression() would just report that a value is missing.
        if (peek().isWord("DISTINCT")) {
            raiseAt(vberr::DbSyntaxError, peek().pos,
                    QStringLiteral("DISTINCT inside %1() is not part of the dialect").arg(t.text));
        }
        do
            e->args.push_back(expression());
        while (acceptSymbol(","));
        expectSymbol(")");
        return e;
    }
    ExprPtr e = make(Expr::Kind::Name, t.pos);
    e->parts = dottedName(&e->bracketed);
    // dottedName() has left the separator and the star. The node becomes a Star whose parts are
    // the qualifier, so "t.*" has the single part "t".
    if ((peek().isSymbol(".") || peek().isSymbol("!")) && peek(1).isSymbol("*")) {
        next();
        next();
        e->kind = Expr::Kind::Star;
    }
    // A table and a column are the most a name may hold: "t.c" passes and "x.t.c" is refused.
    if (e->parts.size() > 2) {
        raiseAt(
            vberr::DbNotSupported, e->pos,
            QStringLiteral("The name %1 has too many parts").arg(e->parts.join(QLatin1Char('.'))));
    }
    return e;
}

} // namespace qelm::db::jet
