#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace qelm::db::jet {

struct Token
{
    enum class Kind {
        Word,      // a bare name or keyword, possibly ending in '$'
        Bracketed, // [name]: text without the brackets
        String,    // 'text' or "text": text is the value
        Number,    // text as written
        Date,      // #...#: date and hasTime
        Parameter, // ?
        Symbol,    // ( ) , . ; * + - / \ ^ & = <> < > <= >= !
        End,
    };

    Kind kind = Kind::End;
    QString text;
    int pos = 0; // 1-based
    QDateTime date;
    bool hasTime = false;

    bool isWord(const char *word) const;
    bool isSymbol(const char *symbol) const;
};

// Splits a statement of the Jet SQL dialect into tokens. Quoted text,
// bracketed names and date literals are read whole, so nothing inside them
// is ever taken for an operator, a parameter or a keyword. Raises VbError
// for text it cannot read (an unclosed quote, a bad date literal).
class JetLexer
{
public:
    static QList<Token> tokens(const QString &sql);

    // The value of the text between '#' signs: "yyyy/mm/dd", "m/d/yyyy"
    // (month first, as the Jet dialect reads it, day first when that is no
    // date), "yyyy-mm-dd", each with or without a time "h:mm[:ss] [AM|PM]", or
    // a time alone (on day zero). False when it is none of these.
    static bool readDateLiteral(const QString &text, QDateTime *value, bool *hasTime);
};

} // namespace qelm::db::jet
