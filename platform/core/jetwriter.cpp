/*
 * Turns a parsed statement into SQL text by walking its tree, with the backend supplying what
 * differs between engines, such as identifiers, arithmetic and comparisons. write() sends a SELECT
 * to selectStatement() and the rest to actionStatement(). A SELECT first fills a Scope from its
 * FROM clause; name() then looks columns up there and in the enclosing scopes. Expressions travel
 * as Written values, which carry the text, its type and facts that later steps ask for. The
 * counters for generated names and the result columns belong to the writer and are reset by each
 * write().
 */
#include "jetwriter.h"

#include "clock.h"
#include "vberror.h"

#include <algorithm>

namespace qelm::db::jet {

namespace {

const QString unionOrderHelp =
    QStringLiteral("The ORDER BY of a UNION can name only result columns of its first SELECT");

} // namespace

JetWriter::JetWriter(WriterOptions options) : m_options(std::move(options)) {}

JetWriter::~JetWriter() = default;

// Matches without regard to case and returns a pointer into a static table, which stays valid for
// the whole run. The caller cuts off a '$' first, as callOf() does; an unknown name gives null.
const JetWriter::Function *JetWriter::findFunction(const QString &name)
{
    using T = SqlType;
    // A row only admits a name and its argument count; the SQL comes from call(). Unknown stands
    // where no fixed type fits, as for Min or IIf, whose type follows their arguments.
    static const Function functions[] = {
        // name, min, max, result, aggregate, has a '$' form
        {"Count", 1, 1, T::Integer, true, false},     {"Sum", 1, 1, T::Number, true, false},
        {"Avg", 1, 1, T::Number, true, false},        {"Min", 1, 1, T::Unknown, true, false},
        {"Max", 1, 1, T::Unknown, true, false},       {"First", 1, 1, T::Unknown, true, false},
        {"Last", 1, 1, T::Unknown, true, false},      {"StDev", 1, 1, T::Number, true, false},
        {"StDevP", 1, 1, T::Number, true, false},     {"Var", 1, 1, T::Number, true, false},
        {"VarP", 1, 1, T::Number, true, false},       {"IIf", 3, 3, T::Unknown, false, false},
        {"Nz", 1, 2, T::Unknown, false, false},       {"IsNull", 1, 1, T::Predicate, false, false},
        {"Left", 2, 2, T::Text, false, true},         {"Right", 2, 2, T::Text, false, true},
        {"Mid", 2, 3, T::Text, false, true},          {"Len", 1, 1, T::Integer, false, false},
        {"InStr", 2, 4, T::Integer, false, false},    {"UCase", 1, 1, T::Text, false, true},
        {"LCase", 1, 1, T::Text, false, true},        {"Trim", 1, 1, T::Text, false, true},
        {"LTrim", 1, 1, T::Text, false, true},        {"RTrim", 1, 1, T::Text, false, true},
        {"Val", 1, 1, T::Number, false, false},       {"CStr", 1, 1, T::Text, false, false},
        {"CInt", 1, 1, T::Integer, false, false},     {"CLng", 1, 1, T::Integer, false, false},
        {"CDbl", 1, 1, T::Number, false, false},      {"CDate", 1, 1, T::Date, false, false},
        {"Int", 1, 1, T::Number, false, false},       {"Fix", 1, 1, T::Number, false, false},
        {"Abs", 1, 1, T::Number, false, false},       {"Round", 1, 2, T::Number, false, false},
        {"Format", 1, 2, T::Text, false, true},       {"DateAdd", 3, 3, T::Date, false, false},
        {"DateDiff", 3, 5, T::Integer, false, false}, {"DatePart", 2, 4, T::Integer, false, false},
        {"DateSerial", 3, 3, T::Date, false, false},  {"DateValue", 1, 1, T::Date, false, false},
        {"Year", 1, 1, T::Integer, false, false},     {"Month", 1, 1, T::Integer, false, false},
        {"Day", 1, 1, T::Integer, false, false},      {"Hour", 1, 1, T::Integer, false, false},
        {"Minute", 1, 1, T::Integer, false, false},   {"Second", 1, 1, T::Integer, false, false},
        {"Weekday", 1, 2, T::Integer, false, false},  {"Now", 0, 0, T::Date, false, false},
        {"Date", 0, 0, T::Date, false, true},         {"Time", 0, 0, T::Date, false, true},
    };
    for (const Function &f : functions) {
        if (name.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return &f;
    }
    return nullptr;
}

// Doubles each single quote, so that O'Brien becomes 'O''Brien' and the text cannot end its
// literal early.
QString JetWriter::stringLiteral(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + s + QLatin1Char('\'');
}

Written JetWriter::make(const QString &sql, SqlType type)
{
    Written w;
    w.sql = sql;
    w.type = type;
    return w;
}

// Writes left, operator and right in parentheses, but lets links of one group share a single pair:
// "(a + b)" followed by - c gives "(a + b - c)", not "((a + b) - c)". An empty group never joins.
// leftSql is the text to write for the left side and may differ from left.sql when the backend
// converts it.
Written JetWriter::link(const Written &left, const QString &leftSql, const QString &op,
                        const QString &right, const QString &group, SqlType type)
{
    // The text must be untouched since link() made it. Anything wrapped around it, such as the
    // parentheses name() adds to an expanded alias, makes sql differ from chainSql; cutting off
    // the outer characters might then not remove the chain's own pair.
    const bool sameChain =
        !group.isEmpty() && left.chain == group && leftSql == left.sql && left.sql == left.chainSql;
    const QString added = QLatin1Char(' ') + op + QLatin1Char(' ') + right;
    Written w = make(QLatin1Char('(') + (sameChain ? left.sql.mid(1).chopped(1) : leftSql) + added
                         + QLatin1Char(')'),
                     type);
    w.chain = group;
    w.chainSql = w.sql;
    // Stays empty when a new chain starts; chain() takes a filled value as the sign that only this
    // piece has to be appended.
    if (sameChain)
        w.continued = added;
    return w;
}

SqlType JetWriter::eitherType(const Written &a, const Written &b)
{
    if (a.type == SqlType::Null)
        return b.type;
    if (b.type == SqlType::Null || a.type == b.type)
        return a.type;
    if (isNumeric(a.type) && isNumeric(b.type))
        return SqlType::Number;
    return SqlType::Unknown;
}

QString JetWriter::callText(const QString &name, const std::vector<Written> &args)
{
    QStringList list;
    for (const Written &a : args)
        list.append(a.sql);
    return name + QLatin1Char('(') + list.join(QStringLiteral(", ")) + QLatin1Char(')');
}

QDateTime JetWriter::now() const
{
    return m_options.now.isValid() ? m_options.now : Clock::now();
}

// Gives Expr1000, Expr1001 and so on from one counter for the whole statement. Inner SELECTs are
// written first: in SELECT a + 1 FROM (SELECT b + 1 FROM t) AS q the inner column takes Expr1000,
// the outer one Expr1001.
QString JetWriter::nextExprName()
{
    return QStringLiteral("Expr%1").arg(m_exprNumber++);
}

// Null means that no catalogue was given or that it has no such table; callers then pass names on
// as typed instead of checking them.
const CatalogueTable *JetWriter::catalogueTable(const QString &name) const
{
    return m_options.catalogue ? m_options.catalogue->table(name) : nullptr;
}

// Chooses the name a result column is shown under. Where bare columns get aliases, a spelling
// known to JetCatalogue wins; failing that, a stored custname asked for as CustName is shown as
// CustName, while a stored name with capitals stays as it is.
QString JetWriter::columnDisplay(const QString &stored, const QString &written) const
{
    if (!aliasesBareColumns())
        return stored;
    const QString spelled = JetCatalogue::spelling(stored);
    if (spelled != stored)
        return spelled;
    // Folded by the engine and known under no other spelling: as the user wrote it.
    if (stored == stored.toLower() && written.toLower() == stored)
        return written;
    return stored;
}

// Resets what a former call left behind, so one writer can write several statements and generated
// names start over. The output list is filled for a SELECT only.
QString JetWriter::write(const Statement &statement)
{
    m_outputs.clear();
    m_exprNumber = 1000;
    m_topNumber = 0;
    if (statement.kind == Statement::Kind::Select)
        return selectStatement(*statement.select, nullptr, &m_outputs);
    return actionStatement(statement);
}

// Writes a lone SELECT or a whole UNION chain. A lone one gets its ORDER BY and LIMIT in
// selectCore(); the members of a chain leave both out there, and they are added here.
QString JetWriter::selectStatement(const Select &s, Scope *outer, QList<OutputColumn> *outputs)
{
    if (!s.unionNext)
        return selectCore(s, outer, outputs, false);

    QString sql;
    QList<OutputColumn> firstOutputs;
    for (const Select *member = &s; member; member = member->unionNext.get()) {
        QList<OutputColumn> memberOutputs;
        QString text = selectCore(*member, outer, &memberOutputs, true);
        // LIMIT cannot stand directly before UNION, so a member with TOP 5 becomes SELECT * FROM
        // (... LIMIT 5) AS jet_top1, which confines the limit to that member.
        if (member->hasTop) {
            text = QStringLiteral("SELECT * FROM (%1 LIMIT %2) AS jet_top%3")
                       .arg(text)
                       .arg(member->top)
                       .arg(++m_topNumber);
        }
        // The first member names and types the columns of the whole result; the outputs of the
        // others are dropped.
        if (member == &s)
            firstOutputs = memberOutputs;
        sql += text;
        // The flag sits on the member before the UNION keyword.
        if (member->unionNext)
            sql += member->unionAll ? QStringLiteral(" UNION ALL ") : QStringLiteral(" UNION ");
    }
    if (!s.orderBy.empty()) {
        QStringList keys;
        for (const OrderItem &item : s.orderBy) {
            const Expr &e = *item.expr;
            QString key;
            // A number is a column position and goes through as written. A name is sought among
            // the first member's outputs by its last part alone, so ORDER BY t.City finds City.
            // Other expressions and names not found leave the key empty and raise.
            if (e.kind == Expr::Kind::Number) {
                key = e.text;
            } else if (e.kind == Expr::Kind::Name) {
                const QString wanted = e.parts.constLast();
                for (const OutputColumn &c : std::as_const(firstOutputs)) {
                    if (c.name.compare(wanted, Qt::CaseInsensitive) == 0) {
                        key = quotedAlias(c.name);
                        break;
                    }
                }
            }
            if (key.isEmpty())
                raiseAt(vberr::DbSyntaxError, e.pos, unionOrderHelp);
            keys.append(key + (item.descending ? QStringLiteral(" DESC") : QString()));
        }
        sql += QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
    }
    if (outputs)
        *outputs = firstOutputs;
    return sql;
}

// Returns the text of one FROM entry and, as a side effect, appends its tables to the scope in the
// order written. Names can be resolved against an entry only after this call.
QString JetWriter::fromItem(const TableRef &ref, Scope &scope)
{
    switch (ref.kind) {
    case TableRef::Kind::Table: {
        const CatalogueTable *t = catalogueTable(ref.name);
        ScopeItem item;
        // reference is compared with the qualifiers in the statement, qualifier is what gets
        // written. An alias replaces the table name in both, so after Orders AS o the name Orders
        // no longer finds this item.
        item.reference = ref.alias.isEmpty() ? ref.name : ref.alias;
        const QString table = t ? identifier(t->name, true) : identifier(ref.name, false);
        item.qualifier = ref.alias.isEmpty() ? table : quotedAlias(ref.alias);
        item.known = t != nullptr;
        item.baseTables = 1;
        if (t) {
            for (const CatalogueColumn &c : t->columns)
                item.columns.append({c.name, columnDisplay(c.name, c.name), c.type, c.caseless});
        }
        scope.items.append(item);
        return ref.alias.isEmpty() ? table : table + QStringLiteral(" AS ") + item.qualifier;
    }
    case TableRef::Kind::Query: {
        QList<OutputColumn> outputs;
        // It gets the enclosing scope, not this one: a sub-select in FROM does not see the tables
        // beside it.
        const QString sql = subquery(*ref.query, scope.outer, &outputs);
        ScopeItem item;
        // A sub-select without an alias still needs a name for its qualifier. The counter is
        // shared with jet_top, so no number is used twice within a statement.
        item.reference =
            ref.alias.isEmpty() ? QStringLiteral("jet_q%1").arg(++m_topNumber) : ref.alias;
        item.qualifier = quotedAlias(item.reference);
        item.known = true;
        item.baseTables = 1;
        for (const OutputColumn &c : std::as_const(outputs))
            item.columns.append({c.name, c.name, c.type, false});
        scope.items.append(item);
        return QLatin1Char('(') + sql + QStringLiteral(") AS ") + item.qualifier;
    }
    case TableRef::Kind::Join: {
        const QString left = fromItem(*ref.left, scope);
        QString right = fromItem(*ref.right, scope);
        // Joins without parentheses group from the left, so only a join on the right side needs
        // its own pair: a LEFT JOIN (b INNER JOIN c ON ...) ON ...
        if (ref.right->kind == TableRef::Kind::Join)
            right = QLatin1Char('(') + right + QLatin1Char(')');
        // Indexed by JoinType, so the order must match the enum.
        static const char *const names[] = {" INNER JOIN ", " LEFT JOIN ", " RIGHT JOIN ",
                                            " CROSS JOIN "};
        QString sql = left + QLatin1String(names[int(ref.joinType)]) + right;
        if (ref.on)
            sql += QStringLiteral(" ON ") + predicate(*ref.on, &scope);
        return sql;
    }
    }
    return QString();
}

// Writes one SELECT without following unionNext. FROM is handled first because it fills the scope
// that the other clauses need, though its text goes in after the columns.
QString JetWriter::selectCore(const Select &s, Scope *outer, QList<OutputColumn> *outputs,
                              bool inUnion)
{
    Scope scope;
    scope.select = &s;
    scope.outer = outer;

    QStringList from;
    for (const auto &ref : s.from)
        from.append(fromItem(*ref, scope));
    // Aliases are collected before the items are written, since an item may use the alias of a
    // later one, as in SELECT b * 2 AS c, a + 1 AS b.
    for (int i = 0; i < int(s.items.size()); ++i) {
        if (!s.items[i].alias.isEmpty())
            scope.aliases.insert(s.items[i].alias.toLower(), i);
    }

    QStringList columns;
    QList<OutputColumn> out;
    for (const SelectItem &item : s.items) {
        const Expr &e = *item.expr;
        if (e.kind == Expr::Kind::Star) {
            QList<const ScopeItem *> sources;
            for (const ScopeItem &si : std::as_const(scope.items)) {
                if (e.parts.isEmpty()
                    || si.reference.compare(e.parts.constFirst(), Qt::CaseInsensitive) == 0)
                    sources.append(&si);
            }
            if (!e.parts.isEmpty() && sources.isEmpty()) {
                raiseAt(vberr::DbMissingValue, e.pos,
                        QStringLiteral("No table %1 in the FROM clause").arg(e.parts.constFirst()));
            }
            if (s.from.empty())
                raiseAt(vberr::DbSyntaxError, e.pos,
                        QStringLiteral("SELECT * needs a FROM clause"));
            // The star is spelled out only if the columns of all its tables are known, at least
            // one is to be shown under another name and the backend asks for it. With an unknown
            // table the star must stay, as its columns cannot be listed.
            bool allKnown = true;
            bool renamed = false;
            for (const ScopeItem *si : std::as_const(sources)) {
                allKnown = allKnown && si->known;
                for (const ScopeColumn &c : si->columns)
                    renamed = renamed || c.display != c.name;
            }
            if (allKnown && renamed && expandsStars()) {
                for (const ScopeItem *si : std::as_const(sources)) {
                    for (const ScopeColumn &c : si->columns) {
                        columns.append(si->qualifier + QLatin1Char('.') + identifier(c.name, true)
                                       + QStringLiteral(" AS ") + quotedAlias(c.display));
                    }
                }
            } else {
                columns.append(e.parts.isEmpty()
                                   ? QStringLiteral("*")
                                   : sources.constFirst()->qualifier + QStringLiteral(".*"));
            }
            // Recorded for either form. A table the catalogue does not know adds nothing, so the
            // list can be shorter than the real result.
            for (const ScopeItem *si : std::as_const(sources)) {
                for (const ScopeColumn &c : si->columns)
                    out.append({c.display, c.type});
            }
            continue;
        }
        const Written w = value(e, &scope);
        QString sql = w.sql;
        QString outName;
        // The output name is the alias, else the column's own name, else a generated one. A name
        // resolved through another item's alias does not count as a column: in SELECT a + 1 AS b,
        // b the second item becomes Expr1000.
        if (!item.alias.isEmpty()) {
            outName = item.alias;
            sql += QStringLiteral(" AS ") + quotedAlias(item.alias);
        } else if (w.column) {
            outName = w.name;
            if (aliasesBareColumns())
                sql += QStringLiteral(" AS ") + quotedAlias(outName);
        } else {
            outName = nextExprName();
            sql += QStringLiteral(" AS ") + quotedAlias(outName);
        }
        columns.append(sql);
        out.append({outName, w.type});
    }

    // DISTINCTROW over a single FROM table is dropped; over two or more it is written as DISTINCT.
    // A sub-select in FROM counts as one table, a join as the tables it holds.
    int baseTables = 0;
    for (const ScopeItem &si : std::as_const(scope.items))
        baseTables += si.baseTables;
    const bool distinct = s.distinct || (s.distinctRow && baseTables > 1);

    QString sql = QStringLiteral("SELECT ");
    if (distinct)
        sql += QStringLiteral("DISTINCT ");
    sql += columns.join(QStringLiteral(", "));
    if (!from.isEmpty())
        sql += QStringLiteral(" FROM ") + from.join(QStringLiteral(", "));
    if (s.where)
        sql += QStringLiteral(" WHERE ") + predicate(*s.where, &scope);
    if (!s.groupBy.empty()) {
        QStringList keys;
        for (const ExprPtr &g : s.groupBy)
            keys.append(value(*g, &scope).sql);
        sql += QStringLiteral(" GROUP BY ") + keys.join(QStringLiteral(", "));
    }
    if (s.having)
        sql += QStringLiteral(" HAVING ") + predicate(*s.having, &scope);
    if (!inUnion) {
        if (!s.orderBy.empty()) {
            // From here name() qualifies the known columns it finds. A bare name in ORDER BY would
            // mean the output column: for SELECT Abs(x) AS x FROM t ORDER BY x the key is x of
            // table t, not the result of Abs.
            scope.inOrderBy = true;
            QStringList keys;
            for (const OrderItem &item : s.orderBy) {
                // A number is a column position and is kept as bare text, so that it stays one.
                QString key = item.expr->kind == Expr::Kind::Number
                                  ? item.expr->text
                                  : orderKey(value(*item.expr, &scope));
                keys.append(key + (item.descending ? QStringLiteral(" DESC") : QString()));
            }
            sql += QStringLiteral(" ORDER BY ") + keys.join(QStringLiteral(", "));
        }
        if (s.hasTop)
            sql += QStringLiteral(" LIMIT %1").arg(s.top);
    }
    if (outputs)
        *outputs = out;
    return sql;
}

QString JetWriter::subquery(const Select &s, Scope *scope, QList<OutputColumn> *outputs)
{
    return selectStatement(s, scope, outputs);
}

Written JetWriter::value(const Expr &e, Scope *scope)
{
    return asValue(expr(e, scope));
}

// A chain is written link by link from the left, without recursion. While
// links continue the chain, its text is collected and joined once at the end:
// the backend is shown the left side with a short stand-in for its text, and
// only when it does not continue the chain is the text joined and the link
// written again with it. The work stays linear in the length of the chain.
Written JetWriter::chain(const Expr &e, Scope *scope)
{
    static const QString standIn = QStringLiteral("(chain)");
    const QString standInBody = standIn.mid(1).chopped(1);
    Written w = value(*e.args[0], scope);
    QString text; // the open chain's text without its closing parenthesis
    bool open = false;
    const auto join = [&] {
        w.sql = text + QLatin1Char(')');
        w.chainSql = w.sql;
        w.continued.clear();
        text.clear();
        open = false;
    };
    for (size_t i = 1; i < e.args.size(); ++i) {
        // ops[i - 1] stands between args[i - 1] and args[i]; without ops the node's text is the
        // operator of every link.
        const QString &op = e.ops.isEmpty() ? e.text : e.ops.at(qsizetype(i) - 1);
        // Written once and outside step, which can run twice for one link; writing it again would
        // repeat the work and could use up further generated numbers.
        const Written b = value(*e.args[i], scope);
        const auto step = [&](const Written &a) {
            return op == QLatin1String("&") ? concatenate(a, b) : arithmetic(op, a, b);
        };
        // For a + b - c + d the first link is made in full as "(a + b)". Then "(a + b" moves to
        // text and w shows "(chain)"; a backend that continues the chain returns "(chain - c)"
        // with " - c" in continued, and only that piece is appended. After " + d" the final join()
        // closes it as "(a + b - c + d)".
        if (!open && !w.chain.isEmpty() && w.sql == w.chainSql) {
            text = w.sql.chopped(1);
            w.sql = standIn;
            w.chainSql = standIn;
            open = true;
        }
        if (open) {
            Written next = step(w);
            if (next.chain == w.chain && !next.continued.isEmpty()
                && next.sql == QLatin1Char('(') + standInBody + next.continued + QLatin1Char(')')) {
                text += next.continued;
                w = std::move(next);
                w.sql = standIn;
                w.chainSql = standIn;
                continue;
            }
            join();
        }
        w = step(w);
    }
    if (open)
        join();
    return w;
}

QString JetWriter::predicate(const Expr &e, Scope *scope)
{
    return asPredicate(expr(e, scope));
}

// Resolves a column from the innermost scope outwards. A bare name is tried against the columns of
// known tables, then the aliases of the select list, then left to a table with unknown columns,
// and only then sought in the next scope. What cannot be checked is written as typed for the
// engine to judge.
Written JetWriter::name(const Expr &e, Scope *scope)
{
    auto columnOf = [this](const ScopeItem &item, const ScopeColumn &c, bool qualify) {
        Written w;
        w.sql =
            (qualify ? item.qualifier + QLatin1Char('.') : QString()) + identifier(c.name, true);
        w.type = c.type;
        w.column = true;
        w.caseless = c.caseless;
        w.name = c.display;
        return w;
    };
    auto unknownColumn = [this](const QString &qualifier, const QString &column) {
        Written w;
        w.sql = (qualifier.isEmpty() ? QString() : qualifier + QLatin1Char('.'))
                + identifier(column, false);
        w.column = true;
        w.name = column;
        return w;
    };

    if (e.parts.size() == 2) {
        const QString &q = e.parts.at(0);
        const QString &c = e.parts.at(1);
        // The first table whose reference fits decides, even if an outer one of the same name has
        // the field: a known table without it raises, an unknown one passes the name on.
        for (Scope *s = scope; s; s = s->outer) {
            for (const ScopeItem &item : std::as_const(s->items)) {
                if (item.reference.compare(q, Qt::CaseInsensitive) != 0)
                    continue;
                if (!item.known)
                    return unknownColumn(item.qualifier, c);
                for (const ScopeColumn &col : item.columns) {
                    if (col.name.compare(c, Qt::CaseInsensitive) == 0) {
                        Written w = columnOf(item, col, true);
                        w.name = columnDisplay(col.name, c);
                        return w;
                    }
                }
                raiseAt(vberr::DbMissingValue, e.pos,
                        QStringLiteral("No value given for one or more required parameters: "
                                       "%1 has no field %2")
                            .arg(q, c));
            }
        }
        // No FROM entry goes by this qualifier. It is written all the same, under the catalogue's
        // name if there is one, and the engine decides.
        const CatalogueTable *t = catalogueTable(q);
        return unknownColumn(t ? identifier(t->name, true) : identifier(q, false), c);
    }

    const QString &c = e.parts.constFirst();
    for (Scope *s = scope; s; s = s->outer) {
        const ScopeItem *foundItem = nullptr;
        const ScopeColumn *found = nullptr;
        bool anyUnknown = false;
        for (const ScopeItem &item : std::as_const(s->items)) {
            if (!item.known) {
                anyUnknown = true;
                continue;
            }
            for (const ScopeColumn &col : item.columns) {
                if (col.name.compare(c, Qt::CaseInsensitive) != 0)
                    continue;
                // The column may occur only once among the known tables of one scope. A hit here
                // hides those in outer scopes, and tables with unknown columns cannot take part in
                // the check.
                if (found) {
                    raiseAt(vberr::DbAmbiguousField, e.pos,
                            QStringLiteral("The specified field '%1' could refer to more than "
                                           "one table listed in the FROM clause")
                                .arg(c));
                }
                foundItem = &item;
                found = &col;
            }
        }
        if (found) {
            Written w = columnOf(*foundItem, *found, s->inOrderBy);
            w.name = columnDisplay(found->name, c);
            return w;
        }
        // An alias counts only in the SELECT the name stands in. Its expression is written in
        // place of the name, so the alias also works in WHERE or inside another item, where
        // standard SQL does not offer it. UPDATE and DELETE have no select and skip this.
        if (s == scope && s->select) {
            const auto it = s->aliases.constFind(c.toLower());
            if (it != s->aliases.constEnd()) {
                const QString key = c.toLower();
                // expanding holds the aliases being replaced right now. If neither is a known
                // column, SELECT b + 1 AS a, a + 1 AS b expands b, then a, and meets b again;
                // without the check the recursion would not end.
                if (s->expanding.contains(key)) {
                    raiseAt(vberr::DbCircularAlias, e.pos,
                            QStringLiteral("Circular reference caused by alias '%1' in the "
                                           "SELECT list")
                                .arg(c));
                }
                s->expanding.append(key);
                // The alias stands for the item as the select list has it, with unqualified
                // columns, even when it is used in ORDER BY. The flag is restored for the rest of
                // the key and those after it.
                const bool orderBy = s->inOrderBy;
                s->inOrderBy = false;
                Written w = expr(*s->select->items[it.value()].expr, s);
                s->inOrderBy = orderBy;
                s->expanding.removeLast();
                // The parentheses keep the expression whole inside a larger one and stop link()
                // from continuing its chain. With column cleared, the result is not named after
                // the column behind it.
                w.sql = QLatin1Char('(') + w.sql + QLatin1Char(')');
                w.column = false;
                w.literal = false;
                return w;
            }
        }
        // The column may belong to the unknown table here, so the search stops; a match further
        // out could bind the name to the wrong table.
        if (anyUnknown)
            return unknownColumn(QString(), c);
    }
    // Also reached at once with a null scope, as for the VALUES of an INSERT.
    return unknownColumn(QString(), c);
}

Written JetWriter::expr(const Expr &e, Scope *scope)
{
    switch (e.kind) {
    case Expr::Kind::Number: {
        // A literal with a fraction, or one too large for 64 bits, fails this conversion and
        // counts as Number.
        bool ok = false;
        e.text.toLongLong(&ok);
        Written w = make(e.text, ok ? SqlType::Integer : SqlType::Number);
        if (e.text.startsWith(QLatin1Char('.')))
            w.sql = QLatin1Char('0') + e.text;
        w.literal = true;
        return w;
    }
    case Expr::Kind::String: {
        Written w = make(stringLiteral(e.text), SqlType::Text);
        w.literal = true;
        return w;
    }
    case Expr::Kind::Date:
        return dateLiteral(e.date, e.hasTime);
    case Expr::Kind::Boolean:
        // Jet's True is -1; the result is an Integer, not a Predicate.
        return make(e.flag ? QStringLiteral("-1") : QStringLiteral("0"), SqlType::Integer);
    case Expr::Kind::Null:
        return make(QStringLiteral("NULL"), SqlType::Null);
    case Expr::Kind::Parameter: {
        const SqlType type = e.index < m_options.parameterTypes.size()
                                 ? m_options.parameterTypes.at(e.index)
                                 : SqlType::Unknown;
        return parameter(e.index, type);
    }
    case Expr::Kind::Name:
        return name(e, scope);
    case Expr::Kind::Star:
        raiseAt(vberr::DbSyntaxError, e.pos,
                QStringLiteral("* can stand only in the select list or in Count(*)"));
    case Expr::Kind::Unary: {
        // The operand is not made a value yet: NOT over a predicate must stay logical, while a
        // plain value goes to notOf().
        const Written a = expr(*e.args[0], scope);
        if (e.text == QLatin1String("NOT")) {
            if (a.type == SqlType::Predicate)
                return make(QStringLiteral("(NOT ") + a.sql + QLatin1Char(')'), SqlType::Predicate);
            return notOf(asValue(a));
        }
        if (e.text == QLatin1String("-"))
            return negate(asValue(a));
        return asValue(a);
    }
    case Expr::Kind::Binary: {
        const QString &op = e.text;
        if (op == QLatin1String("AND") || op == QLatin1String("OR") || op == QLatin1String("XOR")
            || op == QLatin1String("EQV") || op == QLatin1String("IMP")) {
            const QString a = predicate(*e.args[0], scope);
            QString sql;
            if (op == QLatin1String("AND") || op == QLatin1String("OR")) {
                // A list of any length, written without a level for each term.
                sql = a;
                for (size_t i = 1; i < e.args.size(); ++i)
                    sql += QLatin1Char(' ') + op + QLatin1Char(' ') + predicate(*e.args[i], scope);
                return make(QLatin1Char('(') + sql + QLatin1Char(')'), SqlType::Predicate);
            }
            // Between truth values XOR is inequality and EQV equality; a IMP b is false only when
            // a is true and b false, hence NOT a OR b.
            const QString b = predicate(*e.args[1], scope);
            if (op == QLatin1String("XOR"))
                sql = a + QStringLiteral(" <> ") + b;
            else if (op == QLatin1String("EQV"))
                sql = a + QStringLiteral(" = ") + b;
            else
                sql = QStringLiteral("NOT ") + a + QStringLiteral(" OR ") + b;
            return make(QLatin1Char('(') + sql + QLatin1Char(')'), SqlType::Predicate);
        }
        return chain(e, scope);
    }
    case Expr::Kind::Compare:
        return compare(e.text, value(*e.args[0], scope), value(*e.args[1], scope));
    case Expr::Kind::Like:
        return like(value(*e.args[0], scope), value(*e.args[1], scope), e.flag);
    case Expr::Kind::Between: {
        // As two comparisons, so that each backend's rules for mixed types and
        // for text without regard to case apply to both ends.
        const Written a = value(*e.args[0], scope);
        const QString sql = compare(QStringLiteral(">="), a, value(*e.args[1], scope)).sql
                            + QStringLiteral(" AND ")
                            + compare(QStringLiteral("<="), a, value(*e.args[2], scope)).sql;
        return make((e.flag ? QStringLiteral("(NOT (") : QStringLiteral("((")) + sql
                        + QStringLiteral("))"),
                    SqlType::Predicate);
    }
    case Expr::Kind::InList: {
        // x IN (a, b) is x = a OR x = b, also for Null, by the rules of three values.
        const Written a = value(*e.args[0], scope);
        // A list of values (no columns, whose types could rule the comparison)
        // stays a list, however long.
        const bool values = std::all_of(e.args.begin() + 1, e.args.end(), [](const ExprPtr &v) {
            // An operand under a Unary node, such as a minus sign, is not in this set and sends
            // the whole list to the OR form.
            switch (v->kind) {
            case Expr::Kind::Number:
            case Expr::Kind::String:
            case Expr::Kind::Date:
            case Expr::Kind::Boolean:
            case Expr::Kind::Null:
            case Expr::Kind::Parameter:
                return true;
            default:
                return false;
            }
        });
        if (values) {
            std::vector<Written> written;
            for (size_t i = 1; i < e.args.size(); ++i)
                written.push_back(value(*e.args[i], scope));
            // An empty text means that the backend does not write this list itself; the OR form
            // below then takes over.
            const QString sql = inList(a, written, e.flag);
            if (!sql.isEmpty())
                return make(sql, SqlType::Predicate);
        }
        QStringList items;
        for (size_t i = 1; i < e.args.size(); ++i)
            items.append(compare(QStringLiteral("="), a, value(*e.args[i], scope)).sql);
        return make((e.flag ? QStringLiteral("(NOT (") : QStringLiteral("(("))
                        + items.join(QStringLiteral(" OR ")) + QStringLiteral("))"),
                    SqlType::Predicate);
    }
    case Expr::Kind::InQuery: {
        const Written a = value(*e.args[0], scope);
        return make(QLatin1Char('(') + a.sql
                        + (e.flag ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
                        + subquery(*e.query, scope) + QStringLiteral("))"),
                    SqlType::Predicate);
    }
    case Expr::Kind::IsNull: {
        const Written a = value(*e.args[0], scope);
        return make(QLatin1Char('(') + a.sql
                        + (e.flag ? QStringLiteral(" IS NOT NULL)") : QStringLiteral(" IS NULL)")),
                    SqlType::Predicate);
    }
    case Expr::Kind::Exists:
        return make(QStringLiteral("EXISTS (") + subquery(*e.query, scope) + QLatin1Char(')'),
                    SqlType::Predicate);
    case Expr::Kind::Subquery: {
        QList<OutputColumn> outputs;
        const QString sql = subquery(*e.query, scope, &outputs);
        // Only a single known column gives the value its type; a star over an unknown table yields
        // no outputs, and the type stays Unknown.
        return make(QLatin1Char('(') + sql + QLatin1Char(')'),
                    outputs.size() == 1 ? outputs.constFirst().type : SqlType::Unknown);
    }
    case Expr::Kind::Quantified: {
        const Written a = value(*e.args[0], scope);
        return make(QLatin1Char('(') + a.sql + QLatin1Char(' ') + e.text + QLatin1Char(' ')
                        + e.quantifier + QStringLiteral(" (") + subquery(*e.query, scope)
                        + QStringLiteral("))"),
                    SqlType::Predicate);
    }
    case Expr::Kind::Call:
        return callOf(e, scope);
    }
    return make(QStringLiteral("NULL"), SqlType::Null);
}

// Checks the name, the '$' and the argument count before any argument is written, so call() can
// rely on the limits in the function's row.
Written JetWriter::callOf(const Expr &e, Scope *scope)
{
    const bool dollar = e.text.endsWith(QLatin1Char('$'));
    const QString base = dollar ? e.text.chopped(1) : e.text;
    const Function *f = findFunction(base);
    // Left$ is found as Left, whose row allows the '$'; Len$ is refused like an unknown name,
    // because the row for Len has no such form.
    if (!f || (dollar && !f->dollar)) {
        raiseAt(vberr::DbUndefinedFunction, e.pos,
                QStringLiteral("Undefined function '%1' in expression").arg(e.text));
    }
    const int count = int(e.args.size());
    if (count < f->minArgs || count > f->maxArgs) {
        raiseAt(vberr::DbSyntaxError, e.pos,
                QStringLiteral("Wrong number of arguments used with function '%1'").arg(e.text));
    }
    std::vector<Written> args;
    for (const ExprPtr &a : e.args) {
        if (a->kind == Expr::Kind::Star) {
            // f->name has the table's spelling, so count(*) passes as well.
            if (QLatin1String(f->name) != QLatin1String("Count"))
                raiseAt(vberr::DbSyntaxError, a->pos,
                        QStringLiteral("* can stand only in Count(*)"));
            args.push_back(make(QStringLiteral("*"), SqlType::Unknown));
            continue;
        }
        // Arguments are not turned into values here, so call() can still tell a predicate, such as
        // the condition of IIf, from a plain value.
        args.push_back(expr(*a, scope));
    }
    return call(*f, e.text, dollar, args, e.pos);
}

QString JetWriter::actionStatement(const Statement &s)
{
    const CatalogueTable *t = catalogueTable(s.table);
    const QString table = t ? identifier(t->name, true) : identifier(s.table, false);
    // With a catalogue entry a column must exist and is written under its stored name; without one
    // it goes through as typed.
    auto columnName = [&](const QString &written) {
        if (t) {
            if (const CatalogueColumn *c = t->column(written))
                return identifier(c->name, true);
            raiseAt(vberr::DbMissingValue, s.pos,
                    QStringLiteral("No value given for one or more required parameters: "
                                   "%1 has no field %2")
                        .arg(s.table, written));
        }
        return identifier(written, false);
    };

    // Holds just the target table and has no select, so name() looks for no aliases. INSERT never
    // adds the item, as its values have no row to refer to.
    Scope scope;
    ScopeItem item;
    item.reference = s.alias.isEmpty() ? s.table : s.alias;
    item.qualifier = s.alias.isEmpty() ? table : quotedAlias(s.alias);
    item.known = t != nullptr;
    if (t) {
        for (const CatalogueColumn &c : t->columns)
            item.columns.append({c.name, c.name, c.type, c.caseless});
    }
    const QString target =
        s.alias.isEmpty() ? table : table + QStringLiteral(" AS ") + item.qualifier;

    switch (s.kind) {
    case Statement::Kind::Insert: {
        QString sql = QStringLiteral("INSERT INTO ") + table;
        if (!s.columns.isEmpty()) {
            QStringList names;
            for (const QString &c : s.columns)
                names.append(columnName(c));
            sql += QStringLiteral(" (") + names.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        // The null outer scope keeps the SELECT from seeing the target table, and the null outputs
        // leave the writer's column list empty.
        if (s.select)
            return sql + QLatin1Char(' ') + selectStatement(*s.select, nullptr, nullptr);
        QStringList rows;
        for (const auto &row : s.values) {
            QStringList values;
            for (const ExprPtr &v : row)
                values.append(value(*v, nullptr).sql);
            rows.append(QLatin1Char('(') + values.join(QStringLiteral(", ")) + QLatin1Char(')'));
        }
        return sql + QStringLiteral(" VALUES ") + rows.join(QStringLiteral(", "));
    }
    case Statement::Kind::Update: {
        scope.items.append(item);
        QStringList sets;
        // Only the last part of the target is used, because SET takes a bare column name; the
        // right side may still use a qualifier.
        for (const Assignment &a : s.assignments)
            sets.append(columnName(a.target.constLast()) + QStringLiteral(" = ")
                        + value(*a.value, &scope).sql);
        QString sql = QStringLiteral("UPDATE ") + target + QStringLiteral(" SET ")
                      + sets.join(QStringLiteral(", "));
        if (s.where)
            sql += QStringLiteral(" WHERE ") + predicate(*s.where, &scope);
        return sql;
    }
    case Statement::Kind::Delete: {
        scope.items.append(item);
        QString sql = QStringLiteral("DELETE FROM ") + target;
        if (s.where)
            sql += QStringLiteral(" WHERE ") + predicate(*s.where, &scope);
        return sql;
    }
    case Statement::Kind::Select:
        break;
    }
    return QString();
}

} // namespace qelm::db::jet
