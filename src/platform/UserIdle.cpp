/*
 * Queries the X server for its idle time over the connection Qt already holds, and gives none as
 * soon as a step has nothing to offer.
 */
#include "UserIdle.h"

#include <QGuiApplication>

#ifdef QV_HAS_XSS
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#endif

namespace qv::platform::UserIdle {

std::optional<double> seconds()
{
#ifdef QV_HAS_XSS
    // Null when Qt runs on another platform, such as Wayland.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return std::nullopt;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen)
        return std::nullopt;
    xcb_screensaver_query_info_reply_t* info = xcb_screensaver_query_info_reply(
        connection, xcb_screensaver_query_info(connection, screen->root), nullptr);
    if (!info)
        return std::nullopt;
    // Milliseconds to seconds: 2500 becomes 2.5.
    const double idle = double(info->ms_since_user_input) / 1000.0;
    // XCB replies are allocated with malloc and belong to the caller.
    free(info);
    return idle;
#else
    return std::nullopt;
#endif
}

} // namespace qv::platform::UserIdle
