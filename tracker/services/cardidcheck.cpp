/*
 * Finds card identifiers that do not read as numbers and, once the user agrees, rewrites them in
 * digits. CheckCardIDs first collects the rows to change, then asks, then updates them one by one
 * through cardIdentifierInDigits. That conversion and LettersToDigits share one letter map, but
 * the first keeps a single digit per letter while the second joins whole codes.
 */
#include "cardidcheck.h"

#include "clsdata.h"

#include "platform/messageservice.h"
#include "platform/vberror.h"
#include "platform/vbrt.h"

namespace qelm::modGeneral {

namespace {

const QString &alphabet()
{
    // A letter's position is its code, so h is 6 and z is 24. Inserting or moving a letter would
    // shift the codes after it and change what both conversions give.
    static const QString letters = QStringLiteral("abcdefhijklmnopqrstuvwxyz");
    return letters;
}

int codeOf(QChar ch)
{
    return int(alphabet().indexOf(ch.toLower()));
}

bool isAsciiDigit(QChar ch)
{
    // Digits of other scripts fail this test, so the conversion below drops them like any other
    // unmapped character.
    return ch >= QLatin1Char('0') && ch <= QLatin1Char('9');
}

// A number as the platform reads one: signs, points, thousands separators
// and exponents included.
bool readsAsNumber(const QString &text)
{
    try {
        vb::CDbl(QVariant(text));
        return true;
    } catch (const VbError &) {
        return false;
    }
}

bool incompatible(const QString &identifier)
{
    // A NULL column arrives here as empty text and is therefore not flagged.
    return !identifier.isEmpty() && !readsAsNumber(identifier);
}

} // namespace

qint32 LettersToDigits(const QString &Text)
{
    if (Text.isEmpty())
        return 0;
    QString joined;
    for (const QChar ch : Text)
        joined += QString::number(codeOf(ch));
    try {
        return vb::CLng(QVariant(joined));
    } catch (const VbError &e) {
        // Number and description are kept from the failed conversion; only the source is replaced
        // by this function's name.
        throw VbError(e.number(), QStringLiteral("modGeneral::LettersToDigits"),
                      e.description());
    }
}

QString cardIdentifierInDigits(const QString &identifier)
{
    QString id = identifier;
    // The scan restarts after each replacement and stops when only digits are left. "K7-gb"
    // becomes "97-gb", "97gb", "97b" and then "971". Matching is case-sensitive, so "K" and "k"
    // take a pass each but yield the same digit.
    for (;;) {
        qsizetype at = 0;
        while (at < id.size() && isAsciiDigit(id.at(at)))
            ++at;
        if (at == id.size())
            break;
        const QChar ch = id.at(at);
        const int code = codeOf(ch);
        // Each pass removes every occurrence of one character, so this ends.
        id.replace(ch, code < 0 ? QString() : QString::number(code).left(1),
                   Qt::CaseSensitive);
    }
    return id.isEmpty() ? QStringLiteral("0") : id;
}

void CheckCardIDs()
{
    RtvConnection &c = *clsData::shared().RtvDataConnection();
    struct Row
    {
        QVariant userId;
        QString name;
        QString identifier;
    };
    QList<Row> flagged;
    {
        // The inner block ends the query before the message box opens and the updates run on the
        // same connection.
        QSqlQuery q = c.query(QStringLiteral("SELECT UserID, UserRealName, UserCardIdentifier "
                                             "FROM tblUsers"));
        while (q.next()) {
            const QString identifier = q.value(2).toString();
            if (incompatible(identifier))
                flagged.append({q.value(0), q.value(1).toString(), identifier});
        }
    }
    if (flagged.isEmpty())
        return;

    const int answer = MsgBox(
        QStringLiteral("Rotavo has found %1 users with Card ID's which are incompatible with "
                       "the Rxq Devices\n\nWould you like the system to auto correct these "
                       "now ?")
            .arg(flagged.size()),
        vbYesNo | vbExclamation);
    if (answer != vbYes) {
        MsgBox(QStringLiteral("You chose not to correct these ID's\n\nIt is highly recommended "
                              "that you change these immediately to avoid swipe errors "
                              "occuring"),
               vbInformation);
        return;
    }

    QString names;
    for (const Row &row : std::as_const(flagged)) {
        // The old identifier in the WHERE clause guards against a change made while the question
        // was open: such a row is not overwritten, changed is 0 and the name is left out of the
        // closing message.
        const int changed =
            c.execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = ? "
                                     "WHERE UserID = ? AND UserCardIdentifier = ?"),
                      {cardIdentifierInDigits(row.identifier), row.userId, row.identifier});
        if (changed > 0)
            names += row.name + QLatin1Char('\n');
    }
    MsgBox(QStringLiteral("All Card ID's have now been Corrected for : \n\n") + names +
               QStringLiteral("\nThese card's will need to be re-printed"),
           vbInformation);
}

} // namespace qelm::modGeneral
