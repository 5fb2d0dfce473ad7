#pragma once

#include <QString>

// The monitor's own options, application "Rotavo", section "Monitor" (so the
// tracker's settings export carries them). Each read goes to the store and
// each write reaches it at once. Booleans are "True"/"False"; a stored text
// that is no Boolean or number, or a port that is no whole number, raises
// error 13 (type mismatch) for the caller's trap.
namespace qelm::glimmet::modPreferences {

QString application();
QString section();

bool ShowSysMsg();
void setShowSysMsg(bool value);
// The folder the database dialog opens in; the application folder by default.
QString LastDBPath();
void setLastDBPath(const QString &value);
QString LastDB();
void setLastDB(const QString &value);
bool EnablePopups();
void setEnablePopups(bool value);
bool StartinTray();
void setStartinTray(bool value);
bool SwipeOnatStartup();
void setSwipeOnatStartup(bool value);
bool StartWithWindows();
void setStartWithWindows(bool value);
bool UsingInternal();
void setUsingInternal(bool value);
bool UsingExternal();
void setUsingExternal(bool value);
qint32 ExternalPort();
void setExternalPort(qint32 value);
qint32 InternalPort();
void setInternalPort(qint32 value);

// The tracker's last database ("Preferences", "LastRtvDB"), read directly.
QString LastRtvDB();

} // namespace qelm::glimmet::modPreferences
