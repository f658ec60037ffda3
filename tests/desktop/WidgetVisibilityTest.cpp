/*
 * Checks how WidgetVisibility decides whether a request to show or hide the widgets goes through
 * when the setting allows them only on a revealed desktop. The first test crosses six situations
 * with all five request sources. The second builds the object with the option not offered, and the
 * third drives it through a ShowDesktopWatcher whose reading comes from a local flag. Where a test
 * turns the setting on, it does so before constructing WidgetVisibility, and the outcome is read
 * back from the controller, not just from the returned value.
 */
#include "DesktopFixture.h"

#include "desktop/ShowDesktopWatcher.h"
#include "desktop/WidgetVisibility.h"

#include <gtest/gtest.h>

using namespace qv;
using qv::test::DesktopFixture;
using Source = WidgetVisibility::Source;

namespace {

// How each source asks to show and to hide: the hot key only toggles.
struct Asker {
    Source source;
    const char* name;
    // An empty value asks for the opposite of the current state, so its effect depends on what is
    // showing at the time.
    std::optional<bool> show, hide;
};
// The order is part of the table below: entry k here is judged by shown[k] there, so a source
// added or moved needs the same change in every row.
const Asker askers[] = {
    {Source::tray, "tray", true, false},
    {Source::hotKey, "hot key", std::nullopt, std::nullopt},
    {Source::showDesktop, "Show Desktop watcher", true, false},
    {Source::actions, "actions", true, false},
    {Source::launch, "launch", true, false},
};

} // namespace

TEST(WidgetVisibility, EverySourceMeetsTheOnlyOnShowDesktopRule)
{
    enum class Watcher { silent, hides, shows };
    struct Case {
        const char* what;
        bool onlyOnShowDesktop;
        Watcher watcher;
        // The two are opposites in every row, so that the hot key's toggle goes the same way as
        // the other sources' plain request.
        bool startShown, asksToShow;
        // Shown afterwards, per source in the order of `askers`.
        std::array<bool, 5> shown;
    };
    const Case cases[] = {
        {"rule off, show", false, Watcher::silent, false, true, {true, true, true, true, true}},
        {"rule off, hide", false, Watcher::silent, true, false, {false, false, false, false, false}},
        {"rule on, nothing revealed yet, show", true, Watcher::silent, false, true, {false, false, true, false, false}},
        {"rule on, desktop covered, show", true, Watcher::hides, false, true, {false, false, true, false, false}},
        {"rule on, desktop revealed, show", true, Watcher::shows, false, true, {true, true, true, true, true}},
        {"rule on, hide", true, Watcher::shows, true, false, {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        for (size_t k = 0; k < std::size(askers); ++k) {
            const Asker& a = askers[k];
            SCOPED_TRACE(std::string(c.what) + " by the " + a.name);
            DesktopFixture f;
            const WidgetInstance w = DesktopFixture::at("calendar", WidgetSize::small, 40, 860);
            f.arrange({w});
            f.settings.setWidgetsOnlyOnShowDesktop(c.onlyOnShowDesktop);
            WidgetVisibility visibility(*f.controller, true);
            EXPECT_EQ(visibility.onlyOnShowDesktop(), c.onlyOnShowDesktop);
            // A silent watcher makes no request at all, which is a different state from one that
            // has asked to hide.
            if (c.watcher != Watcher::silent)
                visibility.request(Source::showDesktop, c.watcher == Watcher::shows);
            // Set directly on the controller, and after the watcher's request, because that
            // request may itself have changed what is showing.
            c.startShown ? f.controller->show() : f.controller->hide();

            // With the desktop covered, a hot key press on hidden widgets would toggle them on,
            // yet false is expected; the Show Desktop source's own request to show is expected to
            // succeed.
            const bool now = visibility.request(a.source, c.asksToShow ? a.show : a.hide);
            EXPECT_EQ(now, c.shown[k]);
            EXPECT_EQ(f.controller->isVisible(), c.shown[k]);
            EXPECT_EQ(f.panel(w.id)->shown, c.shown[k]);
        }
    }
}

TEST(WidgetVisibility, RuleHoldsOnlyWhereTheOptionIsOffered)
{
    DesktopFixture f;
    f.arrange({DesktopFixture::at("calendar", WidgetSize::small, 40, 860)});
    f.settings.setWidgetsOnlyOnShowDesktop(true);
    WidgetVisibility visibility(*f.controller, false);
    EXPECT_FALSE(visibility.onlyOnShowDesktop());
    // With the rule in force and nothing revealed, launch is refused in the table above; here the
    // same request succeeds.
    EXPECT_TRUE(visibility.request(Source::launch, true));
}

TEST(WidgetVisibility, TheWatcherAsksTheOwnerAndShowsTheWidgetsWhenStopped)
{
    DesktopFixture f;
    const WidgetInstance w = DesktopFixture::at("calendar", WidgetSize::small, 40, 860);
    f.arrange({w});
    f.settings.setWidgetsOnlyOnShowDesktop(true);
    WidgetVisibility visibility(*f.controller, true);
    ShowDesktopWatcher watcher;
    watcher.setVisibility(&visibility);
    bool revealed = true;
    // The reader captures the flag by reference, so assigning to it below changes the watcher's
    // next reading.
    watcher.setReader([&] { return revealed; });
    watcher.setEnabled(true);
    EXPECT_TRUE(f.controller->isVisible());
    EXPECT_EQ(visibility.watcherWants(), true);
    revealed = false;
    // The hide is expected only once two ticks have read the covered desktop; nothing is checked
    // between them.
    watcher.tick();
    watcher.tick();
    EXPECT_FALSE(f.controller->isVisible());
    // The hot key cannot bring them back while the desktop is covered.
    EXPECT_FALSE(visibility.request(Source::hotKey, std::nullopt));
    // The widgets are still hidden at this point, so the checks below show that stopping the
    // watcher brings them back.
    f.settings.setWidgetsOnlyOnShowDesktop(false);
    watcher.setEnabled(false);
    EXPECT_TRUE(f.controller->isVisible());
    EXPECT_TRUE(f.panel(w.id)->shown);
}
