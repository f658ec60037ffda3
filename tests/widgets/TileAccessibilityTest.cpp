/*
 * Checks what a screen reader gets from the tiles by asking Qt for the accessible interfaces of
 * their widgets and reading role, name, state and value. One test goes through the widget
 * catalogue and looks at the areas tiles draw themselves. The others take one kind of tile each;
 * where there are controls to work, they press, step or set them through the interface and compare
 * with the player or model behind. The views are built and sized but not shown, so plain
 * visibility checks would be false.
 */
#include "widgets/WidgetViews.h"
#include "widgets/ambientsound/AmbientSoundView.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/energy/EnergyView.h"
#include "widgets/unitconverter/UnitConverterView.h"

#include "TileInstance.h"
#include "host/TileView.h"
#include "host/ViewEnvironment.h"
#include "model/WidgetRegistry.h"
#include "model/WidgetSize.h"
#include "support/FakeAudioStream.h"
#include "support/FakeSound.h"
#include "support/TestEnv.h"

#include <QAbstractSlider>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

using namespace qv;

namespace {

AmbientSoundService* g_tilePlayer = nullptr;
// The environment takes a function, not an object, so the player of the running test is passed
// through the pointer above.
AmbientSoundService* tilePlayer() { return g_tilePlayer; }

// Gives null for a null object, so a child that was not found is caught by the assert after the
// call. Qt owns the interface; do not delete it.
QAccessibleInterface* readerOf(QObject* o) { return o ? QAccessible::queryAccessibleInterface(o) : nullptr; }

} // namespace

// Each clickable area a tile draws itself is a button a screen reader can
// name and press, in every kind and size (demo content, as in the gallery).
TEST(TileAccessibility, EveryClickableAreaOfEveryKindHasAName)
{
    // Has to come before the loop, which skips a kind that has no view factory.
    registerBuiltInWidgetViews();
    int areas = 0;
    for (const WidgetDefinitionPtr& listed : WidgetRegistry::catalog()) {
        const WidgetDefinitionPtr def = WidgetRegistry::definition(listed->kind());
        if (!def || !def->makeView)
            continue;
        for (WidgetSize size : def->metadata.allowedSizes) {
            ViewEnvironment env;
            env.snapshotMode = true;
            env.showsDemoContent = true;
            env.widgetInstance = test::tileInstance(def->kind(), size);
            std::unique_ptr<TileView> view(def->makeView(size, env));
            ASSERT_TRUE(view) << def->kind().toStdString();
            view->resize(nominalPoints(size).toSize());
            QCoreApplication::processEvents();
            view->grab(); // some kinds name their areas as they draw
            for (QWidget* child : view->findChildren<QWidget*>()) {
                auto* area = dynamic_cast<DrawnButtonArea*>(child);
                // The view is not on screen, so isVisible would be false for its children;
                // isVisibleTo asks whether the area would show together with its tile.
                if (!area || !area->isVisibleTo(view.get()))
                    continue;
                ++areas;
                QAccessibleInterface* a = readerOf(area);
                ASSERT_TRUE(a);
                EXPECT_EQ(a->role(), QAccessible::Button) << def->kind().toStdString() << " " << area->objectName().toStdString();
                // A name made of blanks alone counts as no name.
                EXPECT_FALSE(a->text(QAccessible::Name).trimmed().isEmpty())
                    << def->kind().toStdString() << " at " << rawValue(size).toStdString() << ": "
                    << area->objectName().toStdString();
                ASSERT_TRUE(a->actionInterface());
                EXPECT_TRUE(a->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            }
        }
    }
    // Keeps the test from passing without work: if the areas were no longer found, the checks
    // inside the loop would simply not run.
    EXPECT_GT(areas, 50);
}

TEST(TileAccessibility, AmbientChipsSayWhichSoundIsChosenAndTheVolumeIsASlider)
{
    test::ScopedUnsilenced loud;
    test::FakeAmbientPlayer player(R"({"ambient.sound": "ocean"})");
    // The fake holds the service; this pointer borrows it and is set back to null at the end of
    // the test.
    g_tilePlayer = player.service.get();
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("ambientsound"), WidgetSize::large);
    env.services.ambientSound = &tilePlayer;
    AmbientSoundView view(WidgetSize::large, env);
    view.resize(204, 204);
    const auto chip = [&](AmbientSound s) {
        return readerOf(view.findChild<QWidget*>(QStringLiteral("chip.") + s.key()));
    };
    QAccessibleInterface* ocean = chip(AmbientSound::ocean);
    QAccessibleInterface* fire = chip(AmbientSound::fire);
    ASSERT_TRUE(ocean && fire);
    EXPECT_EQ(ocean->text(QAccessible::Name), AmbientSound(AmbientSound::ocean).title());
    EXPECT_TRUE(ocean->state().checkable);
    EXPECT_TRUE(ocean->state().selected && ocean->state().checked);
    EXPECT_FALSE(fire->state().selected || fire->state().checked);
    // Pressing through the interface has to reach the player. The same two interfaces are then
    // asked again, as state gives a fresh answer at each call.
    fire->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(player->sound(), AmbientSound::fire);
    EXPECT_TRUE(fire->state().selected);
    EXPECT_FALSE(ocean->state().selected);

    QAccessibleInterface* volume = readerOf(view.findChild<QAbstractSlider*>(QStringLiteral("volume")));
    ASSERT_TRUE(volume);
    EXPECT_EQ(volume->role(), QAccessible::Slider);
    ASSERT_TRUE(volume->valueInterface());
    EXPECT_EQ(volume->valueInterface()->maximumValue().toInt(), 100);
    EXPECT_EQ(volume->valueInterface()->minimumStepSize().toInt(), 5);
    const double before = player->volume();
    volume->actionInterface()->doAction(QAccessibleActionInterface::decreaseAction());
    // The slider counts up to 100 while the player's volume is a fraction, so one step of 5 is
    // 0.05.
    EXPECT_NEAR(player->volume(), before - 0.05, 1e-9);
    g_tilePlayer = nullptr;
}

TEST(TileAccessibility, TheConverterAmountIsASliderWithinItsRangeMovedByTheTilesSteps)
{
    ViewEnvironment env;
    env.widgetInstance = test::tileInstance(QStringLiteral("unitconverter"), WidgetSize::wide);
    UnitConverterView view(WidgetSize::wide, env);
    view.resize(nominalPoints(WidgetSize::wide).toSize());
    view.enterAmount(5);
    QAccessibleInterface* a = readerOf(view.findChild<QWidget*>(QStringLiteral("amount")));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_FALSE(a->text(QAccessible::Name).isEmpty());
    QAccessibleValueInterface* v = a->valueInterface();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->currentValue().toDouble(), 5);
    EXPECT_EQ(v->maximumValue().toDouble(), 999999);
    // The step depends on the amount: 1 at 5, so one increase gives 6, and 10 at 250.
    EXPECT_EQ(v->minimumStepSize().toDouble(), 1);
    a->actionInterface()->doAction(QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(view.model().amount(), 6);
    v->setCurrentValue(250.0);
    EXPECT_EQ(view.model().amount(), 250);
    EXPECT_EQ(v->minimumStepSize().toDouble(), 10);
    v->setCurrentValue(std::numeric_limits<double>::infinity());
    // The amount is read after both calls: the infinity must not upset the control, and
    // 5,000,000,000 is held to the maximum of 999,999.
    v->setCurrentValue(5e9);
    EXPECT_EQ(view.model().amount(), 999999);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("999,999"));

    // The category tabs of a large tile say which one is shown.
    env.widgetInstance = test::tileInstance(QStringLiteral("unitconverter"), WidgetSize::large);
    UnitConverterView large(WidgetSize::large, env);
    large.resize(nominalPoints(WidgetSize::large).toSize());
    int tabs = 0, chosen = 0;
    for (QWidget* child : large.findChildren<QWidget*>()) {
        // isHidden picks out tabs hidden on their own account; isVisible would be false for all of
        // them, as the tile is not shown.
        if (!child->objectName().startsWith(QStringLiteral("tab-")) || child->isHidden())
            continue;
        ++tabs;
        QAccessibleInterface* tab = readerOf(child);
        ASSERT_TRUE(tab);
        EXPECT_TRUE(tab->state().checkable);
        chosen += tab->state().selected ? 1 : 0;
    }
    // With a single tab, finding exactly one chosen would say little.
    EXPECT_GT(tabs, 1);
    EXPECT_EQ(chosen, 1);
}

TEST(TileAccessibility, TheEnergyChartIsAChartNamedForItsHour)
{
    const struct {
        WidgetSize size;
        bool chart;
    } sizes[] = {{WidgetSize::small, false}, {WidgetSize::wide, true}, {WidgetSize::large, true}};
    for (const auto& c : sizes) {
        ViewEnvironment env;
        env.snapshotMode = true;
        env.widgetInstance = test::tileInstance(QStringLiteral("energy"), c.size);
        EnergyView view(c.size, env);
        view.resize(nominalPoints(c.size).toSize());
        // May be null: for the small tile a missing area counts the same as a hidden one.
        QWidget* area = view.findChild<QWidget*>(QStringLiteral("chartArea"));
        EXPECT_EQ(area && area->isVisibleTo(&view), c.chart) << rawValue(c.size).toStdString();
        if (!c.chart)
            continue;
        QAccessibleInterface* a = readerOf(area);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->role(), QAccessible::Chart);
        EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Power over the last hour"));
        EXPECT_FALSE(a->text(QAccessible::Value).isEmpty());
        // The chart's frame may have fractions of a point; toAlignedRect gives the smallest whole
        // rectangle around it, so the area covers the entire frame.
        EXPECT_EQ(area->geometry(), view.bodyLayout().frame(QStringLiteral("chart"))->toAlignedRect());
    }
}
