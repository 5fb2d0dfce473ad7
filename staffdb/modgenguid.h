#pragma once

#include <QString>
#include <QUuid>

namespace qelm {

class GuidField;

// The record keys of the staff database: GUID texts in braces with upper-case
// digits, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}".
class modGenGUID
{
public:
    // A new key; the all-zero text when the generator gives nothing. Never raises.
    static QString GenerateGUID();
    // The key text of a GUID, every group padded to its width.
    static QString formatGuid(const QUuid &guid);
    static QString nullGuid();

    // Writes Text (when not empty) or a new key into the field, trying again
    // when the field refuses it: from the 4th failure each failure is logged,
    // and the 11th ends the attempts with a critical message. Answers whether
    // the field took a value; a refused field is left as it was.
    static bool tryanewguid(GuidField &field, const QString &text = QString());

    static constexpr int LoggedAfter = 3;
    static constexpr int GiveUpAfter = 10;
};

} // namespace qelm
