#include "componentregistry.h"

#include "vberror.h"

namespace qelm {

ComponentRegistry &ComponentRegistry::instance()
{
    static ComponentRegistry registry;
    return registry;
}

void ComponentRegistry::registerClass(const QString &progId, const QMetaObject *meta,
                                      ComponentFactory factory)
{
    QMutexLocker lock(&m_mutex);
    m_entries.insert(progId.toLower(), Entry{meta, std::move(factory)});
}

bool ComponentRegistry::isRegistered(const QString &progId) const
{
    QMutexLocker lock(&m_mutex);
    return m_entries.contains(progId.toLower());
}

QObject *ComponentRegistry::create(const QString &progId)
{
    ComponentFactory factory;
    {
        QMutexLocker lock(&m_mutex);
        factory = m_entries.value(progId.toLower()).factory;
    }
    if (!factory)
        throw VbError(vberr::CannotCreateObject, QStringLiteral("CreateObject"),
                      QStringLiteral("ActiveX component can't create object: %1").arg(progId));
    return factory();
}

QObject *CreateObject(const QString &progId)
{
    return ComponentRegistry::instance().create(progId);
}

} // namespace qelm
