/*
 * Sets up a complete desktop without real windows and offers the helpers the tests steer it with.
 * The panel factory hands the controller fakes and files them by instance id, so a test can change
 * the store, call flush() and look at what the controller did to each panel. Time and the settling
 * state are plain fields that the controller reads through callbacks.
 */
#pragma once

#include "desktop/DesktopController.h"
#include "desktop/PanelGeometry.h"
#include "desktop/SurfaceViewModel.h"
#include "look/Theme.h"
#include "look/ThemeStore.h"
#include "model/GridStore.h"
#include "platform/ScreenProvider.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"
#include "FakePanel.h"
#include "time/TickCoordinator.h"

#include <QCoreApplication>
#include <cmath>
#include <memory>
#include <vector>

namespace qv::test {

// A controller over a temporary grid.json, one 1440 × 900 screen, a stepped
// clock and fake panels.
struct DesktopFixture {
    // Comes first because members are built in order and destroyed in reverse: the preferences and
    // the grid take their file paths from it.
    ScopedDataHome home;
    FakeScreenProvider screens;
    Preferences prefs{home.configDir() + QStringLiteral("/defaults.json")};
    AppSettings settings{prefs, {}};
    GridStore grid{home.dataDir() + QStringLiteral("/grid.json")};
    ThemeStore theme{ThemeStore::Illustration{}, Theme::defaultTheme()};
    TickCoordinator ticker;
    SurfaceViewModel surface;
    double clock = 1'000'000;
    bool settling = false;
    // Keeps each fake alive after the controller has disposed it, so that panel() can still read
    // its disposed flag.
    std::vector<std::unique_ptr<FakePanel>> owned;
    QHash<QUuid, FakePanel*> fakes;
    std::unique_ptr<DesktopController> controller;

    DesktopFixture()
    {
        screens.list = {{QStringLiteral("main"), QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)}};
        grid.setScreenProvider(&screens);
        controller = std::make_unique<DesktopController>(theme, ticker, grid, surface, settings);
        controller->topology().setScreens(&screens);
        controller->tasks().setManual(true);
        // Tests drive the stacks' clock by hand.
        QObject::disconnect(&ticker, nullptr, controller.get(), nullptr);
        // Both probes read the fields at each call, so a test can change them after construction.
        controller->topology().setClock([this] { return clock; });
        controller->topology().setSettlingProbe([this] { return settling; });
        controller->panels().setFactory([this](DesktopController&, const WidgetInstance& i, PanelState&) {
            owned.push_back(std::make_unique<FakePanel>());
            FakePanel* p = owned.back().get();
            fakes.insert(i.id, p);
            return PanelWindowPtr(p);
        });
    }
    ~DesktopFixture()
    {
        // The controller disposes the fakes; `owned` frees them afterwards.
        controller.reset();
    }

    // Runs the queued passes the store's publications started.
    void flush()
    {
        // One round may not be enough: a pass can write to the store itself, and that queues a
        // further pass.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }

    static WidgetInstance at(const QString& kind, WidgetSize size, double x, double y)
    {
        WidgetInstance i(QUuid::createUuid(), kind, size);
        i.posX = x;
        i.posY = y;
        return i;
    }

    void arrange(const QList<WidgetInstance>& instances)
    {
        // Replaces the whole layout rather than adding to it, and does not show the desktop.
        GridLayout layout;
        layout.instances = instances;
        grid.replaceLayout(layout);
        flush();
    }

    std::optional<WidgetInstance> stored(const QUuid& id) const
    {
        // Hands out a copy, which does not follow later changes; ask again after each one.
        const int index = grid.layout().indexOf(id);
        return index < 0 ? std::nullopt : std::optional<WidgetInstance>(grid.layout().instances[index]);
    }

    FakePanel* panel(const QUuid& id) const
    {
        FakePanel* p = fakes.value(id);
        return p && !p->disposed ? p : nullptr;
    }
};

} // namespace qv::test
