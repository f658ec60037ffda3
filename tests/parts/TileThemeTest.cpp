/*
 * Checks how a tile picks its theme from the environment and how it blends two colours. The first
 * test changes one environment step by step, so its later expectations build on the lines before
 * them.
 */
#include "parts/TileTheme.h"

#include "host/ViewEnvironment.h"
#include "look/ThemeStore.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace qv;

TEST(TileTheme, HostThemeStoreThemeOrDefault)
{
    ViewEnvironment env;
    EXPECT_EQ(TileTheme::resolve(env), Theme::defaultTheme()); // no store: a default, not a blank tile

    Theme two = Theme::ocean();
    two.secondaryAccent = ThemeColor(1, 0, 0);
    env.widgetTheme = two;
    EXPECT_EQ(TileTheme::resolve(env), two);

    ThemeStore store(ThemeStore::Illustration{}, Theme::sunset());
    env.themeStore = &store;
    // While uniform colours are off, the widget theme's own secondary accent is kept although a
    // store is present.
    EXPECT_EQ(TileTheme::resolve(env).secondaryAccent, two.secondaryAccent);
    store.setUniformColors(true);
    EXPECT_FALSE(TileTheme::resolve(env).secondaryAccent);
    env.widgetTheme.reset();
    EXPECT_EQ(TileTheme::resolve(env).id, Theme::sunset().id);
}

TEST(TileTheme, MixIsClampedAndOpaque)
{
    const QColor red(255, 0, 0, 100);
    const QColor half = TileTheme::mix(red, Qt::black, 0.5);
    EXPECT_NEAR(half.redF(), 0.5, 0.005);
    EXPECT_EQ(half.alpha(), 255);
    // Amounts outside 0 to 1 are held to the nearer end: 7 gives all white, -1 all red. NaN counts
    // as 0.
    EXPECT_EQ(TileTheme::mix(red, Qt::white, 7), QColor(Qt::white));
    EXPECT_EQ(TileTheme::mix(red, Qt::white, -1), QColor(Qt::red));
    EXPECT_EQ(TileTheme::mix(red, Qt::white, std::nan("")), QColor(Qt::red));
    EXPECT_EQ(TileTheme::mix(QColor(), QColor(), 0).red(), 128); // invalid counts as grey
}
