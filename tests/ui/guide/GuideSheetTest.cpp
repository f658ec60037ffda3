/*
 * Tests the guide at two levels: GuideFlow alone, for the steps and what finishing does, and
 * GuideSheet, the widget that passes keys and clicks on to its flow. Effects leave the flow
 * through hooks, which Record answers and counts, so a test reads the counts to see what happened.
 * Where time matters, the sheet gets a clock and an energy mode that read the test's own
 * variables. Moving that clock paints nothing by itself, so such tests also wait in real time for
 * the sheet's next frame.
 */
#include "ui/guide/GuideSheet.h"
#include "ui/kit/KitButton.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <gtest/gtest.h>

using namespace qv;
using Button = GuideFlow::Button;

namespace {

// What the hooks saw.
struct Record {
    // The answer given to loginEnabled. It is read at each call, so a test can set it after
    // building the hooks.
    bool entryPresent = false;
    int enabled = 0, glassSeen = 0, closed = 0, triedLooks = 0;

    // The lambdas hold this, so the Record must outlive the flow or sheet using them and must not
    // move. The tests declare it first, which destroys it last.
    GuideFlow::Hooks hooks(bool withTryLooks = true)
    {
        GuideFlow::Hooks h;
        h.loginEnabled = [this] { return entryPresent; };
        h.enableLogin = [this] { ++enabled; };
        h.glassSeen = [this] { ++glassSeen; };
        h.onClose = [this] { ++closed; };
        if (withTryLooks)
            h.onTryLooks = [this] { ++triedLooks; };
        return h;
    }
};

} // namespace

TEST(GuideFlow, ButtonsPerStepAndTheStepRange)
{
    const QList<Button> first = {Button::next};
    const QList<Button> middle = {Button::back, Button::next};
    const QList<Button> last = {Button::back, Button::moreOptions, Button::startFrosted};
    // Step 5 is the last of six: it alone has three buttons, and step 0 alone has no way back.
    for (int step = 0; step < GuideFlow::stepCount; ++step)
        EXPECT_EQ(GuideFlow(step).buttons(), step == 0 ? first : step == 5 ? last : middle) << step;
    const struct {
        long long asked;
        int step;
    } clamps[] = {{-1, 0}, {6, 5}, {99, 5}, {3, 3}};
    for (const auto& c : clamps)
        EXPECT_EQ(GuideFlow::clampStep(c.asked), c.step);
    GuideFlow flow(0);
    // Going below the first step leaves the step at 0, yet the direction is still recorded as
    // backwards.
    flow.go(-1);
    EXPECT_EQ(flow.step(), 0);
    EXPECT_EQ(flow.direction(), -1);
}

TEST(GuideFlow, FinishingRegistersOnlyWhenTickedAndNotYetThere)
{
    {
        Record r;
        // Nothing is toggled here, so the single registration shows that the login choice starts
        // out ticked.
        GuideFlow flow(5, r.hooks());
        EXPECT_TRUE(flow.showsLoginChoice());
        flow.pressReturn(); // the primary button: Start with Frosted
        EXPECT_EQ(r.enabled, 1);
        EXPECT_EQ(r.glassSeen, 1);
        EXPECT_EQ(r.closed, 1);
        EXPECT_EQ(r.triedLooks, 0);
    }
    {
        Record r;
        GuideFlow flow(5, r.hooks());
        // One toggle from the ticked default, so finishing must leave login alone.
        flow.toggleStartAtLogin();
        flow.tryLooks();
        EXPECT_EQ(r.enabled, 0); // unticked: nothing registered, nothing removed
        EXPECT_EQ(r.glassSeen, 1);
        EXPECT_EQ(r.triedLooks, 1);
        // With a look action present, finishing hands over to it and does not also call onClose.
        EXPECT_EQ(r.closed, 0);
    }
    {
        Record r;
        // An entry that already exists hides the choice, and finishing does not register it again,
        // though the choice's default is ticked.
        r.entryPresent = true;
        GuideFlow flow(5, r.hooks(false));
        EXPECT_FALSE(flow.showsLoginChoice());
        flow.tryLooks(); // no look action: finishing closes
        EXPECT_EQ(r.enabled, 0);
        EXPECT_EQ(r.closed, 1);
    }
    {
        Record r;
        GuideFlow flow(2, r.hooks());
        // No entry exists here either, so it is the step that hides the choice: it belongs to the
        // last one.
        EXPECT_FALSE(flow.showsLoginChoice());
        flow.close(); // Escape and the close button touch nothing else
        EXPECT_EQ(r.closed, 1);
        EXPECT_EQ(r.enabled + r.glassSeen + r.triedLooks, 0);
    }
}

TEST(GuideSheet, ReturnPagesOnAndFinishesEscapeCloses)
{
    Record r;
    GuideSheet::Setup setup;
    setup.hooks = r.hooks();
    GuideSheet sheet(setup);
    sheet.show();
    EXPECT_EQ(sheet.titleText(), QStringLiteral("Welcome to Quorvane"));
    EXPECT_TRUE(sheet.isAnimating());
    // Five presses lead from step 0 to step 5 without closing; only the sixth, on the last step,
    // finishes.
    for (int i = 0; i < 5; ++i)
        QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(sheet.flow().step(), 5);
    EXPECT_EQ(sheet.titleText(), QStringLiteral("Six looks for your widgets"));
    EXPECT_EQ(sheet.visibleButtons().size(), 3);
    EXPECT_FALSE(sheet.loginRow()->isHidden());
    EXPECT_EQ(r.closed, 0);
    QTest::keyClick(&sheet, Qt::Key_Return);
    EXPECT_EQ(r.closed, 1);
    EXPECT_EQ(r.enabled, 1);
    // The close hook only counts, so the sheet is still there after finishing and Escape calls it
    // a second time. Registration stays at one because Escape does not finish.
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(r.closed, 2);
    EXPECT_EQ(r.enabled, 1);
    sheet.hide();
    EXPECT_FALSE(sheet.isAnimating()); // no frames while hidden
}

// The entrance plays in full, the loops for their bounded time (two cycles,
// 20 s on the welcome), then the stage rests on a still frame until the
// pointer comes over it or the step changes; saver rests after the entrance.
TEST(GuideSheet, TheStageRestsAfterItsLoopsAndPlaysAgain)
{
    double now = 100;
    EnergyMode mode = EnergyMode::balanced;
    GuideSheet::Setup setup;
    // Both lambdas capture by reference, so changing now or mode takes effect at the sheet's next
    // look at them.
    setup.clock = [&] { return now; };
    setup.energyMode = [&] { return mode; };
    GuideSheet sheet(setup);
    sheet.show();
    // The wait runs the event loop, letting the sheet's timer fire and see the clock that was just
    // moved.
    const auto frameLater = [&] { QTest::qWait(120); };
    now += 1.5;
    frameLater();
    EXPECT_FALSE(sheet.isResting()) << "the entrance";
    now += 15;
    frameLater();
    EXPECT_FALSE(sheet.isResting()) << "the welcome's loops play 20 s";
    // The clock has now run 1.5 + 15 + 3.7 = 20.2 s, just past the 20 s limit. The rest comes with
    // a later frame, hence the wait for a condition instead of a fixed time.
    now += 3.7;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isResting(); }, 2000));
    EXPECT_FALSE(sheet.isAnimating()) << "no frames while it rests";
    EXPECT_DOUBLE_EQ(sheet.stageTime(), 20) << "it rests where the loops' time ends";
    now += 60;
    EXPECT_DOUBLE_EQ(sheet.stageTime(), 20);

    QWidget* stage = sheet.findChild<QWidget*>(QStringLiteral("GuideStage"));
    ASSERT_TRUE(stage);
    // The event is sent straight to the stage, so the test does not depend on where the real
    // pointer is.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(stage, &enter);
    EXPECT_TRUE(sheet.isAnimating()) << "the pointer over the stage";
    now += 1;
    // 20 s at rest plus 1 s played; the 60 s spent resting do not count.
    EXPECT_NEAR(sheet.stageTime(), 21, 1e-9) << "the loops go on from where they rested";
    now += 20;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isResting(); }, 2000));

    sheet.press(Button::next);
    EXPECT_TRUE(sheet.isAnimating()) << "a new step plays again";
    EXPECT_FALSE(sheet.isResting());
    mode = EnergyMode::saver;
    // One second into the new step its entrance is still playing. The 1.5 s added below take it
    // past the entrance, where saver rests at once, without the loops.
    now += 1;
    frameLater();
    EXPECT_FALSE(sheet.isResting()) << "even in saver the entrance plays in full";
    now += 1.5;
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet.isResting(); }, 2000));
}

// To screen readers the guide's title is a heading named by the step's
// title; a change of step crosses the texts and springs the dots, at once
// under reduce motion.
TEST(GuideSheet, TheTitleIsAHeadingAndAStepChangeCrossesTheTexts)
{
    for (const bool reduce : {false, true}) {
        SCOPED_TRACE(reduce ? "reduce motion" : "motion");
        GuideSheet::Setup setup;
        setup.reduceMotion = reduce;
        GuideSheet sheet(setup);
        sheet.show();
        // The interface is fetched once and asked again after the step change, so its name must
        // follow the label's text.
        QAccessibleInterface* title = QAccessible::queryAccessibleInterface(sheet.titleLabel());
        ASSERT_TRUE(title);
        EXPECT_EQ(title->role(), QAccessible::Heading);
        EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("Welcome to Quorvane"));
        sheet.press(Button::next);
        EXPECT_EQ(title->text(QAccessible::Name), QStringLiteral("Add widgets"));
        // Checked right after the press, before the event loop runs: the crossing must start
        // within press itself, or not at all under reduce motion.
        EXPECT_EQ(sheet.isCrossing(), !reduce);
        EXPECT_EQ(sheet.dotsProgress() < 1, !reduce);
        // No clock is injected here, so the crossing and the dots run in real time and 900 ms must
        // cover both.
        QTest::qWait(reduce ? 10 : 900);
        EXPECT_FALSE(sheet.isCrossing());
        EXPECT_EQ(sheet.dotsProgress(), 1);
        EXPECT_EQ(sheet.titleLabel()->pos().x(), 0);
    }
}

TEST(GuideSheet, ReduceMotionStopsTheClockAndTheTimeline)
{
    GuideSheet::Setup setup;
    setup.reduceMotion = true;
    // Reduce motion wins over a pinned time: the stage time stays 0, not 2.5.
    setup.pinnedTime = 2.5;
    GuideSheet sheet(setup);
    sheet.show();
    EXPECT_FALSE(sheet.isAnimating());
    EXPECT_EQ(sheet.stageTime(), 0);
    sheet.press(Button::next);
    EXPECT_EQ(sheet.flow().step(), 1);
    EXPECT_EQ(sheet.stageTime(), 0);
}

TEST(GuideSheet, MoreOptionsOffersTryClearAndLiquid)
{
    Record r;
    GuideSheet::Setup setup;
    setup.initialStep = 5;
    setup.hooks = r.hooks();
    GuideSheet sheet(setup);
    sheet.show();
    sheet.press(Button::moreOptions);
    // The popup exists only while the options are open, and the lines below use the pointer.
    ASSERT_TRUE(sheet.optionsPopup());
    EXPECT_TRUE(sheet.flow().showsOptions());
    auto* tryLooks = sheet.optionsPopup()->findChild<KitButton*>(QStringLiteral("GuideTryLooks"));
    ASSERT_TRUE(tryLooks);
    EXPECT_EQ(tryLooks->text(), QStringLiteral("Try Clear & Liquid"));
    tryLooks->click();
    EXPECT_EQ(r.triedLooks, 1);
    // The popup's button takes the finishing path too, so the glass is marked as seen as well as
    // the look action called.
    EXPECT_EQ(r.glassSeen, 1);
}

TEST(GuideSheet, MoreOptionsOpensInsideTheGuideAndTheNextClickActs)
{
    Record r;
    GuideSheet::Setup setup;
    setup.initialStep = 5;
    setup.hooks = r.hooks();
    GuideSheet sheet(setup);
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet));
    // The pointers are taken once and stay in use because the step does not change until the last
    // click.
    const QList<KitButton*> buttons = sheet.visibleButtons(); // Back, More options, Start
    ASSERT_EQ(buttons.size(), 3);
    KitButton* more = buttons[1];

    // The button opens and closes it.
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_TRUE(sheet.optionsPopup());
    // As a child of the sheet and not a window of its own, the popup has its geometry in the
    // sheet's coordinates, which makes the comparison with rect() valid.
    EXPECT_FALSE(sheet.optionsPopup()->isWindow());
    EXPECT_TRUE(sheet.rect().contains(sheet.optionsPopup()->geometry())) << sheet.optionsPopup()->geometry().x();
    QTest::mouseClick(more, Qt::LeftButton);
    EXPECT_FALSE(sheet.optionsPopup());
    EXPECT_FALSE(sheet.flow().showsOptions());

    // Escape closes the options, not the guide.
    QTest::mouseClick(more, Qt::LeftButton);
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_FALSE(sheet.optionsPopup());
    EXPECT_EQ(r.closed, 0);

    // A click on Back while it is open closes it and goes back at once.
    QTest::mouseClick(more, Qt::LeftButton);
    ASSERT_TRUE(sheet.optionsPopup());
    // One click has to do both, close the options and go from step 5 to 4; it must not be used up
    // by the closing.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_FALSE(sheet.optionsPopup());
    EXPECT_FALSE(sheet.flow().showsOptions());
    EXPECT_EQ(sheet.flow().step(), 4);
}
