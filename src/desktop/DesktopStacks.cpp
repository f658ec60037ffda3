/*
 * Keeps one card of each stack on screen and orders the rest out. Membership is read from the
 * grid's layout whenever it is needed; what persists here is the rotation, the scroll gesture and
 * the sources for smart rotation. Steps, timed advances and scrolls go to the rotation, and
 * applyVisibility then turns its active index into window order. The hover flags set there feed
 * back into the next advance.
 */
#include "desktop/DesktopStacks.h"

#include "desktop/DesktopController.h"
#include "desktop/DesktopLog.h"
#include "desktop/DesktopPanel.h"
#include "desktop/PanelGeometry.h"
#include "model/GridStore.h"
#include "settings/Preferences.h" // before AppSettings.h, which needs the whole type
#include "settings/AppSettings.h"

#include <QCursor>
#include <QElapsedTimer>

#include <algorithm>

namespace qv {

namespace {

// Counts from a timer that starts on the first call, so the values serve for differences between
// scroll events and can't be compared with topology().now().
double stackScrollSeconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

} // namespace

DesktopStacks::DesktopStacks(DesktopController& desktop)
    : m_desktop(desktop)
{
}

void DesktopStacks::setSources(StackEventReader::Sources sources)
{
    m_sources = std::move(sources);
    // The log shows which sources are set; none of them is called here.
    const auto state = [](bool set) { return set ? "asked" : "none"; };
    qCDebug(lcDesktop, "smart stacks: calendar %s, music %s, devices %s", state(bool(m_sources.calendarEvents)),
            state(bool(m_sources.musicPlaying)), state(bool(m_sources.devices)));
}

// The result is the stack's size and the card's index: the third card of three gives {3, 2}. An
// instance without a stack gets the default place.
PanelState::StackPlace DesktopStacks::placeIn(const Members& stacks, const WidgetInstance& instance)
{
    if (!instance.stackID)
        return {};
    const QList<QUuid> members = stacks.value(*instance.stackID);
    // An id missing from the list makes indexOf return -1, which is raised to 0 so the index is
    // never negative.
    return {int(members.size()), int(std::max<qsizetype>(0, members.indexOf(instance.id)))};
}

DesktopStacks::Members DesktopStacks::members() const
{
    // The pointers reach into the layout's own instances, so they hold only while the layout stays
    // unchanged.
    QHash<QUuid, QList<const WidgetInstance*>> grouped;
    for (const WidgetInstance& i : m_desktop.grid().layout().instances) {
        if (i.stackID)
            grouped[*i.stackID].append(&i);
    }
    Members out;
    for (auto it = grouped.begin(); it != grouped.end(); ++it) {
        // The store's own stack order: by stack index, ties in arrangement order.
        std::stable_sort(it->begin(), it->end(), [](const WidgetInstance* a, const WidgetInstance* b) {
            // A card without a stack index sorts as 0: indices 1, none, 0 come out as none, 0, 1.
            return a->stackIndex.value_or(0) < b->stackIndex.value_or(0);
        });
        QList<QUuid>& ids = out[it.key()];
        for (const WidgetInstance* m : std::as_const(*it))
            ids.append(m->id);
    }
    return out;
}

QSet<QUuid> DesktopStacks::hiddenMembers(const Members& stacks) const
{
    QSet<QUuid> hidden;
    for (auto it = stacks.constBegin(); it != stacks.constEnd(); ++it) {
        // The active index is asked for with the current size. With three cards and active index
        // 1, cards 0 and 2 are hidden.
        const int active = m_rotation.activeIndex(it.key(), int(it->size()));
        for (int k = 0; k < it->size(); ++k) {
            if (k != active)
                hidden.insert(it->at(k));
        }
    }
    return hidden;
}

// Answers for one id without grouping the whole layout. Unknown ids and widgets outside a stack
// count as not hidden, and the empty check must come before the list is indexed.
bool DesktopStacks::isHiddenMember(const QUuid& id) const
{
    const auto i = m_desktop.instance(id);
    if (!i || !i->stackID)
        return false;
    const QList<WidgetInstance> members = m_desktop.grid().stackMembers(*i->stackID);
    if (members.isEmpty())
        return false;
    return members[m_rotation.activeIndex(*i->stackID, int(members.size()))].id != id;
}

void DesktopStacks::applyVisibility()
{
    applyVisibility(members());
}

void DesktopStacks::applyVisibility(const Members& stacks)
{
    // While the desktop is hidden no card may be ordered in, so the call does nothing.
    if (!m_desktop.isVisible())
        return;
    const QSet<QUuid> hidden = hiddenMembers(stacks);
    const QPointF pointer = DesktopPanel::toGlobalPoints(QCursor::pos());
    for (const WidgetInstance& i : m_desktop.grid().layout().instances) {
        PanelWindow* p = m_desktop.panel(i.id);
        if (!p)
            continue;
        const bool onScreen = !hidden.contains(i.id);
        // Only a panel whose state differs is reordered, so repeated calls leave the window order
        // alone.
        if (p->isOnScreen() != onScreen) {
            if (onScreen)
                p->orderFront();
            else
                p->orderOut();
        }
        // Swapping cards can put a new one under a pointer that hasn't moved, so hovering is
        // worked out from the pointer's position. A card ordered out loses the flag; otherwise it
        // would still count as hovered in advance.
        if (i.stackID) {
            if (PanelState* s = m_desktop.panelState(i.id))
                s->setHovering(onScreen && PanelGeometry::tileFrame(p->frame()).contains(pointer));
        }
    }
}

void DesktopStacks::step(const QUuid& stackID, int by)
{
    const auto count = int(m_desktop.grid().stackMembers(stackID).size());
    // The windows are touched only when the rotation reports a change.
    if (m_rotation.step(stackID, count, by, m_desktop.topology().now()))
        applyVisibility();
}

void DesktopStacks::advance(double time)
{
    if (!m_desktop.isVisible())
        return;
    const AppSettings& settings = m_desktop.settings();
    if (settings.appActive() && !settings.animatesWhenCovered())
        return;
    const GridStore& grid = m_desktop.grid();
    bool changed = false;
    // A stack is handled at its first member in the layout; this set skips it when its other
    // members come up.
    QSet<QUuid> seen;
    for (const WidgetInstance& i : grid.layout().instances) {
        if (!i.stackID || seen.contains(*i.stackID))
            continue;
        seen.insert(*i.stackID);
        StackRotation::Pass pass;
        pass.stack = *i.stackID;
        pass.members = grid.stackMembers(pass.stack);
        // A single card has nothing to rotate to.
        if (pass.members.size() < 2)
            continue;
        pass.seconds = int(grid.stackSeconds(pass.stack));
        pass.smart = grid.stackIsSmart(pass.stack);
        for (const WidgetInstance& m : pass.members) {
            // One hovered member marks the whole stack as hovered for this pass.
            if (const PanelState* s = m_desktop.panelState(m.id); s && s->hovering())
                pass.anyHovering = true;
        }
        // The call stands left of the || on purpose: the other way round, one changed stack would
        // keep later stacks from being advanced.
        changed = m_rotation.advance(pass, time, m_sources) || changed;
    }
    if (changed)
        applyVisibility();
}

bool DesktopStacks::scroll(const QUuid& id, const QWheelEvent& event)
{
    const auto i = m_desktop.instance(id);
    if (!i || !i->stackID)
        return false;
    if (m_desktop.grid().stackMembers(*i->stackID).size() < 2)
        return false;
    // The gesture may answer with no step for an event; the card then stays, yet the scroll still
    // counts as taken.
    if (const auto by = m_scroll.step(m_scroll.eventFor(event, stackScrollSeconds())))
        step(*i->stackID, *by);
    // A scroll over a stack of two or more is always taken.
    return true;
}

} // namespace qv
