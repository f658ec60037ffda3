#pragma once

#include "layouts/LayoutDisplay.h"
#include "layouts/ScreenTopologyWatcher.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

class ArrangementMemory;
class DesktopController;
class PanelWindow;
class ScreenProvider;
struct WidgetInstance;

// The displays as the desktop sees them: the screens and clock it reads, whether
// a change of displays is still settling, the arrangement remembered per set of
// displays, and the widgets that sit away from their home display.
class DesktopTopology {
public:
    explicit DesktopTopology(DesktopController& desktop);

    // Wiring (tests install fakes; defaults are the real screens and clock).
    void setScreens(ScreenProvider* screens) { m_screens = screens; }
    // Seconds since 1970 on the desktop's clock.
    void setClock(std::function<double()> now) { m_now = std::move(now); }
    // Whether the displays are still settling after a change (no positions written then).
    void setSettlingProbe(std::function<bool()> probe) { m_isSettling = std::move(probe); }
    // The display watcher; the controller connects its signals.
    void setWatcher(ScreenTopologyWatcher* watcher);
    ScreenTopologyWatcher* watcher() const { return m_watcher; }
    // The remembered homes and arrangements per display set, and how the
    // connected displays are read (both default to the process's own).
    void setMemory(ArrangementMemory* memory) { m_memory = memory; }
    void setDisplayReader(std::function<QList<LayoutDisplay>()> reader) { m_readDisplays = std::move(reader); }

    ScreenProvider& screens() const;
    double now() const;
    bool isSettling() const;
    bool isTransitioning() const;
    // Whether a transition the watcher reports differs from the last one heard.
    bool takeTransition(bool on);

    // Geometry of a panel, through the installed screens.
    QSizeF windowSize(const WidgetInstance& instance) const;
    QPointF origin(const WidgetInstance& instance, const QSizeF& size) const;
    QRectF resolveBounds(const PanelWindow& panel) const;

    // Shown widgets that sit away from their home display.
    int visitorCount() const;
    // Whether a widget sits away from its home display, the displays read once.
    std::function<bool(const QUuid&)> visitorProbe() const;
    // Where the sweep put a visitor whose stored position it kept; the place
    // holds while the instance's stored home is unchanged, and is dropped once it moved.
    std::optional<QPointF> keptVisitorOrigin(const WidgetInstance& instance);
    void keepVisitorPlace(const QUuid& id, const QPointF& stored, const QPointF& origin);
    void forgetVisitor(const QUuid& id) { m_visitorPlaces.remove(id); }

    void adoptArrangement(const ScreenTopologyWatcher::Change& change);
    void reassertAfterDisplaysReturned();

private:
    DesktopController& m_desktop;
    ScreenProvider* m_screens = nullptr;
    std::function<double()> m_now;
    std::function<bool()> m_isSettling;
    ScreenTopologyWatcher* m_watcher = nullptr;
    std::optional<bool> m_lastTransition;
    ArrangementMemory* m_memory = nullptr;
    std::function<QList<LayoutDisplay>()> m_readDisplays;
    struct VisitorPlace {
        QPointF stored;
        QPointF origin;
    };
    QHash<QUuid, VisitorPlace> m_visitorPlaces;
};

} // namespace qv
