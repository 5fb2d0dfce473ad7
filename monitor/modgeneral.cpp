/*
 * Holds the two start-up flags and the fixed texts that the monitor's windows and settings share.
 * The flags are plain globals without locking, set in main before the splash is built from them.
 */
#include "monitor/modgeneral.h"

#include "clsalpha.h"
#include "platform/core/clock.h"

#include <algorithm>

namespace qelm::glimmet::modGeneral {

namespace {
bool g_rxqModeOnly = false;
bool g_useLayeredWindows = false;
} // namespace

QString programTitle()
{
    // Also the application name under which Rx9q looks up the recorder's port: changing it would
    // lose a stored port.
    return QStringLiteral("Rotavo Glimmet");
}
QString retrievalTitle()
{
    return QStringLiteral("Rotavo Glimmet - Swipe Data Retriever");
}

QString versionText()
{
#ifdef QELM_GLIMMET_VERSION
    // The macro must expand to a quoted string, as QStringLiteral accepts only a literal.
    return QStringLiteral(QELM_GLIMMET_VERSION);
#else
    return QStringLiteral("1.0.0");
#endif
}

QString GetFolderFromPath(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so the larger index is the last one of either
    // kind: "C:\data/x.mdb" gives "C:\data/".
    const qsizetype at =
        std::max(path.lastIndexOf(QLatin1Char('\\')), path.lastIndexOf(QLatin1Char('/')));
    return at < 0 ? QString() : path.left(at + 1);
}

bool commandLineHasRxqMode(const QStringList &arguments)
{
    // The switch may be part of a longer argument: "/rxqmode:1" counts too.
    return arguments.join(QLatin1Char(' '))
        .contains(QLatin1String("/RxqMode"), Qt::CaseInsensitive);
}

bool RxqModeOnly()
{
    return g_rxqModeOnly;
}
void setRxqModeOnly(bool value)
{
    g_rxqModeOnly = value;
}
bool UseLayeredWindows()
{
    return g_useLayeredWindows;
}
void setUseLayeredWindows(bool value)
{
    g_useLayeredWindows = value;
}

bool desktopShowsOpacity()
{
    return clsAlpha::translucencyAvailable();
}

QString nowText()
{
    return timeText(Clock::now());
}

QString timeText(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss"));
}

QString buttonStyle()
{
    return QStringLiteral("QPushButton { background: #2A8361; color: white;"
                          " border: 1px solid #1B4636; border-radius: 2px; }"
                          " QPushButton:pressed { background: #1B4636; }"
                          " QPushButton:disabled { color: #9CC2B3; }");
}

} // namespace qelm::glimmet::modGeneral
