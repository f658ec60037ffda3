#include "parts/RollingNumber.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "kit/Layout.h"
#include "time/Cadence.h"
#include "time/TickCoordinator.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

using namespace qv;

TEST(WidgetNotice, SizesFollowTheBaseSize)
{
    struct Case {
        double s, title, message, column, row;
    };
    for (const Case c : {Case{20, 10, 9, 4, 8}, Case{40, 12.5, 11, 8, 16}, Case{10, 9.5, 8.5, 3, 6}}) {
        SCOPED_TRACE(c.s);
        EXPECT_DOUBLE_EQ(WidgetNotice::titleSize(c.s), c.title);
        EXPECT_DOUBLE_EQ(WidgetNotice::messageSize(c.s), c.message);
        EXPECT_DOUBLE_EQ(WidgetNotice::columnSpacing(c.s), c.column);
        EXPECT_DOUBLE_EQ(WidgetNotice::rowSpacing(c.s), c.row);
    }
}

TEST(WidgetNotice, TitleButtonAndMark)
{
    WidgetNotice::Content content;
    content.symbol = "exclamationmark.triangle";
    content.title = QString();
    content.message = "No data yet";
    content.theme = Theme::defaultTheme();
    WidgetNotice empty(content);
    EXPECT_FALSE(empty.hasTitle());
    EXPECT_EQ(empty.accessibleLabel(), "No data yet");

    content.title = "Weather";
    content.actionTitle = "Set up";
    EXPECT_FALSE(WidgetNotice(content).hasButton()); // a title without an action
    content.actionTitle.reset();
    content.action = [] {};
    EXPECT_FALSE(WidgetNotice(content).hasButton()); // an action without a title

    int runs = 0;
    content.actionTitle = "Set up";
    content.action = [&runs] { ++runs; };
    WidgetNotice notice(content);
    EXPECT_EQ(notice.accessibleLabel(), "Weather. No data yet");
    notice.resize(160, 110);
    QImage image(160, 110, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    notice.render(&image);
    kit::Layout layout;
    layout.run(notice.body(), QSizeF(160, 110));
    const auto button = layout.frame("notice.action");
    ASSERT_TRUE(button);
    QMouseEvent release(QEvent::MouseButtonRelease, button->center(), button->center(), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&notice, &release);
    EXPECT_EQ(runs, 1);

    // The mark: a tint as given, otherwise the secondary colour at 75%.
    QColor expected = content.theme.textSecondary.toQColor();
    expected.setAlphaF(expected.alphaF() * 0.75f);
    EXPECT_EQ(notice.markColor(), expected);
    content.tint = QColor(255, 0, 0, 200);
    EXPECT_EQ(WidgetNotice(content).markColor(), QColor(255, 0, 0, 200));
}

TEST(WidgetWaiting, PulsesTwentyTicksThenRests)
{
    Cadence cadence;
    TickCoordinator clock(cadence);
    ViewEnvironment env;
    env.tickerReference = &clock;
    WidgetWaiting waiting({"hourglass", {}, Theme::defaultTheme()}, env);
    EXPECT_EQ(waiting.accessibleLabel(), "Loading…");
    int flips = 0;
    bool last = waiting.isDim();
    for (int i = 0; i < 30; ++i) {
        clock.fire();
        flips += waiting.isDim() != last;
        last = waiting.isDim();
    }
    EXPECT_EQ(flips, 20);
    EXPECT_EQ(waiting.steps(), 20);
    EXPECT_FALSE(waiting.isDim());

    env.reduceMotion = true;
    WidgetWaiting still({"hourglass", "Fetching", Theme::defaultTheme()}, env);
    clock.fire();
    EXPECT_FALSE(still.isDim());
    EXPECT_EQ(still.accessibleLabel(), "Fetching");
}

TEST(RollingNumber, RollsOnlyWithMotionAndNeverWraps)
{
    ViewEnvironment moving;
    RollingNumber number("41", kit::Font::system(20), {}, moving);
    number.setText("42");
    EXPECT_TRUE(number.isRolling());

    for (const AnimationPace pace : {AnimationPace::efficient(), AnimationPace::capped(30)}) {
        ViewEnvironment env;
        env.animationPace = pace;
        RollingNumber held("41", kit::Font::system(20), {}, env);
        held.setText("42");
        EXPECT_FALSE(held.isRolling());
    }

    // Too long for its width: it shrinks on one line rather than wrapping.
    RollingNumber wide("1234567890", kit::Font::system(20), {}, {});
    const QSize natural = wide.sizeHint();
    EXPECT_GT(natural.width(), 60);
    auto inkRows = [&](int width) {
        wide.resize(width, natural.height());
        QImage image(wide.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        wide.render(&image);
        int rows = 0;
        for (int y = 0; y < image.height(); ++y) {
            bool ink = false;
            for (int x = 0; x < image.width() && !ink; ++x)
                ink = qAlpha(image.pixel(x, y)) > 40;
            rows += ink;
        }
        return rows;
    };
    const int full = inkRows(natural.width() + 2);
    const int half = inkRows(natural.width() / 2);
    EXPECT_GT(full, 8);
    EXPECT_GT(half, 0);
    EXPECT_LT(half, full * 0.75);
}
