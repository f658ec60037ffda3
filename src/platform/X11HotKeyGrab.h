#pragma once

#include "HotKeyBackend.h"

#include <QAbstractNativeEventFilter>
#include <QList>

struct xcb_connection_t;
class QSocketNotifier;

namespace qv::platform {

// A key grab on the root window, with the NumLock and CapsLock variants; a
// grab another client holds refuses it; a keymap change grabs again and
// answers registered() once more.
class X11HotKeyGrab : public HotKeyBackend, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // On Qt's own xcb connection; null unless Qt runs on xcb.
    static X11HotKeyGrab* create(QObject* parent);
    // On a connection of its own to `display` (read through a socket
    // notifier); null when it cannot connect.
    static X11HotKeyGrab* connectTo(const QByteArray& display, QObject* parent);
    ~X11HotKeyGrab() override;

    void grab(quint32 keysym, quint16 modifiers) override;
    void release() override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11HotKeyGrab(xcb_connection_t* connection, bool owned, QObject* parent);
    void handle(const void* event); // an xcb_generic_event_t
    void readOwnConnection();
    QList<quint8> keycodesOf(quint32 keysym) const;
    quint16 numLockMask() const;
    bool grabNow();
    void ungrabNow();

    xcb_connection_t* m_connection = nullptr;
    bool m_owned = false;
    quint32 m_root = 0;
    QSocketNotifier* m_notifier = nullptr;
    quint32 m_keysym = 0;
    quint16 m_modifiers = 0;
    bool m_wanted = false;
    QList<quint8> m_keycodes; // grabbed now
};

} // namespace qv::platform
