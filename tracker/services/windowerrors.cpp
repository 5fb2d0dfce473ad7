/*
 * Runs a piece of work and turns a VbError or standard exception into one critical message and a
 * false result; other exceptions pass through.
 */
#include "windowerrors.h"

#include "messageservice.h"
#include "vberror.h"

#include <exception>

namespace qelm {

bool trapWindowErrors(const QString &place, const std::function<void()> &work)
{
    QString reason;
    try {
        work();
        return true;
    } catch (const VbError &error) {
        reason = error.text();
    } catch (const std::exception &error) {
        reason = QString::fromLocal8Bit(error.what());
    }
    // Both parts are filled in one pass, so a %2 inside place stays as it is.
    MsgBox(QStringLiteral("Error in %1 : %2").arg(place, reason), vbCritical);
    return false;
}

} // namespace qelm
