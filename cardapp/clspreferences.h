#pragma once

#include <QString>

namespace qelm::cardapp {

// The card application's settings (application "Cardola", groups "Options"
// and "StaffDB"): each read takes the stored text, else the default; each
// write stores the text at once. Booleans are "True"/"False"; a stored value
// that is not of its type raises 13 (type mismatch) to the caller.
class clsPreferences
{
public:
    static constexpr const char *Application = "Cardola";

    bool FirstRun() const;
    void setFirstRun(bool value);
    int UserView() const;
    void setUserView(int value);
    QString SecurityString() const;
    void setSecurityString(const QString &value);
    bool CheckForUpdateOnStartup() const;
    void setCheckForUpdateOnStartup(bool value);
    bool UseDefaultPrinter() const;
    void setUseDefaultPrinter(bool value);
    QString LastStaffDB() const;
    void setLastStaffDB(const QString &value);
    bool AutoLoadLastStaffDB() const;
    void setAutoLoadLastStaffDB(bool value);
    QString DefaultPicturePath() const;
    void setDefaultPicturePath(const QString &value);
    bool AutoLoadLayout() const;
    void setAutoLoadLayout(bool value);
    bool PrintPreview() const;
    void setPrintPreview(bool value);
    bool UseAgent() const;
    void setUseAgent(bool value);
    qint32 DefTextBackColor() const;
    void setDefTextBackColor(qint32 value);
    qint32 DefTextColor() const;
    void setDefTextColor(qint32 value);
    bool QuickPreview() const;
    void setQuickPreview(bool value);
    QString DefaultLayoutPath() const;
    void setDefaultLayoutPath(const QString &value);

    // Where the login store's key lives (mode 0600); by default beside the
    // store file in the application folder.
    QString SecurityKeyFile() const;
    // Where the update check reads its version manifest; empty: no check.
    QString UpdateSource() const;

private:
    static bool readBool(const char *section, const char *key, bool defaultValue);
    static qint32 readLong(const char *section, const char *key, qint32 defaultValue);
    static QString readText(const char *section, const char *key, const QString &defaultValue);
    static void write(const char *section, const char *key, const QString &value);
    static void write(const char *section, const char *key, bool value);
};

} // namespace qelm::cardapp
