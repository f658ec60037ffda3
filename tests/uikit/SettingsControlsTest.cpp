#include "ui/kit/GlassSlider.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SettingsSlider.h"
#include "ui/kit/SettingsToggle.h"
#include "ui/kit/UIStyle.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QLocale>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

using namespace qv;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
} // namespace

TEST(SliderModel, StepsFromTheLowerBoundAndNeverWritesNaN)
{
    const SliderModel scale{1, 2.5, 0.05};
    for (double p : {0.0, 0.013, 0.31, 0.5, 0.77, 1.0}) {
        const double v = *scale.valueAt(p);
        const double k = std::round((v - 1) / 0.05);
        EXPECT_EQ(v, 1 + 0.05 * k) << p;
    }
    EXPECT_EQ(*scale.adjusted(1.7, +1), 1 + 0.05 * 15);
    EXPECT_EQ(*scale.valueAt(kNaN), 1);
    EXPECT_EQ(*scale.valueAt(-4), 1);
    EXPECT_EQ(*scale.valueAt(9), 2.5);

    // Steps of 0, below 0 or NaN are ignored: the keys move by a twentieth.
    for (double step : {0.0, -0.1, kNaN}) {
        const SliderModel m{0, 10, step};
        EXPECT_DOUBLE_EQ(*m.adjusted(5, +1), 5.5) << step;
        EXPECT_DOUBLE_EQ(*m.adjusted(5, -1), 4.5) << step;
        EXPECT_EQ(m.accessibleStep(), 0.05);
    }
    // Non-finite or reversed ranges have no span: keys do nothing, no NaN comes out.
    for (const SliderModel& m : std::vector<SliderModel>{{0, kInf, {}}, {kNaN, 1, {}}, {3, 1, {}}}) {
        EXPECT_EQ(m.span(), 0);
        EXPECT_FALSE(m.adjusted(2, +1));
        EXPECT_EQ(m.fraction(2), 0);
        const auto v = m.valueAt(0.5);
        EXPECT_TRUE(!v || !std::isnan(*v));
    }
    EXPECT_EQ(*SliderModel({3, 1, {}}).valueAt(0.7), 3);
}

TEST(SettingsSlider, KeysAndAccessibilityGoThroughTheModel)
{
    double value = 1.7;
    int writes = 0;
    SettingsSlider slider({[&] { return value; },
                           [&](const double& v) {
                               value = v;
                               ++writes;
                           }},
                          SliderModel{1, 2.5, 0.05}, Theme::appChrome());
    slider.resize(216, 16);
    QTest::keyClick(&slider, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(value, 1.75);
    slider.setLayoutDirection(Qt::RightToLeft);
    QTest::keyClick(&slider, Qt::Key_Left);
    QTest::keyClick(&slider, Qt::Key_Up);
    EXPECT_DOUBLE_EQ(value, 1.85);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(value, 1);

    // Drawn clamped, never written back.
    value = kNaN;
    writes = 0;
    EXPECT_EQ(slider.thumbX(), 8);
    value = -3;
    EXPECT_EQ(slider.thumbX(), 8);
    EXPECT_EQ(writes, 0);

    double fraction = 0.37;
    SettingsSlider plain(Binding<double>::over(fraction), SliderModel{0, 1, {}}, Theme::appChrome());
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&plain);
    ASSERT_TRUE(a);
    // Without a format the value is spoken in the locale's numbers.
    EXPECT_EQ(a->text(QAccessible::Value), QLocale().toString(0.37));
    EXPECT_EQ(a->role(), QAccessible::Slider);
}

TEST(GlassSlider, KnobStaysInsideAndClicksWriteTheClampedFraction)
{
    const struct {
        qreal w;
        double v;
        qreal knob, fill;
    } rows[] = {{200, 0, 0, 7}, {200, 0.5, 91, 100}, {200, 1, 182, 200}, {200, 1.7, 182, 200},
                {200, kNaN, 0, 7}, {200, 0.02, 0, 7}, {10, 0.5, 0, 7}};
    for (const auto& r : rows) {
        EXPECT_DOUBLE_EQ(GlassSlider::knobX(r.w, r.v), r.knob) << r.v;
        EXPECT_DOUBLE_EQ(GlassSlider::fillWidth(r.w, r.v), r.fill) << r.v;
    }
    double v = 0.5;
    GlassSlider slider(Binding<double>::over(v), Theme::appChrome());
    slider.resize(200, 18);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(0, 9));
    EXPECT_EQ(v, 0);
    QTest::mouseClick(&slider, Qt::LeftButton, {}, QPoint(150, 9));
    EXPECT_EQ(v, 0.75);
    EXPECT_EQ(GlassSlider::fractionAt(260, 200), 1);
}

TEST(SettingsToggle, WritesItsBindingAndIsAFocusableSwitch)
{
    bool on = false;
    SettingsToggle t(Binding<bool>::over(on), QStringLiteral("Seconds"), std::nullopt, Theme::appChrome());
    EXPECT_EQ(t.size(), QSize(32, 20));
    EXPECT_EQ(t.focusPolicy(), Qt::StrongFocus);
    t.click();
    EXPECT_TRUE(on);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&t);
    ASSERT_TRUE(a);
    EXPECT_TRUE(a->state().checked);
    EXPECT_EQ(a->text(QAccessible::Name), QStringLiteral("Seconds"));
}

TEST(ButtonStyles, ColoursByState)
{
    const Theme& c = Theme::appChrome();
    auto secondary = [&](qreal a) {
        QColor q = c.textSecondary.toQColor();
        q.setAlphaF(float(q.alphaF() * a));
        return q;
    };
    const AccentButtonStyle glass{AccentButtonStyle::Kind::glass};
    const AccentButtonStyle prominent{AccentButtonStyle::Kind::prominent};
    EXPECT_EQ(glass.look(c, {true, false, false}).fill, secondary(0.14));
    EXPECT_EQ(glass.look(c, {true, true, false}).fill, secondary(0.2));
    EXPECT_EQ(glass.look(c, {true, true, true}).fill, secondary(0.24));
    // Its accent label reads at 4.5:1 on its fill as it lies on a card, in
    // both schemes (the plain accent falls just short on light glass).
    for (const Theme& chrome : {c, Theme::windowChrome(true, false)})
        for (const ButtonState state : {ButtonState{true, false, false}, ButtonState{true, true, true}}) {
            const ButtonLook look = glass.look(chrome, state);
            const QColor ground = UI::over(UI::color(chrome.surfaceElevated), look.fill);
            EXPECT_GE(ThemeColor::fromQColor(look.label).contrast(ThemeColor::fromQColor(ground)), 4.5);
        }
    // Disabled ignores hover and press; only glass keeps its border.
    EXPECT_EQ(glass.look(c, {false, true, true}), glass.look(c, {false, false, false}));
    EXPECT_EQ(glass.look(c, {false, false, false}).fill, secondary(0.12));
    EXPECT_EQ(prominent.look(c, {false, true, true}).border.alpha(), 0);
    EXPECT_NE(glass.look(c, {false, false, false}).border.alpha(), 0);
    EXPECT_EQ(prominent.look(c, {true, true, true}).fill, c.prominentFill(true, true).toQColor());

    const SettingsButtonStyle plain{false};
    EXPECT_EQ(plain.look(c, {true, false, true}).fill, secondary(0.23));
    EXPECT_EQ(plain.look(c, {true, true, false}).fill, secondary(0.12)); // no hover look
    EXPECT_EQ(SettingsButtonStyle{true}.look(c, {false, false, false}).fill, secondary(0.12));
}
