#pragma once

#include <QImage>
#include <QString>

namespace qv::test {

// A review picture of the liquid renderer: slabs of every tile size over the
// preview wallpaper, light glass in the upper rows and dark glass below, frost
// 0, 0.5 and 1 in column pairs, each pair bare and over the wallpaper. Every
// row and column carries a label.
class LiquidGlassSheet {
public:
    // The sheet at `scale` pixels per point; null when it cannot be made.
    static QImage render(double scale);

    // Places of the cells in points, for checks: the top-left of the slab of
    // row `row` (0…7) and column `column` (0…5).
    static QPointF cellOrigin(int row, int column);
};

} // namespace qv::test
