/*
 * Samples layer animations at chosen times and compares the results with values worked out by
 * hand. A test builds a LayerAnimation, attaches it to a fresh Layer and reads the presentation
 * for an explicit time, so nothing here depends on a running clock. The later tests hand whole
 * layer trees to LayerRenderer, to ask whether two times differ in pixels or to compare two
 * drawings. The current scene frame rate is shared state, so the test that sets it puts it back to
 * 0 at its end.
 */
#include "scene/Layer.h"
#include "scene/LayerAnimation.h"
#include "scene/LayerRenderer.h"
#include "scene/SceneFrameRate.h"
#include "scene/SceneMotion.h"
#include "support/PaintWithoutPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

using namespace qv;

namespace {

// Each call uses a new layer, so no earlier animation can leak into the reading. `model` is the
// opacity seen when the animation contributes nothing, so a value different from both animation
// ends tells "not active" apart from "at an end".
double opacityAt(const LayerAnimation& a, double t, double model = 1)
{
    auto layer = Layer::create();
    layer->model.opacity = model;
    layer->addAnimation(a, "a");
    return layer->presentation(t).opacity;
}

// A straight ramp with no fill or repeat set: fade(0, 1, 2) reads t / 2 while it runs, which is
// the base the timing cases alter.
LayerAnimation fade(double from, double to, double duration)
{
    LayerAnimation a = LayerAnimation::basic("opacity");
    a.fromValue = from;
    a.toValue = to;
    a.duration = duration;
    return a;
}

} // namespace

TEST(LayerAnimation, BasicTimingCases)
{
    struct Case {
        const char* name;
        std::function<void(LayerAnimation&)> setup;
        double t;
        double expected;
    };
    // Each setup changes the same 2-second ramp from 0 to 1 over a model opacity of 0.9. "Repeat
    // wraps" reads 4.5 s, which is 0.5 s into the third pass, so 0.5 / 2 = 0.25. "Autoreverse
    // returns" reads 3 s, one second into the way back, so 0.5. One autoreversed pass lasts 4 s
    // and finishes where it began, which is why its forwards fill holds 0 and not 1.
    const std::vector<Case> cases = {
        { "midway", [](auto&) {}, 1, 0.5 },
        { "before begin, no fill: model", [](auto& a) { a.beginTime = 5; }, 4, 0.9 },
        { "before begin, backwards fill", [](auto& a) { a.beginTime = 5; a.fillMode = FillMode::backwards; }, 4, 0 },
        { "after end, no fill: model", [](auto&) {}, 3, 0.9 },
        { "after end, forwards fill", [](auto& a) { a.fillMode = FillMode::forwards; }, 3, 1 },
        { "time offset shifts", [](auto& a) { a.timeOffset = 0.5; a.repeatCount = LayerAnimation::infinite; }, 0, 0.25 },
        { "speed 2", [](auto& a) { a.speed = 2; }, 0.5, 0.5 },
        { "repeat wraps", [](auto& a) { a.repeatCount = 3; }, 4.5, 0.25 },
        { "repeat duration ends", [](auto& a) { a.repeatDuration = 3; }, 3.5, 0.9 },
        { "autoreverse returns", [](auto& a) { a.autoreverses = true; a.repeatCount = LayerAnimation::infinite; }, 3, 0.5 },
        { "autoreverse ends at start", [](auto& a) { a.autoreverses = true; a.fillMode = FillMode::forwards; }, 10, 0 },
        { "ease in-out is slow at the start",
            [](auto& a) { a.timingFunction = TimingFunction::easeInEaseOut(); }, 0.2, 0.0 },
    };
    for (const auto& c : cases) {
        LayerAnimation a = fade(0, 1, 2);
        c.setup(a);
        const double v = opacityAt(a, c.t, 0.9);
        // The case name selects the check, so a case whose name starts with "ease" is tested by
        // bounds and its `expected` is not read. At 0.2 s of 2 s a linear ramp would give 0.1; the
        // eased one must have left 0 but be under half of that, 0.05.
        if (std::string(c.name).rfind("ease", 0) == 0) {
            EXPECT_GT(v, 0) << c.name;
            EXPECT_LT(v, 0.1 * 0.5) << c.name;
        } else {
            EXPECT_NEAR(v, c.expected, 1e-9) << c.name;
        }
    }
    // Ease in-out is symmetric about the middle.
    const auto ease = TimingFunction::easeInEaseOut();
    EXPECT_NEAR(ease.apply(0.5), 0.5, 1e-6);
    EXPECT_NEAR(ease.apply(0.25) + ease.apply(0.75), 1, 1e-6);
    // Control points on the diagonal make the curve a straight line, so output equals input.
    EXPECT_NEAR(TimingFunction::cubicBezier(0, 0, 1, 1).apply(0.3), 0.3, 1e-9);
}

TEST(LayerAnimation, KeyframesLinearAndDiscrete)
{
    // Key times are fractions of the 4-second duration, so the peak at 0.25 falls at 1 s. At 2.5 s
    // the fraction is 0.625, halfway from 0.25 to 1, which gives 0.5 on the way down.
    LayerAnimation k = SceneMotion::looping("opacity", { 0.0, 1.0, 0.0 }, { 0, 0.25, 1 }, 4, 0);
    EXPECT_NEAR(opacityAt(k, 0.5), 0.5, 1e-9);
    EXPECT_NEAR(opacityAt(k, 1), 1, 1e-9);
    EXPECT_NEAR(opacityAt(k, 2.5), 0.5, 1e-9);
    EXPECT_NEAR(opacityAt(k, 4.5), 0.5, 1e-9); // loops

    LayerAnimation d = LayerAnimation::keyframe("opacity");
    d.calculationMode = CalculationMode::discrete;
    d.values = { 0.2, 0.6, 0.9 };
    // Discrete mode takes one more key time than values, because each value holds over the
    // interval between two times. 0.6 therefore covers 0.5 up to 0.75, and the change happens
    // exactly at 0.5 with no blending.
    d.keyTimes = { 0, 0.5, 0.75, 1 };
    d.duration = 1;
    EXPECT_DOUBLE_EQ(opacityAt(d, 0.49), 0.2);
    EXPECT_DOUBLE_EQ(opacityAt(d, 0.5), 0.6);
    EXPECT_DOUBLE_EQ(opacityAt(d, 0.8), 0.9);

    // Unevenly spread keys, a repeated key time and keys not starting at 0:
    // every span is found, at its edges too.
    const std::vector<double> times = { 0.05, 0.1, 0.1, 0.15, 0.9, 1 }, values = { 0, 1, 3, 2, 6, 4 };
    // With a duration of 1 and no phase, the sampling time is also the fraction of the loop. The
    // values are appended below from the same table that the expected results are computed from.
    LayerAnimation u = SceneMotion::looping("opacity", {}, times, 1, 0);
    for (double v : values)
        u.values.emplace_back(v);
    for (int i = 0; i <= 400; ++i) {
        const double f = i / 400.0 * 0.999999; // short of 1, where the loop starts again
        // Before the first key at 0.05 the first value holds, so this start value stays when no
        // span matches. Near f = 0.5 the span from 0.15 to 0.9 applies: 2 + (0.35 / 0.75) * 4 is
        // about 3.87. The two keys at 0.1 make a jump from 1 to 3, and the test on the span's
        // width keeps the division away from zero.
        double expected = values.front();
        for (size_t k = 0; k + 1 < times.size(); ++k)
            if (f >= times[k] && (f < times[k + 1] || k + 2 == times.size()))
                expected = times[k + 1] > times[k]
                    ? values[k] + std::clamp((f - times[k]) / (times[k + 1] - times[k]), 0.0, 1.0) * (values[k + 1] - values[k])
                    : values[k + 1];
        EXPECT_NEAR(opacityAt(u, f), expected, 1e-9) << f;
    }
}

TEST(LayerAnimation, GroupsSpanTheirDurationAndTimeFlowsThroughLayers)
{
    LayerAnimation scale = LayerAnimation::basic("transform.scale");
    scale.fromValue = 1.0;
    scale.toValue = 2.0;
    // The fade has a duration of 0 and the scale sets none, yet both read their midpoint at 1 s,
    // because they span the group's 2 seconds.
    LayerAnimation g = LayerAnimation::group({ fade(0, 1, 0), scale });
    g.duration = 2;
    g.autoreverses = true;
    g.repeatCount = LayerAnimation::infinite;
    auto layer = Layer::create();
    layer->addAnimation(g, "pulse");
    const LayerState s = layer->presentation(1);
    EXPECT_NEAR(s.opacity, 0.5, 1e-9);
    EXPECT_NEAR(s.scaleX, 1.5, 1e-9);
    EXPECT_NEAR(layer->presentation(3).opacity, 0.5, 1e-9); // on the way back

    // A paused parent holds its children's time at its offset.
    auto parent = Layer::create();
    auto child = Layer::create();
    parent->addSublayer(child);
    child->addAnimation(SceneMotion::looping("opacity", { 0.0, 1.0 }, { 0, 1 }, 10, 0), "x");
    // With speed 0 the time passed in no longer matters: the child sees 4 s of its 10-second loop,
    // hence 0.4 even at 1234.
    parent->speed = 0;
    parent->timeOffset = 4;
    EXPECT_NEAR(child->presentedValue("opacity", 1234)->x, 0.4, 1e-9);
    parent->speed = 1;
    // The offset has to go back to 0 before the begin time is tried, as it would add to the
    // child's time. Time 107 then becomes 107 - 100 = 7 s, hence 0.7.
    parent->timeOffset = 0;
    parent->beginTime = 100;
    EXPECT_NEAR(child->presentedValue("opacity", 107)->x, 0.7, 1e-9);
}

TEST(SceneMotion, SampledLoopsAndFrameRateRanges)
{
    int calls = 0;
    const LayerAnimation a = SceneMotion::sampled("opacity", 5, 24, 0.25, [&](double t) {
        ++calls;
        return 0.1 + 0.05 * std::sin(2 * M_PI * t);
    });
    // 24 steps need 25 samples, because both ends of the loop are sampled. The sine has equal
    // values at the ends, so the loop closes without a jump. The phase becomes a time offset of
    // 0.25 * 5 = 1.25 s.
    EXPECT_EQ(calls, 25);
    ASSERT_EQ(a.values.size(), 25u);
    ASSERT_EQ(a.keyTimes.size(), 25u);
    EXPECT_DOUBLE_EQ(a.keyTimes[1], 1.0 / 24);
    EXPECT_EQ(a.keyTimes.back(), 1);
    EXPECT_NEAR(a.values.front().x, a.values.back().x, 1e-12);
    EXPECT_DOUBLE_EQ(a.timeOffset, 1.25);
    EXPECT_TRUE(std::isinf(a.repeatCount));
    EXPECT_FALSE(a.removedOnCompletion);
    // A zero duration is raised to 0.001 s and zero steps are taken as one, which still leaves two
    // keys to move between.
    EXPECT_DOUBLE_EQ(SceneMotion::sampled("opacity", 0, 1, 0, [](double) { return 0.0; }).duration, 0.001);
    EXPECT_EQ(SceneMotion::sampled("opacity", 1, 0, 0, [](double) { return 0.0; }).values.size(), 2u);

    struct Range {
        double rate;
        FrameRateRange expected;
    };
    // The preferred rate is held between 1 and 120 and the minimum is half of it, but not below 1:
    // 240 gives 60 and 120, 30 gives 15 and 30. A rate of zero or less leaves the default range.
    for (const auto& c : std::vector<Range> { { 240, { 60, 120, 120 } }, { 0.5, { 1, 1, 1 } }, { 30, { 15, 30, 30 } },
             { 0, {} }, { -5, {} } }) {
        SceneFrameRate::setCurrent(c.rate);
        // A copy is prepared for each rate, so one case cannot inherit the range set by the case
        // before.
        LayerAnimation b = a;
        SceneMotion::prepareForScene(b);
        EXPECT_EQ(b.preferredFrameRateRange, c.expected) << c.rate;
        EXPECT_DOUBLE_EQ(b.beginTime, 1e-6);
    }
    SceneFrameRate::setCurrent(0);
}

TEST(LayerAnimationTest, OutlinesAndLineWidthsMoveAndUnequalOutlinesHold)
{
    const std::vector<QPointF> small {{0, 0}, {2, 0}, {2, 2}};
    const std::vector<QPointF> large {{0, 0}, {10, 0}, {10, 10}};
    LayerAnimation grow = LayerAnimation::keyframe(QStringLiteral("path"));
    grow.values = {LayerValue(small), LayerValue(large)};
    grow.keyTimes = {0, 1};
    grow.duration = 2;
    LayerAnimation thin = LayerAnimation::keyframe(QStringLiteral("lineWidth"));
    thin.values = {1.25, 0.8};
    // No key times are given here, so the two widths spread evenly over the duration: halfway is
    // (1.25 + 0.8) / 2 = 1.025.
    thin.duration = 2;
    auto crown = Layer::create();
    crown->strokeColor = Qt::white;
    crown->addAnimation(grow, QStringLiteral("grow"));
    crown->addAnimation(thin, QStringLiteral("thin"));
    const LayerState half = crown->presentation(1);
    // The outline is tested for presence first because the next line dereferences it. Its third
    // point moves from (2, 2) to (10, 10), so it is at (6, 6) halfway.
    ASSERT_TRUE(half.outline);
    EXPECT_EQ(half.outline->at(2), QPointF(6, 6));
    EXPECT_NEAR(*half.lineWidth, 1.025, 1e-12);

    // Lists of different lengths cannot move point by point: the first key holds, whatever the time.
    LayerAnimation odd = grow;
    odd.values = {LayerValue(small), LayerValue(std::vector<QPointF>{{0, 0}, {5, 5}})};
    auto held = Layer::create();
    held->addAnimation(odd, QStringLiteral("grow"));
    for (double t : {0.0, 0.7, 1.9})
        EXPECT_EQ(*held->presentation(t).outline, small) << t;
    // A layer without such animations keeps its own path and width.
    EXPECT_FALSE(Layer::create()->presentation(1).outline);
}

TEST(LayerRenderer, AFrameIsDrawnAgainOnlyWhenTheLayersPixelsMove)
{
    // A 10-point square drifting one point a second, drawn at 2 pixels a point.
    const auto drifting = [](QPointF at) {
        auto root = Layer::create();
        root->setFrame(QRectF(0, 0, 200, 100));
        auto leaf = Layer::create();
        leaf->setFrame(QRectF(at, QSizeF(10, 10)));
        LayerAnimation move = LayerAnimation::basic("position.x");
        // The animated position is the centre of the 10-point square, so 5 is added to its left
        // edge to start the motion where the frame already is.
        move.fromValue = at.x() + 5;
        move.toValue = at.x() + 105;
        move.duration = 100;
        leaf->addAnimation(move, "move");
        root->addSublayer(leaf);
        return root;
    };
    const QRectF view(0, 0, 200, 100);
    struct Case {
        const char* name;
        std::shared_ptr<Layer> root;
        double to;
        bool changes;
    };
    auto fading = Layer::create();
    fading->setFrame(QRectF(0, 0, 20, 20));
    // The opacity falls by 1/255 each second, so 0.5 s is half a byte level and 1.5 s is one and a
    // half.
    fading->addAnimation(fade(1, 0, 255), "fade"); // a level of a byte a second
    auto hidden = drifting(QPointF(0, 0));
    hidden->sublayers().front()->hidden = true;
    auto reshaped = Layer::create();
    reshaped->setFrame(QRectF(0, 0, 20, 20));
    LayerAnimation width = LayerAnimation::basic("lineWidth");
    width.fromValue = 1;
    // The change by 0.01 s is about 0.0000001 point, so no pixel threshold may apply to line
    // widths.
    width.toValue = 1.001;
    width.duration = 100;
    reshaped->addAnimation(width, "width");
    // Still leaves inside a moving group.
    auto group = drifting(QPointF(0, 0));
    group->sublayers().front()->addSublayer(Layer::create());
    group->sublayers().front()->sublayers().front()->setFrame(QRectF(0, 0, 4, 4));
    // The leaf loses its own motion, so any change found must come from the root's `carry`, passed
    // down to layers that do not animate.
    group->sublayers().front()->removeAnimation("move");
    LayerAnimation carry = LayerAnimation::basic("position.x");
    carry.fromValue = 100;
    carry.toValue = 200;
    carry.duration = 100;
    group->addAnimation(carry, "carry");
    // The drift of one point a second covers two pixels a second: 0.1 s is 0.2 pixel and 0.4 s is
    // 0.8 pixel. The far leaf starts at x = 1000 and is still outside the 200-point view after 30
    // s.
    const std::vector<Case> cases = {
        { "a fifth of a pixel", drifting(QPointF(0, 0)), 0.1, false },
        { "four fifths of a pixel", drifting(QPointF(0, 0)), 0.4, true },
        { "far outside the view", drifting(QPointF(1000, 0)), 30, false },
        { "half a level of opacity", fading, 0.5, false },
        { "a level and a half", fading, 1.5, true },
        { "a hidden layer", hidden, 30, false },
        { "a line width, however small", reshaped, 0.01, true },
        { "a group carrying its leaves", group, 0.4, true },
    };
    for (const auto& c : cases)
        EXPECT_EQ(LayerRenderer::changesBetween(*c.root, view, 2, 0, c.to), c.changes) << c.name;
    // Equal times mean no change, even for a layer that is in motion.
    EXPECT_FALSE(LayerRenderer::changesBetween(*drifting(QPointF(0, 0)), view, 2, 5, 5));
}

TEST(LayerRenderer, APictureUnderAMaskOfManyPiecesStaysOnThisThread)
{
    // Six stripes cut each line into six spans: a tall picture under them
    // went to Qt's thread pool and waited for it.
    auto root = Layer::create();
    root->setFrame(QRectF(0, 0, 300, 300));
    auto masked = Layer::create();
    masked->setFrame(QRectF(0, 0, 300, 300));
    auto stripes = Layer::create();
    stripes->setFrame(QRectF(0, 0, 300, 300));
    stripes->fillColor = Qt::black;
    // The stripes are 30 wide and start 48 apart, so the first covers x from 10 to 40 and the
    // second from 58 to 88.
    for (int i = 0; i < 6; ++i)
        stripes->path.addRect(QRectF(10 + 48 * i, 0, 30, 300));
    masked->mask = stripes;
    auto picture = Layer::create();
    picture->setFrame(QRectF(20, 20, 260, 260));
    QImage contents(260, 260, QImage::Format_ARGB32_Premultiplied);
    contents.fill(QColor(40, 120, 200, 200));
    picture->contents = contents;
    masked->addSublayer(picture);
    root->addSublayer(masked);

    const QImage alone = test::paintWithoutPool({}, [&](QPainter& p) { LayerRenderer::render(p, *root, 0); });
    ASSERT_FALSE(alone.isNull());
    QImage direct(300, 300, QImage::Format_ARGB32_Premultiplied);
    direct.fill(Qt::transparent);
    {
        // The scope ends the painter before the image is compared and its pixels are read.
        QPainter p(&direct);
        LayerRenderer::render(p, *root, 0);
    }
    EXPECT_EQ(alone, direct);
    // The opaque stripe lets the picture's own alpha of 200 through. At x = 45 the picture is
    // still present, as it spans 20 to 280, so the zero there comes from the mask.
    EXPECT_EQ(qAlpha(direct.pixel(25, 150)), 200); // inside a stripe
    EXPECT_EQ(qAlpha(direct.pixel(45, 150)), 0); // between two
}
