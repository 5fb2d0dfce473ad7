/*
 * Connects a handler to a signal that is known only by name at run time. ConnectEvent finds the
 * signal in the source's meta-object and hangs an EventRelay on it, which turns the raw argument
 * array into a list of variants and calls the handler. What the handler leaves in that list is
 * then written back into the signal's by-reference parameters, so the emitter can read an answer.
 */
#include "latebound.h"
#include "latebound_p.h"

#include "vberror.h"

#include <QPointer>

namespace qelm {

namespace {

using namespace latebound;

// Receives one signal through a method index that no meta-object declares:
// QMetaObject::connect by index delivers it to qt_metacall, which hands the
// arguments to the handler.
class EventRelay : public QObject
{
public:
    EventRelay(const QMetaMethod &signal, std::function<void(QVariantList &)> handler,
               QObject *parent)
        : QObject(parent), m_signal(signal), m_handler(std::move(handler))
    {
    }

    // The first index past QObject's own methods. QObject::qt_metacall takes that count off again,
    // so the signal arrives in the override below as id 0.
    static int slotIndex() { return QObject::staticMetaObject.methodCount(); }

    int qt_metacall(QMetaObject::Call call, int id, void **argv) override
    {
        // A negative result means that QObject has dealt with the call itself, as it does for
        // deleteLater.
        id = QObject::qt_metacall(call, id, argv);
        if (id < 0)
            return id;
        if (call == QMetaObject::InvokeMetaMethod) {
            if (id == 0)
                deliver(argv);
            --id;
        }
        return id;
    }

private:
    void deliver(void **argv)
    {
        QVariantList arguments;
        const int count = m_signal.parameterCount();
        arguments.reserve(count);
        // argv[0] is the place for a return value, so parameter i is read from argv[i + 1].
        for (int i = 0; i < count; ++i)
            arguments.append(fromArgument(parameterType(m_signal, i), argv[i + 1]));
        // The handler may close the window that owns this relay.
        const auto handler = m_handler;
        const QPointer<EventRelay> alive(this);
        handler(arguments);
        if (!alive)
            return;
        // The handler may have shortened the list; parameters past its end keep their values.
        for (int i = 0; i < count && i < arguments.size(); ++i) {
            if (isByReference(i))
                writeBack(i, arguments.at(i), argv[i + 1]);
        }
    }

    bool isByReference(int i) const
    {
        // "bool&" takes an answer, "bool" and "const T&" do not.
        const QByteArray type = m_signal.parameterTypeName(i);
        return type.endsWith('&') && !type.startsWith("const ");
    }

    void writeBack(int i, const QVariant &value, void *target) const
    {
        const QMetaType type = parameterType(m_signal, i);
        if (!type.isValid())
            return;
        if (type == QMetaType::fromType<QVariant>()) {
            *static_cast<QVariant *>(target) = value;
            return;
        }
        try {
            // Converted before the target is destructed: a conversion that throws must leave the
            // emitter's value whole.
            const QVariant converted = convertForCall(value, type);
            type.destruct(target);
            type.construct(target, converted.constData());
        } catch (const VbError &e) {
            // The event has been raised and handled; a bad answer leaves the value alone.
            qWarning("%s::%s: %s", m_signal.enclosingMetaObject()->className(),
                     m_signal.name().constData(), e.what());
        }
    }

    QMetaMethod m_signal;
    std::function<void(QVariantList &)> m_handler;
};

QMetaMethod findSignal(const QMetaObject *meta, const QString &name)
{
    QMetaMethod best;
    // Stops above QObject's own methods, so destroyed cannot be found by name. Clones, which stand
    // for a signal with default arguments left out, are passed over, and among overloads the one
    // with most parameters wins; on a tie the later declared one stays.
    for (int i = meta->methodCount() - 1; i >= QObject::staticMetaObject.methodCount(); --i) {
        const QMetaMethod method = meta->method(i);
        if (method.methodType() != QMetaMethod::Signal
            || (method.attributes() & QMetaMethod::Cloned)
            || !sameName(method.name().constData(), name))
            continue;
        if (!best.isValid() || method.parameterCount() > best.parameterCount())
            best = method;
    }
    return best;
}

} // namespace

bool ConnectEvent(QObject *source, const QString &eventName, QObject *context,
                  std::function<void(QVariantList &)> handler)
{
    if (!source || !handler)
        return false;
    const QMetaMethod signal = findSignal(source->metaObject(), eventName);
    if (!signal.isValid())
        return false;
    auto *relay = new EventRelay(signal, std::move(handler), context);
    if (!QMetaObject::connect(source, signal.methodIndex(), relay, EventRelay::slotIndex(),
                              Qt::AutoConnection, nullptr)) {
        // The relay already belongs to the context, which would keep it for nothing.
        delete relay;
        return false;
    }
    // A relay under a long-lived context must not outlive its source.
    QObject::connect(source, &QObject::destroyed, relay, &QObject::deleteLater);
    return true;
}

} // namespace qelm
