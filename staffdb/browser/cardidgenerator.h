#pragma once

#include <QString>

#include <functional>

namespace qelm::db {
class Connection;
}

namespace qelm::kdl {

// "Generate Unique Card ID": a card identifier of 12 characters cut from a
// new GUID; all digits for the time recorders' readers.
class CardIdGenerator
{
public:
    // The 12 characters of the GUID text from its 14th-last to its 3rd-last,
    // each "-" made "0": the hyphen before the last group and that group's
    // first 11 digits.
    static QString cutFromGuid(const QString &guid);
    // The identifier in digits: every letter A to F becomes its digit of the
    // letter map (A 0 .. F 5), so a generated identifier stays 12 digits.
    static QString CardIDToDigits(const QString &Text);

    // A new identifier that no staff member other than exceptUserId holds.
    // GUIDs come from makeGuid (the system's generator by default). Raises
    // an error when one hundred tries all found a holder.
    static QString generate(db::Connection &c, bool rxqMode, const QString &exceptUserId,
                            const std::function<QString()> &makeGuid = {});
};

} // namespace qelm::kdl
