/*
 * Makes record keys as brace-enclosed upper-case GUID text and writes them into a field that may
 * refuse them. GenerateGUID passes its result through formatGuid, so generated keys share one
 * spelling. tryanewguid draws its keys from GenerateGUID and reports lasting refusal through the
 * program log and a message box.
 */
#include "modgenguid.h"

#include "guidfield.h"

#include "platform/core/messages.h"
#include "platform/core/programlog.h"

#include <exception>

namespace qelm {

QString modGenGUID::GenerateGUID()
{
    const QUuid guid = QUuid::createUuid();
    return guid.isNull() ? nullGuid() : formatGuid(guid);
}

QString modGenGUID::formatGuid(const QUuid &guid)
{
    return guid.toString(QUuid::WithBraces).toUpper();
}

QString modGenGUID::nullGuid()
{
    return QStringLiteral("{00000000-0000-0000-0000-000000000000}");
}

bool modGenGUID::tryanewguid(GuidField &field, const QString &text)
{
    int failures = 0;
    for (;;) {
        // Drawn inside the loop, so a refused key is replaced by a fresh one on the next pass. A
        // caller's own text is offered unchanged each time, and attempt then stays empty.
        const QString attempt = text.isEmpty() ? GenerateGUID() : QString();
        try {
            field.setValue(text.isEmpty() ? attempt : text);
            return true;
        } catch (const std::exception &) {
            ++failures;
        }
        if (failures > LoggedAfter) {
            QString present;
            try {
                present = field.value().toString();
            } catch (const std::exception &) {
                // a field that cannot even be read still gets its log lines
            }
            writeProgramLog(QStringLiteral("%1,%2,%3").arg(failures).arg(attempt, present));
            writeProgramLog(QStringLiteral("MODGENGUID_TryanewGuid(%1)").arg(field.name()));
        }
        if (failures > GiveUpAfter) {
            const QString message = QStringLiteral("A serious error occurred! (\n%1)\n"
                                                   "(Too many iterations in "
                                                   "Plr_Core:ModGenGUID:tryanewguid)")
                                        .arg(field.name());
            // The log gets the message as one line, while the message box keeps its line breaks.
            writeProgramLog(QString(message).replace(QLatin1Char('\n'), QLatin1Char(' ')));
            MsgBox(message, vbCritical);
            return false;
        }
    }
}

} // namespace qelm
