/*
 * Finds and creates classes that live in separately loaded libraries. Each look-up goes through
 * available, which first has loadCompanions load the tracker's own libraries and then asks the
 * component registry; create builds an instance only after that check. The count of loaded
 * libraries is kept in a static, so the folders are searched once per run.
 */
#include "neighbours.h"

#include "platform/core/componentregistry.h"
#include "platform/messageservice.h"
#include "platform/core/programlog.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>

namespace qelm {

int Neighbours::loadCompanions()
{
    static int loaded = -1;
    if (loaded >= 0)
        return loaded;
    // Set before the loop, so a look-up made while a library is loading returns at once instead of
    // starting the search again.
    loaded = 0;
    const QStringList skip{QStringLiteral("libQelm_Rotavo.so"),
                           QStringLiteral("libQelm_RotavoServices.so")};
    for (const QString &folder : ComponentRegistry::instance().libraryFolders()) {
        const QFileInfoList files = QDir(folder).entryInfoList(
            {QStringLiteral("libQelm_Rotavo?*.so")}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            if (skip.contains(file.fileName()))
                continue;
            // The handle goes out of scope after each pass, but QLibrary leaves a loaded library
            // in memory unless unload() is called.
            QLibrary library(file.absoluteFilePath());
            if (library.load())
                ++loaded;
            else
                writeProgramLog(QStringLiteral("Tracker part not loaded: %1: %2")
                                    .arg(file.absoluteFilePath(), library.errorString()));
        }
    }
    return loaded;
}

bool Neighbours::available(const QString &progId)
{
    loadCompanions();
    ComponentRegistry &registry = ComponentRegistry::instance();
    if (registry.isRegistered(progId))
        return true;
    // Libraries outside the tracker (the staff library, the report generator)
    // are found by the registry itself.
    if (progId.startsWith(QLatin1String("Qelm_Rotavo."), Qt::CaseInsensitive))
        return false;
    return registry.metaObject(progId) != nullptr;
}

std::unique_ptr<QObject> Neighbours::create(const QString &progId)
{
    if (!available(progId))
        return nullptr;
    return std::unique_ptr<QObject>(ComponentRegistry::instance().create(progId));
}

QString Neighbours::notAvailableText(const QString &feature)
{
    return feature + QStringLiteral(" is not available in this version of the tracker yet.");
}

void Neighbours::showNotAvailable(const QString &feature)
{
    MsgBox(notAvailableText(feature), vbInformation, QStringLiteral("Rotavo"));
}

} // namespace qelm
