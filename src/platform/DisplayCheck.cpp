/*
 * Tries the X server with a short-lived xcb connection and reports failure as text.
 */
#include "DisplayCheck.h"

#include <xcb/xcb.h>

namespace qv::platform {

QString x11DisplayProblem()
{
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        return QStringLiteral("no display: DISPLAY is not set");
    // xcb_connect returns an object even on failure, so that one is disconnected too.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    const bool failed = !connection || xcb_connection_has_error(connection);
    if (connection)
        xcb_disconnect(connection);
    return failed ? QStringLiteral("no display: cannot connect to the X server") : QString();
}

} // namespace qv::platform
