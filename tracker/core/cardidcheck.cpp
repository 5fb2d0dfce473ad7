/*
 * Finds card identifiers that do not read as numbers and, with the user's consent, rewrites them
 * in digits. The check first collects the affected staff, then asks, then updates them one by one.
 * Nothing is written before the answer is Yes.
 */
#include "cardidcheck.h"

#include "tracker/core/clsdata.h"

#include "platform/core/messages.h"
#include "platform/core/vberror.h"
#include "platform/core/vbrt.h"

namespace qelm::modGeneral {

namespace {

// A number as the platform reads one: signs, points, thousands separators
// and exponents included.
bool readsAsNumber(const QString &text)
{
    // The conversion result is dropped; only whether it raises matters. "1E5" passes as a number,
    // while "12AB" raises and so gets flagged.
    try {
        vb::CDbl(QVariant(text));
        return true;
    } catch (const VbError &) {
        return false;
    }
}

bool incompatible(const QString &identifier)
{
    return !identifier.isEmpty() && !readsAsNumber(identifier);
}

} // namespace

void CheckCardIDs()
{
    RtvConnection &c = *clsData::shared().RtvDataConnection();
    struct Row
    {
        QVariant userId;
        QString name;
        QString identifier;
    };
    // The rows are gathered in full and the query goes out of scope with the inner block, so no
    // read is still open while the question waits or the updates run.
    QList<Row> flagged;
    {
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
        // Matching the old identifier as well as the user means a card changed while the question
        // was open is not overwritten. Such a row counts 0 changes and its name stays off the
        // list.
        const int changed =
            c.execute(QStringLiteral("UPDATE tblUsers SET UserCardIdentifier = ? "
                                     "WHERE UserID = ? AND UserCardIdentifier = ?"),
                      {cardIdentifierInDigits(row.identifier), row.userId, row.identifier});
        if (changed > 0)
            names += row.name + QLatin1Char('\n');
    }
    MsgBox(QStringLiteral("All Card ID's have now been Corrected for : \n\n") + names
               + QStringLiteral("\nThese card's will need to be re-printed"),
           vbInformation);
}

} // namespace qelm::modGeneral
