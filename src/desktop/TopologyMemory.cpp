/*
 * Answers whether a widget's remembered home display is absent, and passes layout requests to a
 * replaceable function.
 */
#include "desktop/TopologyMemory.h"

#include "model/TextFold.h"

namespace qv {

TopologyMemory& TopologyMemory::shared()
{
    static TopologyMemory memory;
    return memory;
}

bool TopologyMemory::isVisitor(const QUuid& id, const QList<LayoutDisplay>& displays) const
{
    const auto home = homes.constFind(id);
    if (home == homes.constEnd())
        return false;
    for (const LayoutDisplay& d : displays) {
        if (d.id == home->displayID)
            return false;
    }
    // Without a name the id alone decides; an empty one could otherwise match a display with no
    // name.
    if (home->displayName.isEmpty())
        return true;
    const QString name = TextFold::fold(home->displayName);
    for (const LayoutDisplay& d : displays) {
        if (TextFold::fold(d.name) == name)
            return false;
    }
    return true;
}

std::optional<GridLayout> TopologyMemory::layout(const QList<LayoutDisplay>& settled, const GridLayout& current) const
{
    // Calling an empty std::function throws, so an unset one answers none here.
    if (!rememberedLayout)
        return std::nullopt;
    return rememberedLayout(settled, current);
}

} // namespace qv
