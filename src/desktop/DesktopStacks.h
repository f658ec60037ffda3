#pragma once

#include "desktop/PanelState.h"
#include "desktop/StackEventReader.h"
#include "desktop/StackRotation.h"
#include "desktop/StackScrollGesture.h"
#include "model/WidgetInstance.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

class QWheelEvent;

namespace qv {

class DesktopController;

// The stacks on the desktop: which card of each stack is shown, stepping and
// rotating them (by time, by scrolling, smartly), and showing only the shown card.
class DesktopStacks {
public:
    // The ids of each stack's members in stack order, read from the arrangement in one pass.
    using Members = QHash<QUuid, QList<QUuid>>;

    explicit DesktopStacks(DesktopController& desktop);

    // The services smart rotation asks; each stays unset until its service exists.
    void setSources(StackEventReader::Sources sources);

    Members members() const;
    // The members of the stacks that are not their stack's shown card.
    QSet<QUuid> hiddenMembers(const Members& stacks) const;
    bool isHiddenMember(const QUuid& id) const;
    // Where a panel sits in its stack, from the stacks' member lists.
    static PanelState::StackPlace placeIn(const Members& stacks, const WidgetInstance& instance);

    // Orders the shown cards in and the others out.
    void applyVisibility();
    void applyVisibility(const Members& stacks);
    void step(const QUuid& stackID, int by);
    void advance(double now);
    // A scroll over a panel; true when a stack took it.
    bool scroll(const QUuid& id, const QWheelEvent& event);

    const StackRotation& rotation() const { return m_rotation; }

private:
    DesktopController& m_desktop;
    StackRotation m_rotation;
    StackScrollGesture m_scroll;
    StackEventReader::Sources m_sources;
};

} // namespace qv
