#pragma once

#include "layouts/LayoutDisplay.h"
#include "model/GridLayout.h"

#include <QList>
#include <QUuid>
#include <optional>

namespace qv {

// What the desktop asks of the memory of arrangements per display set: which
// widgets are away from their home display, and the arrangement for a settled
// new display set. The layout profiles fill it at start-up; tests install
// their own.
class ArrangementMemory {
public:
    virtual ~ArrangementMemory() = default;

    // A widget whose remembered home display is not among the displays.
    virtual bool isVisitor(const QUuid& id, const QList<LayoutDisplay>& displays) const = 0;
    // The arrangement to apply for a settled display set, or none.
    virtual std::optional<GridLayout> layout(const QList<LayoutDisplay>& settled, const GridLayout& current) = 0;

    // The memory of this process; null until start-up installs one.
    static ArrangementMemory* shared();
    static void setShared(ArrangementMemory* memory);
};

} // namespace qv
