/*
 * Exercises the smart home tile, its settings page and the parsing of its button settings, with
 * Home Assistant replaced by a function that answers in memory. FakeHome stores a token and an
 * address, then builds the real service on top of that function, so requests run through the
 * service's own code and end up in a list the tests compare. Views reach the service through
 * gHome, which a test sets after building its FakeHome and clears at its end. Tests without a
 * FakeHome leave gHome null and cover samples, empty tiles and shortcut buttons. Clicks are sent
 * straight to the slot widgets, and results are read back as text by part id, such as "state.2".
 */
#include "widgets/smarthome/SmartHomeSettingsView.h"
#include "widgets/smarthome/SmartHomeView.h"
#include "widgets/smarthome/SmartHomeWidget.h"

#include "TileInstance.h"
#include "platform/SecretStore.h"
#include "services/homeassistant/HomeAssistantService.h"
#include "settings/Preferences.h"
#include "kit/AnimatedValue.h"
#include "support/TestEnv.h"
#include "ui/kit/SegmentedSelector.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace qv;

namespace {

using SH = SmartHomeWidget;
using HA = HomeAssistantService;

// A Home Assistant that answers from a table without a network: every request is kept.
struct FakeHome {
    // The order of the members matters: prefs needs the directory's path, and ha holds a pointer
    // to prefs and a function that uses states and requests. Members are destroyed in reverse, so
    // ha goes before everything it refers to.
    QTemporaryDir dir;
    Preferences prefs{dir.filePath(QStringLiteral("defaults.json"))};
    QHash<QString, QByteArray> states; // entity id -> its answer's "state"
    int postStatus = 200;
    QStringList requests;
    std::unique_ptr<HA> ha;

    // Token and address are in place before the service is built, and the constructor returns only
    // after waiting for the service to report its token.
    FakeHome()
    {
        // Set ahead of the first SecretStore call, so the variable is already there when the store
        // is first used.
        qputenv("QVX_NO_KEYCHAIN", "1");
        SecretStore::set(QStringLiteral("tok"), SecretStore::homeAssistantAccount);
        prefs.setValue(HA::urlKey, QStringLiteral("http://127.0.0.1:9"));
        // The function captures this, so a FakeHome has to stay where it was built. It calls done
        // before returning, which means an answer arrives while the request is still being made.
        ha = std::make_unique<HA>(&prefs, [this](const QByteArray& method, const QUrl& url, const QString&, const std::optional<QByteArray>&,
                                                  QObject*, std::function<void(HA::Answer)> done) {
            requests << QString::fromLatin1(method) + u' ' + url.path();
            // The last path section is the entity id: "/api/states/light.a" gives "light.a".
            const QString id = url.path().section(u'/', -1);
            HA::Answer a;
            // A POST gets postStatus and leaves the table alone, so a toggled switch still reads
            // "off" here. A new state seen right after a click therefore doesn't come from this
            // table.
            if (method == "POST")
                a.status = postStatus;
            else if (states.contains(id)) {
                a.status = 200;
                // The state is pasted into the JSON as it is, so table values must need no
                // escaping.
                a.body = R"({"state":")" + states.value(id) + R"("})";
            } else {
                // An id that isn't in the table gets a 404. With an empty table that holds for
                // each GET, which the settings page's connection test relies on.
                a.status = 404;
            }
            done(a);
        });
        // The token isn't taken to be there as soon as the service is constructed, hence the wait.
        EXPECT_TRUE(test::waitUntil([&] { return ha->hasToken(); }));
    }
    // Removes the stored token so that it doesn't carry over into a later test. This body runs
    // before the members, ha among them, are destroyed.
    ~FakeHome() { SecretStore::remove(SecretStore::homeAssistantAccount); }
};

// Not owned. Null stands for having no service at all.
FakeHome* gHome = nullptr;

// Describes a tile placed on a live surface, as opposed to a picture. The service is looked up
// through gHome at each call and not captured, so clearing gHome also affects environments made
// earlier.
ViewEnvironment homePlaced(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> values)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = test::tileInstance(SH::kind, size, values);
    env.services.homeAssistant = [] { return gHome ? gHome->ha.get() : nullptr; };
    return env;
}

QString homeText(const SmartHomeView& v, const QString& id) { return v.textOf(id).join(u' '); }

// Sends only a press, with no release, so whatever follows a click has to start from the press
// itself. sendEvent delivers at once, and the handler has run when this returns. The ASSERT leaves
// this helper only: the calling test goes on after a failure.
void homeClick(QWidget* w)
{
    ASSERT_TRUE(w && w->isVisible());
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

} // namespace

TEST(SmartHomeWidget, ButtonsEntitiesAndColours)
{
    // Three of these entries become buttons. Slot 1 has its target trimmed, "HA" isn't the exact
    // word "ha" so it is a shortcut, and its empty icon is kept instead of being replaced by the
    // default. Slot 3 has a blank target and is dropped despite its kind and label. Slot 4 keeps
    // the newline in "x\n" while its label "\tDoor " becomes "Door". "t7" yields nothing.
    WidgetSettings s{{"t2", "Good night"},  {"t3", "   "},        {"k3", "ha"},  {"l3", "x"},          {"k1", "HA"},
                     {"t1", "  light.kitchen "}, {"i1", ""}, {"t4", "x\n"}, {"k4", "ha"}, {"l4", "\tDoor "}, {"t7", "ignored"}};
    const QList<SH::Slot> buttons = SH::slotsFrom(s);
    ASSERT_EQ(buttons.size(), 3);
    // The number in a Slot is the one from its setting keys, not its place in the list: the third
    // button here is slot 4.
    EXPECT_EQ(buttons.at(0), (SH::Slot{1, SH::Kind::shortcut, "light.kitchen", "", ""}));
    EXPECT_EQ(buttons.at(1), (SH::Slot{2, SH::Kind::shortcut, "Good night", "", "lightbulb.fill"}));
    EXPECT_EQ(buttons.at(2), (SH::Slot{4, SH::Kind::ha, "x\n", "Door", "lightbulb.fill"}));
    EXPECT_TRUE(SH::slotsFrom(std::nullopt).isEmpty());
    EXPECT_EQ(SH::entities(SH::demoSlots()),
              (QStringList{"light.living_room", "lock.front_door", "fan.bedroom", "cover.garage"}));

    struct Glow {
        const char* symbol;
        QColor color;
    };
    // Symbols are matched with case: "Lock.fill" doesn't get the colour of "lock.fill" and falls
    // back to warm().
    for (const Glow& g : {Glow{"lock.fill", QColor::fromRgbF(0.36f, 0.84f, 0.52f)}, Glow{"fan.fill", QColor::fromRgbF(0.38f, 0.80f, 0.98f)},
                          Glow{"door.garage.closed", QColor::fromRgbF(0.45f, 0.66f, 1.0f)}, Glow{"tv.fill", QColor::fromRgbF(0.70f, 0.52f, 1.0f)},
                          Glow{"moon.stars.fill", QColor::fromRgbF(0.58f, 0.58f, 1.0f)},
                          Glow{"thermometer.medium", QColor::fromRgbF(1.0f, 0.55f, 0.38f)}, Glow{"lightbulb.fill", SH::warm()},
                          Glow{"Lock.fill", SH::warm()}})
        EXPECT_EQ(SH::glow(QString::fromLatin1(g.symbol)), g.color) << g.symbol;
}

TEST(SmartHomeView, SamplesInPicturesAndFilms)
{
    ViewEnvironment picture;
    picture.snapshotMode = true;
    picture.widgetInstance = test::tileInstance(SH::kind, WidgetSize::large);
    SmartHomeView large(WidgetSize::large, picture);
    large.resize(204, 204);
    EXPECT_FALSE(large.live());
    EXPECT_EQ(large.shownSlots(), SH::demoSlots());
    EXPECT_EQ(homeText(large, QStringLiteral("title")), QStringLiteral("Home"));
    EXPECT_EQ(homeText(large, QStringLiteral("count")), QStringLiteral("2 on"));
    EXPECT_EQ(homeText(large, QStringLiteral("state.1")), QStringLiteral("On"));
    EXPECT_EQ(homeText(large, QStringLiteral("state.2")), QStringLiteral("Run"));
    // A picture has no widgets to click, while the placed tiles below are clicked through children
    // of this very name.
    EXPECT_FALSE(large.findChild<QWidget*>(QStringLiteral("slot.1")));

    struct Film {
        const char* toggled;
        int on;
    };
    // "_toggled" lists slot numbers whose state is flipped from the sample. Two are on to begin
    // with: "1,4" brings that to 0, so those were the two, and flipping "3" adds one for 3.
    for (const Film& f : {Film{"", 2}, Film{"1,4", 0}, Film{"3", 3}}) {
        ViewEnvironment film = picture;
        film.interactionDemo = true;
        film.widgetInstance = test::tileInstance(SH::kind, WidgetSize::large, {{"_toggled", QString::fromLatin1(f.toggled)}, {"_ran", "2"}});
        SmartHomeView v(WidgetSize::large, film);
        v.resize(204, 204);
        EXPECT_EQ(v.onCount(), f.on) << f.toggled;
        EXPECT_EQ(homeText(v, QStringLiteral("state.2")), QStringLiteral("Running…"));
        // Slot 2 is lit because "_ran" marks it as running, yet it isn't counted: with nothing
        // toggled onCount() is still 2.
        EXPECT_TRUE(v.isLit(v.shownSlots().at(1)));
    }

    // Sizes: small four in two columns, banner captions up to four, wide compact from four.
    SmartHomeView small(WidgetSize::small, picture);
    small.resize(96, 96);
    EXPECT_EQ(small.shownSlots().size(), 4);
    // With two columns, slots 1 and 2 share the first row and slot 3 opens the second.
    EXPECT_LT(small.partFrame(QStringLiteral("slot.1"))->top(), small.partFrame(QStringLiteral("slot.3"))->top());
    EXPECT_FALSE(small.partFrame(QStringLiteral("header")));
    ViewEnvironment three = picture;
    three.widgetInstance = test::tileInstance(SH::kind, WidgetSize::banner, {{"t1", "a"}, {"t2", "b"}, {"t3", "c"}});
    SmartHomeView banner(WidgetSize::banner, three);
    banner.resize(420, 96);
    EXPECT_EQ(homeText(banner, QStringLiteral("caption.3")), QStringLiteral("c"));
    // Equal tops mean that the banner keeps its three buttons in a single row.
    EXPECT_DOUBLE_EQ(banner.partFrame(QStringLiteral("slot.1"))->top(), banner.partFrame(QStringLiteral("slot.3"))->top());
    SmartHomeView wide(WidgetSize::wide, picture);
    wide.resize(204, 96);
    EXPECT_DOUBLE_EQ(wide.partFrame(QStringLiteral("slot.1"))->height(), 32);
    EXPECT_FALSE(wide.partFrame(QStringLiteral("caption.1")));

    // A placed tile with nothing set up says so.
    SmartHomeView empty(WidgetSize::large, homePlaced(WidgetSize::large, {}));
    // gHome is null here, so the hint depends on the missing settings alone. A live tile doesn't
    // fall back to the sample buttons the way a picture does.
    empty.resize(204, 204);
    EXPECT_EQ(homeText(empty, QStringLiteral("empty")), QStringLiteral("Add buttons in the widget's settings."));
    SmartHomeView emptySmall(WidgetSize::small, homePlaced(WidgetSize::small, {}));
    emptySmall.resize(96, 96);
    EXPECT_EQ(homeText(emptySmall, QStringLiteral("empty")), QStringLiteral("Set up in Settings"));
}

TEST(SmartHomeView, APlacedTileFollowsTheStatesActsAndConfirmsDoors)
{
    // Declared before the tile so that it is destroyed after it, as the tile uses its service.
    FakeHome home;
    gHome = &home;
    home.states = {{"light.a", "on"}, {"switch.b", "off"}, {"fan.c", "unavailable"}, {"lock.d", "locked"}, {"cover.e", "open"}};
    // "FAN.c" is in capitals while the table's key is "fan.c". The table is matched with case, so
    // the fake finds that entry only if the id is asked for in lower case.
    SmartHomeView tile(WidgetSize::large, homePlaced(WidgetSize::large, {{"t1", "light.a"}, {"k1", "ha"}, {"t2", "switch.b"}, {"k2", "ha"},
                                                                         {"t3", "FAN.c"}, {"k3", "ha"}, {"t4", "lock.d"}, {"k4", "ha"},
                                                                         {"t5", "cover.e"}, {"k5", "ha"}}));
    tile.resize(204, 204);
    tile.show();
    ASSERT_TRUE(tile.live());
    EXPECT_TRUE(tile.refreshLoopRuns());
    // The texts below mean something only after the first round of reads has brought in all five
    // states.
    ASSERT_TRUE(test::waitUntil([&] { return home.ha->states().size() == 5; }));
    EXPECT_EQ(homeText(tile, QStringLiteral("state.1")), QStringLiteral("On"));
    EXPECT_EQ(homeText(tile, QStringLiteral("state.2")), QStringLiteral("Off"));
    EXPECT_EQ(homeText(tile, QStringLiteral("state.3")), QStringLiteral("\u2013"));
    EXPECT_FALSE(tile.findChild<QWidget*>(QStringLiteral("slot.3"))->isVisible()) << "an unavailable entity takes no click";
    // light.a is on and the open cover counts too. The switch is off, the lock is locked and the
    // unavailable fan isn't counted.
    EXPECT_EQ(homeText(tile, QStringLiteral("count")), QStringLiteral("2 on"));

    // A light acts at once; a locked lock and a cover wait for a second click.
    home.requests.clear();
    homeClick(tile.findChild<QWidget*>(QStringLiteral("slot.2")));
    EXPECT_EQ(homeText(tile, QStringLiteral("state.2")), QStringLiteral("On")) << "shown at once";
    ASSERT_TRUE(test::waitUntil([&] { return !home.requests.isEmpty(); }));
    EXPECT_EQ(home.requests, QStringList{QStringLiteral("POST /api/services/switch/toggle")});
    home.requests.clear();
    homeClick(tile.findChild<QWidget*>(QStringLiteral("slot.4")));
    // The condition is never true, so this waits out its 100 ms and gives an unwanted request time
    // to appear before the list is checked.
    test::waitUntil([] { return false; }, 100);
    EXPECT_TRUE(home.requests.isEmpty());
    // armedIndex() gives the slot number, not a position counted from zero.
    EXPECT_EQ(tile.armedIndex(), 4);
    EXPECT_EQ(homeText(tile, QStringLiteral("state.4")), QStringLiteral("Click again"));
    homeClick(tile.findChild<QWidget*>(QStringLiteral("slot.4")));
    ASSERT_TRUE(test::waitUntil([&] { return !home.requests.isEmpty(); }));
    // The service called depends on the state: the lock reads "locked", so confirming asks for
    // "unlock" and not for a toggle.
    EXPECT_EQ(home.requests, QStringList{QStringLiteral("POST /api/services/lock/unlock")});
    EXPECT_FALSE(tile.armedIndex());
    home.requests.clear();
    homeClick(tile.findChild<QWidget*>(QStringLiteral("slot.5")));
    test::waitUntil([] { return false; }, 100);
    EXPECT_TRUE(home.requests.isEmpty());
    // The cover is still armed at this point. Clicking the light drops that and acts at once, and
    // the list holding just the light's request shows that the cover wasn't moved.
    homeClick(tile.findChild<QWidget*>(QStringLiteral("slot.1")));
    ASSERT_TRUE(test::waitUntil([&] { return !home.requests.isEmpty(); }));
    EXPECT_EQ(home.requests, QStringList{QStringLiteral("POST /api/services/light/toggle")}) << "another button disarms";
    EXPECT_FALSE(tile.armedIndex());

    // A button added while shown is read at once.
    home.requests.clear();
    // Goes into the table before the settings change, since the read that follows looks it up
    // there.
    home.states.insert("light.new", "on");
    // Slots 2 to 5 are gone, yet the new button keeps number 6 from its keys, so its text is found
    // as "state.6".
    ViewEnvironment more = homePlaced(WidgetSize::large, {{"t1", "light.a"}, {"k1", "ha"}, {"t6", "light.new"}, {"k6", "ha"}});
    tile.setEnvironment(more);
    ASSERT_TRUE(test::waitUntil([&] { return home.requests.contains(QStringLiteral("GET /api/states/light.new")); }));
    EXPECT_TRUE(test::waitUntil([&] { return homeText(tile, QStringLiteral("state.6")) == QStringLiteral("On"); }));

    // A refused token shows on large, never on small or banner.
    home.ha->setLink(HA::Link::failure(QStringLiteral("Home Assistant refused the token.")));
    EXPECT_EQ(homeText(tile, QStringLiteral("failure")), QStringLiteral("Home Assistant refused the token."));
    SmartHomeView banner(WidgetSize::banner, homePlaced(WidgetSize::banner, {{"t1", "light.a"}, {"k1", "ha"}}));
    banner.resize(420, 96);
    EXPECT_FALSE(banner.failureLine());
    // Even a large tile shows no failure line when its only button is a shortcut, which doesn't
    // need Home Assistant.
    SmartHomeView shortcuts(WidgetSize::large, homePlaced(WidgetSize::large, {{"t1", "Good night"}}));
    shortcuts.resize(204, 204);
    EXPECT_FALSE(shortcuts.failureLine());
    // Hiding ends the refresh loop, and it happens while gHome still points at the service.
    tile.hide();
    EXPECT_FALSE(tile.refreshLoopRuns());
    gHome = nullptr;
}

TEST(SmartHomeView, AShortcutButtonThatCannotStartSaysSo)
{
    QStringList ran;
    // The last argument stands in for starting a shortcut and reports whether it started. Only
    // "Good night" does, so slot 2 takes the failing path.
    SmartHomeView tile(WidgetSize::large, homePlaced(WidgetSize::large, {{"t1", "Good night"}, {"t2", "../x"}}), nullptr,
                       [&](const QString& name) {
                           ran << name;
                           return name == QLatin1String("Good night");
                       });
    tile.resize(204, 204);
    tile.show();
    homeClick(tile.findChild<QWidget*>(QStringLiteral("slot.1")));
    homeClick(tile.findChild<QWidget*>(QStringLiteral("slot.2")));
    // Names reach the runner unchanged, "../x" included, and during the click itself, since
    // nothing is waited for here.
    EXPECT_EQ(ran, (QStringList{"Good night", "../x"}));
    EXPECT_EQ(homeText(tile, QStringLiteral("state.1")), QStringLiteral("Run"));
    EXPECT_EQ(homeText(tile, QStringLiteral("state.2")), QStringLiteral("Could not start"));
    // The failure text goes away by itself and the button reads "Run" again. The wait runs in real
    // time.
    ASSERT_TRUE(test::waitUntil([&] { return homeText(tile, QStringLiteral("state.2")) == QStringLiteral("Run"); }, 3000));
}

TEST(SmartHomeView, APressSpringsTheButtonDownAndEasesItBackUnlessMotionIsReduced)
{
    for (const bool reduce : {false, true}) {
        ViewEnvironment env = homePlaced(WidgetSize::large, {{"t1", "Good night"}});
        env.reduceMotion = reduce;
        SmartHomeView tile(WidgetSize::large, env, nullptr, [](const QString&) { return true; });
        double t = 0;
        // The test's clock is installed before the click, so the press animation starts at 0 and
        // moves only when t is changed.
        tile.motion().setClockForTesting([&] { return t; });
        tile.resize(204, 204);
        tile.show();
        homeClick(tile.findChild<QWidget*>(QStringLiteral("slot.1")));
        // Looks up an animation that has to exist already: the press on slot 1 creates it as
        // "press.1".
        const auto down = std::dynamic_pointer_cast<kit::AnimatedValue>(tile.motion().existing(QStringLiteral("press.1")));
        ASSERT_TRUE(down);
        t = 0.05;
        // The button shrinks from 1 to 0.94. After 0.05 s the spring is still on its way, whereas
        // with reduced motion it is already at the end value.
        const double early = *down->layerScaleAt(t);
        if (reduce) {
            EXPECT_EQ(early, 0.94);
        } else {
            EXPECT_GT(early, 0.94);
            EXPECT_LT(early, 1);
        }
        // Released after 0.3 s: back to its size.
        ASSERT_TRUE(test::waitUntil([&] { return down->target() == 1; }, 2000));
        // Far enough ahead for the way back to have ended, which allows comparing with exactly 1.
        t = 5;
        EXPECT_EQ(*down->layerScaleAt(t), 1);
    }
}

TEST(SmartHomeSettingsView, ButtonsAreWrittenAtOnceAndTheTokenIsNeverShownBack)
{
    FakeHome home;
    gHome = &home;
    // FakeHome always starts with a token, so it is taken away to begin from the page's state
    // without one.
    home.ha->removeToken();
    WidgetInstance stored = test::tileInstance(SH::kind, WidgetSize::wide);
    // The page reads and writes its instance through these two functions, so each write shows up
    // in stored immediately.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    binding.services.homeAssistant = [] { return gHome->ha.get(); };
    SmartHomeSettingsView page(binding);
    EXPECT_EQ(page.targetField(2)->placeholderText(), QStringLiteral("e.g. Start Focus"));
    // Building the page writes no settings; they stay empty until something is changed.
    EXPECT_TRUE(stored.settings->isEmpty());
    page.kindSelector(2)->button(QStringLiteral("ha"))->click();
    EXPECT_EQ(stored.settings->value(QStringLiteral("k2")), QStringLiteral("ha"));
    EXPECT_EQ(page.targetField(2)->placeholderText(), QStringLiteral("light.kitchen"));
    page.targetField(2)->setText(QStringLiteral(" light.hall "));
    // In Qt, setText() doesn't emit textEdited, which is sent for typing only, so it is emitted by
    // hand.
    emit page.targetField(2)->textEdited(page.targetField(2)->text());
    // The text is stored with its spaces, exactly as typed. Trimming happens in slotsFrom, when
    // the buttons are read.
    EXPECT_EQ(stored.settings->value(QStringLiteral("t2")), QStringLiteral(" light.hall "));

    // Test needs an address and a token; Save stores the token and empties the field.
    EXPECT_EQ(page.addressField()->text(), QStringLiteral("http://127.0.0.1:9"));
    EXPECT_FALSE(page.showsSavedToken());
    EXPECT_FALSE(page.testButton()->isEnabled());
    EXPECT_FALSE(page.saveButton()->isEnabled());
    // No signal is emitted by hand here: the Save button follows changes made by setText() as
    // well.
    page.tokenField()->setText(QStringLiteral("new-token"));
    EXPECT_TRUE(page.saveButton()->isEnabled());
    page.saveButton()->click();
    EXPECT_TRUE(page.tokenField()->text().isEmpty());
    // The page switches to its saved look some time after the click, so this is waited for before
    // the store is read.
    ASSERT_TRUE(test::waitUntil([&] { return page.showsSavedToken(); }));
    EXPECT_EQ(SecretStore::get(SecretStore::homeAssistantAccount), QStringLiteral("new-token"));
    EXPECT_TRUE(page.testButton()->isEnabled());
    // Spaces alone count as no address, even though a token is saved.
    page.addressField()->setText(QStringLiteral("  "));
    EXPECT_FALSE(page.testButton()->isEnabled());

    // The address's note: plain http on the home network, https asked for elsewhere.
    page.addressField()->setText(QStringLiteral("homeassistant.local:8123"));
    EXPECT_EQ(page.addressNote()->text(), QStringLiteral("Not encrypted: the token travels in plain http on your own network."));
    page.addressField()->setText(QStringLiteral("ha.example.org"));
    EXPECT_TRUE(page.addressNote()->text().startsWith(QStringLiteral("Use https")));
    // Puts the first address back, so the connection test below runs against that one.
    page.addressField()->setText(QStringLiteral("http://127.0.0.1:9"));
    page.testButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return home.ha->link().kind == HA::Link::Kind::failed; }));
    EXPECT_EQ(page.statusLabel()->text(), QStringLiteral("Home Assistant answered with an error (404)."));

    // Remove shows the field again, empties the states and clears the status.
    home.ha->setStates({{QStringLiteral("light.hall"), HAState{QStringLiteral("on"), {}}}});
    page.removeButton()->click();
    EXPECT_FALSE(page.showsSavedToken());
    EXPECT_TRUE(home.ha->states().isEmpty());
    EXPECT_TRUE(page.statusLabel()->text().isEmpty());
    gHome = nullptr;
}
