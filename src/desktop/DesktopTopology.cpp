/*
 * Answers the desktop's questions about screens, time and display changes, using an installed
 * replacement where there is one and the real source otherwise. It also remembers where visitors
 * were put, keyed by widget id: keepVisitorPlace stores a place, keptVisitorOrigin returns it or
 * drops it once outdated, and the return of displays clears them all.
 */
#include "desktop/DesktopTopology.h"

#include "desktop/DesktopController.h"
#include "desktop/DesktopLog.h"
#include "desktop/PanelGeometry.h"
#include "layouts/ArrangementMemory.h"
#include "model/GridStore.h"
#include "platform/ScreenProvider.h"

#include <QDateTime>

namespace qv {

DesktopTopology::DesktopTopology(DesktopController& desktop)
    : m_desktop(desktop)
{
}

void DesktopTopology::setWatcher(ScreenTopologyWatcher* watcher)
{
    m_watcher = watcher;
    // With no last value, the first transition reported after a new watcher is taken, whether on
    // or off.
    m_lastTransition.reset();
}

ScreenProvider& DesktopTopology::screens() const
{
    return m_screens ? *m_screens : ScreenProvider::current();
}

double DesktopTopology::now() const
{
    return m_now ? m_now() : double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

bool DesktopTopology::isSettling() const
{
    // An installed probe decides alone, and the watcher isn't asked. With neither, nothing is
    // settling.
    if (m_isSettling)
        return m_isSettling();
    return m_watcher && m_watcher->isSettling();
}

bool DesktopTopology::isTransitioning() const
{
    return m_watcher && m_watcher->isTransitioning();
}

// Filters out repeats: on, on, off returns true, false, true.
bool DesktopTopology::takeTransition(bool on)
{
    if (m_lastTransition == on)
        return false;
    m_lastTransition = on;
    return true;
}

QSizeF DesktopTopology::windowSize(const WidgetInstance& instance) const
{
    return PanelGeometry::windowSize(instance);
}

QPointF DesktopTopology::origin(const WidgetInstance& instance, const QSizeF& size) const
{
    return PanelGeometry::origin(instance, size, screens());
}

QRectF DesktopTopology::resolveBounds(const PanelWindow& panel) const
{
    // Without a main screen the geometry gets no main frame rather than an empty one.
    const auto main = screens().mainScreen();
    return PanelGeometry::resolveBounds(panel.screenVisibleFrame(),
                                        main ? std::optional<QRectF>(main->visibleFrame) : std::nullopt,
                                        PanelGeometry::visibleFrames(screens()));
}

// The displays are read here and copied into the returned function, so one probe judges all ids
// against the same set. It goes stale when displays change, and the memory must outlive it.
// Without a memory no widget is a visitor.
std::function<bool(const QUuid&)> DesktopTopology::visitorProbe() const
{
    const ArrangementMemory* memory = m_memory ? m_memory : ArrangementMemory::shared();
    if (!memory)
        return [](const QUuid&) { return false; };
    const QList<LayoutDisplay> displays = m_readDisplays ? m_readDisplays() : LayoutDisplay::currentDisplays();
    return [memory, displays](const QUuid& id) { return memory->isVisitor(id, displays); };
}

int DesktopTopology::visitorCount() const
{
    const auto isVisitor = visitorProbe();
    int count = 0;
    for (const WidgetInstance& i : m_desktop.grid().layout().instances) {
        // Widgets without a panel aren't counted.
        if (m_desktop.panel(i.id) && isVisitor(i.id))
            ++count;
    }
    return count;
}

// Not const, because a stale entry is erased during the lookup. With stored home (10, 20) and
// origin (500, 20), an instance still at (10, 20) gets (500, 20); once its posX is 11, the entry
// goes and the caller gets nothing.
std::optional<QPointF> DesktopTopology::keptVisitorOrigin(const WidgetInstance& instance)
{
    const auto moved = m_visitorPlaces.constFind(instance.id);
    if (moved == m_visitorPlaces.cend())
        return std::nullopt;
    // A visitor the sweep moved stays there while its stored home is unchanged.
    if (instance.posX == moved->stored.x() && instance.posY == moved->stored.y())
        return moved->origin;
    m_visitorPlaces.erase(moved);
    return std::nullopt;
}

void DesktopTopology::keepVisitorPlace(const QUuid& id, const QPointF& stored, const QPointF& origin)
{
    m_visitorPlaces.insert(id, {stored, origin});
}

void DesktopTopology::adoptArrangement(const ScreenTopologyWatcher::Change& change)
{
    if (!change.topologyChanged)
        return;
    ArrangementMemory* memory = m_memory ? m_memory : ArrangementMemory::shared();
    if (!memory)
        return;
    // When nothing is remembered for these displays, the current layout stays as it is.
    if (const auto remembered = memory->layout(change.displays, m_desktop.grid().layout()))
        m_desktop.grid().replaceLayout(*remembered);
}

void DesktopTopology::reassertAfterDisplaysReturned()
{
    // Visitors whose display came back go home; the others are swept again.
    m_visitorPlaces.clear();
    // Runs after the clearing, so that no old visitor place is found during this sync.
    m_desktop.sync();
    for (const double delay : {1.5, 4.0}) {
        // Each delay has its own task name, reassert-1.5 and reassert-4. A pass that falls into a
        // drag is skipped, not postponed, so it can't move widgets under the user's hand.
        m_desktop.tasks().start(QStringLiteral("reassert-") + QString::number(delay), {delay}, [this] {
            if (!m_desktop.drag().isDragging())
                m_desktop.sync();
        });
    }
    qCInfo(lcDesktop, "displays returned: restoring widget positions");
}

} // namespace qv
