#pragma once

#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "time/TickCoordinator.h"
#include "ui/design/SettingsPages.h"
#include "ui/whatsnew/WhatsNew.h"
#include "ui/window/ConfigWindowRoot.h"

#include <QDir>

namespace qv::test {

// A live settings window's stores on a fresh home, installed as the window's
// environment for as long as the value lives.
struct LiveWindowStores {
    LiveWindowStores()
    {
        QDir().mkpath(home.dataDir());
        ConfigWindowRoot::Environment env;
        env.grid = &grid;
        env.theme = &theme;
        env.settings = &settings;
        env.ticker = &ticker;
        ConfigWindowRoot::setEnvironment(env);
        WhatsNew::resetForTesting(); // it keeps the preferences it first read
    }
    ~LiveWindowStores()
    {
        ConfigWindowRoot::setEnvironment({});
        WhatsNew::resetForTesting();
    }
    LiveWindowStores(const LiveWindowStores&) = delete;
    LiveWindowStores& operator=(const LiveWindowStores&) = delete;

    ScopedDataHome home;
    // The process's standard preferences stay (what they hold is read once
    // and kept elsewhere); what a test changes there is put back.
    struct Kept {
        QString page = Preferences::standard().stringValue(SettingsPages::pageKey);
        bool seen = Preferences::standard().contains(QStringLiteral("quorvane.hasSeenGuide.v225"));
        ~Kept()
        {
            if (page.isEmpty())
                Preferences::standard().remove(SettingsPages::pageKey);
            else
                Preferences::standard().setValue(SettingsPages::pageKey, page);
            if (!seen)
                Preferences::standard().remove(QStringLiteral("quorvane.hasSeenGuide.v225"));
        }
    } kept;
    GridStore grid{home.dataDir() + QStringLiteral("/grid.json")};
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};
    AppSettings settings{Preferences::standard(), {}};
    TickCoordinator ticker;
};

} // namespace qv::test
