/*
 * Holds two process-wide flags and the version texts, and checks that the needed libraries and the
 * database driver are present. The check runs in three steps: a ComponentProbe answers what
 * exists, missingComponents turns the answers into a list, and CheckRequiredComponents shows that
 * list if it is not empty. Because the probe is passed in, the list can be worked out without
 * touching the system.
 */
#include "cardapp/modgeneral.h"

#include "platform/core/componentregistry.h"
#include "platform/messageservice.h"
#include "platform/modalwindow.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QSqlDatabase>
#include <QWidget>

#include <sqlite3.h>

namespace qelm::cardapp::modGeneral {

namespace {
bool g_developmentMode = false;
bool g_useLayeredWindows = false;

QStringList versionParts()
{
    return versionText().split(QLatin1Char('.'));
}

// A part that is absent or not a number counts as 0: "2.7" gives 2, 7 and 0.
int versionPart(int index)
{
    const QStringList parts = versionParts();
    return index < parts.size() ? parts.at(index).toInt() : 0;
}

// The cipher is a system library; the loader's own search finds it.
const QString cipherLibrary = QStringLiteral("libsodium.so.23");
} // namespace

QString appTitle()
{
    return QStringLiteral("Cardola");
}

QString versionText()
{
#ifdef QELM_CARDOLA_VERSION
    // The macro has to expand to a string literal, because QStringLiteral accepts nothing else.
    return QStringLiteral(QELM_CARDOLA_VERSION);
#else
    return QStringLiteral("1.0.0");
#endif
}

int versionMajor()
{
    return versionPart(0);
}
int versionMinor()
{
    return versionPart(1);
}
int versionRevision()
{
    return versionPart(2);
}

QString buildDate()
{
    // A fixed text, so it does not follow the day of compilation.
    return QStringLiteral("11/05/2006");
}

QString supportContactLine()
{
    return QStringLiteral("For support please contact your system administrator or the "
                          "Qelm support desk.");
}

bool DevelopmentMode()
{
    return g_developmentMode;
}
void setDevelopmentMode(bool value)
{
    g_developmentMode = value;
}
bool UseLayeredWindows()
{
    return g_useLayeredWindows;
}
void setUseLayeredWindows(bool value)
{
    g_useLayeredWindows = value;
}

void ReadDevelopmentSwitch(const QStringList &arguments)
{
    if (arguments.join(QLatin1Char(' '))
            .contains(QLatin1String("/developmentmode"), Qt::CaseSensitive))
        g_developmentMode = true;
}

QStringList requiredLibraries()
{
    return {cipherLibrary,
            QStringLiteral("libQelm_Cardola.so"),
            QStringLiteral("libQelm_KdlCore.so"),
            QStringLiteral("libQelm_Toolbox.so"),
            QStringLiteral("libQelm_PlrCore.so"),
            QStringLiteral("libQelm_Suite.so")};
}

ComponentProbe systemProbe()
{
    ComponentProbe probe;
    probe.libraryPresent = [](const QString &fileName) {
        if (fileName == cipherLibrary) {
            // The cipher is really loaded, which also proves that its own dependencies resolve;
            // the other libraries are only looked up as files in the component folders.
            QLibrary library(fileName);
            return library.load();
        }
        const QStringList folders = ComponentRegistry::instance().libraryFolders();
        for (const QString &folder : folders) {
            if (QFileInfo::exists(QDir(folder).filePath(fileName)))
                return true;
        }
        return false;
    };
    probe.databaseVersion = [] { return GetMDACVersion(); };
    return probe;
}

QString missingComponents(const ComponentProbe &probe, bool developmentMode)
{
    // With only the cipher and the driver missing, the result is "libsodium.so.23\r\nMissing
    // MDAC".
    QString missing;
    const QStringList libraries = requiredLibraries();
    for (const QString &file : libraries) {
        if (file == cipherLibrary && developmentMode)
            continue;
        if (!probe.libraryPresent(file))
            missing += file + QStringLiteral("\r\n");
    }
    // Any other text passes, so no lowest version is enforced; the wording must match what
    // GetMDACVersion returns.
    if (probe.databaseVersion() == QLatin1String("Not Installed"))
        missing += QStringLiteral("Missing MDAC");
    return missing;
}

QString missingComponentsMessage(const QString &missing)
{
    return QStringLiteral("Missing Components : \r\n\r\n") + missing
           + QStringLiteral("\r\n\r\nPlease try re-installing Cardola\r\n\r\n")
           + supportContactLine();
}

bool CheckRequiredComponents(const ComponentProbe &probe)
{
    // ReadDevelopmentSwitch has to run before this for the command line switch to count.
    const QString missing = missingComponents(probe, g_developmentMode);
    if (missing.isEmpty())
        return true;
    MsgBox(missingComponentsMessage(missing), vbOKOnly);
    return false;
}

QString GetMDACVersion()
{
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE")))
        return QStringLiteral("Not Installed");
    // Reports the SQLite library linked into this program; the Qt driver is only tested for
    // presence.
    return QString::fromLatin1(sqlite3_libversion());
}

void CentreForm(QWidget *form)
{
    centreOnScreen(form);
}

} // namespace qelm::cardapp::modGeneral
