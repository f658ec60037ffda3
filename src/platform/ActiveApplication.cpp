#include "ActiveApplication.h"

#include "DesktopEntries.h"
#include "DesktopWindowSystem.h"
#include "WindowApplicationID.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

Q_LOGGING_CATEGORY(lcActiveApplication, "quorvane.activeapplication")

namespace qv::platform {

namespace {

struct ReplyFree {
    void operator()(void* p) const { std::free(p); }
};
using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, ReplyFree>;

xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    std::unique_ptr<xcb_intern_atom_reply_t, ReplyFree> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The raw bytes of an 8-bit property, read to one byte past the id cap so
// that an over-long value shows as such; empty for a window already gone.
QByteArray bytesOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    PropertyReply reply(xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 2 * WindowApplicationID::maxIDBytes / 4 + 2),
        nullptr));
    if (!reply || reply->format != 8)
        return {};
    return QByteArray(static_cast<const char*>(xcb_get_property_value(reply.get())),
                      xcb_get_property_value_length(reply.get()));
}

std::optional<quint32> cardinalOf(xcb_connection_t* c, xcb_window_t window, xcb_atom_t property)
{
    PropertyReply reply(
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, property, XCB_ATOM_CARDINAL, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4)
        return std::nullopt;
    return *static_cast<const quint32*>(xcb_get_property_value(reply.get()));
}

} // namespace

ActiveApplication::ActiveApplication(DesktopWindowSystem& windows, QStringList entryFolders, QObject* parent)
    : QObject(parent)
    , m_windows(windows)
    , m_folders(entryFolders.isEmpty() ? DesktopEntries::standardFolders() : std::move(entryFolders))
{
    if (auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr)
        m_connection = x11->connection();
    if (!m_connection) {
        qCInfo(lcActiveApplication, "No X11 display: the frontmost application is unknown; application rules never match");
        return;
    }
    connect(&m_windows, &DesktopWindowSystem::activeWindowChanged, this, [this] { emit activated(current()); });
}

std::optional<QString> ActiveApplication::current() const
{
    if (!m_connection)
        return std::nullopt;
    const std::optional<quint32> window = m_windows.activeWindow();
    if (!window || *window == 0)
        return std::nullopt;
    return applicationOf(*window);
}

std::optional<QString> ActiveApplication::applicationOf(quint32 window) const
{
    if (!m_connection)
        return std::nullopt;
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    const std::optional<quint32> pid = cardinalOf(c, window, internAtom(c, "_NET_WM_PID"));
    if (pid && qint64(*pid) == QCoreApplication::applicationPid())
        return ownID;
    return WindowApplicationID::resolve(bytesOf(c, window, internAtom(c, "_GTK_APPLICATION_ID")),
                                        bytesOf(c, window, XCB_ATOM_WM_CLASS), m_folders);
}

} // namespace qv::platform
