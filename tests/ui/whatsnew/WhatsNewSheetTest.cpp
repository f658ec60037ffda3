/*
 * Runs the What's New sheet against a real ConfigWindowState, from its appearance to the press on
 * its highlight button. The press must close the sheet, store the version as seen and then move
 * the selection to Lock Screen, and the state's signals are logged to prove that order. The
 * standard preferences and What's New itself are shared by the whole process, so they are reset at
 * both ends.
 */
#include "support/TestEnv.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"
#include "ui/sidebar/SidebarPrefs.h"
#include "ui/whatsnew/WhatsNew.h"
#include "ui/whatsnew/WhatsNewView.h"
#include "ui/window/ConfigSheets.h"
#include "ui/window/ConfigWindowState.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;
using Sheet = ConfigWindowState::Sheet;

// The sheet as the settings window shows it: its highlight button closes the
// sheet, records What's New as seen and then selects the button's section.
TEST(WhatsNewSheet, TheHighlightButtonClosesTheSheetThenSelectsItsSection)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    WhatsNew::resetForTesting();
    Preferences prefs(home.configDir() + QStringLiteral("/p.json"));
    AppSettings settings(prefs, {});
    settings.setHasSeenGuide(true);
    SidebarPrefs sidebar(&prefs);
    ConfigWindowState state(prefs, &settings, sidebar);
    // Delayed steps are collected here and not run, so what the test sees happens without them.
    QList<std::function<void()>> later;
    state.setScheduler([&later](int, std::function<void()> step) { later << std::move(step); });
    ConfigWindowState::SheetRules rules;
    rules.available = [](Sheet s) { return ConfigSheets::available(s); };
    // Forces the sheet to be due, whatever the preferences say.
    rules.whatsNewPending = [] { return true; };
    state.setSheetRules(rules);
    state.appear();
    ASSERT_TRUE(state.isShown(Sheet::whatsNew));

    std::unique_ptr<QWidget> sheet(ConfigSheets::make({Sheet::whatsNew, state, nullptr, QColor()}));
    auto* view = qobject_cast<WhatsNewView*>(sheet.get());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->windowModality(), Qt::WindowModal);
    QList<QString> order;
    // The signal also covers other changes of the sheets, so it is logged only while What's New is
    // not shown.
    QObject::connect(&state, &ConfigWindowState::sheetsChanged, [&] {
        if (!state.isShown(Sheet::whatsNew))
            order << QStringLiteral("closed");
    });
    QObject::connect(&state, &ConfigWindowState::selectionChanged, [&] { order << QStringLiteral("selected"); });
    view->show();
    view->pressHighlight();
    EXPECT_FALSE(state.isShown(Sheet::whatsNew));
    EXPECT_EQ(state.selection(), ConfigSection::of(ConfigSection::Kind::lockScreen));
    EXPECT_EQ(order, (QList<QString>{QStringLiteral("closed"), QStringLiteral("selected")}));
    EXPECT_EQ(Preferences::standard().object(WhatsNewState::seenKey), QVariant(QStringLiteral("2.26.0")));
    // The sheet was made with a reference to the state, so it goes before the resets and before
    // the locals are destroyed.
    sheet.reset();
    WhatsNew::resetForTesting();
    Preferences::resetStandard();
}
