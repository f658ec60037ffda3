#pragma once

#include <QList>
#include <QObject>
#include <QRect>
#include <optional>

class QWindow;

namespace qv::platform {

// One top-level window of the window manager's lists, as the desktop sees it.
struct ListedWindow {
    quint32 id = 0;
    // Outer geometry in Qt's global pixels (y down); empty when unknown.
    QRect geometry;
    // A normal application window (_NET_WM_WINDOW_TYPE_NORMAL or no type).
    bool normal = true;
    bool hidden = false; // minimised or shaded away
    qint64 pid = 0;      // 0 when unknown
    double opacity = 1;  // _NET_WM_WINDOW_OPACITY, 1 when unset
    friend bool operator==(const ListedWindow&, const ListedWindow&) = default;
};

// What the desktop needs of the window system: hints that make a window a
// desktop widget, the compositor's presence and the window manager's root
// properties. The X11 one talks to the X server; tests install fakes; without
// X11 everything answers "unknown" and nothing changes.
class DesktopWindowSystem : public QObject {
    Q_OBJECT
public:
    // Lists longer than this are cut, keeping the topmost windows.
    static constexpr int maxListedWindows = 512;

    // The window system of this process: X11 when Qt runs on xcb, else the null one.
    static DesktopWindowSystem& current();
    // Installs another (not owned); null goes back to the process's own.
    static void setCurrent(DesktopWindowSystem* system);

    // Below other windows, on every workspace, skipped by taskbar and pager,
    // of the desktop type. Called before every show: window managers drop the
    // state of withdrawn windows.
    virtual void prepareDesktopWindow(QWindow* window) { }
    // A compositing manager owns the screen's selection: translucency and fades work.
    virtual bool hasCompositor() const { return false; }
    // Whether a window's transparent parts show nothing of the desktop (X11
    // without a compositor): panels then draw what lies behind them.
    virtual bool windowsHideDesktop() const { return false; }
    // Whether a change of the compositor's presence is told by `compositorChanged`.
    virtual bool followsCompositor() const { return false; }
    // Stacking order, bottom first, at most maxListedWindows (the topmost kept).
    virtual QList<ListedWindow> stackingOrder() const { return {}; }
    // The managed windows in mapping order, at most maxListedWindows.
    virtual QList<ListedWindow> clientList() const { return {}; }
    // Whether the window manager shows the desktop; none when it does not say.
    virtual std::optional<bool> showingDesktop() const { return std::nullopt; }
    virtual std::optional<quint32> currentDesktop() const { return std::nullopt; }
    virtual std::optional<quint32> activeWindow() const { return std::nullopt; }
    // The window id the window manager knows a Qt window by.
    virtual quint32 windowId(const QWindow* window) const { return 0; }

signals:
    // One root-property watcher serves every reader.
    void currentDesktopChanged();
    void showingDesktopChanged();
    void stackingChanged();
    // A window was mapped or went away (_NET_CLIENT_LIST): an application
    // started or quit.
    void clientListChanged();
    void activeWindowChanged();
    // The picture set on the root window changed (or was set or removed).
    void rootPictureChanged();
    // A compositing manager came or went.
    void compositorChanged();
};

} // namespace qv::platform
