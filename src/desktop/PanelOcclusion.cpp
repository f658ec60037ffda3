/*
 * Subtracts the windows stacked over a panel from its tile's rectangle and calls the tile covered
 * once nothing is left.
 */
#include "desktop/PanelOcclusion.h"

#include <QRegion>

namespace qv {

bool PanelOcclusion::covered(const QRect& tile, const QList<QRect>& above)
{
    if (tile.isEmpty())
        return false;
    QRegion left(tile);
    for (const QRect& r : above) {
        if (r.isEmpty())
            continue;
        // Several windows may cover the tile jointly: two that each hide one half leave an empty
        // region.
        left -= r;
        if (left.isEmpty())
            return true;
    }
    return false;
}

bool PanelOcclusion::isOccluded(quint32 panel, const QRect& tile, const QList<platform::ListedWindow>& stacking,
                                const QSet<quint32>& own)
{
    if (panel == 0)
        return false;
    qsizetype index = -1;
    for (qsizetype i = 0; i < stacking.size(); ++i) {
        if (stacking[i].id == panel) {
            index = i;
            break;
        }
    }
    if (index < 0)
        return false;
    QList<QRect> above;
    for (qsizetype i = index + 1; i < stacking.size(); ++i) {
        const platform::ListedWindow& w = stacking[i];
        // Nearly transparent windows, at an opacity of 0.01 or less, hide nothing.
        if (!w.hidden && !own.contains(w.id) && w.opacity > 0.01)
            above.append(w.geometry);
    }
    return covered(tile, above);
}

} // namespace qv
