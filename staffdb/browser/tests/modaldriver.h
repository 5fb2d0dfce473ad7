#pragma once

// Drives the modal windows a test opens: each window that becomes the active
// modal window is handed to the next handler in the queue. Handlers press
// buttons that open further windows through later(), so that the opening
// happens outside the handler.

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>

class ModalDriver : public QObject
{
public:
    using Handler = std::function<void(QWidget *)>;

    ModalDriver()
    {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start();
    }

    ModalDriver &then(Handler handler)
    {
        m_handlers.append(std::move(handler));
        return *this;
    }
    bool done() const { return m_handlers.isEmpty(); }
    int handled() const { return m_handled; }

    // Runs the call once the present handler has returned.
    static void later(std::function<void()> call) { QTimer::singleShot(0, std::move(call)); }

    template <typename T> static T *child(QWidget *window, const char *name)
    {
        T *found = window->findChild<T *>(QLatin1String(name));
        if (!found)
            qFatal("no control %s on %s", name, qPrintable(window->objectName()));
        return found;
    }

private:
    void poll()
    {
        QWidget *window = QApplication::activeModalWidget();
        if (!window || m_handlers.isEmpty())
            return;
        if (m_last == window && window->isVisible())
            return;
        m_last = window;
        ++m_handled;
        m_handlers.takeFirst()(window);
    }

    QTimer m_timer;
    QList<Handler> m_handlers;
    QPointer<QWidget> m_last;
    int m_handled = 0;
};
