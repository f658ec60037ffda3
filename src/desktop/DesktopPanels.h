#pragma once

#include "desktop/DesktopStacks.h"
#include "desktop/PanelWindow.h"
#include "model/WidgetInstance.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

class DesktopController;
class PanelState;

// One panel per shown instance: made when an instance appears, given its
// instance, size and place on every pass, and closed when the instance goes.
class DesktopPanels {
public:
    // Makes the panel of an instance; the real one builds a window with the tile.
    using Factory = std::function<PanelWindowPtr(DesktopController&, const WidgetInstance&, PanelState&)>;

    explicit DesktopPanels(DesktopController& desktop);
    ~DesktopPanels();
    DesktopPanels(const DesktopPanels&) = delete;
    DesktopPanels& operator=(const DesktopPanels&) = delete;

    // Tests install fakes; the default is the real window.
    void setFactory(Factory factory) { m_factory = std::move(factory); }

    // Brings the panels in step with the arrangement, the stacks read once for the pass.
    void sync(const DesktopStacks::Members& stacks);
    // Marks the panel the grid store highlights.
    void highlightChanged();

    PanelWindow* panel(const QUuid& id) const;
    PanelState* panelState(const QUuid& id) const;
    std::optional<QRectF> debugPanelFrame(const QUuid& id) const;
    QList<QUuid> ids() const { return m_panels.keys(); }
    const QHash<QUuid, PanelWindow*>& windows() const { return m_panels; }
    bool isEmpty() const { return m_panels.isEmpty(); }

private:
    // A new panel of an instance without a free position adds the place it
    // got to `placed`, stored for all of the pass at once.
    void spawn(const WidgetInstance& instance, const DesktopStacks::Members& stacks,
               QList<std::pair<QUuid, QPointF>>& placed);
    void remove(const QUuid& id);
    void updatePlacement(const QUuid& id);

    DesktopController& m_desktop;
    Factory m_factory;
    QHash<QUuid, PanelWindow*> m_panels; // owned; disposed when removed
    QHash<QUuid, PanelState*> m_panelStates;
    std::optional<QUuid> m_highlighted; // the panel whose state says it is highlighted
};

} // namespace qv
