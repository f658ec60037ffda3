/*
 * Checks the glass tile's styling rules against fixed numbers, and its painting against pixels
 * read back from pictures in memory. The value tests set fields on a modifier or background and
 * read answers that follow the fields as they then stand, so where one object is changed step by
 * step the order of the lines matters. The painting tests use QPainter on a QImage with no window
 * shown: one samples the rim on four sides, the other lays the same glass through layOntoClear and
 * through drawImage and wants equal pictures.
 */
#include "host/GlassPaint.h"
#include "host/GlassSlabEdge.h"
#include "host/GlassTileBackground.h"
#include "host/GlassTileModifier.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QPaintEngine>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

using namespace qv;

TEST(GlassTileModifier, PaddingAndShadowTable)
{
    // The fields from fullBleed to tint are copied onto the modifier; those from p on are what it
    // must answer.
    struct Case {
        const char* name;
        bool fullBleed, reduce, clear, liquid;
        double strength;
        GlassTint tint;
        double p;
        bool seeThrough, opaque, allowed;
        GlassTileModifier::Background background;
    };
    using B = GlassTileModifier::Background;
    const auto D = GlassTint::dark, L = GlassTint::light;
    // Reduced transparency outranks clear and liquid for the background, which becomes frosted,
    // yet seeThrough still answers true when either is set. The strength rows bracket the shadow's
    // limit: light glass keeps its shadow at 0.9 and loses it at 0.925, where dark glass still has
    // it.
    const Case cases[] = {
        {"full bleed", true, false, false, false, 0.5, D, 0, false, false, true, B::fullBleed},
        {"reduce, clear", false, true, true, false, 0.5, D, 10, true, true, true, B::frosted},
        {"reduce, liquid", false, true, false, true, 0.5, D, 10, true, true, true, B::frosted},
        {"reduce, neither", false, true, false, false, 0.5, D, 10, false, true, true, B::frosted},
        {"clear", false, false, true, false, 0.5, D, 10, true, false, true, B::clear},
        {"liquid", false, false, false, true, 0.5, D, 10, true, false, true, B::liquid},
        {"0.925 dark glass", false, false, false, false, 0.925, D, 10, false, false, true, B::frosted},
        {"0.925 light glass", false, false, false, false, 0.925, L, 10, false, false, false, B::frosted},
        {"0.999 opaque", false, false, false, false, 0.999, D, 10, false, true, true, B::frosted},
        {"0.9", false, false, false, false, 0.9, L, 10, false, false, true, B::frosted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GlassTileModifier m;
        m.fullBleed = c.fullBleed;
        m.reduceTransparency = c.reduce;
        m.clear = c.clear;
        m.liquid = c.liquid;
        m.strength = c.strength;
        m.tint = c.tint;
        const auto p = m.padding();
        EXPECT_EQ(p.padding, c.p);
        EXPECT_EQ(p.seeThrough, c.seeThrough);
        EXPECT_EQ(p.opaque, c.opaque);
        EXPECT_EQ(p.shadowAllowed, c.allowed);
        EXPECT_EQ(m.background(), c.background);
        // A content shadow needs both conditions: the 0.999 row allows one but is opaque, so it
        // expects none, and the 0.925 light row is not opaque but disallows it.
        EXPECT_EQ(m.contentShadowSpec().has_value(), c.allowed && !c.opaque);
    }
}

TEST(GlassTileModifier, ContentShadowAndOutlineColours)
{
    GlassTileModifier m;
    m.clear = true;
    // QColor keeps its channels as integers, so 0.62 comes back rounded and needs a tolerance.
    EXPECT_NEAR(m.contentShadowSpec()->color.alphaF(), 0.62, 1e-3);
    EXPECT_DOUBLE_EQ(m.contentShadowSpec()->radius, 1.35);
    // Clear is still set, so the rise from 0.62 to 0.96 comes from the pattern alone.
    m.patternedBackdrop = true;
    EXPECT_NEAR(m.contentShadowSpec()->color.alphaF(), 0.96, 1e-3);
    EXPECT_EQ(m.contentShadowSpec()->offset, QPointF(0, 0.5));
    m.contentShadow = false;
    EXPECT_FALSE(m.contentShadowSpec());

    Theme theme = Theme::defaultTheme();
    EXPECT_EQ(GlassTileModifier::outlineColor(theme, "white"), QColor::fromRgbF(1, 1, 1, 0.9f));
    EXPECT_EQ(GlassTileModifier::outlineColor(theme, "black"), QColor::fromRgbF(0, 0, 0, 0.85f));
    EXPECT_EQ(GlassTileModifier::outlineColor(theme, "accent"), theme.accent.toQColor());
}

TEST(GlassTileBackground, SolidFractionAndFrost)
{
    GlassTileBackground b;
    b.tint = GlassTint::dark;
    b.strength = 0.85;
    EXPECT_EQ(b.solidFraction(), 0);
    b.strength = 0.925;
    // 0.925 lies halfway between 0.85 and 1: 0.075 / 0.15 = 0.5.
    EXPECT_NEAR(b.solidFraction(), 0.5, 1e-9);
    b.strength = 1;
    EXPECT_EQ(b.solidFraction(), 1);
    EXPECT_EQ(b.baseOpacity(), 0);
    b.strength = 0.4;
    // Dark frost at 0.4 comes to 0.1 + 0.06 = 0.16; the light frost below to 0.152 + 0.09 = 0.242.
    EXPECT_NEAR(b.baseOpacity(), 0.4 * 0.25 + 0.06, 1e-12);
    b.tint = GlassTint::light;
    b.backdrop = 1; // over a light desktop, the frost of the strength alone
    EXPECT_NEAR(b.baseOpacity(), 0.4 * 0.38 + 0.09, 1e-12);
    b.backdrop = 0; // over a black one, as dense as dark ink needs
    EXPECT_GT(b.baseOpacity(), 0.4 * 0.38 + 0.09);
    b.backdrop.reset(); // over one not measured, the strength's own
    EXPECT_NEAR(b.baseOpacity(), 0.4 * 0.38 + 0.09, 1e-12);
    // Strength is still 0.4 and the tint light, but clear outranks both and brings 0.242 down to
    // 0.03.
    b.clear = true;
    EXPECT_NEAR(b.baseOpacity(), 0.03, 1e-12);
    b.reduceTransparency = true;
    EXPECT_EQ(b.solidFraction(), 1);
    // The reset drops reduceTransparency, which would otherwise hold the fraction at 1 and hide
    // how a strength that is not a number is treated.
    b = {};
    b.strength = std::nan("");
    EXPECT_EQ(b.solidFraction(), 0);
    // Automatic tint in the dark: light frost and rim, black slab.
    b.tint = GlassTint::automatic;
    // lightGlass and darkGlass are not opposites: with this pair of settings both hold.
    b.dark = true;
    EXPECT_TRUE(b.lightGlass());
    EXPECT_TRUE(b.darkGlass());
    EXPECT_EQ(b.rimTop(), 0.34);
}

TEST(GlassSlabEdge, InnerRimSnapsToDevicePixels)
{
    // Times the ratio, each inset is a whole number of device pixels: 2 x 1 = 2, 1.5 x 2 = 3 and
    // 5/3 x 3 = 5.
    EXPECT_EQ(GlassSlabEdge::innerInset(1), 2);
    EXPECT_EQ(GlassSlabEdge::pixel(1), 1);
    EXPECT_EQ(GlassSlabEdge::innerInset(2), 1.5);
    EXPECT_EQ(GlassSlabEdge::pixel(2), 0.5);
    EXPECT_NEAR(GlassSlabEdge::innerInset(3), 5.0 / 3, 1e-12);
    EXPECT_EQ(GlassSlabEdge::pixel(0.5), 1); // below 1 counts as 1
}

// The rim reads on every side, not only its lit top: over a ground of the
// glass's own shade (dark glass on a dark desktop, light on a light one) each
// side's outer line stands 12 grey levels or more apart from the ground.
TEST(GlassSlabEdge, TheRimShowsOnEverySide)
{
    for (const bool light : {false, true}) {
        const QColor ground = light ? QColor(0xee, 0xee, 0xee) : QColor(0x10, 0x10, 0x18);
        QImage picture(240, 240, QImage::Format_ARGB32_Premultiplied);
        picture.fill(ground);
        {
            QPainter p(&picture);
            p.setRenderHint(QPainter::Antialiasing);
            // This scale must match the ratio passed last to paint. The rectangle from 10 to 110
            // points then covers device pixels 20 to 219, so the samples below sit on its
            // outermost pixels, halfway along each side and away from the rounded corners.
            p.scale(2, 2);
            GlassSlabEdge::paint(p, QRectF(10, 10, 100, 100), 20, light ? 0.34 : 0.18, light, 2);
        }
        const struct {
            const char* side;
            QPoint at;
        } sides[] = {{"top", {120, 20}}, {"bottom", {120, 219}}, {"left", {20, 120}}, {"right", {219, 120}}};
        for (const auto& side : sides) {
            // The dark ground has grey level 17, so a side passes at 29 or more, or at 5 or less.
            const int apart = std::abs(qGray(picture.pixel(side.at)) - qGray(ground.rgb()));
            EXPECT_GE(apart, 12) << (light ? "light " : "dark ") << side.side;
        }
    }
}

TEST(GlassPaint, GlassIsCopiedOnlyOntoClearPixelsAndThenLaysWhatQtsBlendLays)
{
    // A glass with every alpha from clear to opaque.
    // Wide enough that a line is looked at in steps of 32 and 16 pixels and one by one.
    QImage glass(60, 30, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory and the gradient is blended over it, so it is
    // cleared first. The corners lie about 33.5 pixels from the centre, past the radius of 28, and
    // stay clear.
    glass.fill(Qt::transparent);
    {
        QPainter p(&glass);
        p.setRenderHint(QPainter::Antialiasing);
        QRadialGradient g(QPointF(30, 15), 28);
        g.setColorAt(0, QColor(255, 255, 255, 255));
        g.setColorAt(0.6, QColor(40, 90, 200, 120));
        g.setColorAt(1, QColor(0, 0, 0, 0));
        p.fillRect(glass.rect(), g);
    }
    struct Case {
        const char* name;
        QPoint at;
        QRegion repainted; // the system clip; none is the whole picture
        QPoint inked;      // a pixel not clear beforehand, (-1, -1) for none
        bool clipped, halfOpaque, copied;
    };
    const QRegion twoBands = QRegion(0, 5, 80, 6) | QRegion(10, 25, 30, 8);
    // At (7, 9) the glass covers columns 7 to 66 and rows 9 to 38. Its first 32 columns end at 38
    // and the next 16 at 54, so ink at x = 10, 45 and 66 falls in a different step each time. Ink
    // at (20, 15) is under the glass but between the bands, so it does not prevent the copy.
    const Case cases[] = {
        {"all clear", QPoint(7, 9), {}, QPoint(-1, -1), false, false, true},
        {"reaching past the edges", QPoint(-5, 30), {}, QPoint(-1, -1), false, false, true},
        {"in two bands", QPoint(7, 3), twoBands, QPoint(-1, -1), false, false, true},
        {"ink beside it", QPoint(7, 9), {}, QPoint(3, 3), false, false, true},
        {"ink outside the bands", QPoint(7, 3), twoBands, QPoint(20, 15), false, false, true},
        {"ink under its first 32", QPoint(7, 9), {}, QPoint(10, 12), false, false, false},
        {"ink under its next 16", QPoint(7, 9), {}, QPoint(45, 20), false, false, false},
        {"ink under its last pixels", QPoint(7, 9), {}, QPoint(66, 38), false, false, false},
        {"ink under one band", QPoint(7, 3), twoBands, QPoint(30, 28), false, false, false},
        {"a clip", QPoint(7, 9), {}, QPoint(-1, -1), true, false, false},
        {"an opacity", QPoint(7, 9), {}, QPoint(-1, -1), false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto paint = [&](bool ours, bool* copied) {
            QImage window(80, 48, QImage::Format_ARGB32_Premultiplied);
            window.fill(Qt::transparent);
            if (c.inked.x() >= 0)
                window.setPixel(c.inked, qRgba(10, 20, 30, 40));
            // Set before the painter begins, so that it starts with this clip in force.
            window.paintEngine()->setSystemClip(c.repainted);
            QPainter p(&window);
            if (c.clipped)
                p.setClipRect(QRect(0, 0, 30, 48));
            if (c.halfOpaque)
                p.setOpacity(0.5);
            const QImage before = window.copy();
            *copied = ours && GlassPaint::layOntoClear(p, glass, c.at);
            if (ours && !*copied) {
                // A refusal must leave the window untouched, since the whole glass is blended next
                // and pixels already laid would get it twice.
                EXPECT_EQ(window, before); // nothing laid
            }
            if (!*copied)
                p.drawImage(c.at, glass);
            // Without this the painter would still be active on the window when it is returned.
            p.end();
            window.paintEngine()->setSystemClip(QRegion());
            return window;
        };
        bool copied = false, unused = false;
        const QImage ours = paint(true, &copied);
        EXPECT_EQ(copied, c.copied);
        // The reference run never tries the copy, so the direct path must match Qt's blending bit
        // for bit.
        EXPECT_EQ(ours, paint(false, &unused));
    }
}
