#include "ui/kit/PreviewMotionHold.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// Stands in for the timer: keeps the one pending watchdog so a test fires it.
struct FakeSchedule {
    std::function<void()> pending;
    int ms = 0;
    PreviewMotionHold::Schedule schedule()
    {
        return [this](int after, std::function<void()> fire) {
            ms = after;
            pending = std::move(fire);
            return std::function<void()>([this] { pending = nullptr; });
        };
    }
    void fire()
    {
        auto f = std::exchange(pending, nullptr);
        if (f)
            f();
    }
};

} // namespace

TEST(PreviewMotionHold, CountsOnlyTheSettingsWindowAndPublishesChangesOnly)
{
    FakeSchedule clock;
    PreviewMotionHold hold(clock.schedule());
    QSignalSpy changes(&hold, &PreviewMotionHold::heldChanged);
    QWidget settings, other;
    settings.setProperty(PreviewMotionHold::windowMark, true);
    auto* a = new QScrollArea(&settings);
    auto* b = new QScrollArea(&settings);
    auto* elsewhere = new QScrollArea(&other);

    hold.scrollStarted(elsewhere);
    EXPECT_FALSE(hold.held());
    hold.scrollEnded(elsewhere); // never counted: no change
    EXPECT_EQ(changes.count(), 0);

    hold.scrollStarted(a);
    hold.scrollStarted(b);
    hold.scrollStarted(a);
    EXPECT_TRUE(hold.held());
    EXPECT_EQ(clock.ms, PreviewMotionHold::watchdogMs);
    hold.scrollEnded(a);
    EXPECT_TRUE(hold.held());
    hold.scrollEnded(b);
    EXPECT_FALSE(hold.held());
    EXPECT_FALSE(clock.pending);
    EXPECT_EQ(changes.count(), 2);

    // A resize that outlasts the watchdog is released; its late end changes nothing.
    hold.resizeStarted(&other);
    EXPECT_FALSE(hold.held());
    hold.resizeStarted(&settings);
    EXPECT_TRUE(hold.held());
    clock.fire();
    EXPECT_FALSE(hold.held());
    EXPECT_EQ(changes.count(), 4);
    hold.resizeEnded(&settings);
    EXPECT_EQ(changes.count(), 4);
}

TEST(ScrollResizeSource, AScrollBarDragAndAResizeOfTheSettingsWindowHoldPreviews)
{
    QWidget window;
    window.setProperty(PreviewMotionHold::windowMark, true);
    auto* area = new QScrollArea(&window);
    auto* tall = new QWidget;
    tall->setFixedSize(200, 2000);
    area->setWidget(tall);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setGeometry(0, 0, 240, 200);
    window.resize(240, 200);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::qWait(ScrollResizeSource::resizeQuietMs + 50); // the first layout's resizes end

    ScrollResizeSource source;
    PreviewMotionHold hold;
    hold.follow(&source);
    QScrollBar* bar = area->verticalScrollBar();
    const QPoint handle(bar->width() / 2, 10);
    QTest::mousePress(bar, Qt::LeftButton, {}, handle);
    EXPECT_TRUE(hold.held());
    QTest::mouseMove(bar, handle + QPoint(0, 40));
    QTest::mouseRelease(bar, Qt::LeftButton, {}, handle + QPoint(0, 40));
    EXPECT_FALSE(hold.held());

    window.resize(300, 260);
    QCoreApplication::sendPostedEvents();
    QTest::qWait(20);
    EXPECT_TRUE(hold.held());
    QTest::qWait(ScrollResizeSource::resizeQuietMs + 100);
    EXPECT_FALSE(hold.held());
}
