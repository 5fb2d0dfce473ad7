/*
 * Turns the letters of card identifiers into digits through one shared letter table, either as a
 * single number or character by character as text.
 */
#include "cardidentifiers.h"

#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

namespace qelm::modGeneral {

namespace {

int codeOf(QChar ch)
{
    // A letter's position is its code, so leaving out g makes h 6 and l 10; indexOf gives -1 for a
    // character not in the table.
    static const QString letters = QStringLiteral("abcdefhijklmnopqrstuvwxyz");
    return int(letters.indexOf(ch.toLower()));
}

bool isAsciiDigit(QChar ch)
{
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

} // namespace

qint32 LettersToDigits(const QString &Text)
{
    if (Text.isEmpty())
        return 0;
    QString joined;
    // Codes are joined as text, not added: "ba" becomes "10" and is read as 10.
    for (const QChar ch : Text)
        joined += QString::number(codeOf(ch));
    try {
        return vb::CLng(QVariant(joined));
    } catch (const VbError &e) {
        throw VbError(e.number(), QStringLiteral("modGeneral::LettersToDigits"), e.description());
    }
}

QString cardIdentifierInDigits(const QString &identifier)
{
    QString id = identifier;
    for (;;) {
        qsizetype at = 0;
        while (at < id.size() && isAsciiDigit(id.at(at)))
            ++at;
        if (at == id.size())
            break;
        const QChar ch = id.at(at);
        // The replacement holds digits only, which the scan skips; l has code 10 and becomes "1".
        const int code = codeOf(ch);
        // Each pass removes every occurrence of one character, so this ends.
        id.replace(ch, code < 0 ? QString() : QString::number(code).left(1), Qt::CaseSensitive);
    }
    return id.isEmpty() ? QStringLiteral("0") : id;
}

} // namespace qelm::modGeneral
