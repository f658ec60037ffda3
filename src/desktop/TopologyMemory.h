#pragma once

#include "desktop/LayoutDisplay.h"
#include "model/GridLayout.h"

#include <QHash>
#include <QUuid>
#include <functional>
#include <optional>

namespace qv {

// The home display of a placed widget, as remembered for its arrangement.
struct LayoutWidgetPlacement {
    QString displayID;
    QString displayName; // may be empty
};

// What the desktop knows of the arrangements remembered per display set.
// Empty until the layout profiles remember homes and arrangements; the
// desktop reads it on every settled display change and for its visitor count.
class TopologyMemory {
public:
    static TopologyMemory& shared();

    // Remembered home of each widget, by instance id.
    QHash<QUuid, LayoutWidgetPlacement> homes;
    // The arrangement remembered for a settled display set, re-homed onto it;
    // unset (or answering none) when nothing is remembered for that set.
    std::function<std::optional<GridLayout>(const QList<LayoutDisplay>&, const GridLayout&)> rememberedLayout;

    // A widget away from home: its home display is neither connected by id nor,
    // ignoring case and diacritics, by name. No remembered home, no visitor.
    bool isVisitor(const QUuid& id, const QList<LayoutDisplay>& displays) const;
    std::optional<GridLayout> layout(const QList<LayoutDisplay>& settled, const GridLayout& current) const;
};

} // namespace qv
