#include "look/Badge3D.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/BadgePictures.h"
#include "ui/kit/IconBadge.h"

#include <gtest/gtest.h>

namespace qv {
namespace {

// The 3D pictures are made from the drawn badge's glyphs and colours, and the
// drawn badge shows them.
TEST(BadgePictures, TheDrawnAndThe3DBadgeMeet)
{
    BadgePictures::install();
    EXPECT_EQ(Badge3D::color(QStringLiteral("weather")), BadgePalette::color(QStringLiteral("weather")));

    // A symbol kind: its symbol in white, bright, without accents.
    const Badge3D::Glyph symbol = Badge3D::glyphOutlines(Badge3D::flatGlyph(QStringLiteral("trash"), QStringLiteral("trash")));
    ASSERT_TRUE(symbol.main);
    EXPECT_TRUE(symbol.accents.isEmpty());

    // An art kind drawn on the red tile: its red parts stand as an accent in
    // the darkened badge colour, its own colours as coloured accents.
    const Badge3D::Glyph art = Badge3D::glyphOutlines(Badge3D::flatGlyph(QStringLiteral("terminal"), QStringLiteral("terminal")));
    ASSERT_TRUE(art.main);
    ASSERT_FALSE(art.accents.isEmpty());
    EXPECT_FALSE(art.accents.first().color);

    const QImage picture = IconBadge::picture({{}, BadgePalette::color(QStringLiteral("weather")), 37, QStringLiteral("weather")}, 2, {});
    IconBadge::setPictureSource({});
    const QImage drawn = IconBadge::picture({{}, BadgePalette::color(QStringLiteral("weather")), 37, QStringLiteral("weather")}, 2, {});
    EXPECT_EQ(picture.size(), drawn.size());
    EXPECT_NE(picture, drawn); // the 3D picture, not the drawn tile
    Badge3D::setSources({}, {});
}

} // namespace
} // namespace qv
