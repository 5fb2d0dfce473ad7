/*
 * Keeps a user's rights as base-36 digits in one text and reads or changes them one position at a
 * time. Set the text or call ResetValues before using the accessors, since a new object starts
 * with an empty text and both raise error 5 beyond its end.
 */
#include "permissionsmanager.h"

#include "plrruntime.h"

#include "platform/core/componentregistry.h"
#include "platform/toolbox/generalfunctions.h"
#include "platform/toolbox/numberbase.h"
#include "platform/core/vberror.h"

QELM_REGISTER_COMPONENT("Qelm_PlrCore.PermissionsManager", qelm::plr::PermissionsManager)

namespace qelm::plr {

PermissionsManager::PermissionsManager(QObject *parent)
    : QObject(parent), m_debugId(modClassIDGenerator::NextClassID())
{
    writeLog(QStringLiteral("Core.'PermissionsManager' instance %1").arg(m_debugId));
}

void PermissionsManager::setSecurityLevelString(const QString &level)
{
    // A short text such as "F" becomes "F" and 31 zeros, so positions 0 to 31 can then be read and
    // written.
    m_level = level.left(Length).leftJustified(Length, QLatin1Char('0'));
}

int PermissionsManager::GetPermissionValue(int permission) const
{
    // mid gives an empty text past the end, so one test covers both bounds. "F" reads as 15, which
    // is 1 + 2 + 4 + 8.
    const QString digit = permission >= 0 ? m_level.mid(permission, 1) : QString();
    if (digit.isEmpty())
        throw VbError(vberr::InvalidProcedureCall,
                      QStringLiteral("PermissionsManager::GetPermissionValue"),
                      QStringLiteral("Invalid procedure call or argument"));
    return int(toolbox().NumberBase()->FromBase(digit, 36));
}

QVariant PermissionsManager::LetPermissionValue(int permission, int NewValue)
{
    if (permission < 0 || permission >= m_level.size())
        throw VbError(vberr::InvalidProcedureCall,
                      QStringLiteral("PermissionsManager::LetPermissionValue"),
                      QStringLiteral("Invalid procedure call or argument"));
    m_level[permission] = toolbox().NumberBase()->ToBase(NewValue, 36, 1).at(0);
    return QVariant();
}

QVariant PermissionsManager::ResetValues()
{
    setSecurityLevelString(QString());
    return QVariant();
}

} // namespace qelm::plr
