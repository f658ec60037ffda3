#pragma once

#include <QHash>
#include <QSet>

namespace qv {

// One cell of a grid page (PlacementGeometry::pageColumns by pageRows, counted from 0).
struct GridCell {
    int col = 0;
    int row = 0;
    friend bool operator==(const GridCell&, const GridCell&) = default;
};

inline size_t qHash(const GridCell& cell, size_t seed = 0) noexcept
{
    return qHashMulti(seed, cell.col, cell.row);
}

} // namespace qv
