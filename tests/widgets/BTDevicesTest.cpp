/*
 * Checks the Bluetooth device tile at three levels: plain functions that sort, colour, count rows
 * and choose sample data, whole views whose layout is read back, and the settings view writing
 * through a binding. Views are given an environment and a size before their parts are looked up by
 * string ids such as "row." or "button." plus a device id. Snapshot environments yield the sample
 * devices, while the live ones carry a store on a bus that cannot be reached, so the results do
 * not depend on the machine's Bluetooth hardware. Seeds, settings whose keys begin with an
 * underscore, put a sample device in a chosen state.
 */
#include "widgets/btdevices/BTDevicesSettingsView.h"
#include "widgets/btdevices/BTDevicesView.h"
#include "widgets/btdevices/BTDevicesWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "parts/TurningWheel.h"
#include "platform/BluezClient.h"
#include "settings/Preferences.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/OptionSelector.h"
#include "widgets/common/TileFigureArea.h"

#include <QAbstractButton>

#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

using namespace qv;

namespace {

using BtW = BTDevicesWidget;

// A percent of -1 stands for an unknown level, and an absent time for a device that was never
// seen.
BTDevice btDev(const char* name, int percent, bool connected, std::optional<QDateTime> seen = {})
{
    // The braces fill the device by position, so this order has to follow the order of its fields.
    // The id is the name in lower case, so two names that differ only in case would share one id.
    return {QString::fromUtf8(name).toLower(), QString::fromUtf8(name), QStringLiteral("headphones"), percent, connected, seen};
}

// Keeps the order of the list, so one comparison of names checks both which devices are there and
// how they are sorted.
QStringList btNames(const QList<BTDevice>& list)
{
    QStringList out;
    for (const BTDevice& d : list)
        out << d.name;
    return out;
}

// Snapshot mode is what makes the view show its samples; the settings go into the tile instance as
// given, seeds included.
ViewEnvironment btPicture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(QStringLiteral("btdevices"), size, settings);
    return env;
}

// Joins wrapped lines with a space, so the expected text does not depend on where the layout
// breaks it. A part without text gives an empty string.
QString btShown(const BTDevicesView& view, const QString& id) { return view.bodyLayout().textLines(id).join(u' '); }

// The default branch serves the wide size and also catches the sizes not listed, so a test for
// another size, say panorama, needs its own case here or it is laid out at 354 by 170.
QSize btPoints(WidgetSize size)
{
    switch (size) {
    case WidgetSize::small: return {170, 170};
    case WidgetSize::tall: return {170, 354};
    case WidgetSize::large: return {354, 354};
    case WidgetSize::huge: return {538, 538};
    case WidgetSize::wideTall: return {354, 538};
    default: return {354, 170};
    }
}

} // namespace

TEST(BTDevicesWidget, SortingAndFiltering)
{
    // A fixed instant in UTC keeps the order by last seen independent of the clock and the time
    // zone of the machine.
    const QDateTime t(QDate(2026, 12, 18), QTime(12, 0), QTimeZone::utc());
    // Battery: 5 % before 40 %, unknown last; equal levels by the latest seen; never seen by name.
    const auto byBattery = BtW::visible({btDev("Unknown", -1, true), btDev("Forty", 40, true), btDev("Five", 5, true),
                                       btDev("Old", 40, true, t.addDays(-1)), btDev("New", 40, true, t), btDev("Off", 1, false)},
                                      QStringLiteral("battery"), true);
    // Connection outranks charge: Off has the lowest level, 1 %, yet comes last because it is
    // disconnected. Of the devices at 40 %, New was seen at t, Old a day earlier and Forty not at
    // all.
    EXPECT_EQ(btNames(byBattery), QStringList({"Five", "New", "Old", "Forty", "Unknown", "Off"}));
    // Recent (and any unknown key): connected first, latest seen, then names ignoring case.
    const QList<BTDevice> mixed{btDev("beta", 5, false), btDev("Alpha", 90, false), btDev("zed", 50, true), btDev("Seen", 1, false, t)};
    // The levels of beta (5 %) and Alpha (90 %) run against the alphabet, so an order by charge
    // would show here. "Battery" with a capital is thus an unknown key.
    for (const char* key : {"recent", "Battery", ""})
        EXPECT_EQ(btNames(BtW::visible(mixed, QString::fromLatin1(key), true)), QStringList({"zed", "Seen", "Alpha", "beta"})) << key;
    // With the last argument false the disconnected devices are dropped, even Seen with its recent
    // time.
    EXPECT_EQ(btNames(BtW::visible(mixed, QStringLiteral("recent"), false)), QStringList({"zed"}));
}

TEST(BTDevicesWidget, BatteryColours)
{
    // Magenta is none of the four level colours, so a result equal to the accent cannot come from
    // the charge.
    const QColor red = QColor::fromRgbF(0.96f, 0.29f, 0.32f), amber = QColor::fromRgbF(0.96f, 0.79f, 0.20f),
                 green = QColor::fromRgbF(0.24f, 0.81f, 0.43f), grey = QColor::fromRgbF(0.6f, 0.6f, 0.6f), accent(Qt::magenta);
    // The levels sit on both sides of each limit: 10 is red and 11 amber, 30 is amber and 31
    // green, and -1 is grey. Either of the first two flags gives the accent, the first even when
    // the third is set too. The third alone gives amber at 90 % and at an unknown level alike.
    const struct {
        int percent;
        BtW::Tint tint;
        QColor colour;
    } cases[] = {
        {10, {false, false, false, accent}, red},   {11, {false, false, false, accent}, amber},
        {30, {false, false, false, accent}, amber}, {31, {false, false, false, accent}, green},
        {0, {false, false, false, accent}, red},    {-1, {false, false, false, accent}, grey},
        {90, {false, false, true, accent}, amber},  {-1, {false, false, true, accent}, amber},
        {5, {true, false, true, accent}, accent},   {5, {false, true, false, accent}, accent},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BtW::batteryTint(btDev("x", c.percent, true), c.tint), c.colour) << c.percent;
}

TEST(BTDevicesWidget, RowsPerSizeAndTheDemoDecision)
{
    using S = WidgetSize;
    const struct {
        S size;
        int limit;
        bool buttons, header;
    } plans[] = {{S::tall, 3, false, false},    {S::wide, 2, false, false},     {S::banner, 2, false, false},
                 {S::large, 4, false, true},    {S::wideTall, 6, true, false},  {S::panorama, 6, true, false},
                 {S::huge, 9, true, true},      {S::grand, 10, true, true},     {S::extraLarge, 4, false, true}};
    for (const auto& p : plans) {
        const auto rows = BtW::rows(p.size);
        // The plan is optional, so the test stops here rather than read through an empty one.
        ASSERT_TRUE(rows) << int(p.size);
        EXPECT_EQ(rows->limit, p.limit);
        EXPECT_EQ(rows->showButtons, p.buttons);
        EXPECT_EQ(rows->showHeader, p.header);
    }
    // The small size has no rows at all; it draws a ring for a device instead.
    EXPECT_FALSE(BtW::rows(S::small));
    // The strip takes a row's place unless a header is shown.
    EXPECT_EQ(BtW::rowsShown(*BtW::rows(S::wide), true), 1);
    // Large shows a header, so its limit of 4 stays whole, while the wide size above goes from 2
    // rows to 1.
    EXPECT_EQ(BtW::rowsShown(*BtW::rows(S::large), true), 4);
    // The middle argument repeats the row limit from the table. With 9 rows in the huge size, 5
    // still gives big rows and 6 does not; the large size gets none even for 2.
    EXPECT_TRUE(BtW::bigRows(S::huge, 9, 5));
    EXPECT_FALSE(BtW::bigRows(S::huge, 9, 6));
    EXPECT_FALSE(BtW::bigRows(S::large, 4, 2));

    // Either of the first two flags is enough for samples, even on a live and authorized surface.
    // With both off, the samples appear when the surface is neither live nor authorized; one of
    // the two is enough to rule them out.
    const struct {
        bool snapshot, demo, live, authorized, samples;
    } decisions[] = {{true, false, true, true, true},    {false, true, true, true, true}, {false, false, true, false, false},
                     {false, false, false, false, true}, {false, false, false, true, false}};
    for (const auto& d : decisions)
        EXPECT_EQ(BtW::usesDemoData(d.snapshot, d.demo, d.live, d.authorized), d.samples);
}

TEST(BTDevicesView, PicturesShowTheSamples)
{
    BTDevicesView large(WidgetSize::large, btPicture(WidgetSize::large));
    large.resize(btPoints(WidgetSize::large));
    EXPECT_EQ(btShown(large, QStringLiteral("connectedCount")), QStringLiteral("2 connected"));
    // The mouse is listed although the header counts two connected devices: it is the disconnected
    // sample, and so comes last.
    EXPECT_EQ(btNames(large.visibleDevices()), QStringList({"Aria Buds Pro", "Slate Keyboard", "Pebble Mouse"}));
    EXPECT_EQ(btShown(large, QStringLiteral("level.demo-airpods")), QStringLiteral("82%"));
    EXPECT_EQ(btShown(large, QStringLiteral("level.demo-keyboard")), QStringLiteral("64%"));
    EXPECT_FALSE(large.partFrame(QStringLiteral("strip")));

    BTDevicesView small(WidgetSize::small, btPicture(WidgetSize::small));
    small.resize(btPoints(WidgetSize::small));
    EXPECT_TRUE(small.partFrame(QStringLiteral("ring")));
    EXPECT_EQ(btShown(small, QStringLiteral("level.demo-airpods")), QStringLiteral("82%"));

    BTDevicesView wide(WidgetSize::wide, btPicture(WidgetSize::wide));
    wide.resize(btPoints(WidgetSize::wide));
    EXPECT_TRUE(wide.partFrame(QStringLiteral("row.demo-keyboard")));
    EXPECT_FALSE(wide.partFrame(QStringLiteral("row.demo-mouse"))) << "two rows in the wide size";

    // The mouse seeded connected at 45 %, among the connected by name.
    BTDevicesView seeded(WidgetSize::large, btPicture(WidgetSize::large, {{"_connected", "demo-mouse"}}));
    seeded.resize(btPoints(WidgetSize::large));
    // Once connected, the mouse moves from the end to its alphabetical place, between Aria and
    // Slate.
    EXPECT_EQ(btNames(seeded.visibleDevices()), QStringList({"Aria Buds Pro", "Pebble Mouse", "Slate Keyboard"}));
    EXPECT_EQ(btShown(seeded, QStringLiteral("level.demo-mouse")), QStringLiteral("45%"));
    EXPECT_EQ(btShown(seeded, QStringLiteral("connectedCount")), QStringLiteral("3 connected"));

    // Buttons on every row of the huge size, on the pointed row only in the large one.
    BTDevicesView huge(WidgetSize::huge, btPicture(WidgetSize::huge));
    huge.resize(btPoints(WidgetSize::huge));
    for (const char* a : {"demo-airpods", "demo-keyboard", "demo-mouse"})
        EXPECT_TRUE(huge.partFrame(QStringLiteral("button.") + QLatin1String(a))) << a;
    // This is the view from the start of the test, which has met no pointer so far; the hover that
    // follows must come after this check.
    EXPECT_FALSE(large.partFrame(QStringLiteral("button.demo-airpods")));
    large.hoverDevice(QStringLiteral("demo-keyboard"));
    EXPECT_TRUE(large.partFrame(QStringLiteral("button.demo-keyboard")));
    EXPECT_FALSE(large.partFrame(QStringLiteral("button.demo-airpods")));
}

TEST(BTDevicesView, ClicksInPicturesAndSeedsNeverReachTheStore)
{
    // A store whose BlueZ is unreachable: anything asked of it would show as an attempt.
    QTemporaryDir home;
    // The file lies in a temporary directory, so the user's own preferences are not touched. The
    // directory is declared first because it is deleted when it goes out of scope.
    Preferences preferences(home.filePath(QStringLiteral("defaults.json")));
    platform::BluezClient client(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
    // The store holds pointers to the client and the preferences, so it is declared after them and
    // destroyed before them.
    BluetoothDeviceStore store(&client, &preferences);

    ViewEnvironment env = btPicture(WidgetSize::wideTall);
    env.services.bluetooth = &store;
    BTDevicesView demo(WidgetSize::wideTall, env);
    demo.resize(btPoints(WidgetSize::wideTall));
    // Pressing the button of a connected sample disconnects it within the picture alone: the order
    // of the names changes, while the store given to the view records no attempt.
    demo.pressButton(QStringLiteral("demo-airpods"));
    EXPECT_EQ(btNames(demo.visibleDevices()), QStringList({"Slate Keyboard", "Aria Buds Pro", "Pebble Mouse"}))
        << "disconnected, the buds sort below the keyboard";
    EXPECT_TRUE(store.connecting().isEmpty());

    // A placed tile from an imported board that still carries seeds.
    ViewEnvironment live;
    // Both flags are set on purpose: on a live surface the demo flag and the seed have to give way
    // to the store, which has no devices.
    live.isLiveSurface = true;
    live.interactionDemo = true;
    live.services.bluetooth = &store;
    live.widgetInstance = test::tileInstance(QStringLiteral("btdevices"), WidgetSize::wideTall, {{"_connected", "demo-mouse"}});
    BTDevicesView placed(WidgetSize::wideTall, live);
    placed.resize(btPoints(WidgetSize::wideTall));
    EXPECT_FALSE(placed.usesDemoData());
    // This id belongs to a sample, so the store knows no such device, and the press must not start
    // a connection.
    placed.pressButton(QStringLiteral("demo-mouse"));
    EXPECT_TRUE(store.connecting().isEmpty());
    EXPECT_TRUE(btShown(placed, QStringLiteral("empty")).contains(QStringLiteral("No Bluetooth devices")));
    EXPECT_TRUE(btShown(placed, QStringLiteral("emptyHint")).contains(QStringLiteral("Pair a device")));
}

TEST(BTDevicesView, OtherSpellingsOfTheOptionsFallBack)
{
    // "On" is not "on": disconnected devices are hidden; "Theme" colours by charge.
    BTDevicesView view(WidgetSize::large, btPicture(WidgetSize::large, {{"showDisconnected", "On"}, {"sort", "Battery"}, {"colorMode", "Theme"}}));
    view.resize(btPoints(WidgetSize::large));
    // "Battery" falls back to the recent order: by charge the keyboard at 64 % would precede the
    // buds at 82 %.
    EXPECT_EQ(btNames(view.visibleDevices()), QStringList({"Aria Buds Pro", "Slate Keyboard"}));
    BTDevicesView none(WidgetSize::small, btPicture(WidgetSize::small, {{"showDisconnected", "off"}, {"_connected", "nothing"}}));
    none.resize(btPoints(WidgetSize::small));
    // The seed names no sample, so it connects nothing further, and the two connected samples are
    // what is left once the mouse is hidden.
    EXPECT_EQ(none.visibleDevices().size(), 2);
}

TEST(BTDevicesSettingsView, DefaultsAndOneKeyPerChoice)
{
    WidgetInstance instance;
    instance.kind = QStringLiteral("btdevices");
    instance.size = WidgetSize::wide;
    // The binding reads and replaces the local instance by reference, so the instance has to
    // outlive the view. It starts without settings, and the values found below are therefore the
    // view's own defaults.
    const WidgetInstanceBinding binding{[&] { return instance; }, [&](const WidgetInstance& i) { instance = i; }, {}, {}};
    BluetoothDevicesSettingsView view(binding);
    const struct {
        const char* key;
        const char* value;
    } defaults[] = {{"colorMode", "dynamic"}, {"sort", "recent"}, {"showDisconnected", "on"}, {"soundOutput", "on"}};
    for (const auto& d : defaults) {
        SegmentedSelector* s = selectorFor(view.selectors(), QString::fromLatin1(d.key));
        ASSERT_NE(s, nullptr) << d.key;
        EXPECT_EQ(s->selectedValue(), QString::fromLatin1(d.value)) << d.key;
    }
    selectorFor(view.selectors(), QStringLiteral("sort"))->button(QStringLiteral("battery"))->click();
    ASSERT_TRUE(instance.settings);
    // The whole map is compared: a choice stores its own key and does not write the defaults of
    // the others.
    EXPECT_EQ(*instance.settings, (WidgetSettings{{QStringLiteral("sort"), QStringLiteral("battery")}}));
    selectorFor(view.selectors(), QStringLiteral("soundOutput"))->button(QStringLiteral("off"))->click();
    // A second choice must add to the stored settings, not replace them, so the sort order is
    // still there.
    EXPECT_EQ(instance.settings->value(QStringLiteral("sort")), QStringLiteral("battery"));
    EXPECT_EQ(instance.settings->value(QStringLiteral("soundOutput")), QStringLiteral("off"));
}

TEST(BTDevicesView, TheConnectingWheelTurnsOnlyWhileItConnectsAndStandsUnderReduceMotion)
{
    for (const bool reduce : {false, true}) {
        ViewEnvironment env;
        env.interactionDemo = true;
        env.reduceMotion = reduce;
        env.widgetInstance = test::tileInstance(QStringLiteral("btdevices"), WidgetSize::wideTall, {{"_connecting", "demo-mouse"}});
        BTDevicesView film(WidgetSize::wideTall, env);
        double t = 0;
        // Time stands still unless the test moves t, so the angle below is exact and nothing has
        // to wait.
        film.motion().setClockForTesting([&] { return t; });
        film.resize(btPoints(WidgetSize::wideTall));
        const QString id = QStringLiteral("button.demo-mouse");
        // The wheel is filed under the id of its button. The shared pointer keeps it alive, so the
        // same wheel can still be questioned after the environment has changed.
        const auto wheel = std::dynamic_pointer_cast<TurningWheel>(film.motion().existing(id));
        ASSERT_TRUE(wheel);
        ASSERT_TRUE(film.partFrame(id));
        t = 0.25;
        EXPECT_EQ(film.motion().isMoving(), !reduce);
        // A quarter of a second gives 90 degrees, that is one turn per second; under reduce motion
        // the angle stays at 0.
        EXPECT_NEAR(wheel->angle(), reduce ? 0 : 90, 1);
        if (!reduce) {
            // A frame repaints the button, not the tile.
            const auto place = kit::placeOfParts(film.motion(), film.bodyLayout());
            ASSERT_TRUE(place);
            // The limit is 1750 square points, less than a hundredth of the tile's 354 by 538.
            EXPECT_LT(place->width() * place->height(), 70 * 25);
        }
        // Connected: the wheel stands and no frame is asked for.
        env.widgetInstance = test::tileInstance(QStringLiteral("btdevices"), WidgetSize::wideTall, {{"_connected", "demo-mouse"}});
        film.setEnvironment(env);
        EXPECT_FALSE(wheel->isTurning());
        EXPECT_FALSE(film.motion().isMoving());
    }
}

TEST(BTDevicesView, APhoneSaysWhyItOffersNoButton)
{
    // A phone once connected, remembered while BlueZ is away.
    QTemporaryDir home;
    Preferences preferences(home.filePath(QStringLiteral("defaults.json")));
    // Stored before the store is made, so that the refresh can list the phone although the bus
    // does not answer. The two raw strings join into one JSON array with a single object.
    preferences.setValue(BluetoothDeviceStore::rememberedKey,
                         QByteArray(R"([{"address":"AA:BB:CC:DD:EE:01","name":"Wren iPhone","symbol":"iphone",)"
                                    R"("lastPercent":70,"lastSeen":1800000000}])"));
    platform::BluezClient client(QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none")));
    BluetoothDeviceStore store(&client, &preferences);
    store.refreshIfStale(QDateTime::currentDateTimeUtc(), true);
    // The label is looked up by this device's address further down, so the test ends here if the
    // phone was not restored.
    ASSERT_EQ(btNames(store.devices()), QStringList({"Wren iPhone"}));

    ViewEnvironment live;
    live.isLiveSurface = true;
    live.services.bluetooth = &store;
    live.widgetInstance = test::tileInstance(QStringLiteral("btdevices"), WidgetSize::huge, {});
    BTDevicesView view(WidgetSize::huge, live);
    view.resize(btPoints(WidgetSize::huge));
    const auto* label = view.findChild<TileFigureArea*>(QStringLiteral("onDevice.") + store.devices().value(0).address);
    ASSERT_TRUE(label);
    EXPECT_EQ(label->accessibleName(), QStringLiteral("on the device Wren iPhone"));
    // Only the opening words are compared, which leaves the rest of the sentence free to change.
    EXPECT_TRUE(label->toolTip().startsWith(QStringLiteral("This computer can"))) << label->toolTip().toStdString();
    // The tool tip carries its apostrophe as an HTML entity, while a screen reader gets plain
    // text; the two are equal once the entity is turned back. The replacement works on a copy, so
    // the label keeps its tip.
    EXPECT_EQ(label->accessibleDescription(), label->toolTip().replace(QStringLiteral("&#39;"), QStringLiteral("'")));
}
