/*
 * Keeps widgets of one factory under one name, each at its own index. The constructor makes
 * element 0, a hidden template, and load() makes further elements that take over the template's
 * state as it is at that moment, so later changes to the template don't reach them. Indexes may
 * have gaps, and a refused index raises a VbError with the array's name as its source.
 */
#include "controlarray.h"

#include "extender.h"

#include "platform/core/vberror.h"

#include <QMetaProperty>
#include <QWidget>

namespace qelm::cardola {

namespace {

// The template's own state goes to the copy: the properties its class adds
// to a plain widget, its font and its dynamic properties (Tag and the twips
// geometry among them).
void copyTemplate(const QWidget *from, QWidget *to)
{
    const QMetaObject *meta = from->metaObject();
    // Counting starts after the properties that QWidget and its base declare, so geometry and
    // visibility aren't copied here.
    for (int i = QWidget::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (property.isWritable() && property.isStored())
            property.write(to, property.read(from));
    }
    to->setFont(from->font());
    const QList<QByteArray> names = from->dynamicPropertyNames();
    for (const QByteArray &name : names) {
        // Names starting with "_q_" are Qt's own internal properties and stay with their widget.
        if (!name.startsWith("_q_"))
            to->setProperty(name.constData(), from->property(name.constData()));
    }
}

} // namespace

ControlArray::ControlArray(const QString &name, QWidget *parent, Factory factory)
    : QObject(parent), m_name(name), m_parent(parent), m_factory(std::move(factory))
{
    QWidget *first = m_factory(m_parent);
    first->setParent(m_parent);
    first->setObjectName(m_name);
    Extender::attach(first);
    first->hide();
    m_elements.insert(0, first);
}

// The elements are children of m_parent, which owns them, so none is deleted here.
ControlArray::~ControlArray() = default;

int ControlArray::upperBound() const
{
    // The highest index, not a count: with 0, 2 and 5 loaded it is 5.
    return m_elements.isEmpty() ? -1 : m_elements.lastKey();
}

QWidget *ControlArray::element(int index) const
{
    QWidget *found = m_elements.value(index);
    if (!found) {
        throw VbError(ErrNoSuchElement, m_name,
                      QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    }
    return found;
}

QList<QWidget *> ControlArray::loaded() const
{
    QList<QWidget *> found = m_elements.values();
    // The keys are sorted and load() refuses negative ones, so the template, if present, comes
    // first.
    if (!found.isEmpty() && m_elements.firstKey() == 0)
        found.removeFirst();
    return found;
}

QWidget *ControlArray::load(int index)
{
    if (m_elements.contains(index)) {
        throw VbError(ErrAlreadyLoaded, m_name,
                      QStringLiteral("Object already loaded: %1(%2)").arg(m_name).arg(index));
    }
    if (index < 0) {
        throw VbError(ErrNoSuchElement, m_name,
                      QStringLiteral("Control array element '%1' doesn't exist").arg(index));
    }
    QWidget *made = m_factory(m_parent);
    made->setParent(m_parent);
    made->setObjectName(m_name);
    made->hide();
    // Copied before attach() and place(), so the template's twips geometry is already on the
    // element when they run.
    copyTemplate(templateElement(), made);
    Extender::attach(made);
    Extender::place(made);
    m_elements.insert(index, made);
    return made;
}

void ControlArray::unload(int index)
{
    if (index == 0) {
        throw VbError(ErrCannotUnloadTemplate, m_name,
                      QStringLiteral("Can't unload controls created at design time"));
    }
    QWidget *found = element(index);
    // Removed from the map first, so the map never holds a deleted widget.
    m_elements.remove(index);
    delete found;
}

void ControlArray::unloadAll()
{
    // The keys are copied because unload() changes the map during the loop.
    const QList<int> numbers = m_elements.keys();
    for (int index : numbers) {
        if (index != 0)
            unload(index);
    }
}

} // namespace qelm::cardola
