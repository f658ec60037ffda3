#include "SceneFixtures.h"

#include "scene/Layer.h"
#include "support/PinnedMediaClock.h"
#include "scene/TypedExamples.h"

#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;

TEST(TypedExamples, MonotonicPushesTimesApart)
{
    const auto out = TypedTimeline::monotonic({ 0, 0, 0.5, 0.4, 1.2 });
    const std::vector<double> expected { 0, 0.000001, 0.5, 0.500001, 1 };
    ASSERT_EQ(out.size(), expected.size());
    for (size_t i = 0; i < out.size(); ++i)
        EXPECT_NEAR(out[i], expected[i], 1e-12);
    EXPECT_TRUE(TypedTimeline::monotonic({}).empty());
}

TEST(TypedExamples, TimelineOfTwoExamples)
{
    // 2 and 3 characters, hold 3, step 0.1: eleven steps, 1.1 s.
    const TypedTimeline tl = TypedTimeline::make({ { 0, 7, 14 }, { 0, 6, 12, 18 } }, 3, 0.1);
    EXPECT_NEAR(tl.cycle, 1.1, 1e-12);
    auto valueAt = [](const TypedTimeline::Track& t, double u) {
        size_t j = 0;
        for (size_t i = 1; i < t.values.size(); ++i)
            if (u >= t.times[i])
                j = i;
        return t.values[j];
    };
    const auto& first = tl.widths[0];
    EXPECT_EQ(first.times.size(), first.values.size() + 1);
    EXPECT_EQ(valueAt(first, 0.5 / 11), 0);
    EXPECT_EQ(valueAt(first, 1.5 / 11), 7);
    EXPECT_EQ(valueAt(first, 2.5 / 11), 14);
    EXPECT_EQ(valueAt(first, 4.9 / 11), 14);
    EXPECT_EQ(valueAt(tl.shows[0], 5.1 / 11), 0);
    EXPECT_EQ(valueAt(tl.shows[1], 5.1 / 11), 1);
    EXPECT_EQ(valueAt(tl.widths[1], 6.5 / 11), 6);
    EXPECT_EQ(valueAt(tl.widths[1], 8.5 / 11), 18);
    EXPECT_EQ(valueAt(tl.widths[1], 10.9 / 11), 18);
    // The caret follows the typing and hides a step after the last character.
    EXPECT_EQ(valueAt(tl.caretX, 1.5 / 11), 8);
    EXPECT_EQ(valueAt(tl.caretOn, 2.5 / 11), 1);
    EXPECT_EQ(valueAt(tl.caretOn, 3.5 / 11), 0);
    EXPECT_EQ(valueAt(tl.caretX, 8.5 / 11), 19);

    // An empty example takes hold steps; the caret stands at 1 for its first step.
    const TypedTimeline empty = TypedTimeline::make({ { 0 } }, 4, 0.1);
    EXPECT_EQ(valueAt(empty.caretX, 0.1), 1);
    EXPECT_EQ(valueAt(empty.caretOn, 0.1), 1);
    EXPECT_EQ(valueAt(empty.caretOn, 0.3), 0);

    // Nothing to type, a negative hold or no step: no timeline (the still form shows).
    EXPECT_EQ(TypedTimeline::make({ { 0 } }, 0, 0.1).cycle, 0);
    EXPECT_EQ(TypedTimeline::make({ { 0, 5 } }, -2, 0.1).cycle, 0);
    EXPECT_EQ(TypedTimeline::make({ { 0, 5 } }, 2, 0).cycle, 0);
    EXPECT_EQ(TypedTimeline::make({}, 2, 0.1).cycle, 0);
}

TEST(TypedExamples, ViewBuildsOncePerKeyAndTypes)
{
    TypedExamplesView config;
    config.examples = { "Rain", "Sun" };
    config.font = QFont("DejaVu Sans", 12);
    config.step = 0.1;
    config.hold = 3;
    config.color = QColor(230, 230, 240);
    config.caret = QColor(255, 180, 0);

    TypedExamplesLayerView view;
    view.resize(160, int(config.liveHeight()));
    test::PinnedMediaClock clock(20);
    view.apply(config);
    EXPECT_EQ(view.builds(), 0); // not in a window yet
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.isBuilt(); }, 2000));
    const int builds = view.builds();
    config.color = Qt::red; // colours are not part of the key
    view.apply(config);
    EXPECT_EQ(view.builds(), builds);
    config.hold = 4;
    view.apply(config);
    EXPECT_EQ(view.builds(), builds + 1);

    // Two of "Rain"'s four characters typed: the text shows only up to the second.
    const double begin = view.rootLayer()->sublayers()[0]->animation("show")->beginTime;
    const QImage half = view.renderImage(begin + 0.25);
    test::saveForReview(half, "typed-examples-ra.png");
    const auto widths = TypedExamplesLayerView::prefixWidths("Rain", config.font);
    ASSERT_EQ(widths.size(), 5u);
    auto inkIn = [&](const QImage& img, double x0, double x1) {
        int ink = 0;
        for (int x = int(2 * x0); x < int(2 * x1); ++x)
            for (int y = 0; y < img.height(); ++y)
                ink += qAlpha(img.pixel(x, y)) > 80;
        return ink;
    };
    EXPECT_GT(inkIn(half, 0, widths[2]), 20);
    EXPECT_EQ(inkIn(half, widths[2] + 3, widths[4] + 4), 0);
    EXPECT_GT(inkIn(view.renderImage(begin + 0.55), widths[2] + 3, widths[4]), 10);

    // Grapheme clusters count as one character each.
    EXPECT_EQ(TypedExamplesLayerView::prefixWidths(QString::fromUtf8("e\u0301t\xF0\x9F\x91\x8D"), config.font).size(), 4u);
    TypedExamplesView still = config;
    still.snapshot = true;
    EXPECT_TRUE(still.isStill());
    EXPECT_TRUE(TypedExamplesView {}.isStill());

    // Held by the window's pace: the first example stands still and no frame is asked for; let go, it types again.
    EXPECT_TRUE(view.isDriving());
    config.paused = true;
    view.apply(config);
    EXPECT_TRUE(view.rootLayer()->sublayers().empty());
    EXPECT_FALSE(view.isDriving());
    config.paused = false;
    view.apply(config);
    EXPECT_FALSE(view.rootLayer()->sublayers().empty());
    EXPECT_TRUE(view.isDriving());
}
