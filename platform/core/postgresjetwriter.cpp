/*
 * Writes the pieces of a Jet SQL expression as PostgreSQL text. Operands arrive as Written values,
 * SQL text with a type and flags, and most results leave the same way, so larger expressions are
 * built from smaller ones. The type decides which conversion (number, text, date, whole, asValue,
 * asPredicate) an operand goes through before an operator or function uses it. Nothing is executed
 * here, but the pg_temp helpers that the text calls must exist in the session before the statement
 * runs.
 */
#include "postgresjetwriter.h"

#include "vberror.h"

#include <QRegularExpression>

namespace qelm::db::jet {

namespace {

// A hit makes identifier() quote the name. The list is in lower case and the name is lowered
// before the search, so Order and ORDER are both found.
bool isReservedWord(const QString &name)
{
    // The server's reserved words and those it allows only as function or type names.
    static const QStringList words = {QStringLiteral("all"),
                                      QStringLiteral("analyse"),
                                      QStringLiteral("analyze"),
                                      QStringLiteral("and"),
                                      QStringLiteral("any"),
                                      QStringLiteral("array"),
                                      QStringLiteral("as"),
                                      QStringLiteral("asc"),
                                      QStringLiteral("asymmetric"),
                                      QStringLiteral("authorization"),
                                      QStringLiteral("binary"),
                                      QStringLiteral("both"),
                                      QStringLiteral("case"),
                                      QStringLiteral("cast"),
                                      QStringLiteral("check"),
                                      QStringLiteral("collate"),
                                      QStringLiteral("collation"),
                                      QStringLiteral("column"),
                                      QStringLiteral("concurrently"),
                                      QStringLiteral("constraint"),
                                      QStringLiteral("create"),
                                      QStringLiteral("cross"),
                                      QStringLiteral("current_catalog"),
                                      QStringLiteral("current_date"),
                                      QStringLiteral("current_role"),
                                      QStringLiteral("current_schema"),
                                      QStringLiteral("current_time"),
                                      QStringLiteral("current_timestamp"),
                                      QStringLiteral("current_user"),
                                      QStringLiteral("default"),
                                      QStringLiteral("deferrable"),
                                      QStringLiteral("desc"),
                                      QStringLiteral("distinct"),
                                      QStringLiteral("do"),
                                      QStringLiteral("else"),
                                      QStringLiteral("end"),
                                      QStringLiteral("except"),
                                      QStringLiteral("false"),
                                      QStringLiteral("fetch"),
                                      QStringLiteral("for"),
                                      QStringLiteral("foreign"),
                                      QStringLiteral("freeze"),
                                      QStringLiteral("from"),
                                      QStringLiteral("full"),
                                      QStringLiteral("grant"),
                                      QStringLiteral("group"),
                                      QStringLiteral("having"),
                                      QStringLiteral("ilike"),
                                      QStringLiteral("in"),
                                      QStringLiteral("initially"),
                                      QStringLiteral("inner"),
                                      QStringLiteral("intersect"),
                                      QStringLiteral("into"),
                                      QStringLiteral("is"),
                                      QStringLiteral("isnull"),
                                      QStringLiteral("join"),
                                      QStringLiteral("lateral"),
                                      QStringLiteral("leading"),
                                      QStringLiteral("left"),
                                      QStringLiteral("like"),
                                      QStringLiteral("limit"),
                                      QStringLiteral("localtime"),
                                      QStringLiteral("localtimestamp"),
                                      QStringLiteral("natural"),
                                      QStringLiteral("not"),
                                      QStringLiteral("notnull"),
                                      QStringLiteral("null"),
                                      QStringLiteral("offset"),
                                      QStringLiteral("on"),
                                      QStringLiteral("only"),
                                      QStringLiteral("or"),
                                      QStringLiteral("order"),
                                      QStringLiteral("outer"),
                                      QStringLiteral("overlaps"),
                                      QStringLiteral("placing"),
                                      QStringLiteral("primary"),
                                      QStringLiteral("references"),
                                      QStringLiteral("returning"),
                                      QStringLiteral("right"),
                                      QStringLiteral("select"),
                                      QStringLiteral("session_user"),
                                      QStringLiteral("similar"),
                                      QStringLiteral("some"),
                                      QStringLiteral("symmetric"),
                                      QStringLiteral("table"),
                                      QStringLiteral("tablesample"),
                                      QStringLiteral("then"),
                                      QStringLiteral("to"),
                                      QStringLiteral("trailing"),
                                      QStringLiteral("true"),
                                      QStringLiteral("union"),
                                      QStringLiteral("unique"),
                                      QStringLiteral("user"),
                                      QStringLiteral("using"),
                                      QStringLiteral("variadic"),
                                      QStringLiteral("verbose"),
                                      QStringLiteral("when"),
                                      QStringLiteral("where"),
                                      QStringLiteral("window"),
                                      QStringLiteral("with")};
    return words.contains(name.toLower());
}

// Doubles inner quotes, so a"b becomes "a""b". Inside quotes the server keeps the letter case and
// accepts spaces and reserved words.
QString postgresjetwriterQuoted(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

QString cast(const QString &sql, const QString &type)
{
    return QStringLiteral("CAST(") + sql + QStringLiteral(" AS ") + type + QLatin1Char(')');
}

QString cast(const QString &sql, const char *type)
{
    return cast(sql, QLatin1String(type));
}

// Calls a session helper: fn("jnum", {"x"}) gives pg_temp.jnum(x). The schema has to be spelled
// out because PostgreSQL does not search pg_temp for function names.
QString fn(const char *name, const QStringList &args)
{
    return QStringLiteral("pg_temp.") + QLatin1String(name) + QLatin1Char('(')
           + args.join(QStringLiteral(", ")) + QLatin1Char(')');
}

// text() casts such a value to settle its type, while comparable() can leave it bare so that it
// takes the type of the other side.
bool untyped(const Written &w)
{
    // Untyped until the server sees what it meets.
    return w.literal || w.parameter;
}

} // namespace

// Quotes a name whose exact spelling is known from the catalogue, one with characters outside the
// plain pattern, and a reserved word. Thus My Field becomes "My Field" and Order becomes "Order",
// while an unstored CustName stays bare and the server reads it as custname.
QString PostgresJetWriter::identifier(const QString &name, bool stored) const
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (stored || !plain.match(name).hasMatch() || isReservedWord(name))
        return postgresjetwriterQuoted(name);
    // Unknown to the catalogue: the server folds it as it folded the schema.
    return name;
}

// An alias is quoted in every case, since the server would otherwise return the column name in
// lower case.
QString PostgresJetWriter::quotedAlias(const QString &alias) const
{
    return postgresjetwriterQuoted(alias);
}

// Writes whole seconds, for example TIMESTAMP '2024-03-05 14:30:00'; milliseconds are dropped. The
// flag is not used, so a value without a time part shows 00:00:00.
Written PostgresJetWriter::dateLiteral(const QDateTime &value, bool) const
{
    return make(QStringLiteral("TIMESTAMP '")
                    + value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QLatin1Char('\''),
                SqlType::Date);
}

// Numbers and dates get a cast around the marker, such as CAST(? AS bigint), so the server knows
// their type wherever they stand. The position is not needed, because each marker is a plain
// question mark and values are bound in order.
Written PostgresJetWriter::parameter(int, SqlType type) const
{
    QString sql = QStringLiteral("?");
    if (type == SqlType::Integer)
        sql = cast(sql, "bigint");
    else if (type == SqlType::Number)
        sql = cast(sql, "double precision");
    else if (type == SqlType::Date)
        sql = cast(sql, "timestamp");
    Written w = make(sql, type);
    // Only a marker left without a cast is flagged, for only its type is still open to the server.
    w.parameter = type == SqlType::Text || type == SqlType::Unknown;
    return w;
}

// Jet's True is -1, but PostgreSQL casts true to 1, hence the minus sign: true gives -1, false
// gives 0 and Null stays Null. Values that are not predicates pass through unchanged.
Written PostgresJetWriter::asValue(const Written &w) const
{
    if (w.type != SqlType::Predicate)
        return w;
    return make(QStringLiteral("(-") + cast(w.sql, "integer") + QLatin1Char(')'), SqlType::Integer);
}

// Makes an operand fit for a place that needs a boolean, such as CASE WHEN. Any number other than
// 0 counts as true, and text, dates and values of unknown type are turned into numbers first.
QString PostgresJetWriter::asPredicate(const Written &w) const
{
    switch (w.type) {
    case SqlType::Predicate:
        return w.sql;
    case SqlType::Null:
        // A typed Null keeps the expression boolean, so the condition is neither true nor false.
        return QStringLiteral("CAST(NULL AS boolean)");
    case SqlType::Integer:
    case SqlType::Number:
        return QLatin1Char('(') + w.sql + QStringLiteral(" <> 0)");
    default:
        return QLatin1Char('(') + number(w) + QStringLiteral(" <> 0)");
    }
}

// Gives the operand as double precision whatever its type, so callers can combine two results
// without looking at types again. Integers are cast as well, which is what keeps a later division
// from dropping its fraction.
QString PostgresJetWriter::number(const Written &w) const
{
    switch (w.type) {
    case SqlType::Integer:
    case SqlType::Number:
        return cast(w.sql, "double precision");
    case SqlType::Text:
        return fn("jnum", {text(w)});
    case SqlType::Date:
        return fn("jserial", {w.sql});
    case SqlType::Null:
        return QStringLiteral("CAST(NULL AS double precision)");
    case SqlType::Predicate:
        // Recurses only once, since asValue() turns a predicate into an Integer.
        return number(asValue(w));
    case SqlType::Unknown:
        break;
    }
    // The real type of the column is not known here; every PostgreSQL type can be cast to text, so
    // the value reaches jnum in the one form that is certain to be available.
    return fn("jnum", {cast(w.sql, "text")});
}

// Gives the operand as SQL text. Numbers and dates go through jtext instead of a plain cast, so
// their written form is decided by the session helper and not by the server's settings.
QString PostgresJetWriter::text(const Written &w) const
{
    switch (w.type) {
    case SqlType::Text:
        // A bare literal or marker has no fixed type yet, and a function call around it might not
        // resolve; a text column needs no cast.
        return untyped(w) ? cast(w.sql, "text") : w.sql;
    case SqlType::Integer:
    case SqlType::Number:
        return fn("jtext", {cast(w.sql, "double precision")});
    case SqlType::Date:
        return fn("jtext", {w.sql});
    case SqlType::Null:
        return QStringLiteral("CAST(NULL AS text)");
    case SqlType::Predicate:
        return text(asValue(w));
    case SqlType::Unknown:
        break;
    }
    return cast(w.sql, "text");
}

// Gives the operand as a timestamp. Numbers reach jdate as double precision and everything else as
// text, so jdate is called with two different argument types.
QString PostgresJetWriter::date(const Written &w) const
{
    switch (w.type) {
    case SqlType::Date:
        return w.sql;
    case SqlType::Integer:
    case SqlType::Number:
        return fn("jdate", {cast(w.sql, "double precision")});
    case SqlType::Null:
        return QStringLiteral("CAST(NULL AS timestamp)");
    case SqlType::Predicate:
        return date(asValue(w));
    case SqlType::Text:
    case SqlType::Unknown:
        break;
    }
    return fn("jdate", {text(w)});
}

// Gives the operand as bigint for the operators and arguments that work on whole numbers, rounding
// and not truncating: 2.5 gives 2, 3.5 gives 4.
QString PostgresJetWriter::whole(const Written &w) const
{
    // An Integer skips the way through double precision, which holds whole numbers exactly only up
    // to 2^53.
    if (w.type == SqlType::Integer)
        return cast(w.sql, "bigint");
    // Halves to even: round() on double precision rounds as the runtime does.
    return cast(QStringLiteral("round(") + number(w) + QLatin1Char(')'), "bigint");
}

// Not on a value is a bitwise complement, which fits the -1 and 0 of Jet's truth values: ~(-1) is
// 0 and ~0 is -1, while Not 5 gives -6.
Written PostgresJetWriter::notOf(const Written &w) const
{
    return make(QStringLiteral("(~") + whole(w) + QLatin1Char(')'), SqlType::Integer);
}

// A number keeps its type, anything else becomes a Number. The outer parentheses write a double
// negation as (-(-x)), so two minus signs do not meet and start an SQL comment.
Written PostgresJetWriter::negate(const Written &w) const
{
    if (isNumeric(w.type))
        return make(QStringLiteral("(-") + w.sql + QLatin1Char(')'), w.type);
    return make(QStringLiteral("(-") + number(w) + QLatin1Char(')'), SqlType::Number);
}

// Tries the cases from special to general: text joined by +, dates with day counts, then plain
// numbers. The operand types choose the SQL operator and also the type reported for the result, on
// which the enclosing expression relies.
Written PostgresJetWriter::arithmetic(const QString &op, const Written &left,
                                      const Written &right) const
{
    // Null takes the other side's type: 'a' + Null is Null, not a number.
    Written a = left;
    // Copies, because the Null handling changes the types and the operands are const. With Null on
    // both sides the type stays Null, and infix() then writes two typed Nulls.
    Written b = right;
    if (a.type == SqlType::Null)
        a.type = b.type;
    if (b.type == SqlType::Null)
        b.type = a.type;
    // Worked out after the Null handling, so 5 + Null counts as a pair of integers.
    const bool numbers = isNumeric(a.type) && isNumeric(b.type);
    const SqlType numberType = a.type == SqlType::Integer && b.type == SqlType::Integer
                                   ? SqlType::Integer
                                   : SqlType::Number;
    // Writes the operator between two numbers as they are, or converts both sides to double
    // precision when one is not a number. Plus and minus share a group because they have the same
    // precedence; the multiplication has its own.
    auto infix = [&](const char *sqlOp) {
        const QString group =
            QLatin1String(sqlOp) == QLatin1String("*") ? QStringLiteral("*") : QStringLiteral("+");
        if (numbers)
            return link(a, a.sql, QLatin1String(sqlOp), b.sql, group, numberType);
        return make(QLatin1Char('(') + number(a) + QLatin1Char(' ') + QLatin1String(sqlOp)
                        + QLatin1Char(' ') + number(b) + QLatin1Char(')'),
                    SqlType::Number);
    };
    // A Jet date counts days, so a number beside a date means days: 1.5 * INTERVAL '1 day' is one
    // day and 12 hours.
    auto days = [this](const Written &w) {
        return QLatin1Char('(') + number(w) + QStringLiteral(" * INTERVAL '1 day')");
    };
    if (op == QLatin1String("+")) {
        // Plus joins only when both sides are text; '5' + 3 goes on to infix() and adds numbers.
        // Unlike concatenate(), this join gives Null when either side is Null.
        if (a.type == SqlType::Text && b.type == SqlType::Text)
            return link(a, text(a), QStringLiteral("||"), text(b), QStringLiteral("||"),
                        SqlType::Text);
        // The date may stand on either side. It is written first and the number as an interval
        // after it, so 2 + date and date + 2 give the same SQL.
        const bool dateFirst = a.type == SqlType::Date && isNumeric(b.type);
        if (dateFirst || (b.type == SqlType::Date && isNumeric(a.type))) {
            const Written &d = dateFirst ? a : b;
            return make(QLatin1Char('(') + d.sql + QStringLiteral(" + ") + days(dateFirst ? b : a)
                            + QLatin1Char(')'),
                        SqlType::Date);
        }
        return infix("+");
    }
    if (op == QLatin1String("-")) {
        // Subtracting timestamps directly would give an interval, whereas Jet gives a number of
        // days, so both dates become day numbers first: noon minus the previous midnight is 0.5.
        if (a.type == SqlType::Date && b.type == SqlType::Date)
            return make(QLatin1Char('(') + number(a) + QStringLiteral(" - ") + number(b)
                            + QLatin1Char(')'),
                        SqlType::Number);
        if (a.type == SqlType::Date && isNumeric(b.type))
            return make(QLatin1Char('(') + a.sql + QStringLiteral(" - ") + days(b)
                            + QLatin1Char(')'),
                        SqlType::Date);
        // A number minus a date also ends here and is worked out on the date's day number.
        return infix("-");
    }
    if (op == QLatin1String("*"))
        return infix("*");
    if (op == QLatin1String("/")) {
        // As a fraction; the server raises division by zero.
        return make(QLatin1Char('(') + number(a) + QStringLiteral(" / ") + number(b)
                        + QLatin1Char(')'),
                    SqlType::Number);
    }
    if (op == QLatin1String("\\"))
        return make(QLatin1Char('(') + whole(a) + QStringLiteral(" / ") + whole(b)
                        + QLatin1Char(')'),
                    SqlType::Integer);
    // Both sides are rounded first, and the result takes the sign of the left side: 10.6 MOD 4 is
    // 11 mod 4 = 3, and -7 MOD 3 is -1.
    if (op == QLatin1String("MOD"))
        return make(QStringLiteral("mod(") + whole(a) + QStringLiteral(", ") + whole(b)
                        + QLatin1Char(')'),
                    SqlType::Integer);
    // An operator not matched above ends here as a power on double precision: 2 ^ 3 becomes
    // power(2, 3), which is 8.
    return make(QStringLiteral("power(") + number(a) + QStringLiteral(", ") + number(b)
                    + QLatin1Char(')'),
                SqlType::Number);
}

// The & operator treats Null as empty text, while || on the server would make the whole result
// Null. Each part that could be Null is therefore wrapped in coalesce().
Written PostgresJetWriter::concatenate(const Written &a, const Written &b) const
{
    auto part = [this](const Written &w) {
        // A text literal or the result of an earlier join cannot be Null and stays unwrapped, so a
        // & b & c does not nest a coalesce() around the first join.
        if ((w.literal || w.neverNull) && w.type == SqlType::Text)
            return w.sql;
        return QStringLiteral("coalesce(") + text(w) + QStringLiteral(", '')");
    };
    Written w =
        link(a, part(a), QStringLiteral("||"), part(b), QStringLiteral("||"), SqlType::Text);
    // Holds because both parts were made free of Null above.
    w.neverNull = true;
    return w;
}

// Writes (x IN (1, 2)) when comparable() gives the same left side for each value. A date tested
// against a date and a number has two left sides, the column itself and its day number, so the
// answer is an empty string: no single list can be written. The values must not be empty, as the
// left side comes from the first one.
QString PostgresJetWriter::inList(const Written &a, const std::vector<Written> &values,
                                  bool negated) const
{
    // The values' comparisons as written one by one; a list when they all
    // write the left side alike.
    QString left;
    QStringList items;
    for (const Written &b : values) {
        const auto [l, r] = comparable(a, b);
        // An empty item list marks the first value, whose left side becomes the one the others
        // must match.
        if (items.isEmpty())
            left = l;
        else if (l != left)
            return {};
        items.append(r);
    }
    return QLatin1Char('(') + left
           + (negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
           + items.join(QStringLiteral(", ")) + QStringLiteral("))");
}

// Brings two operands to types that PostgreSQL can compare, which it refuses for text against
// number or timestamp against number. The pair comes back in the order given. Combinations not
// handled here are passed on as written.
std::pair<QString, QString> PostgresJetWriter::comparable(const Written &a, const Written &b) const
{
    if (a.type == SqlType::Text && b.type == SqlType::Text) {
        // Text compares without regard to case: citext on both sides, unless a
        // side is citext already or is a literal that takes the other's type.
        auto side = [this](const Written &w, const Written &other) {
            // With a caseless column, name = 'abc' stays as it is, since the literal takes the
            // column's type. Two plain text columns are both cast to the caseless type.
            if (w.caseless || (untyped(w) && other.caseless))
                return w.sql;
            return cast(w.sql, options().caselessType);
        };
        return {side(a, b), side(b, a)};
    }
    // A bare literal is left for the server to read as a timestamp; other text, such as a column,
    // is converted by date().
    if (a.type == SqlType::Date && b.type == SqlType::Text)
        return {a.sql, untyped(b) ? b.sql : date(b)};
    if (a.type == SqlType::Text && b.type == SqlType::Date)
        return {untyped(a) ? a.sql : date(a), b.sql};
    // The number decides the kind of comparison: a bare literal like '5' takes the number's type,
    // while a text column is converted by number().
    if (isNumeric(a.type) && b.type == SqlType::Text)
        return {a.sql, untyped(b) ? b.sql : number(b)};
    if (a.type == SqlType::Text && isNumeric(b.type))
        return {untyped(a) ? a.sql : number(a), b.sql};
    // Dates compare with numbers by their day number, so the date side is converted and the number
    // stays as it is.
    if (a.type == SqlType::Date && isNumeric(b.type))
        return {number(a), b.sql};
    if (isNumeric(a.type) && b.type == SqlType::Date)
        return {a.sql, number(b)};
    return {a.sql, b.sql};
}

// The result is a Predicate, which asPredicate() uses directly and asValue() turns into -1 or 0
// where a value is wanted. The parentheses let it stand inside a larger expression.
Written PostgresJetWriter::compare(const QString &op, const Written &a, const Written &b) const
{
    const auto [l, r] = comparable(a, b);
    return make(QLatin1Char('(') + l + QLatin1Char(' ') + op + QLatin1Char(' ') + r
                    + QLatin1Char(')'),
                SqlType::Predicate);
}

// Both sides become text, so numbers and dates can be matched by their written form. The empty
// ESCAPE switches off the server's default backslash, which then matches itself in a pattern such
// as C:\%.
Written PostgresJetWriter::like(const Written &a, const Written &b, bool negated) const
{
    // ILIKE ignores case; no escape character, as the Jet dialect has none.
    return make(QLatin1Char('(') + text(a)
                    + (negated ? QStringLiteral(" NOT ILIKE ") : QStringLiteral(" ILIKE "))
                    + text(b) + QStringLiteral(" ESCAPE '')"),
                SqlType::Predicate);
}

// Brings two alternatives, the branches of IIf or the arguments of Nz, to forms that CASE and
// coalesce() accept together, and reports their common type through the pointer, which must not be
// null.
std::pair<QString, QString> PostgresJetWriter::together(const Written &a, const Written &b,
                                                        SqlType *type) const
{
    *type = eitherType(a, b);
    // A column of unknown type may turn out to be a number, and the server would refuse it beside
    // text, so this pair is always written as text.
    const bool unknownAndText = (a.type == SqlType::Unknown && b.type == SqlType::Text)
                                || (a.type == SqlType::Text && b.type == SqlType::Unknown);
    // The sides keep their own forms when a common type was found or one side is Unknown. Two
    // known types without a common type go on to the text form below.
    if (!unknownAndText
        && (*type != SqlType::Unknown || a.type == SqlType::Unknown
            || b.type == SqlType::Unknown)) {
        // A bare NULL takes the type of the other alternative, whereas a typed one could clash
        // with it.
        if (a.type == SqlType::Null && b.type != SqlType::Null)
            return {QStringLiteral("NULL"), b.type == SqlType::Text ? text(b) : b.sql};
        return {a.type == SqlType::Text ? text(a) : a.sql,
                b.type == SqlType::Text ? text(b) : b.sql};
    }
    // A value that may be a number or a text is text here.
    *type = SqlType::Text;
    return {text(a), text(b)};
}

// Writes one Jet function call by going through the known names until one matches, so f.name has
// to be spelled exactly as in the comparisons below. PostgreSQL's own functions are used where
// they behave alike, and session helpers elsewhere. The unnamed parameters play no part in the
// result.
Written PostgresJetWriter::call(const Function &f, const QString &, bool dollar,
                                const std::vector<Written> &rawArgs, int) const
{
    const QString name = QLatin1String(f.name);
    std::vector<Written> args;
    // Conditions become -1 or 0 here, so an argument like a > 1 can be summed or formatted as a
    // number. IIf goes back to rawArgs for its condition.
    for (const Written &a : rawArgs)
        args.push_back(asValue(a));
    // at() throws for an index that is not there, so required arguments must have been counted
    // before the call; optional ones are guarded by has().
    auto arg = [&](size_t i) -> const Written & { return args.at(i); };
    auto has = [&](size_t i) { return i < args.size(); };
    // $ forms take no Null.
    auto need = [dollar](const QString &sql) { return dollar ? fn("jneed", {sql}) : sql; };
    // Narrows to integer because PostgreSQL does not implicitly turn a bigint argument into an
    // integer parameter when it looks up a function.
    auto smallInt = [this](const Written &w) { return cast(whole(w), "integer"); };

    // Takes the raw condition, which avoids turning a predicate into a number and back. A Null
    // condition selects the ELSE branch, as false does.
    if (name == QLatin1String("IIf")) {
        SqlType type;
        const auto [x, y] = together(arg(1), arg(2), &type);
        return make(QStringLiteral("CASE WHEN ") + asPredicate(rawArgs[0])
                        + QStringLiteral(" THEN ") + x + QStringLiteral(" ELSE ") + y
                        + QStringLiteral(" END"),
                    type);
    }
    if (name == QLatin1String("Nz")) {
        // Stands in for a missing second argument. Marked as a literal so that text() gives it a
        // definite type inside coalesce().
        Written otherwise = make(QStringLiteral("''"), SqlType::Text);
        otherwise.literal = true;
        SqlType type;
        const auto [x, y] = together(arg(0), has(1) ? arg(1) : otherwise, &type);
        return make(QStringLiteral("coalesce(") + x + QStringLiteral(", ") + y + QLatin1Char(')'),
                    type);
    }
    // Reported as a predicate, so it can stand directly in a condition and still becomes -1 or 0
    // when used as a value.
    if (name == QLatin1String("IsNull"))
        return make(QLatin1Char('(') + arg(0).sql + QStringLiteral(" IS NULL)"),
                    SqlType::Predicate);

    // Aggregates.
    if (name == QLatin1String("Count"))
        return make(QStringLiteral("count(") + arg(0).sql + QLatin1Char(')'), SqlType::Integer);
    // Text and other types are turned into numbers before the aggregate sees them. A sum of
    // integers stays an Integer, while an average is a Number even then.
    if (name == QLatin1String("Sum") || name == QLatin1String("Avg")) {
        const QString v = isNumeric(arg(0).type) ? arg(0).sql : number(arg(0));
        return make(name.toLower() + QLatin1Char('(') + v + QLatin1Char(')'),
                    name == QLatin1String("Sum")
                        ? arg(0).type == SqlType::Integer ? SqlType::Integer : SqlType::Number
                        : SqlType::Number);
    }
    // Both names are the server's own once lowered, and the result has the type of the argument,
    // so the smallest date is still a date.
    if (name == QLatin1String("Min") || name == QLatin1String("Max"))
        return make(name.toLower() + QLatin1Char('(') + arg(0).sql + QLatin1Char(')'), arg(0).type);
    // PostgreSQL has no such aggregates, hence the helpers. A literal or marker is cast to text,
    // because the server could not resolve the helper for an argument without a type.
    if (name == QLatin1String("First") || name == QLatin1String("Last")) {
        const QString v =
            arg(0).type == SqlType::Text || untyped(arg(0)) ? text(arg(0)) : arg(0).sql;
        return make(fn(name == QLatin1String("First") ? "jfirst" : "jlast", {v}), arg(0).type);
    }
    // The forms ending in P treat the rows as the whole population, the others as a sample: for 2
    // and 4, Var gives 2 and VarP gives 1.
    if (name == QLatin1String("StDev") || name == QLatin1String("StDevP")
        || name == QLatin1String("Var") || name == QLatin1String("VarP")) {
        const char *native = name == QLatin1String("StDev")    ? "stddev_samp"
                             : name == QLatin1String("StDevP") ? "stddev_pop"
                             : name == QLatin1String("Var")    ? "var_samp"
                                                               : "var_pop";
        return make(QLatin1String(native) + QLatin1Char('(') + number(arg(0)) + QLatin1Char(')'),
                    SqlType::Number);
    }

    // Text.
    if (name == QLatin1String("Left") || name == QLatin1String("Right"))
        return make(fn("jside", {need(text(arg(0))), number(arg(1)),
                                 name == QLatin1String("Left") ? QStringLiteral("false")
                                                               : QStringLiteral("true")}),
                    SqlType::Text);
    // Without a length the argument is left out, so jmid is called with two or three arguments.
    if (name == QLatin1String("Mid")) {
        QStringList a = {need(text(arg(0))), number(arg(1))};
        if (has(2))
            a.append(number(arg(2)));
        return make(fn("jmid", a), SqlType::Text);
    }
    // The length is that of the text form, so a number is measured by the characters it is written
    // with.
    if (name == QLatin1String("Len"))
        return make(QStringLiteral("length(") + text(arg(0)) + QLatin1Char(')'), SqlType::Integer);
    if (name == QLatin1String("InStr")) {
        // InStr([start,] text, find[, compare]); text compare unless told otherwise.
        const bool start = args.size() >= 3;
        const QString from = start ? number(arg(0)) : QStringLiteral("CAST(1 AS double precision)");
        // With three or more arguments the first is the start position and the texts move up by
        // one. InStr('abc', 'b') therefore searches from 1 and reads arguments 0 and 1. A compare
        // mode is only recognised as the fourth argument, after a start.
        const size_t t = start ? 1 : 0;
        const QString how = has(3) ? number(arg(3)) : QStringLiteral("CAST(1 AS double precision)");
        return make(fn("jinstr", {from, text(arg(t)), text(arg(t + 1)), how}), SqlType::Integer);
    }
    if (name == QLatin1String("UCase") || name == QLatin1String("LCase"))
        return make(
            (name == QLatin1String("UCase") ? QStringLiteral("upper(") : QStringLiteral("lower("))
                + need(text(arg(0))) + QLatin1Char(')'),
            SqlType::Text);
    // Names the space as the character to strip, so tabs and line breaks at the ends stay.
    if (name == QLatin1String("Trim") || name == QLatin1String("LTrim")
        || name == QLatin1String("RTrim")) {
        const char *native = name == QLatin1String("Trim")    ? "btrim("
                             : name == QLatin1String("LTrim") ? "ltrim("
                                                              : "rtrim(";
        return make(QLatin1String(native) + need(text(arg(0))) + QStringLiteral(", ' ')"),
                    SqlType::Text);
    }

    // Conversions and numbers.
    if (name == QLatin1String("Val"))
        return make(fn("jval", {text(arg(0))}), SqlType::Number);
    // Passes through jneed without asking for the dollar flag, as CDbl and CDate do below; for the
    // text functions only the $ form does so.
    if (name == QLatin1String("CStr"))
        return make(fn("jneed", {text(arg(0))}), SqlType::Text);
    if (name == QLatin1String("CInt") || name == QLatin1String("CLng"))
        return make(fn(name == QLatin1String("CInt") ? "jcint" : "jclng", {number(arg(0))}),
                    SqlType::Integer);
    if (name == QLatin1String("CDbl"))
        return make(fn("jneed", {number(arg(0))}), SqlType::Number);
    if (name == QLatin1String("CDate"))
        return make(fn("jneed", {date(arg(0))}), SqlType::Date);
    // The two differ below zero: Int(-2.5) is floor, -3, and Fix(-2.5) is trunc, -2. Fix(-0.5)
    // would be -0 without the added zero.
    if (name == QLatin1String("Int") || name == QLatin1String("Fix")) {
        // Adding zero turns -0 into 0.
        return make(QLatin1Char('(')
                        + (name == QLatin1String("Int") ? QStringLiteral("floor(")
                                                        : QStringLiteral("trunc("))
                        + number(arg(0)) + QStringLiteral(") + CAST(0 AS double precision))"),
                    SqlType::Number);
    }
    // A number keeps its own type, so the absolute value of an integer can still serve as an
    // Integer.
    if (name == QLatin1String("Abs"))
        return make(QStringLiteral("abs(") + (isNumeric(arg(0).type) ? arg(0).sql : number(arg(0)))
                        + QLatin1Char(')'),
                    isNumeric(arg(0).type) ? arg(0).type : SqlType::Number);
    if (name == QLatin1String("Round"))
        return make(fn("jround", {number(arg(0)), has(1) ? smallInt(arg(1)) : QStringLiteral("0")}),
                    SqlType::Number);
    // The value is handed over as a timestamp, a double precision number or text, so that jformat
    // can tell from the argument's type which kind of pattern applies.
    if (name == QLatin1String("Format")) {
        QString value;
        switch (arg(0).type) {
        case SqlType::Date:
            value = arg(0).sql;
            break;
        case SqlType::Integer:
        case SqlType::Number:
            value = number(arg(0));
            break;
        default:
            value = text(arg(0));
            break;
        }
        // A missing pattern is passed as typed text, so jformat is called with two arguments in
        // both cases.
        const QString pattern = has(1) ? text(arg(1)) : QStringLiteral("CAST('' AS text)");
        return make(fn("jformat", {value, pattern}), SqlType::Text);
    }

    // Dates.
    if (name == QLatin1String("DateAdd"))
        return make(fn("jdateadd", {text(arg(0)), fn("jneed", {number(arg(1))}), date(arg(2))}),
                    SqlType::Date);
    // The last argument is the first day of the week, by default 1 for Sunday.
    if (name == QLatin1String("DateDiff"))
        return make(fn("jdatediff", {text(arg(0)), date(arg(1)), date(arg(2)),
                                     has(3) ? smallInt(arg(3)) : QStringLiteral("1")}),
                    SqlType::Integer);
    // The defaults are weeks that start on Sunday, and a first week that contains 1 January.
    if (name == QLatin1String("DatePart"))
        return make(fn("jdatepart",
                       {text(arg(0)), date(arg(1)), has(2) ? smallInt(arg(2)) : QStringLiteral("1"),
                        has(3) ? smallInt(arg(3)) : QStringLiteral("1")}),
                    SqlType::Integer);
    if (name == QLatin1String("DateSerial"))
        return make(fn("jdateserial", {number(arg(0)), number(arg(1)), number(arg(2))}),
                    SqlType::Date);
    // Cuts the time of day off: 2024-03-05 14:30 becomes midnight of that day.
    if (name == QLatin1String("DateValue"))
        return make(QStringLiteral("date_trunc('day', ") + fn("jneed", {date(arg(0))})
                        + QLatin1Char(')'),
                    SqlType::Date);
    // The upper-case name is the field keyword of EXTRACT. Seconds come with their fraction, which
    // floor() removes before the cast could round it up: 59.7 gives 59 and not 60.
    if (name == QLatin1String("Year") || name == QLatin1String("Month")
        || name == QLatin1String("Day") || name == QLatin1String("Hour")
        || name == QLatin1String("Minute") || name == QLatin1String("Second")) {
        return make(QStringLiteral("CAST(floor(EXTRACT(") + name.toUpper()
                        + QStringLiteral(" FROM ") + date(arg(0))
                        + QStringLiteral(")) AS integer)"),
                    SqlType::Integer);
    }
    if (name == QLatin1String("Weekday"))
        return make(fn("jweekday", {date(arg(0)), has(1) ? smallInt(arg(1)) : QStringLiteral("1")}),
                    SqlType::Integer);

    // The clock is the user's, not the server's.
    const QDateTime moment = now();
    // The time is read while the SQL is written and goes in as a constant, so all rows see the
    // same moment and a statement that is kept and run again still holds the old one.
    if (name == QLatin1String("Now"))
        return dateLiteral(moment, true);
    if (name == QLatin1String("Date")) {
        // The $ form is text in a fixed month-day-year order. The literal flag lets a comparison
        // with a date column leave it bare.
        if (dollar) {
            Written w =
                make(stringLiteral(moment.toString(QStringLiteral("MM-dd-yyyy"))), SqlType::Text);
            w.literal = true;
            return w;
        }
        // Without the $ the result is a timestamp at midnight, so it equals stored dates that have
        // no time part.
        return dateLiteral(QDateTime(moment.date(), QTime(0, 0)), false);
    }
    if (name == QLatin1String("Time")) {
        if (dollar) {
            Written w =
                make(stringLiteral(moment.toString(QStringLiteral("HH:mm:ss"))), SqlType::Text);
            w.literal = true;
            return w;
        }
        // 30 December 1899 is day 0 of the Jet calendar, so the value is a pure time of day: 06:00
        // has the day number 0.25.
        return dateLiteral(QDateTime(QDate(1899, 12, 30), moment.time()), true);
    }
    // Reached when no name matched. No return follows, so raiseAt() has to leave by throwing.
    raiseAt(vberr::DbUndefinedFunction, 0, QStringLiteral("Undefined function '%1'").arg(name));
}

// Casts plain text to the caseless type so that sorting puts a before B, whatever the case. Text
// that is already caseless and all other types sort as they are.
QString PostgresJetWriter::orderKey(const Written &w) const
{
    if (w.type == SqlType::Text && !w.caseless)
        return cast(w.sql, options().caselessType);
    return w.sql;
}

} // namespace qelm::db::jet
