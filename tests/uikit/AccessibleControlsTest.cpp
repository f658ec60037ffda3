/*
 * Reads and works the kit's sliders, segments and tabs as a screen reader would, through Qt's
 * accessibility interfaces and without mouse or key events. reader fetches a control's interface
 * and act performs a named action on it. The tests then compare what the interface reports with
 * the variable behind the control, so both directions are covered: an action must reach the value,
 * and a changed value must show in the state or text.
 */
#include "ui/kit/GlassSlider.h"
#include "ui/kit/PaneTabBar.h"
#include "ui/kit/SegmentedSelector.h"
#include "ui/kit/SettingsSlider.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace qv;

namespace {

// Qt keeps ownership of the interface, so callers don't delete it. A null one is recorded as a
// failure but still returned, which is why callers check it before using it.
QAccessibleInterface* reader(QObject* o)
{
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(o);
    EXPECT_TRUE(a);
    return a;
}

// The assertion leaves only this helper; the calling test goes on and fails at its own checks.
void act(QAccessibleInterface* a, const QString& action)
{
    ASSERT_TRUE(a->actionInterface());
    EXPECT_TRUE(a->actionInterface()->actionNames().contains(action)) << action.toStdString();
    a->actionInterface()->doAction(action);
}

} // namespace

TEST(AccessibleSlider, KitSlidersShowValueRangeAndStepAndMoveByOneStep)
{
    double corner = 14;
    SettingsSliderRow row(QStringLiteral("Corner radius"), std::nullopt, Binding<double>::over(corner),
                          SliderModel{8, 34, 1}, [](double v) { return QString::number(v) + QStringLiteral(" pt"); },
                          false, Theme::appChrome());
    QAccessibleInterface* a = reader(row.slider());
    ASSERT_TRUE(a);
    EXPECT_EQ(a->role(), QAccessible::Slider);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Corner radius"));
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("14 pt"));
    QAccessibleValueInterface* v = a->valueInterface();
    ASSERT_TRUE(v);
    EXPECT_DOUBLE_EQ(v->minimumValue().toDouble(), 8);
    EXPECT_DOUBLE_EQ(v->maximumValue().toDouble(), 34);
    EXPECT_DOUBLE_EQ(v->minimumStepSize().toDouble(), 1);
    EXPECT_DOUBLE_EQ(v->currentValue().toDouble(), 14);

    act(a, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(corner, 15);
    act(a, QAccessibleActionInterface::decreaseAction());
    act(a, QAccessibleActionInterface::decreaseAction());
    EXPECT_EQ(corner, 13);
    EXPECT_EQ(a->text(QAccessible::Value), QStringLiteral("13 pt")); // follows the value, not the first one
    // Steps of 1 from 8 put 20.4 at 20, and 99 is held at the upper end, 34.
    v->setCurrentValue(20.4);
    EXPECT_EQ(corner, 20); // stepped like a drag
    v->setCurrentValue(99);
    EXPECT_EQ(corner, 34);
    // Neither NaN nor text that isn't a number may be written. QVariant turns "wide" into 0, which
    // would be clamped to 8 if the failed conversion went unnoticed.
    v->setCurrentValue(std::numeric_limits<double>::quiet_NaN());
    v->setCurrentValue(QStringLiteral("wide"));
    EXPECT_EQ(corner, 34);
    corner = 34;
    act(a, QAccessibleActionInterface::increaseAction());
    EXPECT_EQ(corner, 34);

    // A range with no span is shown disabled and takes nothing.
    double stuck = 2;
    int writes = 0;
    // The lower end, 3, lies above the upper end, 1. Writes are counted because comparing values
    // would miss a write of the same value.
    SettingsSlider none({[&] { return stuck; }, [&](const double&) { ++writes; }},
                        SliderModel{3, 1, {}}, Theme::appChrome());
    QAccessibleInterface* n = reader(&none);
    ASSERT_TRUE(n);
    EXPECT_TRUE(n->state().disabled);
    // The action is still listed on the disabled slider; performing it just has no effect.
    act(n, QAccessibleActionInterface::increaseAction());
    n->valueInterface()->setCurrentValue(2.5);
    EXPECT_EQ(writes, 0);

    // The glass slider edits a fraction, in twentieths for a screen reader.
    double length = 0.5;
    GlassSlider glass(Binding<double>::over(length), Theme::appChrome());
    QAccessibleInterface* g = reader(&glass);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->role(), QAccessible::Slider);
    EXPECT_EQ(g->text(QAccessible::Value), QStringLiteral("50 %"));
    EXPECT_DOUBLE_EQ(g->valueInterface()->minimumStepSize().toDouble(), 0.05);
    act(g, QAccessibleActionInterface::increaseAction());
    // One step of 0.05 from 0.5, compared with a tolerance because 0.05 has no exact binary form.
    // The clamp of 7.0 to 1 below is exact.
    EXPECT_DOUBLE_EQ(length, 0.55);
    g->valueInterface()->setCurrentValue(7.0);
    EXPECT_EQ(length, 1);
}

TEST(AccessibleChoice, SegmentsAndTabsSayWhichIsSelectedAndArePressed)
{
    QString value = QStringLiteral("b");
    SegmentedSelector s({"a", "b", "c"}, [](const QString& o) { return o.toUpper(); }, Binding<QString>::over(value),
                        Theme::appChrome());
    // Asks for both flags, so a segment that sets only one of them does not count as chosen.
    const auto chosen = [&](const QString& option) {
        QAccessibleInterface* a = reader(s.button(option));
        return a && a->state().checked && a->state().selected;
    };
    QAccessibleInterface* b = reader(s.button(QStringLiteral("b")));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->role(), QAccessible::RadioButton);
    EXPECT_EQ(b->text(QAccessible::Name), QStringLiteral("B"));
    EXPECT_TRUE(b->state().checkable);
    EXPECT_TRUE(chosen("b"));
    EXPECT_FALSE(chosen("a"));
    act(reader(s.button(QStringLiteral("c"))), QAccessibleActionInterface::pressAction());
    EXPECT_EQ(value, QStringLiteral("c"));
    EXPECT_TRUE(chosen("c"));
    EXPECT_FALSE(chosen("b"));
    // A value outside the options: none is selected.
    value = QStringLiteral("zz");
    // The variable was changed behind the selector's back, so it is told to read it again.
    s.refresh();
    EXPECT_FALSE(chosen("a") || chosen("b") || chosen("c"));

    QString tab = QStringLiteral("look");
    PaneTabBar bar({{"look", "Look", "paintpalette", std::nullopt}, {"more", "More", "ellipsis.circle", 0}}, tab,
                   [&](const QString& id) { tab = id; }, Theme::appChrome());
    QAccessibleInterface* look = reader(bar.tab(QStringLiteral("look")));
    QAccessibleInterface* more = reader(bar.tab(QStringLiteral("more")));
    ASSERT_TRUE(look && more);
    EXPECT_EQ(look->role(), QAccessible::PageTab);
    EXPECT_EQ(look->text(QAccessible::Name), QStringLiteral("Look"));
    EXPECT_TRUE(look->state().selected);
    EXPECT_FALSE(more->state().selected);
    act(more, QAccessibleActionInterface::pressAction());
    EXPECT_EQ(tab, QStringLiteral("more"));
    bar.setSelected(QStringLiteral("more"));
    EXPECT_TRUE(more->state().selected);
    EXPECT_FALSE(look->state().selected);
}
