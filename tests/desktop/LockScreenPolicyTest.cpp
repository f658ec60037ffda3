/*
 * Checks which tiles the lock screen may show and which parts of it belong to the system's clock
 * and password field. The policy cases build bare instances with widget() and get their answer
 * from the kind and its lockScreen setting. The geometry cases work in fractions of the screen,
 * measured from the top left, and compare them with a small tolerance. A LockScreenContext then
 * decides whether those areas count as obstacles for a tile.
 */
#include "model/LockScreenContext.h"
#include "model/LockScreenPolicy.h"
#include "model/LockScreenSystemUI.h"
#include "model/WidgetInstance.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace qv;

namespace {

WidgetInstance widget(const QString& kind, std::optional<QString> choice = std::nullopt)
{
    WidgetInstance i(QUuid::createUuid(), kind, WidgetSize::small);
    if (choice)
        i.setSetting("lockScreen", *choice);
    return i;
}

void expectRect(const QRectF& r, double x, double y, double w, double h)
{
    EXPECT_NEAR(r.x(), x, 1e-4);
    EXPECT_NEAR(r.y(), y, 1e-4);
    EXPECT_NEAR(r.width(), w, 1e-4);
    EXPECT_NEAR(r.height(), h, 1e-4);
}

} // namespace

TEST(LockScreenPolicy, ChoiceElseKindDefault)
{
    struct Case {
        WidgetInstance instance;
        bool shows;
    };
    // The choice is matched with its case: calendar with "Show" falls back to its kind's default
    // and stays hidden, weather with "Hide" falls back to its own and stays shown. A custom kind
    // or an empty one is hidden unless a choice says otherwise.
    const Case cases[] = {
        {widget("weather", "hide"), false},     {widget("calendar", "show"), true},
        {widget("calendar", "Show"), false},    {widget("weather", "Hide"), true},
        {widget("custom.mine"), false},         {widget("simpleclock"), false},
        {widget("flipclock"), false},           {widget("wordclock"), false},
        {widget("yearprogress"), false},        {widget("unitconverter"), true},
        {widget("worldclock"), true},           {widget(""), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LockScreenPolicy::shows(c.instance), c.shows) << qPrintable(c.instance.kind);

    EXPECT_TRUE(LockScreenPolicy::privacyNote("calendar").has_value());
    EXPECT_EQ(LockScreenPolicy::privacyNote("passwordgenerator"), "Puts a generated password on screen.");
    EXPECT_EQ(LockScreenPolicy::privacyNote("custom.mine"), std::nullopt);
    EXPECT_EQ(LockScreenPolicy::privacyNote("github"), std::nullopt);
    EXPECT_EQ(LockScreenPolicy::privacyNote("apps"), "Shows which apps are on this computer.");
    EXPECT_FALSE(LockScreenPolicy::acceptsInteraction);
}

TEST(LockScreenSystemUI, AreasScaleWithCaps)
{
    const QList<LockScreenRegion> wide = LockScreenSystemUI::allRegions(QSizeF(1440, 900));
    ASSERT_EQ(wide.size(), 2);
    expectRect(wide[0].rect, 0.2847, 0.0444, 0.4306, 0.2611);
    expectRect(wide[1].rect, 0.3611, 0.7089, 0.2778, 0.2911);

    const QList<LockScreenRegion> smaller = LockScreenSystemUI::allRegions(QSizeF(1000, 700));
    // The clock is 620 points wide on both screens, 0.4306 of 1440 but 0.62 of 1000. Its height is
    // 0.3 of the screen up to a cap of 235 points: 210 at 700, 235 at 900.
    expectRect(smaller[0].rect, 0.19, 40.0 / 700, 0.62, 0.3);
    expectRect(smaller[1].rect, 0.3, 1 - 262.0 / 700, 0.4, 262.0 / 700);

    for (const QSizeF& degenerate : {QSizeF(0, 0), QSizeF(1, 1), QSizeF(NAN, -3)}) {
        for (const LockScreenRegion& r : LockScreenSystemUI::allRegions(degenerate)) {
            // A division by a zero or NaN side would show up here as a fraction that is not
            // finite.
            EXPECT_TRUE(std::isfinite(r.rect.x()) && std::isfinite(r.rect.width()));
            EXPECT_TRUE(std::isfinite(r.rect.y()) && std::isfinite(r.rect.height()));
        }
    }
}

TEST(LockScreenSystemUI, CollisionsOnlyWhileKeepingClear)
{
    LockScreenContext keep;
    LockScreenContext cover;
    cover.keepSystemAreasClear = false;
    const QSizeF screen(1440, 900);
    const QRectF clock = LockScreenSystemUI::allRegions(screen)[0].rect;
    const QRectF onClock(0.5, 0.1, 0.05, 0.05);

    EXPECT_EQ(LockScreenSystemUI::collisions(onClock, screen, keep), QStringList{"Clock"});
    EXPECT_TRUE(LockScreenSystemUI::collisions(onClock, screen, cover).isEmpty());
    EXPECT_TRUE(LockScreenSystemUI::regions(screen, cover).isEmpty());
    EXPECT_EQ(LockScreenSystemUI::allRegions(screen).size(), 2);
    EXPECT_EQ(LockScreenSystemUI::all(keep).size(), 2);

    // Sharing an edge is no collision, so a tile may sit flush against the clock.
    const QRectF touching(clock.right(), 0.1, 0.05, 0.05);
    EXPECT_TRUE(LockScreenSystemUI::collisions(touching, screen, keep).isEmpty());
    // A full-height strip through the middle meets both areas; the names come in the order of
    // allRegions.
    const QRectF both(0.45, 0, 0.1, 1);
    EXPECT_EQ(LockScreenSystemUI::collisions(both, screen, keep), (QStringList{"Clock", "Password field"}));
}
