/*
 * Follows the glass introduction from the launch decision to the sheet's two buttons. The decision
 * is kept in preference keys, while the forced flag is static state that the sheet tests set and
 * expect a button to clear. Either button marks the introduction as seen, but only the try button
 * also stores the Look page. The stage tests cover the picture in the sheet: its scaling, its
 * tiles and the single wallpaper rendering they share.
 */
#include "look/ThemeStore.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/design/GlassIntro.h"
#include "ui/design/GlassLooksIntroView.h"
#include "ui/design/GlassLooksStage.h"
#include "ui/design/SettingsPages.h"
#include "host/WidgetHostView.h"
#include "host/WidgetWallpaper.h"

#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace qv {
namespace {

QString introKey(const char* key) { return QString::fromLatin1(key); }

TEST(GlassIntro, LaunchDecision)
{
    // The first two fields are the state before the call, the last two the keys expected after it.
    // With nothing decided, guide = true sets both seen and updater; with a decision already
    // stored, guide = true leaves both unset.
    struct Case {
        bool decided; // before the call
        bool guide;
        bool seen, updater;
    };
    const Case cases[] = {
        {false, false, false, false}, // a new user: due after the guide
        {false, true, true, true},    // finished the guide before: never shown
        {true, true, false, false},   // later launches change nothing
        {true, false, false, false},
    };
    for (const Case& c : cases) {
        // Each case gets its own folder, so a decision stored by one row cannot be read by the
        // next.
        test::ScopedDataHome home;
        Preferences prefs(home.path() + QStringLiteral("/p.json"));
        if (c.decided)
            prefs.setValue(introKey(GlassIntro::decidedKey), true);
        GlassIntro::decideAtLaunch(prefs, c.guide);
        EXPECT_TRUE(prefs.boolValue(introKey(GlassIntro::decidedKey)));
        EXPECT_EQ(prefs.boolValue(introKey(GlassIntro::seenKey)), c.seen) << c.decided << c.guide;
        EXPECT_EQ(prefs.boolValue(introKey(GlassIntro::updaterKey)), c.updater) << c.decided << c.guide;
        // boolValue is false for a missing key as well as for a stored false; contains tells the
        // two apart.
        EXPECT_EQ(prefs.contains(introKey(GlassIntro::seenKey)), c.seen) << "a new user's seen stays unset";
        // The decision is on disk at once, not only when the process ends.
        Preferences again(home.path() + QStringLiteral("/p.json"));
        // A second Preferences object reads the file afresh. Where the test itself stored the
        // decision beforehand, the check passes regardless, because that write does not come from
        // decideAtLaunch.
        EXPECT_TRUE(again.boolValue(introKey(GlassIntro::decidedKey)) || c.decided);
    }
    // The flag has to match a whole argument: neither a value after an equals sign nor a longer
    // word with the same beginning counts.
    EXPECT_TRUE(GlassIntro::forcedBy({QStringLiteral("quorvane"), QStringLiteral("--glass-intro")}));
    EXPECT_FALSE(GlassIntro::forcedBy({QStringLiteral("--glass-intro=1")}));
    EXPECT_FALSE(GlassIntro::forcedBy({QStringLiteral("--glass-introduction")}));
}

TEST(GlassLooksStage, Geometry)
{
    struct Case {
        double width, scale, top, rowWidth, left;
    };
    // The stage is designed for a width of 720 and shrinks below it but does not grow above it. At
    // 596 the scale is 0.8278, so the top margin of 22 becomes 18.21 and the row of 676 becomes
    // 559.6, centred. At 1000 the scale stays 1 and the spare 324 is split into 162 on each side.
    const Case cases[] = {
        {720, 1, 22, 676, 22},
        {596, 596.0 / 720, 18.2111, 676 * 596.0 / 720, (596 - 676 * 596.0 / 720) / 2},
        {1000, 1, 22, 676, 162},
    };
    for (const Case& c : cases) {
        const GlassStageGeometry g = GlassStageGeometry::of({c.width, 330});
        EXPECT_NEAR(g.scale, c.scale, 1e-9) << c.width;
        EXPECT_NEAR(g.top, c.top, 1e-3) << c.width;
        EXPECT_NEAR(g.width, c.rowWidth, 1e-9) << c.width;
        EXPECT_NEAR(g.left, c.left, 1e-9) << c.width;
    }
}

// Nine still tiles in the three columns' glass, all dark, over one picture of
// the wallpaper; clicks go nowhere.
TEST(GlassLooksStage, ColumnsAndOneWallpaper)
{
    // The rendered count is static and shared with other tests, so it has to start from empty
    // caches for the count of 1 to mean this stage.
    WidgetWallpaper::clearCaches();
    GlassLooksStage::Setup setup;
    setup.snapshot = true;
    GlassLooksStage stage(setup);
    EXPECT_EQ(WidgetWallpaper::renderedCount(), 1);
    const QList<WidgetHostView*> tiles = stage.findChildren<WidgetHostView*>();
    ASSERT_EQ(tiles.size(), 9);
    QMap<double, int> strengths;
    for (WidgetHostView* tile : tiles) {
        const ViewEnvironment& env = tile->environment();
        EXPECT_EQ(env.glassTintOverride, GlassTint::dark);
        EXPECT_TRUE(env.showsDemoContent);
        EXPECT_TRUE(tile->testAttribute(Qt::WA_TransparentForMouseEvents));
        ASSERT_TRUE(env.liquidBackdrop);
        EXPECT_EQ(env.liquidBackdrop->space, GlassLooksStage::space);
        // Counts the tiles for each strength. The lookups below compare doubles exactly, which
        // works only while the stage uses the same literals; a strength that is absent would read
        // as 0.
        strengths[*env.glassStrengthOverride]++;
    }
    EXPECT_EQ(strengths.value(0.85), 3);
    EXPECT_EQ(strengths.value(0.7), 6);
    stage.resize(stage.size());
    QImage picture(stage.size(), QImage::Format_ARGB32);
    stage.render(&picture); // painting renders nothing again
    EXPECT_EQ(WidgetWallpaper::renderedCount(), 1);
}

class GlassIntroSheetTest : public ::testing::Test {
protected:
    // Declared first and so destroyed last, after the preferences that keep their file in it.
    test::ScopedDataHome home;
    std::unique_ptr<Preferences> prefs;
    int closed = 0, tried = 0;

    void SetUp() override { prefs = std::make_unique<Preferences>(home.path() + QStringLiteral("/p.json")); }
    std::unique_ptr<GlassLooksIntroView> view()
    {
        GlassLooksIntroView::Setup s;
        s.preferences = prefs.get();
        s.snapshot = true;
        // The callbacks capture the fixture, so a sheet has to be gone before the fixture is; the
        // tests hold it in a local variable.
        s.onClose = [this] { ++closed; };
        s.onTry = [this] { ++tried; };
        return std::make_unique<GlassLooksIntroView>(std::move(s));
    }
    QVariantMap glassKeys() const
    {
        QVariantMap m;
        // The introduction's own keys share the "quorvane.glass" prefix and are left out, because
        // pressing a button writes the seen key and would make every comparison differ.
        for (const QString& key : prefs->keys())
            if (key.startsWith(QLatin1String("quorvane.glass")) && !key.startsWith(QLatin1String("quorvane.glassIntro")))
                m.insert(key, prefs->object(key));
        return m;
    }
};

TEST_F(GlassIntroSheetTest, ReturnTriesClearAndLiquid)
{
    GlassIntro::setForced(true);
    // A stored look value makes the comparison meaningful: a button that overwrote or removed it
    // would change the map.
    prefs->setValue(QStringLiteral("quorvane.glassStrength"), 0.4);
    const QVariantMap before = glassKeys();
    auto sheet = view();
    sheet->show();
    QTest::keyClick(sheet.get(), Qt::Key_Return);
    EXPECT_EQ(tried, 1);
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(GlassIntro::forced());
    EXPECT_TRUE(prefs->boolValue(introKey(GlassIntro::seenKey)));
    EXPECT_EQ(prefs->stringValue(SettingsPages::pageKey), QStringLiteral("look"));
    EXPECT_EQ(glassKeys(), before) << "the look stays as it was";
}

TEST_F(GlassIntroSheetTest, StartWithFrostedLeavesThePage)
{
    GlassIntro::setForced(true);
    // A page other than the one the try button stores, so that an unwanted write would show.
    prefs->setValue(SettingsPages::pageKey, QStringLiteral("more"));
    auto sheet = view();
    sheet->startButton()->click();
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(tried, 0);
    EXPECT_FALSE(GlassIntro::forced());
    EXPECT_TRUE(prefs->boolValue(introKey(GlassIntro::seenKey)));
    EXPECT_EQ(prefs->stringValue(SettingsPages::pageKey), QStringLiteral("more"));
}

// Always dark, with the accent of the theme in effect.
TEST(GlassLooksIntroView, DarkWithTheThemedAccent)
{
    ThemeStore theme(ThemeStore::Illustration{}, Theme::sunset());
    const Theme chrome = GlassLooksIntroView::chrome(&theme);
    EXPECT_EQ(chrome.surface, Theme::appChromeDark().surface);
    // Only the accent comes from the theme; the surface is compared with the dark chrome above.
    EXPECT_EQ(chrome.accent, theme.themed().accent);
    GlassLooksIntroView::Setup s;
    s.theme = &theme;
    s.snapshot = true;
    GlassLooksIntroView sheet(std::move(s));
    EXPECT_EQ(sheet.sizeHint().width(), 720);
    const QImage picture = sheet.grab().toImage();
    // A point just inside the lower left corner, where only the sheet's surface is painted.
    EXPECT_EQ(picture.pixelColor(4, picture.height() - 4), Theme::appChromeDark().surface.toQColor());
}

} // namespace
} // namespace qv
