#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "services/backup/AutoBackup.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "LiveWindowStores.h"
#include "support/TestEnv.h"
#include "time/TickCoordinator.h"
#include "ui/design/SettingsPages.h"
#include "ui/whatsnew/WhatsNew.h"
#include "ui/window/ConfigWindowRoot.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace qv;

namespace {

// A live window's stores on a fresh home, with a tile placed so that the
// setup differs from a first launch.
struct Window : test::LiveWindowStores {
    Window()
    {
        grid.addFree(QStringLiteral("clock"), WidgetSize::small);
        settings.setHasSeenGuide(true);
    }
};

} // namespace

// With no tile on the desktop the clock still runs while the window shows, so
// its previews keep the time; it stops when the window goes.
TEST(ConfigWindowAppear, ThePreviewClockRunsWhileTheWindowShows)
{
    Window w;
    ASSERT_FALSE(w.ticker.desktopActive());
    ConfigWindowRoot root({}, ConfigSection::of(ConfigSection::Kind::general));
    root.setAttribute(Qt::WA_DontShowOnScreen);
    EXPECT_FALSE(w.ticker.isActive());
    root.show();
    EXPECT_TRUE(w.ticker.previewActive());
    EXPECT_TRUE(w.ticker.isActive());
    root.hide();
    EXPECT_FALSE(w.ticker.previewActive());
    EXPECT_FALSE(w.ticker.isActive());

    // A picture of the window leaves the clock alone.
    std::unique_ptr<ConfigWindowRoot> still(ConfigWindowRoot::makeStatic(ConfigSection::of(ConfigSection::Kind::about), false));
    still->setAttribute(Qt::WA_DontShowOnScreen);
    still->show();
    EXPECT_FALSE(w.ticker.previewActive());
}

// Opening the window writes the daily backup when one is due, once.
TEST(ConfigWindowAppear, ShowingTheWindowRunsTheBackupCheck)
{
    Window w;
    ASSERT_TRUE(AutoBackup::entries().isEmpty());
    ConfigWindowRoot root({}, ConfigSection::of(ConfigSection::Kind::about));
    root.setAttribute(Qt::WA_DontShowOnScreen);
    EXPECT_TRUE(AutoBackup::entries().isEmpty()); // made, not shown
    root.show();
    EXPECT_EQ(AutoBackup::entries().size(), 1);
    root.hide();
    root.show(); // the next one is a day away
    EXPECT_EQ(AutoBackup::entries().size(), 1);

    // A picture of the window writes none.
    Preferences::standard().setValue(QStringLiteral("quorvane.backup.auto"), true);
    for (const AutoBackup::Entry& e : AutoBackup::entries())
        QFile::remove(e.path);
    std::unique_ptr<ConfigWindowRoot> still(ConfigWindowRoot::makeStatic(ConfigSection::of(ConfigSection::Kind::about), false));
    still->setAttribute(Qt::WA_DontShowOnScreen);
    still->show();
    EXPECT_TRUE(AutoBackup::entries().isEmpty());
}
