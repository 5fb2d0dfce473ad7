/*
 * Applies opacity or a see-through colour to the top-level window around a given widget, and tells
 * whether the desktop will show opacity. The object holds no state: what a call changes lives in
 * the QWidget itself. On the xcb platform the opacity question goes to the X server, through the
 * connection Qt already has open; elsewhere the answer is no.
 */
#include "clsalpha.h"

#include "platform/colors.h"

#include <QBitmap>
#include <QGuiApplication>
#include <QWidget>

#ifdef QELM_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#endif

namespace qelm {

namespace {

#ifdef QELM_HAVE_XCB
// The screen number of $DISPLAY (":0.1" is screen 1); a compositing manager
// owns the selection _NET_WM_CM_S<screen> of the screen it composes.
int displayScreen()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    // The search for the dot starts after the last colon, so the dots of a host name are not taken
    // for the screen's: "a.b:0.1" gives 1, "a.b:0" gives 0.
    const qsizetype dot = display.indexOf(QLatin1Char('.'), colon + 1);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

bool compositingManagerRunning()
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    xcb_connection_t *connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(displayScreen());
    // With only_if_exists set to 1 the server does not create a missing atom, and a missing atom
    // counts as no manager.
    const xcb_intern_atom_cookie_t atomCookie =
        xcb_intern_atom(connection, 1, quint16(name.size()), name.constData());
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> atom(
        xcb_intern_atom_reply(connection, atomCookie, nullptr), &std::free);
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return false;
    std::unique_ptr<xcb_get_selection_owner_reply_t, decltype(&std::free)> owner(
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, atom->atom),
                                      nullptr),
        &std::free);
    // The atom outlives the manager that made it, so its existence alone proves nothing; the
    // selection must have an owner now.
    return owner && owner->owner != XCB_WINDOW_NONE;
}
#endif

} // namespace

clsAlpha &clsAlpha::instance()
{
    static clsAlpha alpha;
    return alpha;
}

void clsAlpha::SetOpacity(QWidget *hWnd, bool Enable, quint8 Alpha) const
{
    if (!hWnd)
        return;
    QWidget *window = hWnd->window();
    if (Enable) {
        // The 255.0 keeps the division in floating point: 51 gives 0.2, where whole numbers would
        // give 0.
        window->setWindowOpacity(Alpha / 255.0);
        return;
    }
    window->setWindowOpacity(1.0);
    window->update();
}

void clsAlpha::ClearOpacity(QWidget *hWnd) const
{
    SetOpacity(hWnd, false, 255);
}

void clsAlpha::SetOpacityColor(QWidget *hWnd, const QVariant &Color) const
{
    if (!hWnd)
        return;
    quint32 value = 0;
    if (Color.metaType().id() == QMetaType::QColor) {
        value = fromQColor(Color.value<QColor>());
    } else {
        bool ok = false;
        // System colours arrive as negative Longs; their bits are the colour.
        const qlonglong number = Color.toLongLong(&ok);
        if (!ok)
            return;
        value = quint32(number);
    }
    QWidget *window = hWnd->window();
    // The colour is compared as the window shows it, one pixel per logical pixel.
    QImage image = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        return;
    // At a device pixel ratio of 2 a 40 by 40 window is grabbed as 80 by 80. FastTransformation
    // picks existing pixels instead of blending them, so the exact colour match below still works.
    if (image.size() != window->size())
        image = image.scaled(window->size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    // As a bitmap the key colour's pixels come out clear: setMask leaves them out.
    const QImage mask = image.createMaskFromColor(toQColor(value).rgb(), Qt::MaskInColor);
    window->setMask(QBitmap::fromImage(mask));
}

bool clsAlpha::translucencyAvailable()
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return false;
#ifdef QELM_HAVE_XCB
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        return compositingManagerRunning();
#endif
    return false;
}

} // namespace qelm
