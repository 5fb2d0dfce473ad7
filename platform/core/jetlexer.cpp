/*
 * Cuts a Jet SQL statement into tokens for the parser and reads the date literals in it. tokens()
 * walks the text once, choosing the kind of token by its first character, and closes the list with
 * an End token. Date literals go through readDateLiteral(), which tries a date with an optional
 * time and then a time alone. Text that cannot be read raises VbError through raiseAt(), which
 * adds the 1-based position.
 */
#include "jetlexer.h"

#include "jetsyntax.h"
#include "vberror.h"

#include <QRegularExpression>

namespace qelm::db::jet {

void raiseAt(int number, int pos, const QString &what)
{
    throw VbError(number, QStringLiteral("JetTranslator"),
                  QStringLiteral("%1 at position %2").arg(what).arg(pos));
}

bool Token::isWord(const char *word) const
{
    // The kind is checked first, so a bracketed name such as [Select] or a quoted 'select' does
    // not count as the keyword.
    return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
}

bool Token::isSymbol(const char *symbol) const
{
    return kind == Kind::Symbol && text == QLatin1String(symbol);
}

namespace {

bool isWordStart(QChar c)
{
    return c.isLetter() || c == QLatin1Char('_');
}

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Two-digit years turn at 30: 29 is 2029 and 30 is 1930. The count of digits decides, so "0029"
// stays the year 29.
int twoDigitYear(int year, int digits)
{
    if (digits > 2)
        return year;
    return year < 30 ? 2000 + year : 1900 + year;
}

bool readTime(const QString &text, QTime *time)
{
    // Minutes, seconds and the half of the day are optional here; the checks below refuse what is
    // no time.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{1,2})(?::(\\d{1,2}))?(?::(\\d{1,2}))?\\s*(AM|PM|A|P)?$"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return false;
    const QString half = m.captured(4).toUpper();
    // A bare number is no time; "10 AM" is.
    if (m.capturedLength(2) == 0 && half.isEmpty())
        return false;
    int hour = m.captured(1).toInt();
    if (!half.isEmpty()) {
        if (hour < 1 || hour > 12)
            return false;
        // The remainder turns 12 into 0 before the half is added: 12 AM is hour 0, 12 PM is 12 and
        // 3 PM is 15.
        hour = hour % 12 + (half.startsWith(QLatin1Char('P')) ? 12 : 0);
    }
    *time = QTime(hour, m.captured(2).toInt(), m.captured(3).toInt());
    return time->isValid();
}

} // namespace

bool JetLexer::readDateLiteral(const QString &text, QDateTime *value, bool *hasTime)
{
    // Trims the text and folds runs of blanks into one. On failure value is left alone, but
    // hasTime may already be set.
    const QString s = text.simplified();
    // The \2 demands the same separator twice, so "1/2-2024" is no date.
    static const QRegularExpression datePart(
        QStringLiteral("^(\\d{1,4})([/-])(\\d{1,2})\\2(\\d{1,4})(?:\\s+(.*))?$"));
    const QRegularExpressionMatch m = datePart.match(s);
    if (!m.hasMatch()) {
        QTime time;
        if (!readTime(s, &time))
            return false;
        *value = QDateTime(QDate(1899, 12, 30), time);
        *hasTime = true;
        return true;
    }
    QTime time(0, 0);
    *hasTime = m.capturedLength(5) > 0;
    if (*hasTime && !readTime(m.captured(5), &time))
        return false;
    const int a = m.captured(1).toInt();
    const int b = m.captured(3).toInt();
    const int c = m.captured(4).toInt();
    QDate date;
    // Three or four digits in front mean a year; shorter ones are a month or a day.
    if (m.capturedLength(1) > 2) {
        // Year first.
        date = QDate(a, b, c);
    } else {
        // "3/4/25" is 4 March 2025. "25/12/2024" has no month 25, so the second attempt reads it
        // as 25 December.
        const int year = twoDigitYear(c, int(m.capturedLength(4)));
        date = QDate(year, a, b);
        if (!date.isValid())
            date = QDate(year, b, a);
    }
    // Years below 100 are refused, which covers a year written out as "0029".
    if (!date.isValid() || date.year() < 100)
        return false;
    *value = QDateTime(date, time);
    return true;
}

QList<Token> JetLexer::tokens(const QString &sql)
{
    QList<Token> out;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (true) {
        while (i < n && sql[i].isSpace())
            ++i;
        Token t;
        // At the end of the text this token is still of kind End, positioned one past the last
        // character, so errors there have a place to name. Even empty text yields this one token.
        t.pos = int(i) + 1;
        if (i >= n) {
            out.append(t);
            return out;
        }
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote stands for one.
            QString value;
            // Just the opening quote character ends the text or can be doubled: 'it''s' and "it's"
            // both give it's.
            qsizetype j = i + 1;
            bool closed = false;
            while (j < n) {
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        value += c;
                        j += 2;
                        continue;
                    }
                    closed = true;
                    break;
                }
                value += sql[j++];
            }
            if (!closed)
                raiseAt(vberr::DbSyntaxError, t.pos, QStringLiteral("Unclosed quoted text"));
            t.kind = Token::Kind::String;
            t.text = value;
            i = j + 1;
        } else if (c == QLatin1Char('[')) {
            // Brackets have no escape, so the first closing one ends the name. Blanks inside are
            // kept as written, though a name of blanks alone is refused.
            const qsizetype close = sql.indexOf(QLatin1Char(']'), i + 1);
            if (close < 0)
                raiseAt(vberr::DbSyntaxError, t.pos, QStringLiteral("Unclosed bracketed name"));
            t.kind = Token::Kind::Bracketed;
            t.text = sql.mid(i + 1, close - i - 1);
            if (t.text.trimmed().isEmpty())
                raiseAt(vberr::DbSyntaxError, t.pos, QStringLiteral("Empty bracketed name"));
            i = close + 1;
        } else if (c == QLatin1Char('#')) {
            const qsizetype close = sql.indexOf(QLatin1Char('#'), i + 1);
            if (close < 0)
                raiseAt(vberr::DbSyntaxError, t.pos, QStringLiteral("Unclosed date literal"));
            const QString body = sql.mid(i + 1, close - i - 1);
            t.kind = Token::Kind::Date;
            t.text = body;
            if (!readDateLiteral(body, &t.date, &t.hasTime)) {
                raiseAt(vberr::DbSyntaxError, t.pos,
                        QStringLiteral("Invalid date literal #%1#").arg(body));
            }
            i = close + 1;
        } else if (c.isDigit() || (c == QLatin1Char('.') && i + 1 < n && sql[i + 1].isDigit())) {
            // Takes forms such as "12", "12.", ".5" and "1.5e-3". A sign in front is a symbol of
            // its own.
            qsizetype j = i;
            while (j < n && sql[j].isDigit())
                ++j;
            if (j < n && sql[j] == QLatin1Char('.')) {
                ++j;
                while (j < n && sql[j].isDigit())
                    ++j;
            }
            if (j < n && (sql[j] == QLatin1Char('e') || sql[j] == QLatin1Char('E'))) {
                // The exponent counts just when a digit follows; otherwise j stays before the
                // letter and the check below raises, as for "1e".
                qsizetype k = j + 1;
                if (k < n && (sql[k] == QLatin1Char('+') || sql[k] == QLatin1Char('-')))
                    ++k;
                if (k < n && sql[k].isDigit()) {
                    while (k < n && sql[k].isDigit())
                        ++k;
                    j = k;
                }
            }
            // "12abc" is an error here instead of a number followed by a name.
            if (j < n && isWordChar(sql[j]))
                raiseAt(vberr::DbSyntaxError, t.pos, QStringLiteral("Invalid number"));
            t.kind = Token::Kind::Number;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (isWordStart(c)) {
            qsizetype j = i;
            while (j < n && isWordChar(sql[j]))
                ++j;
            // Left$, Format$ and the like.
            if (j < n && sql[j] == QLatin1Char('$'))
                ++j;
            t.kind = Token::Kind::Word;
            t.text = sql.mid(i, j - i);
            i = j;
        } else if (c == QLatin1Char('?')) {
            t.kind = Token::Kind::Parameter;
            t.text = c;
            ++i;
        } else {
            static const QString two[] = {QStringLiteral("<>"), QStringLiteral("<="),
                                          QStringLiteral(">="), QStringLiteral("!=")};
            t.kind = Token::Kind::Symbol;
            // Pairs are tried before single characters, or "<=" would fall apart into two tokens.
            // "!=" is stored as "<>", which leaves the parser one spelling to know.
            const QString pair = sql.mid(i, 2);
            bool matched = false;
            for (const QString &s : two) {
                if (pair == s) {
                    t.text = s == QLatin1String("!=") ? QStringLiteral("<>") : s;
                    i += 2;
                    matched = true;
                    break;
                }
            }
            if (!matched) {
                // A lone "!" passes because it can separate the parts of a name, as in
                // Forms!Field.
                if (!QStringLiteral("(),.;*+-/\\^&=<>!").contains(c)) {
                    raiseAt(vberr::DbSyntaxError, t.pos,
                            QStringLiteral("Unexpected character '%1'").arg(c));
                }
                t.text = c;
                ++i;
            }
        }
        out.append(t);
    }
}

} // namespace qelm::db::jet
