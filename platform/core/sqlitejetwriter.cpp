/*
 * Turns the parts of a Jet SQL expression into SQLite text, each paired with a static type that
 * steers the next step. Every override takes operands already written and returns new text, so
 * nothing is run or looked up here. Where SQLite's own operator gives what Jet gives, it is used
 * directly; elsewhere the text calls a jet_* helper, picked by operand type. Conditions stay 1 or
 * 0 until asValue makes them Jet's -1 or 0, and dates are text that only their Date type tells
 * apart from other text.
 */
#include "sqlitejetwriter.h"

#include <QRegularExpression>

#include <sqlite3.h>

namespace qelm::db::jet {

namespace {

// True when a name can stand bare in SQLite. "Last Name" and "2nd" fail the pattern, while "Order"
// passes it but is caught as a keyword.
bool isPlainName(const QString &name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plain.match(name).hasMatch())
        return false;
    const QByteArray utf8 = name.toUtf8();
    return !sqlite3_keyword_check(utf8.constData(), int(utf8.size()));
}

// A quote inside the name is doubled so that it does not end the identifier: a"b becomes "a""b".
QString quoted(const QString &name)
{
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// An Unknown type is not text, so two untyped operands are compared without an added NOCASE.
bool isText(const Written &w)
{
    return w.type == SqlType::Text;
}

} // namespace

QString SqliteJetWriter::identifier(const QString &name, bool) const
{
    return isPlainName(name) ? name : quoted(name);
}

QString SqliteJetWriter::quotedAlias(const QString &alias) const
{
    return identifier(alias, false);
}

// The time is written even at midnight, as in '2024-03-05 00:00:00'. With every literal the same
// width, comparing the text also compares the moments. The Date type is what later sends
// arithmetic to the date helpers.
Written SqliteJetWriter::dateLiteral(const QDateTime &value, bool) const
{
    return make(stringLiteral(value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
                SqlType::Date);
}

// SQLite numbers bare ? marks from 1 in the order they stand in the finished text, so the index is
// not written.
Written SqliteJetWriter::parameter(int, SqlType type) const
{
    Written w = make(QStringLiteral("?"), type);
    w.parameter = true;
    return w;
}

Written SqliteJetWriter::asValue(const Written &w) const
{
    // A condition is 1 or 0 here; the dialect's True is -1.
    if (w.type != SqlType::Predicate)
        return w;
    // The minus turns 1 into -1 and leaves 0 and Null as they are: (a = b) becomes (-(a = b)).
    return make(QStringLiteral("(-") + w.sql + QLatin1Char(')'), SqlType::Integer);
}

// SQLite takes any number other than 0 as true, so both the 1 of a condition and a stored -1 work
// unchanged.
QString SqliteJetWriter::asPredicate(const Written &w) const
{
    return w.sql;
}

// A condition has to arrive in its -1 or 0 form: ~(-1) is 0, but ~1 is -2, which would still count
// as true.
Written SqliteJetWriter::notOf(const Written &w) const
{
    // Not on a number works on its bits: Not 0 is -1, Not -1 is 0.
    return make(QStringLiteral("(~") + w.sql + QLatin1Char(')'), SqlType::Integer);
}

// The outer parentheses matter when minus signs nest: (-(-x)) is valid, while two adjacent minus
// signs would start an SQL comment.
Written SqliteJetWriter::negate(const Written &w) const
{
    return make(QStringLiteral("(-") + w.sql + QLatin1Char(')'),
                w.type == SqlType::Integer ? SqlType::Integer : SqlType::Number);
}

// Picks the form from the operand types known when the text is written. The tests under each
// operator run from the most specific types to the general fallback, so their order matters.
Written SqliteJetWriter::arithmetic(const QString &op, const Written &a, const Written &b) const
{
    const bool numbers = isNumeric(a.type) && isNumeric(b.type);
    // The result is a whole number only if both sides are; one Number side makes it Number.
    const SqlType numberType = a.type == SqlType::Integer && b.type == SqlType::Integer
                                   ? SqlType::Integer
                                   : SqlType::Number;
    // Plus and minus have equal precedence and so share the group "+"; multiplication has its own.
    auto infix = [&](const char *sqlOp) {
        const QString group =
            QLatin1String(sqlOp) == QLatin1String("*") ? QStringLiteral("*") : QStringLiteral("+");
        return link(a, a.sql, QLatin1String(sqlOp), b.sql, group, numberType);
    };
    auto helper = [&](const char *name, SqlType type) {
        return make(QLatin1String(name) + QLatin1Char('(') + a.sql + QStringLiteral(", ") + b.sql
                        + QLatin1Char(')'),
                    type);
    };
    if (op == QLatin1String("+")) {
        // Unlike &, this join lets Null through: || gives Null when either side is Null.
        if (isText(a) && isText(b))
            return link(a, a.sql, QStringLiteral("||"), b.sql, QStringLiteral("||"), SqlType::Text);
        if (a.type == SqlType::Date && isNumeric(b.type))
            return helper("jet_dateplus", SqlType::Date);
        if (b.type == SqlType::Date && isNumeric(a.type))
            return make(QStringLiteral("jet_dateplus(") + b.sql + QStringLiteral(", ") + a.sql
                            + QLatin1Char(')'),
                        SqlType::Date);
        if (numbers)
            return infix("+");
        // Two texts are joined, anything else is added; only the values tell.
        return helper("jet_add", SqlType::Unknown);
    }
    if (op == QLatin1String("-")) {
        if (a.type == SqlType::Date && b.type == SqlType::Date)
            return helper("jet_datesub", SqlType::Number);
        // Subtracting is adding the negated number: d - 7 becomes jet_dateplus(d, -(7)). The
        // parentheses negate a compound operand as a whole.
        if (a.type == SqlType::Date && isNumeric(b.type))
            return make(QStringLiteral("jet_dateplus(") + a.sql + QStringLiteral(", -(") + b.sql
                            + QStringLiteral("))"),
                        SqlType::Date);
        return infix("-");
    }
    if (op == QLatin1String("*"))
        return infix("*");
    // SQLite's own / would give 3 for 7 / 2 and Null for a zero divisor, so division is left to
    // the helper.
    if (op == QLatin1String("/"))
        return helper("jet_div", SqlType::Number);
    if (op == QLatin1String("\\"))
        return helper("jet_idiv", SqlType::Integer);
    if (op == QLatin1String("MOD"))
        return helper("jet_mod", SqlType::Integer);
    // Any operator not matched above ends up here as a power, so a new one needs its own branch
    // before this line.
    return helper("jet_pow", SqlType::Number);
}

Written SqliteJetWriter::concatenate(const Written &a, const Written &b) const
{
    // Gives one operand as text that is not Null. The first test spares literals and earlier joins
    // a needless coalesce; the last line takes numbers and untyped values, whose text form is
    // settled only when the query runs.
    auto text = [](const Written &w) {
        if ((w.literal || w.neverNull) && w.type == SqlType::Text)
            return w.sql;
        if (w.type == SqlType::Text)
            return QStringLiteral("coalesce(") + w.sql + QStringLiteral(", '')");
        if (w.type == SqlType::Date)
            return QStringLiteral("jet_datetext(") + w.sql + QLatin1Char(')');
        return QStringLiteral("jet_text(") + w.sql + QLatin1Char(')');
    };
    Written w =
        link(a, text(a), QStringLiteral("||"), text(b), QStringLiteral("||"), SqlType::Text);
    // In a & b & c the joined a & b is then used as it stands, without another coalesce. This
    // holds only while every branch of text() turns Null into text.
    w.neverNull = true;
    return w;
}

// An empty result means that no single IN can express the list. An untyped left side with the
// values 'x' and 5 is such a case: the first wants NOCASE, the second does not. The list must hold
// at least one value, because front() is read unchecked.
QString SqliteJetWriter::inList(const Written &a, const std::vector<Written> &values,
                                bool negated) const
{
    // Each comparison would ignore case when either side is text and neither
    // does so by itself; the list takes that from its left side, so it has
    // to be the same for every value.
    const auto nocase = [&a](const Written &b) {
        return (isText(a) || isText(b)) && !a.caseless && !b.caseless;
    };
    const bool first = nocase(values.front());
    QStringList items;
    for (const Written &b : values) {
        if (nocase(b) != first)
            return {};
        items.append(b.sql);
    }
    return QStringLiteral("((") + a.sql
           + (first ? QStringLiteral(") COLLATE NOCASE") : QStringLiteral(")"))
           + (negated ? QStringLiteral(" NOT IN (") : QStringLiteral(" IN ("))
           + items.join(QStringLiteral(", ")) + QStringLiteral("))");
}

// COLLATE binds tighter than the comparison, and one explicit collation on the right operand is
// enough to govern both sides.
Written SqliteJetWriter::compare(const QString &op, const Written &a, const Written &b) const
{
    // Text compares without regard to case; columns carry NOCASE already.
    const bool nocase = (isText(a) || isText(b)) && !a.caseless && !b.caseless;
    return make(QLatin1Char('(') + a.sql + QLatin1Char(' ') + op + QLatin1Char(' ') + b.sql
                    + (nocase ? QStringLiteral(" COLLATE NOCASE)") : QStringLiteral(")")),
                SqlType::Predicate);
}

Written SqliteJetWriter::like(const Written &a, const Written &b, bool negated) const
{
    // SQLite's LIKE already ignores case and reads % and _ as the provider did.
    return make(QLatin1Char('(') + a.sql
                    + (negated ? QStringLiteral(" NOT LIKE ") : QStringLiteral(" LIKE ")) + b.sql
                    + QLatin1Char(')'),
                SqlType::Predicate);
}

// Works in stages: conditions become -1 or 0, date arguments are wrapped, functions with a form of
// their own are written, and the rest are called by name.
Written SqliteJetWriter::call(const Function &f, const QString &, bool dollar,
                              const std::vector<Written> &rawArgs, int) const
{
    const QString name = QLatin1String(f.name);
    std::vector<Written> args;
    for (const Written &a : rawArgs)
        args.push_back(asValue(a));
    // Dates are text here; where the dialect turns a date into text or a
    // number, the helpers do the same with the stored text.
    static const QStringList takesText = {
        QStringLiteral("Left"),  QStringLiteral("Right"), QStringLiteral("Mid"),
        QStringLiteral("Len"),   QStringLiteral("InStr"), QStringLiteral("UCase"),
        QStringLiteral("LCase"), QStringLiteral("Trim"),  QStringLiteral("LTrim"),
        QStringLiteral("RTrim"), QStringLiteral("Val"),   QStringLiteral("CStr")};
    static const QStringList takesNumber = {QStringLiteral("CInt"), QStringLiteral("CLng"),
                                            QStringLiteral("CDbl"), QStringLiteral("Int"),
                                            QStringLiteral("Fix"),  QStringLiteral("Abs"),
                                            QStringLiteral("Round")};
    const bool text = takesText.contains(name);
    const bool number = takesNumber.contains(name);
    // Left(d, 4) thus receives jet_datestr(d) and Int(d) receives jet_serial(d). A function in
    // neither list, such as Year, gets the stored text as it is.
    for (Written &a : args) {
        if (a.type != SqlType::Date)
            continue;
        if (text)
            a.sql = QStringLiteral("jet_datestr(") + a.sql + QLatin1Char(')');
        else if (number)
            a.sql = QStringLiteral("jet_serial(") + a.sql + QLatin1Char(')');
    }
    // Once the query runs, a date is plain text to SQLite, so the choice of the date formatter has
    // to be made here from the type.
    if (name == QLatin1String("Format") && args[0].type == SqlType::Date)
        return make(callText(QStringLiteral("jet_formatdate"), args), SqlType::Text);

    // The test uses the raw condition, while the branches use converted arguments, so a comparison
    // given as a result yields -1 or 0. CASE evaluates only the branch it takes: IIf(b = 0, 0, a /
    // b) does not divide when b is 0. A Null condition takes the ELSE branch.
    if (name == QLatin1String("IIf")) {
        return make(QStringLiteral("CASE WHEN ") + asPredicate(rawArgs[0])
                        + QStringLiteral(" THEN ") + args[1].sql + QStringLiteral(" ELSE ")
                        + args[2].sql + QStringLiteral(" END"),
                    eitherType(args[1], args[2]));
    }
    if (name == QLatin1String("Nz")) {
        // In a query Nz without a second value gives an empty text.
        if (args.size() == 1)
            return make(QStringLiteral("coalesce(") + args[0].sql + QStringLiteral(", '')"),
                        args[0].type == SqlType::Text ? SqlType::Text : SqlType::Unknown);
        return make(callText(QStringLiteral("coalesce"), args), eitherType(args[0], args[1]));
    }
    if (name == QLatin1String("IsNull"))
        return make(QLatin1Char('(') + args[0].sql + QStringLiteral(" IS NULL)"),
                    SqlType::Predicate);
    if (name == QLatin1String("Count") || name == QLatin1String("Sum")
        || name == QLatin1String("Avg") || name == QLatin1String("Min")
        || name == QLatin1String("Max")) {
        // Where the function has no fixed result type, the argument's is kept: the Min of a Date
        // column is then still a Date, and adding 1 to it goes through jet_dateplus.
        const SqlType type = f.result == SqlType::Unknown ? args[0].type : f.result;
        return make(callText(name.toLower(), args), type);
    }
    // Left and Right are keywords here: quoted, they name the functions.
    return make(callText(identifier(dollar ? name + QLatin1Char('$') : name, false), args),
                f.result == SqlType::Unknown ? args.empty() ? SqlType::Unknown : args[0].type
                                             : f.result);
}

// Sorting follows the same case rule as compare; a caseless operand needs no second collation.
QString SqliteJetWriter::orderKey(const Written &w) const
{
    return isText(w) && !w.caseless ? w.sql + QStringLiteral(" COLLATE NOCASE") : w.sql;
}

} // namespace qelm::db::jet
