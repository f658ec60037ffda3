/*
 * Finds the X11 connection through Qt, which gives none on other platforms, and uses it to tell
 * whether activation can work and to hand the keyboard back.
 */
#include "platform/KeyWindow.h"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

namespace qv::platform::KeyWindow {

namespace {

xcb_connection_t* connection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

} // namespace

bool canActivate()
{
    return connection() != nullptr;
}

void release(QWindow* window)
{
    xcb_connection_t* c = connection();
    if (!c || !window || !window->isActive())
        return;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
    // Requests are buffered by xcb; the flush sends this one now.
    xcb_flush(c);
}

} // namespace qv::platform::KeyWindow
