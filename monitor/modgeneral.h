#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

// The monitor's program-wide flags and small helpers.
namespace qelm::glimmet::modGeneral {

// The window caption and tray tip, and the application of the device and
// schedule settings.
QString programTitle();
// The monitor's buttons: a flat face of its green, dark enough for their
// white captions (the style's gradient would lighten it).
QString buttonStyle();
// The caption of the time-recorder-only face.
QString retrievalTitle();
// The program's own version, "a.b.c".
QString versionText();

// The path up to and including its last separator ("\" or "/"); "" when it
// has none.
QString GetFolderFromPath(const QString &path);

// True when any argument holds "/RxqMode", letters in any case.
bool commandLineHasRxqMode(const QStringList &arguments);

// Set once at start: time-recorder-only mode, and whether the splash fades.
bool RxqModeOnly();
void setRxqModeOnly(bool value);
bool UseLayeredWindows();
void setUseLayeredWindows(bool value);

// Whether the desktop shows window opacity (the splash fades only there).
bool desktopShowsOpacity();

// "dd/MM/yyyy HH:mm:ss" of the clock's present time.
QString nowText();
// A moment as the swipe log shows it.
QString timeText(const QDateTime &moment);

} // namespace qelm::glimmet::modGeneral
