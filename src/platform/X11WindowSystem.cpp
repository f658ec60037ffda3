/*
 * Reads window lists, desktop state and the presence of a compositor over Qt's own X connection,
 * and asks the window manager to treat a window as part of the desktop. The constructor selects
 * events on the root window; the native event filter turns them into queued signals, upon which
 * readers query the server again. Between calls only atoms and the compositor state are kept.
 * Queries block the calling thread until the server replies, and a failed one ends as an empty,
 * default or missing value rather than an error.
 */
#include "X11WindowSystem.h"

#include "XcbReply.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

Q_LOGGING_CATEGORY(lcX11, "quorvane.x11")

namespace qv::platform {

namespace {

template <typename T>
using Reply = XcbReply<T>;

// Longest property read, in 32-bit units: twice the window cap leaves room for
// lists the cap then cuts.
constexpr uint32_t maxPropertyWords = 2 * DesktopWindowSystem::maxListedWindows;

// A missing property has format 0 and so gives an empty list, like a null reply or items of
// another width. The length comes in bytes: 12 bytes are 3 values.
QVector<quint32> words(xcb_get_property_reply_t* reply)
{
    QVector<quint32> out;
    if (!reply || reply->format != 32)
        return out;
    const int count = xcb_get_property_value_length(reply) / 4;
    const auto* data = static_cast<const quint32*>(xcb_get_property_value(reply));
    out.reserve(count);
    for (int i = 0; i < count; ++i)
        out.append(data[i]);
    return out;
}

} // namespace

X11WindowSystem* X11WindowSystem::create()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    xcb_connection_t* connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(connection);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(setup);
    if (!it.rem)
        return nullptr;
    // The root and the number 0 belong together: both mean the first screen, and the number
    // becomes part of the compositor selection's name.
    return new X11WindowSystem(connection, it.data->root, 0);
}

X11WindowSystem::X11WindowSystem(xcb_connection_t* connection, quint32 root, int screenNumber)
    : m_connection(connection)
    , m_root(root)
    , m_screenNumber(screenNumber)
{
    // Add property changes to whatever this client already selects on the root.
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(m_connection, xcb_get_window_attributes(m_connection, m_root), nullptr));
    // The mask replaces this client's whole selection on the root. Qt shares the connection, so
    // without the bits already set its own root events would stop.
    const uint32_t mask = (attributes ? attributes->your_event_mask : 0) | XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_change_window_attributes(m_connection, m_root, XCB_CW_EVENT_MASK, &mask);
    // A compositor that starts or stops changes how panels must draw.
    if (const xcb_query_extension_reply_t* fixes = xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        fixes && fixes->present) {
        // XFixes wants the version agreed before its other requests are used; selection events
        // exist from version 1 on.
        Reply<xcb_xfixes_query_version_reply_t> version(xcb_xfixes_query_version_reply(
            m_connection, xcb_xfixes_query_version(m_connection, XCB_XFIXES_MAJOR_VERSION, XCB_XFIXES_MINOR_VERSION),
            nullptr));
        if (version && version->major_version >= 1) {
            const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_screenNumber);
            xcb_xfixes_select_selection_input(m_connection, m_root, atom(name.constData()),
                                              XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER
                                                  | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY
                                                  | XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
            // The server assigns extension event numbers at run time, so this one is worked out
            // from the base. 0 stands for no watch, which `hasCompositor` and the event filter
            // both test.
            m_selectionEvent = quint8(fixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
        }
    }
    // Sends the requests now, not whenever Qt next writes to the connection.
    xcb_flush(m_connection);
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11WindowSystem::~X11WindowSystem()
{
    // The application object may already be gone when this runs.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

// An atom keeps its number as long as the server runs, so a name costs one round trip and is then
// answered from the map. The name is created when the server does not know it yet.
quint32 X11WindowSystem::atom(const char* name) const
{
    const QByteArray key(name);
    if (auto it = m_atoms.constFind(key); it != m_atoms.constEnd())
        return *it;
    Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(key.size()), key.constData()), nullptr));
    const quint32 value = reply ? reply->atom : 0;
    m_atoms.insert(key, value);
    return value;
}

// Any property type is accepted, so this serves both the CARDINAL values and the window id in
// _NET_ACTIVE_WINDOW. No value and the value 0 stay distinct.
std::optional<quint32> X11WindowSystem::rootCardinal(const char* name) const
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection, xcb_get_property(m_connection, 0, m_root, atom(name), XCB_GET_PROPERTY_TYPE_ANY, 0, 1),
        nullptr));
    const QVector<quint32> values = words(reply.get());
    if (values.isEmpty())
        return std::nullopt;
    return values.first();
}

// The server returns no data when the property is not of type WINDOW, which ends as an empty list.
QVector<quint32> X11WindowSystem::rootWindowList(const char* name) const
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_root, atom(name), XCB_ATOM_WINDOW, 0, maxPropertyWords), nullptr));
    QVector<quint32> ids = words(reply.get());
    // Keep the last (topmost) entries of an oversized list.
    if (ids.size() > maxListedWindows)
        ids = ids.mid(ids.size() - maxListedWindows);
    return ids;
}

// Read anew on each call, so a window manager that replaces another is judged by its own list.
bool X11WindowSystem::supports(const char* name) const
{
    Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        m_connection,
        xcb_get_property(m_connection, 0, m_root, atom("_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr));
    return words(reply.get()).contains(atom(name));
}

// Gives one entry for each id, in the order of `ids`. A window can close between the listing and
// these requests; its replies are then null and its entry keeps the defaults, with `normal` true
// because no type was found.
QList<ListedWindow> X11WindowSystem::describe(const QVector<quint32>& ids) const
{
    // All requests first, then the replies: one round trip for the whole list.
    struct Pending {
        xcb_get_geometry_cookie_t geometry;
        xcb_translate_coordinates_cookie_t origin;
        xcb_get_property_cookie_t type, state, pid, opacity;
    };
    // Looked up before the batch starts, since an atom not yet known waits for a reply of its own.
    const quint32 typeAtom = atom("_NET_WM_WINDOW_TYPE");
    const quint32 stateAtom = atom("_NET_WM_STATE");
    const quint32 pidAtom = atom("_NET_WM_PID");
    const quint32 opacityAtom = atom("_NET_WM_WINDOW_OPACITY");
    const quint32 normalType = atom("_NET_WM_WINDOW_TYPE_NORMAL");
    const quint32 hiddenState = atom("_NET_WM_STATE_HIDDEN");
    QVector<Pending> pending;
    pending.reserve(ids.size());
    for (quint32 id : ids) {
        pending.append({xcb_get_geometry(m_connection, id), xcb_translate_coordinates(m_connection, id, m_root, 0, 0),
                        xcb_get_property(m_connection, 0, id, typeAtom, XCB_ATOM_ATOM, 0, 16),
                        xcb_get_property(m_connection, 0, id, stateAtom, XCB_ATOM_ATOM, 0, 32),
                        xcb_get_property(m_connection, 0, id, pidAtom, XCB_ATOM_CARDINAL, 0, 1),
                        xcb_get_property(m_connection, 0, id, opacityAtom, XCB_ATOM_CARDINAL, 0, 1)});
    }
    QList<ListedWindow> out;
    out.reserve(ids.size());
    // The replies are taken in the order of the requests; `pending[i]` belongs to `ids[i]`.
    for (int i = 0; i < ids.size(); ++i) {
        const Pending& p = pending[i];
        ListedWindow w;
        w.id = ids[i];
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(m_connection, p.geometry, nullptr));
        Reply<xcb_translate_coordinates_reply_t> origin(
            xcb_translate_coordinates_reply(m_connection, p.origin, nullptr));
        // The position comes from the translation to root coordinates, because the geometry
        // reply's own x and y are relative to the parent, often the window manager's frame.
        if (geometry && origin)
            w.geometry = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
        Reply<xcb_get_property_reply_t> type(xcb_get_property_reply(m_connection, p.type, nullptr));
        const QVector<quint32> types = words(type.get());
        // The list runs from the most to the least preferred type, so only the first counts. A
        // window that states no type is taken as normal.
        w.normal = types.isEmpty() || types.first() == normalType;
        Reply<xcb_get_property_reply_t> state(xcb_get_property_reply(m_connection, p.state, nullptr));
        w.hidden = words(state.get()).contains(hiddenState);
        Reply<xcb_get_property_reply_t> pid(xcb_get_property_reply(m_connection, p.pid, nullptr));
        if (const QVector<quint32> v = words(pid.get()); !v.isEmpty())
            w.pid = v.first();
        Reply<xcb_get_property_reply_t> opacity(xcb_get_property_reply(m_connection, p.opacity, nullptr));
        // The property spans the full 32 bits: 0xFFFFFFFF gives 1.0 and 0x7FFFFFFF about 0.5.
        if (const QVector<quint32> v = words(opacity.get()); !v.isEmpty())
            w.opacity = double(v.first()) / double(0xFFFFFFFFu);
        out.append(w);
    }
    return out;
}

// Before a window is shown, its client writes these properties itself; afterwards they are the
// window manager's to change and the client can only ask. The two branches follow that split. The
// window type is set only in the first.
void X11WindowSystem::prepareDesktopWindow(QWindow* window)
{
    if (!window)
        return;
    // Creates the native window if there is none yet, so the properties have something to sit on.
    const auto id = quint32(window->winId());
    const quint32 wmState = atom("_NET_WM_STATE");
    const quint32 wanted[] = {atom("_NET_WM_STATE_BELOW"), atom("_NET_WM_STATE_STICKY"),
                              atom("_NET_WM_STATE_SKIP_TASKBAR"), atom("_NET_WM_STATE_SKIP_PAGER")};
    // The EWMH value for a window present on all desktops.
    const quint32 allDesktops = 0xFFFFFFFFu;
    if (!window->isVisible()) {
        // A withdrawn window: the window manager reads these when it maps it.
        const quint32 type = atom("_NET_WM_WINDOW_TYPE_DESKTOP");
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32,
                            1, &type);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32,
                            1, &allDesktops);
        Reply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, id, wmState, XCB_ATOM_ATOM, 0, 32), nullptr));
        // States already on the window are kept and only the missing ones added, since the write
        // below replaces the whole property.
        QVector<quint32> states = words(reply.get());
        for (quint32 s : wanted) {
            if (!states.contains(s))
                states.append(s);
        }
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, id, wmState, XCB_ATOM_ATOM, 32,
                            uint32_t(states.size()), states.constData());
    } else {
        // A mapped window: ask the window manager.
        auto send = [&](quint32 type, quint32 d0, quint32 d1, quint32 d2) {
            // Zeroed at the start, so the last data word, which is not set below, goes out as 0.
            xcb_client_message_event_t event{};
            event.response_type = XCB_CLIENT_MESSAGE;
            event.format = 32;
            event.window = id;
            event.type = type;
            event.data.data32[0] = d0;
            event.data.data32[1] = d1;
            event.data.data32[2] = d2;
            event.data.data32[3] = 1; // from an application
            // Goes to the root with the substructure masks, because that is where a window manager
            // listens for such requests; sent to the window itself it would not get there.
            xcb_send_event(m_connection, 0, m_root,
                           XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                           reinterpret_cast<const char*>(&event));
        };
        // The 1 means "add". A message holds at most two states, so the four take two messages.
        send(wmState, 1, wanted[0], wanted[1]);
        send(wmState, 1, wanted[2], wanted[3]);
        // This message carries its source in the second word, hence the 1 there.
        send(atom("_NET_WM_DESKTOP"), allDesktops, 1, 0);
    }
    xcb_flush(m_connection);
}

// A compositor shows itself by owning the selection _NET_WM_CM_S followed by the screen number.
// `m_compositor` is unset until the first answer; after that the event filter keeps it up to date.
bool X11WindowSystem::hasCompositor() const
{
    if (m_compositor)
        return *m_compositor;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_screenNumber);
    Reply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, atom(name.constData())), nullptr));
    // A failed query counts as no compositor.
    const bool owned = reply && reply->owner != XCB_NONE;
    // Kept while XFixes tells of every new owner.
    if (m_selectionEvent)
        m_compositor = owned;
    return owned;
}

// The window manager keeps this list from bottom to top, so the last entry is the topmost window.
QList<ListedWindow> X11WindowSystem::stackingOrder() const
{
    return describe(rootWindowList("_NET_CLIENT_LIST_STACKING"));
}

// Same windows, but in the order they were first mapped, which does not change when one is raised.
QList<ListedWindow> X11WindowSystem::clientList() const
{
    return describe(rootWindowList("_NET_CLIENT_LIST"));
}

// None means that the window manager does not announce the feature. When it does but has set no
// value, the answer is false.
std::optional<bool> X11WindowSystem::showingDesktop() const
{
    if (!supports("_NET_SHOWING_DESKTOP"))
        return std::nullopt;
    return rootCardinal("_NET_SHOWING_DESKTOP").value_or(0) != 0;
}

// Desktops count from 0, so 0 is a real answer and only none means unknown.
std::optional<quint32> X11WindowSystem::currentDesktop() const
{
    return rootCardinal("_NET_CURRENT_DESKTOP");
}

std::optional<quint32> X11WindowSystem::activeWindow() const
{
    const std::optional<quint32> id = rootCardinal("_NET_ACTIVE_WINDOW");
    // Window managers write 0 when no window is active; callers get none for that as well as for a
    // missing property.
    if (!id || *id == 0)
        return std::nullopt;
    return id;
}

quint32 X11WindowSystem::windowId(const QWindow* window) const
{
    // 0 stands for no window; it is never the id of a real one.
    return window ? quint32(window->winId()) : 0;
}

// Sees the events of Qt's whole connection, so it first narrows them by type, then by selection or
// window. It returns false on every path, leaving the events to Qt.
bool X11WindowSystem::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if (m_selectionEvent && (event->response_type & 0x7f) == m_selectionEvent) {
        const auto* notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t*>(event);
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(m_screenNumber);
        // Qt may watch other selections, such as the clipboard, on the same connection, and their
        // events carry the same number.
        if (notify->selection == atom(name.constData())) {
            // Stored at once while the signal waits in the queue, so a slot that calls
            // `hasCompositor` gets the new state without a round trip.
            m_compositor = notify->owner != XCB_NONE;
            QMetaObject::invokeMethod(this, "compositorChanged", Qt::QueuedConnection);
        }
        return false;
    }
    if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
        return false;
    const auto* notify = reinterpret_cast<const xcb_property_notify_event_t*>(event);
    // Property changes of the program's own windows come through here too.
    if (notify->window != m_root)
        return false;
    // Readers run later, outside Qt's event dispatch.
    const char* signal = nullptr;
    // The strings must match the signal names exactly: invokeMethod looks them up at run time, so
    // a misspelt one still compiles but is not delivered.
    if (notify->atom == atom("_NET_CURRENT_DESKTOP"))
        signal = "currentDesktopChanged";
    else if (notify->atom == atom("_NET_SHOWING_DESKTOP"))
        signal = "showingDesktopChanged";
    else if (notify->atom == atom("_NET_CLIENT_LIST_STACKING"))
        signal = "stackingChanged";
    else if (notify->atom == atom("_NET_CLIENT_LIST"))
        signal = "clientListChanged";
    else if (notify->atom == atom("_NET_ACTIVE_WINDOW"))
        signal = "activeWindowChanged";
    else if (notify->atom == atom("_XROOTPMAP_ID") || notify->atom == atom("ESETROOT_PMAP_ID"))
        signal = "rootPictureChanged";
    // Queued signals are not merged: three property changes in a row give three calls.
    if (signal)
        QMetaObject::invokeMethod(this, signal, Qt::QueuedConnection);
    return false;
}

} // namespace qv::platform
