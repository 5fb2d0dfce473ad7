#pragma once

#include <QVariant>

class QWidget;

namespace qelm {

// Makes a top-level window translucent as a whole, or makes one of its
// colours see-through. Programs keep one instance (instance()); the splash
// windows, the in/out board and the command button fade with it. Every call
// accepts a null window and then does nothing.
class clsAlpha
{
public:
    static clsAlpha &instance();

    // Enable True: the whole window at opacity Alpha (0 invisible, 255
    // opaque). Enable False: opaque again, and the window with all its
    // children is redrawn.
    void SetOpacity(QWidget *hWnd, bool Enable, quint8 Alpha) const;
    // The same as SetOpacity(hWnd, False, 255).
    void ClearOpacity(QWidget *hWnd) const;
    // Pixels of Color (a 0x00BBGGRR colour, system colours included) become
    // see-through, the rest stays opaque. The shape follows what the window
    // shows at the time of the call.
    void SetOpacityColor(QWidget *hWnd, const QVariant &Color) const;

    // True when the desktop actually shows window opacity: an X11 session
    // with a compositing manager running. Elsewhere (Wayland, the offscreen
    // platform, a bare X server) opacity has no visible effect.
    static bool translucencyAvailable();
};

} // namespace qelm
