/*
 * Draws GUIDs until the identifier cut from one is held by nobody else in tblUsers, and gives up
 * with an error after a fixed number of tries.
 */
#include "cardidgenerator.h"

#include "cardidentifiers.h"
#include "modgenguid.h"

#include "platform/core/connection.h"
#include "platform/core/vberror.h"

namespace qelm::kdl {

QString CardIdGenerator::cutFromGuid(const QString &guid)
{
    // A GUID of 38 characters with braces gives start 24, the last hyphen. Text shorter than 14
    // characters is cut from its beginning instead.
    const qsizetype start = guid.size() - 14;
    QString cut = start >= 0 ? guid.mid(start, 12) : guid.left(12);
    cut.replace(QLatin1Char('-'), QLatin1Char('0'));
    return cut;
}

QString CardIdGenerator::CardIDToDigits(const QString &Text)
{
    return Text.isEmpty() ? Text : modGeneral::cardIdentifierInDigits(Text);
}

QString CardIdGenerator::generate(db::Connection &c, bool rxqMode, const QString &exceptUserId,
                                  const std::function<QString()> &makeGuid)
{
    constexpr int tries = 100;
    for (int i = 0; i < tries; ++i) {
        QString id = cutFromGuid(makeGuid ? makeGuid() : modGenGUID::GenerateGUID());
        if (rxqMode)
            id = CardIDToDigits(id);
        // The digits are made before this query, so that it tests the text returned. NULL <> ? is
        // not true in SQL, so holders without a UserID need their own condition.
        const int holders =
            c.scalar(QStringLiteral("SELECT COUNT(*) FROM tblUsers WHERE UserCardIdentifier = ? "
                                    "AND (UserID IS NULL OR UserID <> ?)"),
                     {id, exceptUserId})
                .toInt();
        if (holders == 0)
            return id;
    }
    throw VbError(vberr::InvalidProcedureCall, QStringLiteral("ctlStaffBrowser::cmdGenCardID"),
                  QStringLiteral("No card identifier could be found that no other staff member "
                                 "holds."));
}

} // namespace qelm::kdl
