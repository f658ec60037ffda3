/*
 * Follows a layout's thumbnail through its three stages: rects turns widgets into rectangles in
 * desktop points, fitted scales these into a small frame, and paint draws them over a gradient.
 * The first two are checked by arithmetic, the last by reading the pixel at the centre of an
 * image.
 */
#include "ui/layouts/LayoutMiniatures.h"

#include "ui/kit/BadgePalette.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace qv {
namespace {

// Places a widget by cell, and by free coordinates if given. Each call makes a new id, so two
// otherwise equal tiles are still separate widgets.
WidgetInstance at(const QString& kind, WidgetSize size, int col, int row, std::optional<double> x = {},
                  std::optional<double> y = {})
{
    return WidgetInstance(QUuid::createUuid(), kind, size, 0, 0, col, row, x, y);
}

TEST(LayoutThumbnail, RectsInDesktopPoints)
{
    const QList<LayoutThumbnail::Tile> tiles = LayoutThumbnail::rects({
        at(QStringLiteral("clock"), WidgetSize::small, 2, 1),
        at(QStringLiteral("weather"), WidgetSize::wide, 0, 0, 300.0, 200.0),
        at(QStringLiteral("notes"), WidgetSize::extraLarge, 0, 3),
        at(QStringLiteral("battery"), WidgetSize::large, 0, 0, 50.0), // one coordinate: the cell counts
    });
    ASSERT_EQ(tiles.size(), 4);
    // Cells repeat every 96 + 12 = 108 points, so column 2, row 1 starts at 216, 108.
    EXPECT_EQ(tiles[0].rect, QRectF(216, 108, 96, 96));
    // Free coordinates replace the cell, and their y changes sign: 200 becomes -200.
    EXPECT_EQ(tiles[1].rect, QRectF(300, -200, 204, 96));
    EXPECT_EQ(tiles[1].kind, QStringLiteral("weather"));
    // The extra large tile spans 4 by 3 cells with the gaps between them, enlarged 1.4 times; its
    // origin, 3 * 108 = 324, is not enlarged.
    EXPECT_NEAR(tiles[2].rect.width(), (4 * 96 + 3 * 12) * 1.4, 1e-9);
    EXPECT_NEAR(tiles[2].rect.height(), (3 * 96 + 2 * 12) * 1.4, 1e-9);
    EXPECT_EQ(tiles[2].rect.topLeft(), QPointF(0, 324));
    EXPECT_EQ(tiles[3].rect.topLeft(), QPointF(0, 0));
}

TEST(LayoutThumbnail, FittedIntoTheFrame)
{
    // One tile fills the tighter side less 5 points each way, centred.
    const QList<LayoutThumbnail::Tile> one = LayoutThumbnail::fitted({at(QStringLiteral("clock"), WidgetSize::small, 4, 4)}, {58, 38});
    ASSERT_EQ(one.size(), 1);
    EXPECT_NEAR(one[0].rect.top(), 5, 1e-9);
    // The frame leaves 48 by 28, so height decides. The tile is drawn one point short of its 28,
    // while centring uses the full 28 and puts the left edge at 15.
    EXPECT_NEAR(one[0].rect.height(), 28 - 1, 1e-9);
    EXPECT_NEAR(one[0].rect.left(), (58 - 28) / 2.0, 1e-9);

    // A tiny tile beside a far one stays at least 2 points each way.
    const QList<LayoutThumbnail::Tile> spread = LayoutThumbnail::fitted(
        {at(QStringLiteral("clock"), WidgetSize::small, 0, 0), at(QStringLiteral("clock"), WidgetSize::small, 0, 0, 20000.0, -9000.0)},
        {58, 38});
    // The layout is about 20096 points wide, which would shrink a 96 point tile to some 0.23
    // points, so the minimum of 2 has to apply.
    for (const LayoutThumbnail::Tile& t : spread) {
        EXPECT_GE(t.rect.width(), 2);
        EXPECT_GE(t.rect.height(), 2);
    }
    EXPECT_TRUE(LayoutThumbnail::fitted({}, {58, 38}).isEmpty());
}

TEST(LayoutThumbnail, EmptyShowsOnlyGradientAndBorderTilesTheirKindColour)
{
    auto draw = [](const QList<WidgetInstance>& instances) {
        QImage image(58, 38, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, so it is cleared before painting.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        LayoutThumbnail::paint(painter, QRectF(0, 0, 58, 38), instances, false, Qt::red);
        return image;
    };
    const QImage empty = draw({});
    const QColor middle = empty.pixelColor(29, 19);
    EXPECT_LT(middle.red(), 60); // the dark gradient
    EXPECT_GT(middle.blue(), middle.red());
    const QImage filled = draw({at(QStringLiteral("weather"), WidgetSize::small, 0, 0)});
    const QColor tile = filled.pixelColor(29, 19);
    const QColor kind = BadgePalette::color(QStringLiteral("weather"));
    // The tile lies at nine tenths opacity over the gradient, so a tenth of the empty picture's
    // colour shows through.
    EXPECT_NEAR(tile.red(), kind.red() * 0.9 + middle.red() * 0.1, 6);
    EXPECT_NEAR(tile.blue(), kind.blue() * 0.9 + middle.blue() * 0.1, 6);
}

} // namespace
} // namespace qv
