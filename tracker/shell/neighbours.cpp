#include "neighbours.h"

#include "platform/core/componentregistry.h"
#include "platform/modalwindow.h"
#include "platform/messageservice.h"
#include "platform/core/programlog.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QWidget>

namespace qelm {

namespace {

QHash<QString, QObject *> &modules()
{
    static QHash<QString, QObject *> kept;
    return kept;
}

} // namespace

int Neighbours::loadCompanions()
{
    static int loaded = -1;
    if (loaded >= 0)
        return loaded;
    loaded = 0;
    const QStringList skip{QStringLiteral("libQelm_Rotavo.so"),
                           QStringLiteral("libQelm_RotavoServices.so")};
    for (const QString &folder : ComponentRegistry::instance().libraryFolders()) {
        const QFileInfoList files = QDir(folder).entryInfoList(
            {QStringLiteral("libQelm_Rotavo?*.so")}, QDir::Files, QDir::Name);
        for (const QFileInfo &file : files) {
            if (skip.contains(file.fileName()))
                continue;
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

QObject *Neighbours::module(const QString &progId)
{
    const QString key = progId.toLower();
    auto it = modules().constFind(key);
    if (it != modules().constEnd())
        return *it;
    std::unique_ptr<QObject> made = create(progId);
    if (!made)
        return nullptr;
    QObject *object = made.release();
    modules().insert(key, object);
    return object;
}

void Neighbours::forgetModules()
{
    qDeleteAll(modules());
    modules().clear();
}

void Neighbours::showModal(QObject *window, QWidget *owner)
{
    if (!window)
        return;
    const QMetaObject *meta = window->metaObject();
    if (meta->indexOfMethod("ShowModal()") >= 0) {
        QMetaObject::invokeMethod(window, "ShowModal", Qt::DirectConnection);
        return;
    }
    auto *widget = qobject_cast<QWidget *>(window);
    if (!widget)
        return;
    if (owner && !widget->parentWidget())
        widget->setParent(owner->window(), widget->windowFlags() | Qt::Dialog);
    execModal(widget);
}

QString Neighbours::notAvailableText(const QString &feature)
{
    return feature + QStringLiteral(" is not available in this version of the tracker yet.");
}

void Neighbours::showNotAvailable(const QString &feature)
{
    MsgBox(notAvailableText(feature), vbInformation, QStringLiteral("Rotavo"));
}

NeighbourWindow::NeighbourWindow(const QString &progId) : m_object(Neighbours::create(progId)) {}

NeighbourWindow::~NeighbourWindow() = default;

void NeighbourWindow::let(const QString &member, const QVariant &value)
{
    CallByName(m_object.get(), member, CallType::Let, {value});
}

QVariant NeighbourWindow::get(const QString &member)
{
    return CallByName(m_object.get(), member, CallType::Get);
}

void NeighbourWindow::showModal(QWidget *owner)
{
    Neighbours::showModal(m_object.get(), owner);
}

} // namespace qelm
