#include "host/GlassSlabEdge.h"
#include "host/GlassTileBackground.h"
#include "host/GlassTileModifier.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cmath>

using namespace qv;

TEST(GlassTileModifier, PaddingAndShadowTable)
{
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
        EXPECT_EQ(m.contentShadowSpec().has_value(), c.allowed && !c.opaque);
    }
}

TEST(GlassTileModifier, ContentShadowAndOutlineColours)
{
    GlassTileModifier m;
    m.clear = true;
    EXPECT_NEAR(m.contentShadowSpec()->color.alphaF(), 0.62, 1e-3);
    EXPECT_DOUBLE_EQ(m.contentShadowSpec()->radius, 1.35);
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
    EXPECT_NEAR(b.solidFraction(), 0.5, 1e-9);
    b.strength = 1;
    EXPECT_EQ(b.solidFraction(), 1);
    EXPECT_EQ(b.baseOpacity(), 0);
    b.strength = 0.4;
    EXPECT_NEAR(b.baseOpacity(), 0.4 * 0.25 + 0.06, 1e-12);
    b.tint = GlassTint::light;
    EXPECT_NEAR(b.baseOpacity(), 0.4 * 0.38 + 0.09, 1e-12);
    b.clear = true;
    EXPECT_NEAR(b.baseOpacity(), 0.03, 1e-12);
    b.reduceTransparency = true;
    EXPECT_EQ(b.solidFraction(), 1);
    b = {};
    b.strength = std::nan("");
    EXPECT_EQ(b.solidFraction(), 0);
    // Automatic tint in the dark: light frost and rim, black slab.
    b.tint = GlassTint::automatic;
    b.dark = true;
    EXPECT_TRUE(b.lightGlass());
    EXPECT_TRUE(b.darkGlass());
    EXPECT_EQ(b.rimTop(), 0.34);
}

TEST(GlassSlabEdge, InnerRimSnapsToDevicePixels)
{
    EXPECT_EQ(GlassSlabEdge::innerInset(1), 2);
    EXPECT_EQ(GlassSlabEdge::pixel(1), 1);
    EXPECT_EQ(GlassSlabEdge::innerInset(2), 1.5);
    EXPECT_EQ(GlassSlabEdge::pixel(2), 0.5);
    EXPECT_NEAR(GlassSlabEdge::innerInset(3), 5.0 / 3, 1e-12);
    EXPECT_EQ(GlassSlabEdge::pixel(0.5), 1); // below 1 counts as 1
}
