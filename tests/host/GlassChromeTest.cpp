#include "host/GlassChrome.h"

#include "kit/Layout.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QElapsedTimer>

using namespace qv;

namespace {

// A space of 240 × 120 points: red on its left half, blue on its right.
QImage halves()
{
    QImage backdrop(240, 120, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&backdrop);
    p.fillRect(0, 0, 120, 120, QColor(230, 20, 20));
    p.fillRect(120, 0, 120, 120, QColor(20, 20, 230));
    return backdrop;
}

GlassTileModifier liquidGlass()
{
    GlassTileModifier m;
    m.theme = Theme::appChromeDark();
    m.clear = false;
    m.liquid = true;
    m.dark = true;
    return m;
}

// Two liquid surfaces of 100 × 60 points at the space's two ends, each with a
// white square in its middle.
kit::View twoSurfaces(const std::shared_ptr<GlassChromeSpace>& space)
{
    using namespace kit;
    const auto surface = [&] {
        return glassChrome(Rect().fill(Qt::white).frame(10, 10).frame(80, 40), liquidGlass(), space).fixedSize();
    };
    return HStack({surface(), Spacer(0), surface()}).frame(240, 120);
}

// Paints the surfaces with the space's origin 120 points into a 360-point
// picture, in two bands of lines the way a stage paints.
QImage paintShifted(kit::Layout& layout, const std::shared_ptr<GlassChromeSpace>& space)
{
    QImage out(360, 120, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    for (const QRect band : {QRect(0, 0, 360, 60), QRect(0, 60, 360, 60)}) {
        p.save();
        p.setClipRect(band);
        p.translate(120, 0);
        space->origin = p.worldTransform();
        layout.paint(p);
        p.restore();
    }
    return out;
}

} // namespace

TEST(GlassChrome, LiquidSurfacesCutTheBackdropUnderThemAndStayUnderTheirContent)
{
    auto space = std::make_shared<GlassChromeSpace>();
    space->source = LiquidBackdropSource::fromImage(halves(), 1, QStringLiteral("space"));
    space->snapshotMode = true;
    kit::Layout layout;
    layout.run(twoSurfaces(space), QSizeF(240, 120));
    const QImage out = paintShifted(layout, space);
    // Each surface's glass, beside its square: the half of the space it lies on,
    // not the part of the picture the painter puts it over.
    const QColor left = out.pixelColor(120 + 25, 60);
    const QColor right = out.pixelColor(120 + 140 + 25, 60);
    EXPECT_GT(left.red(), left.blue() + 60) << qPrintable(left.name());
    EXPECT_GT(right.blue(), right.red() + 60) << qPrintable(right.name());
    // The squares straddle the two bands: the second band's glass leaves the
    // first band's content alone.
    for (const int x : {120 + 50, 120 + 190})
        for (const int y : {57, 62})
            EXPECT_EQ(out.pixelColor(x, y), QColor(Qt::white)) << x << "," << y;
}

TEST(GlassChrome, OutsidePicturesTheGlassComesInLaterAndAsksForARepaint)
{
    QImage backdrop = halves();
    backdrop.setPixelColor(0, 0, Qt::green); // its own picture, not one cached by another test
    auto space = std::make_shared<GlassChromeSpace>();
    space->source = LiquidBackdropSource::fromImage(backdrop, 1, QStringLiteral("space"));
    int changes = 0;
    space->changed = [&changes] { ++changes; };
    kit::Layout layout;
    layout.run(twoSurfaces(space), QSizeF(240, 120));
    const QColor bare = paintShifted(layout, space).pixelColor(145, 60);
    EXPECT_LT(bare.red(), bare.blue() + 60) << "bare glass first: " << qPrintable(bare.name());
    ASSERT_TRUE(test::waitUntil([&] { return changes > 0; }, 10000));
    QElapsedTimer fade; // the fade in
    fade.start();
    test::waitUntil([&] { return fade.elapsed() > 400; });
    const QColor rendered = paintShifted(layout, space).pixelColor(145, 60);
    EXPECT_GT(rendered.red(), rendered.blue() + 60) << qPrintable(rendered.name());
}
