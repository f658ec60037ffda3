/*
 * Tests how the watcher turns readings of the show-desktop state into acted signals, and how
 * windows are counted for that state. Readings come either from a reader function driven by
 * tick(), or from a window system that announces its changes. In both cases the first reading
 * after enabling acts at once, while a later change has to be read twice. The last two tests call
 * static functions and need no watcher.
 */
#include "desktop/DesktopController.h"
#include "desktop/ShowDesktopWatcher.h"
#include "platform/DesktopWindowSystem.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

using namespace qv;
using platform::ListedWindow;

TEST(ShowDesktopWatcher, FirstReadingActsAtOnceLaterChangesNeedTwo)
{
    ShowDesktopWatcher watcher;
    // The first reading is used up by setEnabled, the other six by one tick each. The lone true at
    // index 1 is dropped; the pair at 3 and 4 acts on the second true, and the pair at 5 and 6 on
    // the second false.
    QList<bool> readings = {false, true, false, true, true, false, false};
    QList<bool> acted;
    int next = 0;
    watcher.setReader([&] { return readings[next++]; });
    QObject::connect(&watcher, &ShowDesktopWatcher::acted, [&](bool shown) { acted.append(shown); });
    watcher.setEnabled(true); // first reading: inactive, hides at once
    for (int i = 1; i < readings.size(); ++i)
        watcher.tick();
    EXPECT_EQ(acted, (QList<bool>{false, true, false}));
    // The list is used up by now, so a second enable that read again would index past its end.
    watcher.setEnabled(true); // a second enable keeps the state
    EXPECT_EQ(watcher.lastActive(), false);
    watcher.setEnabled(false);
    EXPECT_FALSE(watcher.isEnabled());
    EXPECT_FALSE(watcher.lastActive().has_value());
}

namespace {
// A window manager that says whether it shows the desktop and announces changes.
class AnnouncingWindowSystem : public platform::DesktopWindowSystem {
public:
    // An engaged optional tells the watcher that this system knows the state, false included. The
    // count goes up on each call, which is how the test notices polling; reads is mutable because
    // the method is const.
    std::optional<bool> showingDesktop() const override
    {
        ++reads;
        return showing;
    }
    bool showing = false;
    mutable int reads = 0;
};
} // namespace

TEST(ShowDesktopWatcher, AnnouncedStateIsReadOnNoticesNotPolled)
{
    AnnouncingWindowSystem system;
    // Set before the watcher is enabled, so that it finds a system that announces. The pointer is
    // global and system is a local, so the test puts nullptr back at its end.
    platform::DesktopWindowSystem::setCurrent(&system);
    ShowDesktopWatcher watcher;
    QList<bool> acted;
    QObject::connect(&watcher, &ShowDesktopWatcher::acted, [&](bool shown) { acted.append(shown); });
    watcher.setEnabled(true);
    EXPECT_TRUE(watcher.isEnabled());
    EXPECT_FALSE(watcher.isPolling());
    EXPECT_EQ(acted, QList<bool>{false});

    // Unannounced, nothing reads the window manager again.
    const int reads = system.reads;
    // The condition never holds, so this just runs the event loop for two polling periods, long
    // enough for a polling timer to show up in reads.
    test::waitUntil([] { return false; }, 2 * ShowDesktopWatcher::pollMilliseconds);
    EXPECT_EQ(system.reads, reads);

    // An announcement is confirmed by a second reading before the panels show.
    system.showing = true;
    emit system.showingDesktopChanged();
    // Right after the signal nothing has acted yet: the confirming reading comes later, from the
    // event loop.
    EXPECT_EQ(acted, QList<bool>{false});
    EXPECT_TRUE(test::waitUntil([&] { return acted.size() == 2; }, 2000));
    EXPECT_EQ(acted, (QList<bool>{false, true}));

    watcher.setEnabled(false);
    // Once disabled, the watcher must ignore the announcement, so acted stays at two entries.
    emit system.showingDesktopChanged();
    test::waitUntil([] { return false; }, 2 * ShowDesktopWatcher::pollMilliseconds);
    EXPECT_EQ(acted.size(), 2);
    platform::DesktopWindowSystem::setCurrent(nullptr);
}

TEST(ShowDesktopWatcher, WindowSummaryCountsOtherNormalWindows)
{
    // The screens lie side by side and cover x from 0 to 2440. The cases below are measured
    // against these edges.
    const QList<QRect> screens = {QRect(0, 0, 1440, 900), QRect(1440, 0, 1000, 900)};
    auto window = [](QRect g, qint64 pid = 7, bool normal = true, bool hidden = false, double opacity = 1) {
        ListedWindow w;
        w.geometry = g;
        w.pid = pid;
        w.normal = normal;
        w.hidden = hidden;
        w.opacity = opacity;
        return w;
    };
    struct Case {
        const char* name;
        ListedWindow window;
        ShowDesktopWatcher::Summary summary;
    };
    // In the summary the first number counts windows in view and the second those with only a
    // strip left. The strip starts at x = 2340, so 100 of its 400 points are on screen. The
    // spanning window shows 140 points on one screen and 260 on the other, yet counts once.
    // Windows that are too small, hidden, nearly transparent or of the caller's own pid 42 count
    // in neither.
    const Case cases[] = {
        {"on screen", window({100, 100, 400, 300}), {1, 0}},
        {"spanning two screens", window({1300, 100, 400, 300}), {1, 0}},
        {"a strip", window({1340 + 1000, 100, 400, 300}), {0, 1}},
        {"off every screen", window({5000, 100, 400, 300}), {0, 0}},
        {"own window", window({100, 100, 400, 300}, 42), {0, 0}},
        {"not normal", window({100, 100, 400, 300}, 7, false), {0, 0}},
        {"minimised", window({100, 100, 400, 300}, 7, true, true), {0, 0}},
        {"invisible", window({100, 100, 400, 300}, 7, true, false, 0.01), {0, 0}},
        {"120 wide", window({100, 100, 120, 300}), {0, 0}},
        {"80 tall", window({100, 100, 400, 80}), {0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShowDesktopWatcher::windowSummary({c.window}, screens, 42), c.summary);
    }
}

TEST(ShowDesktopWatcher, OptionOnlyWithItsArgumentAndNeverOnWayland)
{
    EXPECT_TRUE(ShowDesktopWatcher::showsSetting({"quorvane", "--show-desktop-option"}, "xcb"));
    EXPECT_FALSE(ShowDesktopWatcher::showsSetting({"quorvane"}, "xcb"));
    EXPECT_FALSE(ShowDesktopWatcher::showsSetting({"quorvane", "--show-desktop-option"}, "wayland"));
}
