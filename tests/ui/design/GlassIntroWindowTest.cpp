#include "services/energy/AppEnergyMeter.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "ui/design/GlassLooksIntroView.h"
#include "ui/whatsnew/WhatsNew.h"
#include "ui/window/ConfigWindowRoot.h"

#include <QPushButton>
#include <gtest/gtest.h>

namespace qv {
namespace {

// The process's What's New state keeps the preferences it first read: it
// starts over with them, here and once the home is gone (a repeated run met
// the preferences this home had, deleted).
void freshPreferences()
{
    Preferences::resetStandard();
    WhatsNew::resetForTesting();
}

struct WindowHome {
    WindowHome() { freshPreferences(); }
    ~WindowHome() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    struct AfterHome {
        ~AfterHome() { freshPreferences(); }
    } afterHome; // destroyed after the home
    test::ScopedDataHome home;
};

// Due, over Settings & Design: the window shows the introduction; its try
// button closes it and opens the Look page.
TEST(GlassIntroInTheWindow, ShowsOverSettingsAndDesignAndTriesTheLooks)
{
    WindowHome h;
    using Sheet = ConfigWindowState::Sheet;
    ConfigWindowRoot root({}, ConfigSection::widget(QStringLiteral("clock")));
    root.state().setScheduler([](int, std::function<void()> step) { step(); });
    root.select(ConfigSection::of(ConfigSection::Kind::stacks));
    EXPECT_FALSE(root.sheet(Sheet::glassIntro)) << "only over Settings & Design";
    root.select(ConfigSection::of(ConfigSection::Kind::general));
    auto* intro = qobject_cast<GlassLooksIntroView*>(root.sheet(Sheet::glassIntro));
    ASSERT_TRUE(intro);
    EXPECT_TRUE(intro->isVisible());
    EXPECT_EQ(intro->windowModality(), Qt::WindowModal);
    intro->tryButton()->click();
    EXPECT_FALSE(root.sheet(Sheet::glassIntro));
    EXPECT_EQ(root.selection(), ConfigSection::of(ConfigSection::Kind::general));
    EXPECT_EQ(Preferences::standard().stringValue(QStringLiteral("quorvane.settings.page")), QStringLiteral("look"));
    root.select(ConfigSection::of(ConfigSection::Kind::appearance));
    EXPECT_FALSE(root.sheet(Sheet::glassIntro)) << "seen: it does not come back";
}

// The live window tells the energy meter when it leaves the screen.
TEST(GlassIntroInTheWindow, TheWindowTellsTheMeter)
{
    WindowHome h;
    Preferences::standard().setValue(QStringLiteral("quorvane.glassIntro.seen"), true);
    ConfigWindowRoot root({}, ConfigSection::widget(QStringLiteral("clock")));
    root.show();
    AppEnergyMeter::shared().startLive();
    EXPECT_TRUE(AppEnergyMeter::shared().isLive());
    root.hide();
    EXPECT_FALSE(AppEnergyMeter::shared().isLive());
}

} // namespace
} // namespace qv
