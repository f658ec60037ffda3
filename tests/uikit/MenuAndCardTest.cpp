#include "ui/kit/InlineMenu.h"
#include "ui/kit/LiveAnimationCard.h"
#include "ui/kit/SettingsToggle.h"

#include "model/NoticeHub.h"
#include "settings/AppSettings.h"
#include "settings/Preferences.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv;

TEST(InlineMenu, ClosesFirstAndRunsTheActionOnALaterTurn)
{
    bool openWhenRun = true;
    int runs = 0;
    InlineMenu* menu = nullptr;
    InlineMenu m({InlineMenuItem{QUuid::createUuid(), QStringLiteral("Rename…"), QStringLiteral("pencil"), false,
                                 [&] {
                                     ++runs;
                                     openWhenRun = menu->isOpen();
                                 }},
                  InlineMenuItem{QUuid::createUuid(), QStringLiteral("Delete…"), QStringLiteral("trash"), true, {}}},
                 188, new QLabel(QStringLiteral("More")), Theme::appChrome());
    menu = &m;
    m.click();
    ASSERT_TRUE(m.isOpen());
    m.choose(0);
    EXPECT_FALSE(m.isOpen());
    EXPECT_EQ(runs, 0); // not inside the click
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    EXPECT_FALSE(openWhenRun);

    InlineMenu empty({}, 120, new QLabel(QStringLiteral("Empty")), Theme::appChrome());
    empty.open();
    ASSERT_TRUE(empty.popup());
    EXPECT_EQ(empty.popup()->height(), 10); // only the inset
    empty.close();
}

TEST(LiveAnimationCard, EachPressAsksForTheEnergyPaneOnce)
{
    QTemporaryDir dir;
    Preferences prefs(dir.filePath(QStringLiteral("prefs.json")));
    AppSettings settings(prefs, {});
    settings.setEnergyMode(EnergyMode::saver);
    bool on = false;
    LiveAnimationCard card(Binding<bool>::over(on), QStringLiteral("The liquid moves."), true, settings,
                           Theme::appChrome());
    QObject observer;
    QList<QVariantMap> posted;
    NoticeHub::shared().observe(Notices::openPane, &observer, [&](const HubNotice& n) { posted << n.userInfo; });
    card.energyButton()->click();
    card.energyButton()->click();
    EXPECT_EQ(posted, (QList<QVariantMap>{{{"pane", "energy"}}, {{"pane", "energy"}}}));
    EXPECT_TRUE(card.energyText()->text().startsWith(EnergyModes::title(EnergyMode::saver)) ||
                card.energyText()->text().contains(EnergyModes::title(EnergyMode::saver)));
    card.toggle()->click();
    EXPECT_TRUE(on);
}
