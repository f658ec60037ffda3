/*
 * Turns a text picture of the continents into dots, each with its place on the flat map and its
 * direction on the globe. The two rasters are parsed on first use and then shared.
 */
#include "widgets/worldmap/WorldLand.h"

#include <QByteArray>
#include <QList>
#include <cmath>

namespace qv::WorldLand {

Raster Raster::fromText(const char* text)
{
    Raster r;
    const QList<QByteArray> lines = QByteArray(text).split('\n');
    QList<QByteArray> rows;
    for (const QByteArray& line : lines)
        if (!line.isEmpty())
            rows << line;
    if (rows.isEmpty())
        return r;
    r.rows = int(rows.size());
    r.columns = int(rows.front().size());
    for (int row = 0; row < r.rows; ++row) {
        // Half a cell is added to reach its centre: with 36 rows, row 0 lies at 87.5° N, not on
        // the pole.
        const double y = (row + 0.5) / r.rows;
        const double phi = (0.5 - y) * M_PI;
        const QByteArray& line = rows[row];
        // The first row sets the width; longer rows are cut there, shorter ones end in sea.
        for (int c = 0; c < line.size() && c < r.columns; ++c) {
            if (line[c] != '#')
                continue;
            const double x = (c + 0.5) / r.columns;
            const double lambda = (x - 0.5) * 2 * M_PI;
            r.dots.push_back(Dot{x, y, {std::cos(phi) * std::cos(lambda), std::cos(phi) * std::sin(lambda), std::sin(phi)}});
        }
    }
    return r;
}

const Raster& compact()
{
    static const Raster raster = Raster::fromText(WorldLandText::compact);
    return raster;
}

const Raster& detailed()
{
    static const Raster raster = Raster::fromText(WorldLandText::detailed);
    return raster;
}

} // namespace qv::WorldLand
