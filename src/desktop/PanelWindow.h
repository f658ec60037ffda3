#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

class QMenu;
class QWheelEvent;

namespace qv {

// What a desktop panel reports to its owner; each may be left unset.
struct PanelCallbacks {
    std::function<void()> onUserDrag;
    std::function<void()> onDragEnded;
    // A plain click at a point in panel coordinates; true when the owner handled it.
    std::function<bool(const QPointF&)> onPlainClick;
    // The right-click menu; the panel takes ownership.
    std::function<QMenu*()> contextMenuProvider;
    std::function<bool()> isPositionLocked;
    std::function<bool(const QWheelEvent&)> onScroll;
    std::function<QList<QRectF>()> snapCandidates;
    std::function<void(bool)> onHoverChange;
    // The panel moved, resized or changed screen.
    std::function<void()> onPlacementChange;
    std::function<void(bool)> onKeyChange;
};

// One desktop panel as the controller drives it. Frames are global points,
// origin at the bottom-left of the main display, y up. The real panel is a
// window; tests use an in-memory one.
class PanelWindow {
public:
    virtual ~PanelWindow() = default;

    virtual QRectF frame() const = 0;
    // A new size and place at once, without animation.
    virtual void setFrame(const QRectF& frame) = 0;
    // Places the panel with its origin on whole device pixels.
    virtual void setFrameOrigin(const QPointF& origin) = 0;
    // Glides to an origin (0.18 s ease-out where windows can animate).
    virtual void animateFrameOrigin(const QPointF& origin) { setFrameOrigin(origin); }
    virtual bool isOnScreen() const = 0;
    virtual void orderFront() = 0;
    virtual void orderOut() = 0;
    virtual double alpha() const = 0;
    virtual void setAlpha(double alpha) = 0;
    // Fades to an alpha over 0.2 s where windows can fade, else at once;
    // alpha() answers the target from the start.
    virtual void fadeTo(double alpha) { setAlpha(alpha); }
    virtual void setMagnification(double magnification) = 0;
    // The device pixels per point of the panel's screen (2 when unknown).
    virtual double backingScale() const = 0;
    // The visible frame of the screen the panel is on, if any.
    virtual std::optional<QRectF> screenVisibleFrame() const = 0;
    // The window system's id of the panel's window; 0 when it has none.
    virtual quint32 windowId() const { return 0; }
    // Brings the panel forward as the key window for typing, and gives it back.
    virtual void makeKey() { }
    virtual void resignKey() { }
    // Closes the panel; it is not used afterwards.
    virtual void dispose() { delete this; }

    PanelCallbacks callbacks;
    double snapMargin = 0;
};

struct PanelWindowDisposer {
    void operator()(PanelWindow* panel) const
    {
        if (panel)
            panel->dispose();
    }
};
using PanelWindowPtr = std::unique_ptr<PanelWindow, PanelWindowDisposer>;

} // namespace qv
