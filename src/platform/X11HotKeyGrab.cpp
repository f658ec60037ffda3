/*
 * Holds one key combination on the X root window and reports its presses. The keysym is translated
 * to keycodes through the server's current keymap, and the keycodes are grabbed with the lock
 * modifiers on and off, since X matches a grab's modifiers exactly. Events arrive through Qt's
 * native event filter or, on a connection of its own, through a socket notifier; both ways end in
 * `handle`. The last request is remembered so that a keymap change can repeat it.
 */
#include "X11HotKeyGrab.h"

#include "XcbReply.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>
#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

Q_LOGGING_CATEGORY(lcHotKey, "quorvane.hotkey")

namespace qv::platform {

namespace {

constexpr quint16 kLockMask = 0x02;
// The only modifier bits taken from a caller and compared on a press; the lock bits stay outside
// it.
constexpr quint16 kComboMask = 0x01 | 0x04 | 0x08 | 0x40; // Shift, Control, Mod1 (Alt), Mod4 (Super)
constexpr quint32 kNumLock = 0xFF7F;

// Skips `screen` roots and gives 0 when the server has no such screen, which `grabNow` treats as a
// refusal.
quint32 rootWindowOf(xcb_connection_t* connection, int screen)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (; it.rem && screen > 0; --screen)
        xcb_screen_next(&it);
    return it.rem ? it.data->root : 0;
}

} // namespace

X11HotKeyGrab* X11HotKeyGrab::create(QObject* parent)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return nullptr;
    return new X11HotKeyGrab(x11->connection(), false, parent);
}

X11HotKeyGrab* X11HotKeyGrab::connectTo(const QByteArray& display, QObject* parent)
{
    int screen = 0;
    xcb_connection_t* connection = xcb_connect(display.constData(), &screen);
    // xcb_connect hands back an object even when it fails, and that object must still be given to
    // xcb_disconnect.
    if (xcb_connection_has_error(connection)) {
        xcb_disconnect(connection);
        return nullptr;
    }
    auto* grab = new X11HotKeyGrab(connection, true, parent);
    // The constructor took the first screen's root, but the display string may name another:
    // ":0.1" sets `screen` to 1.
    grab->m_root = rootWindowOf(connection, screen);
    return grab;
}

X11HotKeyGrab::X11HotKeyGrab(xcb_connection_t* connection, bool owned, QObject* parent)
    : HotKeyBackend(parent)
    , m_connection(connection)
    , m_owned(owned)
    , m_root(rootWindowOf(connection, 0))
{
    // Only an own connection is polled here. Polling Qt's would take events out of its queue, so
    // there the filter looks on as Qt dispatches them.
    if (owned) {
        m_notifier = new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &X11HotKeyGrab::readOwnConnection);
    } else {
        QCoreApplication::instance()->installNativeEventFilter(this);
    }
}

X11HotKeyGrab::~X11HotKeyGrab()
{
    // Must come first, as it still sends requests. The notifier then goes before the disconnect
    // closes the descriptor it watches.
    ungrabNow();
    if (m_owned) {
        delete m_notifier;
        xcb_disconnect(m_connection);
    } else if (QCoreApplication::instance()) {
        QCoreApplication::instance()->removeNativeEventFilter(this);
    }
}

// The reply is one flat table with `keysyms_per_keycode` columns for each keycode. With a lowest
// keycode of 8 and 7 columns, index 213 is row 30, column 3, so keycode 38. A keysym can sit on
// several keys, hence a list.
QList<quint8> X11HotKeyGrab::keycodesOf(quint32 keysym) const
{
    QList<quint8> codes;
    const xcb_setup_t* setup = xcb_get_setup(m_connection);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    XcbReply<xcb_get_keyboard_mapping_reply_t> map(xcb_get_keyboard_mapping_reply(
        m_connection, xcb_get_keyboard_mapping(m_connection, setup->min_keycode, count), nullptr));
    if (!map || map->keysyms_per_keycode == 0)
        return codes;
    const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map.get());
    const int length = xcb_get_keyboard_mapping_keysyms_length(map.get());
    // A letter's key carries its upper-case keysym too.
    const quint32 upper = (keysym >= 'a' && keysym <= 'z') ? keysym - 0x20 : keysym;
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < map->keysyms_per_keycode; ++j) {
            const int index = i * map->keysyms_per_keycode + j;
            if (index < length && (syms[index] == keysym || syms[index] == upper)) {
                codes.append(quint8(setup->min_keycode + i));
                // One match is enough; going on could list the same keycode twice.
                break;
            }
        }
    }
    return codes;
}

// The modifier map has eight rows, one for each modifier bit, and the row holding a NumLock key
// gives the mask: row 4 yields 0x10. A zero keycode is an unused slot.
quint16 X11HotKeyGrab::numLockMask() const
{
    const QList<quint8> numLock = keycodesOf(kNumLock);
    XcbReply<xcb_get_modifier_mapping_reply_t> map(
        xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr));
    if (!map)
        return 0x10;
    const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(map.get());
    for (int modifier = 0; modifier < 8; ++modifier)
        for (int k = 0; k < map->keycodes_per_modifier; ++k)
            if (const xcb_keycode_t code = codes[modifier * map->keycodes_per_modifier + k]; code && numLock.contains(code))
                return quint16(1u << modifier);
    return 0x10; // Mod2, where X servers usually put NumLock
}

// Takes all variants or none. Expects earlier grabs to be released already, since `m_keycodes` is
// overwritten.
bool X11HotKeyGrab::grabNow()
{
    const QList<quint8> codes = keycodesOf(m_keysym);
    if (codes.isEmpty() || !m_root)
        return false;
    const quint16 numLock = numLockMask();
    QList<xcb_void_cookie_t> cookies;
    // With NumLock on 0x10, Control (0x04) is grabbed as 0x04, 0x06, 0x14 and 0x16.
    for (quint8 code : codes)
        for (quint16 extra : {quint16(0), kLockMask, numLock, quint16(kLockMask | numLock)})
            cookies.append(xcb_grab_key_checked(m_connection, 1, m_root, m_modifiers | extra, code,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    // Recorded before the answers are known, so that after a refusal `ungrabNow` gives back the
    // variants the server did grant.
    m_keycodes = codes;
    bool accepted = true;
    // Goes on after a refusal: the error of a checked request stays with xcb until it is asked
    // for.
    for (const xcb_void_cookie_t& cookie : cookies) {
        // BadAccess: another client holds this combination.
        if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
            accepted = false;
            std::free(error);
        }
    }
    if (!accepted)
        ungrabNow();
    return accepted;
}

// The empty list means nothing is held, so repeated calls cost nothing.
void X11HotKeyGrab::ungrabNow()
{
    if (m_keycodes.isEmpty())
        return;
    const quint16 numLock = numLockMask();
    for (quint8 code : std::as_const(m_keycodes))
        for (quint16 extra : {quint16(0), kLockMask, numLock, quint16(kLockMask | numLock)})
            xcb_ungrab_key(m_connection, code, m_root, m_modifiers | extra);
    xcb_flush(m_connection);
    m_keycodes.clear();
}

void X11HotKeyGrab::grab(quint32 keysym, quint16 modifiers)
{
    // Before the new modifiers are stored, because releasing uses the old ones.
    ungrabNow();
    m_keysym = keysym;
    m_modifiers = modifiers & kComboMask;
    // Stays set even when the grab is refused, so a later keymap change tries again.
    m_wanted = true;
    const bool accepted = grabNow();
    if (!accepted)
        qCInfo(lcHotKey, "The key combination is taken by another program.");
    // Waiting for replies can pull events into xcb's queue. The socket then has nothing left to
    // read and the notifier stays silent, so the queue is emptied once from the event loop.
    if (m_owned)
        QMetaObject::invokeMethod(this, &X11HotKeyGrab::readOwnConnection, Qt::QueuedConnection);
    emit registered(accepted);
}

void X11HotKeyGrab::release()
{
    m_wanted = false;
    ungrabNow();
}

void X11HotKeyGrab::handle(const void* message)
{
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit only marks events sent by another client.
    const quint8 type = event->response_type & 0x7F;
    if (type == XCB_KEY_PRESS) {
        const auto* press = reinterpret_cast<const xcb_key_press_event_t*>(event);
        // The state also carries lock and mouse button bits. Control with NumLock on gives 0x14,
        // and masked with 0x4D that is 0x04, the value stored by `grab`.
        if (press->event == m_root && m_keycodes.contains(press->detail) && (press->state & kComboMask) == m_modifiers)
            emit pressed();
    } else if (type == XCB_MAPPING_NOTIFY && m_wanted) {
        const auto* mapping = reinterpret_cast<const xcb_mapping_notify_event_t*>(event);
        // A change of the pointer mapping leaves the keys alone.
        if (mapping->request == XCB_MAPPING_KEYBOARD || mapping->request == XCB_MAPPING_MODIFIER) {
            ungrabNow();
            // Answered either way: whoever waits on the change learns when
            // the grab stands on the new keys.
            emit registered(grabNow());
        }
    }
}

void X11HotKeyGrab::readOwnConnection()
{
    // Polling does not block and ends on an empty queue; the events it returns belong to the
    // caller and are freed here.
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        handle(event);
        std::free(event);
    }
}

bool X11HotKeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType == "xcb_generic_event_t")
        handle(message);
    // Never swallows the event, so Qt and other filters see it too.
    return false;
}

} // namespace qv::platform
