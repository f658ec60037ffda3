/*
 * Checks the tile tables behind the glass pictures as plain data, without drawing anything.
 */
#include "model/WidgetRegistry.h"
#include "tools/GlassCapture.h"

#include <gtest/gtest.h>

using namespace qv;

// The boards' tables: counts, origins, and sizes a kind does not allow drawn
// at its default size from the same cell.
TEST(GlassCapture, HeroTablesChooseBigOverBestAndFixDisallowedSizes)
{
    // Tiles stand on a grid with a step of 108 from the table's origin, so the first table ends at
    // (50 + 864, 268 + 540) = (914, 808). The two big rows are equal because big wins and best is
    // then ignored.
    const struct {
        bool big, best;
        qsizetype tiles;
        QPointF first;
        QPointF last;
    } cases[] = {{false, false, 31, {50, 268}, {50 + 108 * 8, 268 + 108 * 5}},
                 {false, true, 31, {50, 268}, {50 + 108 * 10, 268 + 108 * 5}},
                 {true, false, 10, {130, 300}, {130 + 108 * 5, 300 + 108 * 3}},
                 {true, true, 10, {130, 300}, {130 + 108 * 5, 300 + 108 * 3}}};
    for (const auto& c : cases) {
        const auto tiles = GlassCaptureRequest::heroTiles(c.big, c.best);
        ASSERT_EQ(tiles.size(), c.tiles) << c.big << c.best;
        EXPECT_EQ(tiles.first().at, c.first);
        EXPECT_EQ(tiles.last().at, c.last);
        for (const auto& tile : tiles)
            if (const auto definition = WidgetRegistry::definition(tile.kind)) {
                // Checked only for kinds the registry knows; this test registers none itself.
                EXPECT_TRUE(definition->metadata.allowedSizes.contains(tile.size)) << tile.kind.toStdString();
            }
    }
    EXPECT_EQ(GlassCaptureRequest::heroTiles(false, true)[9].kind, QStringLiteral("pomodoro"));
    EXPECT_EQ(GlassCaptureRequest::boardTiles().size(), 6);
}
