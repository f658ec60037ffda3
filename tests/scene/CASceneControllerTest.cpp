/*
 * Checks how a scene keeps its time, when it is rebuilt or cross-faded, and how a widget drives
 * it. Where exact scene times matter, a pinned media clock moves only when the test sets it. The
 * controller tests use a harness that counts builds and stores scheduled callbacks, so the test
 * itself decides when the clean-up after a fade runs. The view tests reach the controller through
 * configure(), and the last one compares the view's frames with the same model rendered directly.
 */
#include "scene/CASceneController.h"
#include "scene/CASceneHostView.h"
#include "scene/Layer.h"
#include "support/PinnedMediaClock.h"

#include "SceneFixtures.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;

namespace {

// Both lambdas capture this, so a Harness has to stay where it was made.
struct Harness {
    CASceneController controller { 137 };
    int builds = 0;
    std::vector<std::function<void()>> scheduled;
    CASceneController::Build build = [this](Layer& root, QSizeF size, double) {
        ++builds;
        auto l = Layer::create();
        l->setFrame(QRectF(QPointF(), size));
        // Not 1, so that a fade ending at the layer's own opacity can be told from one that ends
        // at full.
        l->model.opacity = 0.8;
        root.addSublayer(l);
    };
    Harness()
    {
        controller.setScheduler([this](int ms, std::function<void()> fn) {
            // The clean-up is due 1.7 s after the rebuild, later than the end of the 1.4 s fade.
            // Nothing runs by itself here: the callback waits in scheduled.
            EXPECT_EQ(ms, 1700);
            scheduled.push_back(std::move(fn));
        });
    }
};

} // namespace

TEST(CASceneController, KeepsSceneTimeAcrossPlayPauseAndRebuilds)
{
    test::PinnedMediaClock clock(500);
    Harness h;
    EXPECT_DOUBLE_EQ(h.controller.sceneTime(), 137);
    h.controller.prepare(1, QSizeF(100, 50), 2, h.build);
    // Same key, size and scale as the call before, so the tree is kept.
    h.controller.prepare(1, QSizeF(100, 50), 2, h.build);
    EXPECT_EQ(h.builds, 1);

    h.controller.play();
    clock.set(501);
    h.controller.play(); // already playing: nothing restarts
    clock.set(502);
    h.controller.pause();
    // Two seconds of media time, 500 to 502, on top of 137. Had the second play() started over at
    // 501, this would be 138.
    EXPECT_DOUBLE_EQ(h.controller.sceneTime(), 139);
    clock.set(600);
    EXPECT_DOUBLE_EQ(h.controller.sceneTime(), 139);
    // A second pause at 600 must not add the 98 seconds that passed while stopped; the check after
    // the next rebuild still finds 139.
    h.controller.pause();
    EXPECT_FALSE(h.controller.isPlaying());

    h.controller.prepare(2, QSizeF(100, 50), 2, h.build);
    EXPECT_EQ(h.builds, 2);
    EXPECT_DOUBLE_EQ(h.controller.sceneTime(), 139);
    EXPECT_FALSE(h.controller.isPlaying());
    EXPECT_TRUE(h.scheduled.empty()); // paused: no cross-fade

    // Playing, rebuilt: still running from where it stood.
    h.controller.play();
    clock.set(610);
    h.controller.prepare(3, QSizeF(100, 50), 2, h.build);
    EXPECT_TRUE(h.controller.isPlaying());
    // Playing went on at 600 from 139, so ten seconds later it is 149, and the rebuild at that
    // moment neither loses nor adds time.
    EXPECT_DOUBLE_EQ(h.controller.sceneTime(), 149);
    clock.set(611);
    EXPECT_DOUBLE_EQ(h.controller.sceneTime(), 150);
}

TEST(CASceneController, CrossFadesOnlyWhilePlayingAtTheSameSize)
{
    test::PinnedMediaClock clock(100);
    Harness h;
    h.controller.crossfades = true;
    h.controller.prepare("a", QSizeF(100, 50), 2, h.build);
    EXPECT_TRUE(h.scheduled.empty()); // no earlier key
    h.controller.play();

    h.controller.prepare("b", QSizeF(100, 50), 2, h.build);
    ASSERT_EQ(h.scheduled.size(), 1u);
    // Kept across the later prepare calls, so the checks below rely on the root staying the same
    // object while its sublayers change.
    const auto& root = *h.controller.root();
    ASSERT_EQ(root.sublayers().size(), 2u);
    const auto leaving = root.sublayers()[0];
    const auto entering = root.sublayers()[1];
    ASSERT_NE(leaving->animation("leave"), nullptr);
    ASSERT_NE(entering->animation("enter"), nullptr);
    // Half-way through the fade both trees show.
    clock.set(100.7);
    // The fade began at 100, so 0.7 s is its middle. The old layer goes from 1 to 0 and stands at
    // 0.5; the new one goes from 0 to its own 0.8 and stands at 0.4.
    EXPECT_NEAR(leaving->presentedValue("opacity", 100.7)->x, 0.5, 1e-9);
    EXPECT_NEAR(entering->presentedValue("opacity", 100.7)->x, 0.4, 1e-9);
    clock.set(102);
    EXPECT_NEAR(leaving->presentedValue("opacity", 102)->x, 0, 1e-9);
    EXPECT_NEAR(entering->presentedValue("opacity", 102)->x, 0.8, 1e-9);
    h.controller.root()->removeFinishedAnimations(102);
    EXPECT_EQ(entering->animation("enter"), nullptr); // done: removed
    EXPECT_NE(leaving->animation("leave"), nullptr); // kept until its layer goes
    // Plays the part of the timer: running the stored callback takes the leaving layer out of the
    // root.
    h.scheduled[0]();
    EXPECT_EQ(root.sublayers().size(), 1u);
    h.scheduled[0](); // already gone: nothing happens

    // A new size never cross-fades.
    h.controller.prepare("c", QSizeF(120, 50), 2, h.build);
    EXPECT_EQ(h.scheduled.size(), 1u);
    EXPECT_EQ(root.sublayers().size(), 1u);

    // One point or less is never built and leaves the tree alone.
    h.controller.prepare("d", QSizeF(0.5, 50), 2, h.build);
    h.controller.prepare("d", QSizeF(50, 1), 2, h.build);
    // The builds are "a", "b" and "c". Both tries with "d" are refused, one for its width of 0.5
    // and one for its height of 1, and the key stays "c" as well.
    EXPECT_EQ(h.builds, 3);
    EXPECT_EQ(h.controller.key(), QVariant("c"));
}

TEST(CASceneHostView, ScaleTableKeyChangesAndFrameDriving)
{
    struct Case {
        double backing, magnification, expected;
    };
    // The expected values fit backing times magnification, rounded to the nearest quarter: 2.8
    // gives 2.75 and 1.1 gives 1.0. At the ends, 6 stops at 5, and a magnification of 0.5 does not
    // take the scale below the backing 2.
    for (const auto& c : std::vector<Case> { { 2, 1.4, 2.75 }, { 2, 3, 5 }, { 2, 0.5, 2 }, { 2, 1, 2 }, { 1, 1.1, 1.0 } })
        EXPECT_DOUBLE_EQ(CASceneHostView::contentsScale(c.backing, c.magnification), c.expected);

    LayerScene view;
    int builds = 0;
    double lastScale = 0;
    double lastRate = -1;
    auto build = [&](Layer& root, QSizeF, double scale) {
        ++builds;
        lastScale = scale;
        lastRate = CASceneController(0).frameRate; // unrelated instance stays at 0
        auto l = Layer::create();
        l->addAnimation(LayerAnimation::basic("opacity"), "x");
        root.addSublayer(l);
    };
    // Fixes the backing scale, so the expected numbers do not depend on the screen the test runs
    // on.
    view.setBackingScaleOverride(2);
    view.resize(QSize(0, 40)); // too narrow: never builds
    view.configure("sky", build, 1.4, AnimationPace::smooth(), true, true);
    EXPECT_EQ(builds, 0);
    // No further configure() is needed: the view keeps the build it was given at zero width and
    // uses it once the size allows.
    view.resize(120, 80);
    view.show(); // a hidden widget gets its resize when shown
    EXPECT_EQ(builds, 1);
    EXPECT_DOUBLE_EQ(lastScale, 2.75);
    // The clock is not pinned in this test, so only a lower bound can be checked.
    EXPECT_DOUBLE_EQ(view.controller().sceneTime() >= 137, true);

    view.configure("sky", build, 1.4, AnimationPace::smooth(), true, true);
    EXPECT_EQ(builds, 1);
    // A new pace alone is enough for a rebuild, with key, scale and size unchanged.
    view.configure("sky", build, 1.4, AnimationPace::capped(30), true, true);
    EXPECT_EQ(builds, 2);
    EXPECT_DOUBLE_EQ(view.controller().frameRate, 30);
    view.configure("sky", build, 1.4, AnimationPace::paused(), true, true);
    EXPECT_EQ(builds, 3);
    // A paused pace is not a paused controller: the scene still counts as playing.
    EXPECT_TRUE(view.controller().isPlaying());
    view.setBackingScaleOverride(1);
    EXPECT_EQ(builds, 4);
    // The new backing scale rebuilds without a configure() call: 1 * 1.4 = 1.4, and the nearest
    // quarter is 1.5.
    EXPECT_DOUBLE_EQ(lastScale, 1.5);

    // Frames run only while shown and playing.
    ASSERT_TRUE(test::waitUntil([&] { return view.isDriving(); }, 2000));
    view.hide();
    // Checked without waiting: driving has to end within hide() itself.
    EXPECT_FALSE(view.isDriving());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.isDriving(); }, 2000));
    // 1000 / 60 is 16.7 ms, rounded to 17; with the cap of 30 below, 33.3 becomes 33.
    EXPECT_EQ(view.timerInterval(), 17); // the default 60 frames a second
    view.configure("sky", build, 1.4, AnimationPace::capped(30), true, true);
    EXPECT_EQ(view.timerInterval(), 33);
    view.configure("sky", build, 1.4, AnimationPace::paused(), false, true);
    // The view is still shown here, so it is the false passed for playing that stops the frames.
    EXPECT_FALSE(view.isDriving());
}

TEST(LayerScene, HostedScenePlaysTheSceneAtItsSceneTime)
{
    test::PinnedMediaClock clock(1000);
    const SceneModel model = test::sampleScene();
    LayerScene view;
    view.setBackingScaleOverride(2);
    view.resize(160, 100);
    view.configure("sample", [&](Layer& root, QSizeF, double scale) { model.build(root, scale); }, std::nullopt,
        AnimationPace::smooth(), true, true);
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return !view.controller().root()->sublayers().empty(); }, 2000));
    // Configuring again with the same key must not disturb the scene; the times compared below
    // still count from 137 at media time 1000.
    view.configure("sample", [&](Layer& root, QSizeF, double scale) { model.build(root, scale); }, std::nullopt,
        AnimationPace::smooth(), true, true);
    // Played from 137 s: at media time 1000 + d the scene shows 137 + d.
    for (double d : { 0.0, 2.5 }) {
        const QImage hosted = view.renderImage(1000 + d, 2);
        test::saveForReview(hosted, QStringLiteral("layer-scene-%1.png").arg(137 + d));
        const auto diff = test::compareImages(hosted, test::renderCanvasPath(model, 137 + d, 2));
        EXPECT_LT(diff.mean, 1.5) << d;
    }
    // On screen the view shows that frame as it is, composed in its own picture.
    const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The clock still stands at 1000, so this is the moment on screen. The grab comes in the
    // widget's own pixel ratio and not the override of 2, hence the ratio asked for here.
    const QImage frame = view.renderImage(1000, view.devicePixelRatioF());
    ASSERT_EQ(shown.size(), frame.size());
    EXPECT_LT(test::compareImages(shown, frame).mean, 0.1);
    QImage empty(frame.size(), frame.format());
    empty.fill(Qt::transparent);
    // Two blank pictures would also pass the comparison above; this shows that something was
    // drawn.
    EXPECT_GT(test::compareImages(shown, empty).mean, 1);
    view.hide();
}
