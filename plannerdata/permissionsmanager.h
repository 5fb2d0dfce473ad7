#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

namespace qelm::plr {

// A user's rights as one 32-character text: the character at position p + 1
// belongs to permission area p and is one base-36 digit, the sum of the
// permission types granted there (add 1, edit 2, remove 4, view 8).
class PermissionsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QVariantList colPermissions MEMBER colPermissions)
    Q_PROPERTY(QString SecurityLevelString READ SecurityLevelString WRITE setSecurityLevelString)

public:
    static constexpr int Length = 32;

    Q_INVOKABLE explicit PermissionsManager(QObject *parent = nullptr);

    QString SecurityLevelString() const { return m_level; }
    // Padded on the right with "0" to 32 characters, or cut to 32.
    void setSecurityLevelString(const QString &level);
    Q_INVOKABLE int GetPermissionValue(int permission) const;
    // Writes the first character of the value in base 36; on a text that was
    // never set it raises error 5.
    Q_INVOKABLE QVariant LetPermissionValue(int permission, int NewValue);
    Q_INVOKABLE QVariant ResetValues();

    QVariantList colPermissions;

private:
    QString m_level;
    long m_debugId;
};

} // namespace qelm::plr
