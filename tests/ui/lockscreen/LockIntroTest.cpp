/*
 * Checks the lock screen intro at two levels: static functions that map a page or a time to what
 * is shown, and the sheet widget that pages through them. The function tests pass the time and a
 * still flag themselves, so they depend on no clock. The sheet tests get their Setup from
 * setupWith, drive the sheet with key events and direct presses, and see its callbacks through
 * counters owned by the test.
 */
#include "settings/Preferences.h"
#include "time/PacedTimelineView.h"
#include "ui/kit/KitButton.h"
#include "ui/lockscreen/LockIntroPages.h"
#include "ui/lockscreen/LockIntroScenes.h"
#include "ui/lockscreen/LockIntroSheet.h"

#include <QKeyEvent>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using IntroButton = LockIntroPages::Button;

TEST(LockIntroPages, ButtonsPerPageAndClamp)
{
    // The comparison covers the order of the buttons as well as their presence. The first page has
    // nothing to go back to, and page 4, the last, swaps next for takeALook.
    const struct {
        int page;
        QList<IntroButton> buttons;
    } cases[] = {
        {0, {IntroButton::notNow, IntroButton::next}},
        {1, {IntroButton::notNow, IntroButton::back, IntroButton::next}},
        {3, {IntroButton::notNow, IntroButton::back, IntroButton::next}},
        {4, {IntroButton::notNow, IntroButton::back, IntroButton::takeALook}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LockIntroPages::buttons(c.page), c.buttons) << c.page;
    // A page outside 0 to 4 goes to the nearer end, so -3 gives 0 and 99 gives 4.
    for (auto [in, out] : {std::pair{-3, 0}, {0, 0}, {2, 2}, {4, 4}, {99, 4}})
        EXPECT_EQ(LockIntroPages::clamp(in), out) << in;
    EXPECT_EQ(LockIntroPages::text(2).title, "You decide what a stranger may read");
    EXPECT_EQ(LockIntroPages::text(4).title, "See it full screen");
}

TEST(LockIntroPages, SceneStillsAndCycles)
{
    // Still frames: everything in place.
    EXPECT_EQ(LockIntroPages::overview(2.0, true), 1);
    EXPECT_EQ(LockIntroPages::keptPulse(9.0, true), 0.5);
    EXPECT_TRUE(LockIntroPages::privacyHidden(2.0, true));
    EXPECT_EQ(LockIntroPages::grid(0.1, true), 1);
    EXPECT_EQ(LockIntroPages::switchStep(0.1, true), 3);
    // Moving: each scene's own cycle.
    EXPECT_EQ(LockIntroPages::overview(12.0, false), 0);
    EXPECT_EQ(LockIntroPages::overview(6 + 1.4, false), 1);
    EXPECT_TRUE(LockIntroPages::privacyHidden(1.0, false));
    EXPECT_FALSE(LockIntroPages::privacyHidden(2.0, false));
    EXPECT_NEAR(LockIntroPages::grid(4.5 + 0.6, false), 1 - 0.125, 1e-9);
    // The step climbs with time and is back at 0 by 3.6, so the last pair covers the wrap into a
    // new cycle.
    for (auto [t, step] : {std::pair{0.0, 0}, {0.75, 1}, {2.2, 3}, {3.4, 4}, {3.6, 0}})
        EXPECT_EQ(LockIntroPages::switchStep(t, false), step) << t;
}

// What the scenes draw between their states: the privacy stack's 0.5 s ease,
// the padlock's spring and the tiles' 0.4 s fade after each turn; the first
// state comes without a change, and still frames are the still values.
TEST(LockIntroPages, ChangesInsideTheScenesEaseAndSpring)
{
    // The function pointers let one loop cover three curves. Equal low and high ask for a settled
    // value, while a band leaves the exact curve open: 0.25 s into the veil's 0.5 s ease only 0.3
    // to 0.7 is asked. The overshoot row starts at 1.001, so a padlock that merely eased to 1
    // would fail.
    const struct {
        const char* name;
        double (*at)(double, bool);
        double t;
        double low, high;
    } cases[] = {
        {"veil, first state", LockIntroPages::privacyVeil, 0.3, 1, 1},
        {"veil, easing out", LockIntroPages::privacyVeil, 1.8 + 0.25, 0.3, 0.7},
        {"veil, shown", LockIntroPages::privacyVeil, 1.8 + 0.6, 0, 0},
        {"veil, easing in", LockIntroPages::privacyVeil, 3.6 + 0.1, 0.01, 0.3},
        {"padlock, first open", LockIntroPages::padlockClosing, 1.0, 0, 0},
        {"padlock, overshooting", LockIntroPages::padlockClosing, 2.1 + 0.18, 1.001, 1.3},
        {"padlock, shut", LockIntroPages::padlockClosing, 2.1 + 1.3, 0.999, 1.001},
        {"padlock, opening", LockIntroPages::padlockClosing, 3.5 + 0.05, 0.2, 0.98},
        {"tiles, dim", LockIntroPages::switchTiles, 1.0, 0.25, 0.25},
        {"tiles, lighting", LockIntroPages::switchTiles, 2.1 + 0.15, 0.3, 0.99},
        {"tiles, lit", LockIntroPages::switchTiles, 2.1 + 0.45, 1, 1},
    };
    for (const auto& c : cases) {
        const double v = c.at(c.t, false);
        EXPECT_GE(v, c.low - 1e-9) << c.name;
        EXPECT_LE(v, c.high + 1e-9) << c.name;
    }
    // Still values must not depend on the time, so one early, one middle and one very late time
    // all give 1.
    for (const double t : {0.0, 2.2, 99.0}) {
        EXPECT_EQ(LockIntroPages::privacyVeil(t, true), 1);
        EXPECT_EQ(LockIntroPages::padlockClosing(t, true), 1);
        EXPECT_EQ(LockIntroPages::switchTiles(t, true), 1);
    }
}

namespace {

// The callbacks keep the raw pointers, so both counters must outlive the sheet; the tests declare
// them before it. With snapshot left at true the sheet's timeline stays paused.
LockIntroSheet::Setup setupWith(int page, int* closed, int* opened, bool snapshot = true)
{
    LockIntroSheet::Setup setup;
    setup.initialPage = page;
    setup.snapshot = snapshot;
    setup.onClose = [closed] { ++*closed; };
    setup.onOpen = [opened] { ++*opened; };
    return setup;
}

// Sends the key straight to the widget, so the sheet needs neither focus nor to be shown.
// sendEvent returns after the handler has run, and it leaves the event with the caller, so a local
// one will do.
void pressReturn(QWidget* w)
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

} // namespace

TEST(LockIntroSheet, ReturnPagesOnAndOpensOnTheLastPage)
{
    int closed = 0, opened = 0;
    LockIntroSheet sheet(setupWith(0, &closed, &opened));
    EXPECT_EQ(sheet.size(), QSize(580, 576));
    EXPECT_EQ(sheet.mainButton()->text(), "Next");
    // Four presses lead from page 0 to page 4 without opening anything; the fifth calls onOpen
    // once and leaves the page where it is.
    for (int i = 0; i < 4; ++i)
        pressReturn(&sheet);
    EXPECT_EQ(sheet.page(), 4);
    EXPECT_EQ(sheet.mainButton()->text(), "Take a look");
    EXPECT_EQ(opened, 0);
    pressReturn(&sheet);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(sheet.page(), 4);
    sheet.press(IntroButton::back);
    sheet.press(IntroButton::back);
    sheet.press(IntroButton::back);
    sheet.press(IntroButton::back);
    EXPECT_EQ(sheet.page(), 0);
    EXPECT_FALSE(sheet.shownButtons().contains(IntroButton::back));
    sheet.reject(); // Escape is "Not now"
    EXPECT_EQ(closed, 1);

    // The starting page is clamped too, and the stage must agree with the sheet about it.
    LockIntroSheet far(setupWith(99, &closed, &opened));
    EXPECT_EQ(far.page(), 4);
    EXPECT_EQ(far.stage()->page(), 4);
}

TEST(LockIntroSheet, StillModeNeverTicks)
{
    int closed = 0, opened = 0;
    LockIntroSheet still(setupWith(0, &closed, &opened));
    EXPECT_TRUE(still.timeline()->paused());
    EXPECT_EQ(still.stage()->time(), 0);

    // Snapshot is off here, so reduceMotion alone has to pause the timeline.
    LockIntroSheet::Setup moving = setupWith(0, &closed, &opened, false);
    moving.reduceMotion = true;
    LockIntroSheet reduced(std::move(moving));
    EXPECT_TRUE(reduced.timeline()->paused());

    LockIntroSheet live(setupWith(0, &closed, &opened, false));
    EXPECT_FALSE(live.timeline()->paused());
    EXPECT_NEAR(live.timeline()->interval(), 0.05, 1e-12); // at most 20 frames a second
}
