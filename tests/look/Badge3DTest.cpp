#include "look/Badge3D.h"
#include "model/WidgetOption.h"
#include "model/WidgetRegistry.h"

#include <QImage>
#include <QScopeGuard>
#include <QPainter>
#include <gtest/gtest.h>

namespace qv {
namespace {

// A black 1024-pixel glyph picture with a block of one colour.
QImage flatWith(const QColor& color, int width, int height)
{
    QImage image(Badge3D::kGlyphPixels, Badge3D::kGlyphPixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    QPainter(&image).fillRect(100, 100, width, height, color);
    return image;
}

TEST(Badge3DTrace, OutlinesFollowTheMaskInTheUnitSquare)
{
    constexpr int side = 200;
    std::vector<uchar> mask(side * side, 0);
    EXPECT_FALSE(Badge3D::trace(mask.data(), side, side));
    // A square ring: its outer edge at pixels 50…149, its hole 80…119.
    for (int y = 50; y < 150; ++y)
        for (int x = 50; x < 150; ++x)
            mask[size_t(y * side + x)] = (x >= 80 && x < 120 && y >= 80 && y < 120) ? 0 : 255;
    const auto path = Badge3D::trace(mask.data(), side, side);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->fillRule(), Qt::OddEvenFill);
    const QRectF bounds = path->boundingRect();
    EXPECT_NEAR(bounds.left(), -0.25, 0.006);
    EXPECT_NEAR(bounds.right(), 0.25, 0.006);
    EXPECT_NEAR(bounds.top(), -0.25, 0.006);
    // y runs upward: a mark in the top half of the mask lands above the centre.
    EXPECT_TRUE(path->contains(QPointF(0, 0.2)));
    EXPECT_FALSE(path->contains(QPointF(0, 0))); // the hole
    EXPECT_FALSE(path->contains(QPointF(0.4, 0.4)));

    std::fill(mask.begin(), mask.end(), 0);
    for (int x = 0; x < side; ++x)
        mask[size_t(10 * side + x)] = 255; // a line along the very edge closes too
    const auto line = Badge3D::trace(mask.data(), side, side);
    ASSERT_TRUE(line);
    EXPECT_NEAR(line->boundingRect().width(), 1.0, 0.01);
    EXPECT_GT(line->boundingRect().top(), 0.4);
}

TEST(Badge3DGlyph, MasksSplitByColour)
{
    // A hue family needs more than 0.0015 of the picture: 1573 of 1024² pixels, not 1572.
    const struct {
        int width, height;
        qsizetype accents;
    } sizes[] = {{12, 131, 0}, {11, 143, 1}};
    for (const auto& c : sizes) {
        const Badge3D::Glyph glyph = Badge3D::glyphOutlines(flatWith(QColor(0, 230, 0), c.width, c.height));
        EXPECT_EQ(glyph.accents.size(), c.accents) << c.width * c.height;
        EXPECT_TRUE(glyph.main); // coloured and bright is also bright
        EXPECT_FALSE(glyph.detail);
        if (!glyph.accents.isEmpty()) {
            ASSERT_TRUE(glyph.accents[0].color);
            EXPECT_EQ(glyph.accents[0].color->toRgb(), QColor(0, 230, 0));
        }
    }

    // Red, the art's tile colour, is family 0 and takes the darkened badge colour.
    const Badge3D::Glyph red = Badge3D::glyphOutlines(flatWith(Qt::red, 300, 300));
    ASSERT_EQ(red.accents.size(), 1);
    EXPECT_FALSE(red.accents[0].color);

    // Neutral mid-grey is detail; dark and dull colours belong to no mask.
    EXPECT_TRUE(Badge3D::glyphOutlines(flatWith(QColor(128, 128, 128), 300, 300)).detail);
    EXPECT_TRUE(Badge3D::glyphOutlines(flatWith(QColor(40, 40, 40), 300, 300)).isEmpty());
    EXPECT_TRUE(Badge3D::glyphOutlines(flatWith(QColor(120, 30, 30), 300, 300)).isEmpty());
    EXPECT_TRUE(Badge3D::glyphOutlines(QImage()).isEmpty());
}

TEST(Badge3DGlyph, ASymbolInWhiteIsBrightWithoutAccents)
{
    const QImage flat = Badge3D::flatGlyph(QStringLiteral("weather"), QStringLiteral("star.fill"));
    ASSERT_EQ(flat.size(), QSize(1024, 1024));
    const Badge3D::Glyph glyph = Badge3D::glyphOutlines(flat);
    ASSERT_TRUE(glyph.main);
    EXPECT_TRUE(glyph.accents.isEmpty());
    EXPECT_TRUE(glyph.main->contains(QPointF(0, 0)));
    // Drawn at 0.56 of the square: well inside it.
    EXPECT_LT(glyph.main->boundingRect().width(), 0.6);
    EXPECT_GT(glyph.main->boundingRect().width(), 0.3);
}

TEST(Badge3DRender, APlateWithItsGlyphInRelief)
{
    const QColor blue(40, 110, 240);
    const QImage plate = Badge3D::render(blue, {}, 160);
    ASSERT_EQ(plate.size(), QSize(160, 160));
    EXPECT_EQ(qAlpha(plate.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(plate.pixel(159, 159)), 0);
    const QColor face = plate.pixelColor(80, 80);
    EXPECT_EQ(face.alpha(), 255);
    EXPECT_GT(face.blue(), face.red() + 60); // the plate keeps its colour

    Badge3D::Glyph disc;
    QPainterPath circle;
    circle.addEllipse(QPointF(0, 0), 0.2, 0.2);
    disc.main = circle;
    const QColor relief = Badge3D::render(blue, disc, 160).pixelColor(80, 80);
    EXPECT_GT(relief.red(), 200); // the glyph stands in white
    EXPECT_GT(relief.green(), 200);

    for (int pixels : {0, -5, 5000})
        EXPECT_TRUE(Badge3D::render(blue, {}, pixels).isNull()) << pixels;
}

TEST(Badge3DImage, OnlyCatalogueAndSectionIdsAreLookedUp)
{
    for (const QString& id : {QStringLiteral("custom.x"), QStringLiteral("../x"), QStringLiteral(""), QStringLiteral("Clock"),
                             QStringLiteral("nosuchkind"), QStringLiteral("clock/../clock")})
        EXPECT_TRUE(Badge3D::image(id).isNull()) << id.toStdString();
    // Built kinds join the catalogue as the program starts; this area has none, so one joins here.
    static const int owner = 0;
    WidgetMetadata clock{.kind = QStringLiteral("clock"), .displayName = QStringLiteral("Clock"), .symbol = QStringLiteral("clock"),
                         .allowedSizes = {WidgetSize::small}};
    WidgetTraits traits;
    traits.options = WidgetSchema(clock.kind, {});
    ASSERT_TRUE(WidgetRegistry::registerKind(&owner, clock, traits));
    const auto unregistered = qScopeGuard([] { WidgetRegistry::unregisterForTesting(QStringLiteral("clock")); });
    for (const QString& id : {QStringLiteral("clock"), QStringLiteral("analogclock"), QStringLiteral("general")}) {
        const QImage image = Badge3D::image(id);
        ASSERT_FALSE(image.isNull()) << id.toStdString();
        EXPECT_EQ(image.size(), QSize(Badge3D::kMaxImageSide, Badge3D::kMaxImageSide));
        EXPECT_EQ(Badge3D::image(id).cacheKey(), image.cacheKey()); // loaded once
    }
}

} // namespace
} // namespace qv
