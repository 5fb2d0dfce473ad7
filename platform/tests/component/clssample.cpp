/*
 * Gives late-bound callers a registered object to exercise, with properties, a default argument,
 * an error and events.
 */
#include "clssample.h"

#include "platform/core/componentregistry.h"
#include "platform/core/vberror.h"

QELM_REGISTER_COMPONENT("Qelm_TestComponent.clsSample", qelm::clsSample)

namespace qelm {

clsSample::clsSample(QObject *parent) : QObject(parent) {}

void clsSample::setCount(qint16 count)
{
    if (count < 0)
        throw VbError(vberr::InvalidPropertyValue, QStringLiteral("clsSample::Count"),
                      QStringLiteral("Invalid property value"));
    m_count = count;
}

QString clsSample::Greet(const QString &name, const QString &greeting) const
{
    return greeting + QStringLiteral(", ") + name;
}

void clsSample::Ring(int times)
{
    // Numbers run from 1; a count of 0 or below emits nothing.
    for (int i = 1; i <= times; ++i)
        emit Rang(i, m_caption, this);
}

bool clsSample::Close()
{
    bool cancel = false;
    // Directly connected handlers run before emit returns, so their answer is already in cancel;
    // with none connected, Close answers true.
    emit QueryClose(cancel);
    return !cancel;
}

} // namespace qelm
