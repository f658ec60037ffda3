#pragma once

#include "DesktopWindowSystem.h"

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QVector>

struct xcb_connection_t;

namespace qv::platform {

// The desktop's window system on X11 (or XWayland): EWMH hints through xcb on
// Qt's own connection, and one watcher of the root window's properties.
class X11WindowSystem : public DesktopWindowSystem, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Null unless Qt runs on xcb with a connection.
    static X11WindowSystem* create();
    ~X11WindowSystem() override;

    void prepareDesktopWindow(QWindow* window) override;
    bool hasCompositor() const override;
    bool windowsHideDesktop() const override { return !hasCompositor(); }
    bool followsCompositor() const override { return m_selectionEvent != 0; }
    QList<ListedWindow> stackingOrder() const override;
    QList<ListedWindow> clientList() const override;
    std::optional<bool> showingDesktop() const override;
    std::optional<quint32> currentDesktop() const override;
    std::optional<quint32> activeWindow() const override;
    quint32 windowId(const QWindow* window) const override;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    X11WindowSystem(xcb_connection_t* connection, quint32 root, int screenNumber);
    quint32 atom(const char* name) const;
    std::optional<quint32> rootCardinal(const char* name) const;
    QVector<quint32> rootWindowList(const char* name) const;
    QList<ListedWindow> describe(const QVector<quint32>& ids) const;
    bool supports(const char* name) const;

    xcb_connection_t* m_connection = nullptr;
    quint32 m_root = 0;
    int m_screenNumber = 0;
    mutable QHash<QByteArray, quint32> m_atoms;
    // The XFixes event that tells of a new owner of the compositor's
    // selection; 0 without the extension (then every question asks the server).
    quint8 m_selectionEvent = 0;
    mutable std::optional<bool> m_compositor;
};

} // namespace qv::platform
