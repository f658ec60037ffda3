/*
 * Tests the app usage widget from its pure helpers up to live views and the settings page.
 * UsageFixture writes a ledger file and puts an AppUsageService over it. usagePlaced wraps that
 * service in an environment for a live tile, while usagePicture builds a snapshot environment
 * without a service, which makes a view show demo data. Views are sized to their hint first, then
 * read through their layout, rows, load counter and timer. The icon and click test also fills two
 * file-level pointers, which it must reset before its local objects go away.
 */
#include "widgets/appusage/AppUsageSettingsView.h"
#include "widgets/appusage/AppUsageView.h"
#include "widgets/appusage/AppUsageWidget.h"

#include "TileInstance.h"
#include "host/ViewEnvironment.h"
#include "kit/Layout.h"
#include "look/ThemeStore.h"
#include "platform/AppIconCache.h"
#include "platform/DesktopEntryIndex.h"
#include "services/appusage/AppUsageService.h"
#include "support/ShownText.h"
#include "support/TestEnv.h"
#include "ui/kit/KitButton.h"
#include "ui/kit/SegmentedSelector.h"
#include "widgets/common/OptionSelector.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {

using AUW = AppUsageWidget;

// A ledger file naming the given applications with seconds in the current
// hour, and a service over it that counts nothing by itself.
struct UsageFixture {
    // Declared before the service, so it is destroyed after it: the ledger's folder still exists
    // while the service shuts down.
    QTemporaryDir dir;
    std::unique_ptr<AppUsageService> service;

    // With no applications the ledger is still written, holding one bucket for the current hour
    // with nothing in it.
    explicit UsageFixture(const QList<std::pair<QString, double>>& apps = {})
    {
        nlohmann::ordered_json bucket = nlohmann::ordered_json::object(), names = nlohmann::ordered_json::object();
        for (const auto& [id, seconds] : apps) {
            bucket[id.toStdString()] = seconds;
            names[id.toStdString()] = (QStringLiteral("Name of ") + id).toStdString();
        }
        // Buckets are keyed by whole hours since the epoch, by integer division: seconds 7200 to
        // 10799 all give key 2. Using the current hour keeps the figures inside the last 24 hours
        // whenever the test runs.
        const qint64 hour = QDateTime::currentSecsSinceEpoch() / 3600;
        // The doubled braces matter: a list of pairs that start with a string becomes a JSON
        // object, so the hour text turns into a key whose value is the bucket.
        nlohmann::ordered_json json = {{"buckets", {{std::to_string(hour), bucket}}}, {"names", names}};
        QFile f(file());
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray::fromStdString(json.dump()));
        // QFile buffers its writes, so the file is closed before the service is given its path.
        f.close();
        AppUsageService::System system;
        // No frontmost application, no idle time and no declared categories: the desktop the test
        // runs on cannot add to the figures, and the ledger stays the only source.
        system.frontmost = [] { return std::optional<AppRef>(); };
        system.idle = [] { return 0.0; };
        system.declaredCategories = [](const QString&) { return QStringList(); };
        service = std::make_unique<AppUsageService>(file(), false, system);
    }
    QString file() const { return dir.filePath(QStringLiteral("app-usage.json")); }
};

// Not owned, and null unless a test points them at its own objects. A test that sets them must
// null them again before those objects die.
platform::DesktopEntryIndex* gUsageApps = nullptr;
platform::AppIconCache* gUsageIcons = nullptr;

ViewEnvironment usagePlaced(WidgetSize size, AppUsageService* service,
                            std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.widgetInstance = test::tileInstance(AUW::kind, size, settings);
    env.services.appUsage = service;
    // The lambdas read the pointers when called, not when the environment is built, so they follow
    // whatever the running test has set.
    env.services.applications = [] { return gUsageApps; };
    env.services.appIcons = [] { return gUsageIcons; };
    return env;
}

// No service, index or icon cache is set here, so a view built from this has only demo data to
// show.
ViewEnvironment usagePicture(WidgetSize size, std::initializer_list<std::pair<const char*, QString>> settings = {})
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.widgetInstance = test::tileInstance(AUW::kind, size, settings);
    return env;
}

// Joins the laid-out lines with spaces, so a text that wrapped can still be compared as one
// string.
QString usageShown(const AppUsageView& view, const char* id) { return test::seen(view.bodyLayout().textLines(QString::fromLatin1(id)).join(u' ')); }

// Sends a press without a release, delivered synchronously, so the handler has run on return. The
// assertion on a null widget leaves this helper only; the calling test goes on.
void usageClick(QWidget* w)
{
    ASSERT_TRUE(w);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
}

} // namespace

TEST(AppUsageWidget, OptionReadersAndTexts)
{
    // A number that is not on offer falls back to the default of 30 minutes, just as a missing one
    // does.
    EXPECT_EQ(AUW::refreshMinutes(QStringLiteral("15")), 30);
    EXPECT_EQ(AUW::refreshMinutes(QStringLiteral("60")), 60);
    EXPECT_EQ(AUW::refreshMinutes(std::nullopt), 30);
    EXPECT_EQ(AUW::goalSeconds(std::nullopt), 7200);
    // The option is in hours: 8 * 3600 = 28800. Missing or unreadable text gives two hours, 7200.
    EXPECT_EQ(AUW::goalSeconds(QStringLiteral("8")), 28800);
    EXPECT_EQ(AUW::goalSeconds(QStringLiteral("abc")), 7200);
    const WidgetInstance upper = test::tileInstance(AUW::kind, WidgetSize::large, {{"group", QStringLiteral("Categories")}});
    const WidgetInstance lower = test::tileInstance(AUW::kind, WidgetSize::large, {{"group", QStringLiteral("categories")}});
    // Option values are case-sensitive, so "Categories" counts as unset and the rows stay by
    // application.
    EXPECT_FALSE(AUW::byCategory(&upper));
    EXPECT_TRUE(AUW::byCategory(&lower));
    const WidgetInstance oddRange = test::tileInstance(AUW::kind, WidgetSize::large, {{"range", QStringLiteral("week")}});
    EXPECT_EQ(AUW::range(&oddRange), AppUsageRange::last24Hours);

    struct Duration {
        double seconds;
        const char* full;
        const char* brief;
    };
    // Times round to the nearest minute before they are split into hours. 29 s rounds to 0 and
    // reads as under a minute, 30 s rounds to 1, and 3599 s rounds to 60 minutes, which must read
    // "1 h 0 min" and not "60 min".
    for (const Duration& d : {Duration{20, "under 1 min", "<1 min"}, Duration{29, "under 1 min", "<1 min"}, Duration{30, "1 min", "1 min"},
                              Duration{3599, "1 h 0 min", "1 h 0 min"}, Duration{5400, "1 h 30 min", "1 h 30 min"}}) {
        EXPECT_EQ(AUW::duration(d.seconds), QString::fromUtf8(d.full)) << d.seconds;
        EXPECT_EQ(AUW::shortDuration(d.seconds), QString::fromUtf8(d.brief)) << d.seconds;
    }
    // Damage in a ledger (not a number, absurd sizes) reads as a bounded figure.
    EXPECT_EQ(AUW::duration(std::nan("")), QStringLiteral("under 1 min"));
    // Far beyond any integer type, where an unchecked conversion would be undefined behaviour.
    // Just a non-empty text is required, not a particular figure.
    EXPECT_FALSE(AUW::shortDuration(1e300).isEmpty());
    EXPECT_FALSE(AUW::goalProgressText({AppUsageGoal::limit, -1e300, 1e300}).isEmpty());
    EXPECT_EQ(AUW::hoursText(5400), QStringLiteral("1.5"));
    EXPECT_EQ(AUW::hoursText(7200), QStringLiteral("2"));
    // 7380 / 3600 is 2.05, but the nearest double lies slightly below it, so printing it straight
    // to one decimal would give 2.0. Rounding in tenths, 20.5 to 21, gives the expected 2.1.
    EXPECT_EQ(AUW::hoursText(7380), QStringLiteral("2.1"));
    // The braces hold the kind of goal, the seconds so far and the target seconds. The unit
    // appears once, after the target.
    EXPECT_EQ(AUW::goalProgressText({AppUsageGoal::focus, 0, 3600}), QStringLiteral("0 / 1 h"));
    EXPECT_EQ(AUW::goalProgressText({AppUsageGoal::focus, 5400, 7200}), QStringLiteral("1.5 / 2 h"));

    const AppUsageSummary cats = AUW::demo(AppUsageRange::last24Hours, true);
    QStringList ids;
    for (const AppUsageRow& r : cats.rows)
        ids << r.appID + u'=' + QString::number(r.seconds);
    // Rows come largest first, and category rows carry a "cat:" prefix in the same field that
    // otherwise holds an application id.
    EXPECT_EQ(ids, QStringList({"cat:work=15600", "cat:web=7500", "cat:communication=6480", "cat:entertainment=3120",
                                "cat:creative=1500", "cat:other=720"}));
    // The total is the sum of the six rows: 15600 + 7500 + 6480 + 3120 + 1500 + 720 = 34920.
    EXPECT_EQ(cats.total, 34920);
    const AppUsageSummary week = AUW::demo(AppUsageRange::last7Days, false);
    EXPECT_EQ(week.rows.first().seconds, 57600);
    EXPECT_EQ(week.rows.first().name, QStringLiteral("Draft"));
    EXPECT_EQ(week.rows.first().appID, QStringLiteral("example:draft"));
    EXPECT_EQ(week.total, 150600);
}

TEST(AppUsageWidget, GoalColoursAndAccents)
{
    // QColor compares its stored channels exactly, so a slightly different fraction here would
    // make the comparisons fail.
    const QColor green = QColor::fromRgbF(0.36f, 0.80f, 0.55f), amber = QColor::fromRgbF(0.96f, 0.70f, 0.25f),
                 red = QColor::fromRgbF(0.95f, 0.35f, 0.35f);
    struct Goal {
        AppUsageGoal goal;
        double seconds;
        QColor colour;
        int shade;
    };
    // Each case sits on or just under a threshold of the 7200 s target. A focus goal turns green
    // once it is reached. A limit is green up to 80 percent, amber from 0.8 * 7200 = 5760, and red
    // at the full 7200. Reaching the target also raises the shade from 0 to 2.
    for (const Goal& g : {Goal{AppUsageGoal::focus, 7199, AUW::palette()[1], 0}, Goal{AppUsageGoal::focus, 7200, green, 2},
                          Goal{AppUsageGoal::limit, 5759, green, 0}, Goal{AppUsageGoal::limit, 5760, amber, 0},
                          Goal{AppUsageGoal::limit, 7200, red, 2}}) {
        const AUW::GoalColor c = AUW::goalColor({g.goal, g.seconds, 7200});
        EXPECT_EQ(c.color, g.colour) << g.seconds;
        EXPECT_EQ(c.shade, g.shade) << g.seconds;
    }
    // Uniform colours show the shades: palette 1 at shade 1 for 7, palette 3 at shade 0 for 3.
    ThemeStore store{ThemeStore::Illustration{}, Theme::defaultTheme()};
    // The indexes fit a cycle of six colours: 7 = 6 + 1 gives colour 1 on the second round, hence
    // shade 1, while 3 is still on the first round. Without uniform colours the palette entry
    // comes back untinted.
    EXPECT_EQ(AUW::accent(7, &store, nullptr), AUW::palette()[1]);
    store.setUniformColors(true);
    EXPECT_EQ(AUW::accent(7, &store, nullptr), store.tint(AUW::palette()[1], 1));
    EXPECT_EQ(AUW::accent(3, &store, nullptr), store.tint(AUW::palette()[3], 0));
    // If both shades gave the same tint, the checks above would pass even with the shade ignored.
    EXPECT_NE(store.tint(AUW::palette()[1], 1), store.tint(AUW::palette()[1], 0));
}

TEST(AppUsageView, RowsBySizeGoalAndDemo)
{
    struct Plan {
        WidgetSize size;
        const char* goal;
        int rows;
        bool goalRow;
    };
    // On the large tile the goal row takes the place of one application, so 4 rows become 3. Wide,
    // small and banner tiles are given a goal too, but must not show a row for it.
    for (const Plan& p : {Plan{WidgetSize::large, "off", 4, false}, Plan{WidgetSize::large, "focus", 3, true},
                          Plan{WidgetSize::wide, "focus", 3, false}, Plan{WidgetSize::wideTall, "limit", 4, true},
                          Plan{WidgetSize::huge, "limit", 5, true}, Plan{WidgetSize::small, "focus", 1, false},
                          Plan{WidgetSize::tall, "off", 6, false}, Plan{WidgetSize::banner, "focus", 4, false}}) {
        AppUsageView view(p.size, usagePicture(p.size, {{"goal", QString::fromLatin1(p.goal)}}));
        view.resize(view.sizeHint());
        EXPECT_TRUE(view.demoMode());
        EXPECT_EQ(view.shownRows().size(), p.rows) << int(p.size) << p.goal;
        EXPECT_EQ(view.partFrame(QStringLiteral("goal")).has_value(), p.goalRow) << int(p.size) << p.goal;
        // Pictures are pictures: nothing opens.
        EXPECT_FALSE(view.findChild<QWidget*>(QStringLiteral("open.0")) && view.findChild<QWidget*>(QStringLiteral("open.0"))->isVisible());
    }
    AppUsageView goal(WidgetSize::large, usagePicture(WidgetSize::large, {{"goal", QStringLiteral("limit")}}));
    goal.resize(goal.sizeHint());
    // The target comes from the two-hour default, since the goalHours option is not set.
    EXPECT_EQ(usageShown(goal, "goalText"), QStringLiteral("1.7 / 2 h"));
    AppUsageView total(WidgetSize::wideTall, usagePicture(WidgetSize::wideTall));
    total.resize(total.sizeHint());
    // 8 h 22 min is 30120 s, a fifth of the demo week's 150600.
    EXPECT_EQ(usageShown(total, "total"), QStringLiteral("8 h 22 min in total"));
    EXPECT_FALSE(goal.partFrame(QStringLiteral("total")));
    AppUsageView cats(WidgetSize::large, usagePicture(WidgetSize::large, {{"group", QStringLiteral("categories")}}));
    cats.resize(cats.sizeHint());
    // Row numbers start at 0, so this is the second demo category, after work.
    EXPECT_EQ(usageShown(cats, "name.1"), QStringLiteral("Web"));
}

TEST(AppUsageView, EmptyStatesAndTheMinuteRule)
{
    UsageFixture none;
    AppUsageView empty(WidgetSize::large, usagePlaced(WidgetSize::large, none.service.get()));
    empty.resize(empty.sizeHint());
    empty.show();
    // A service with nothing counted is not demo mode: a live tile must say it is collecting and
    // not show sample figures.
    EXPECT_FALSE(empty.demoMode());
    EXPECT_TRUE(empty.showsEmpty());
    EXPECT_EQ(usageShown(empty, "empty"), QStringLiteral("Collecting…"));
    AppUsageView small(WidgetSize::small, usagePlaced(WidgetSize::small, none.service.get()));
    small.resize(small.sizeHint());
    small.show();
    EXPECT_EQ(usageShown(small, "emptySub"), QStringLiteral("Shows up in a few minutes"));

    // 59 seconds counted: still collecting, although there is a row.
    UsageFixture short59({{QStringLiteral("org.example.Short"), 59}});
    AppUsageView under(WidgetSize::large, usagePlaced(WidgetSize::large, short59.service.get()));
    under.resize(under.sizeHint());
    under.show();
    // Rows and emptiness are judged separately: the row is loaded, but the view keeps its empty
    // text until a full minute is counted.
    EXPECT_EQ(under.shownRows().size(), 1);
    EXPECT_TRUE(under.showsEmpty());
    // Exactly 60 seconds is enough, so the limit is inclusive.
    UsageFixture minute({{QStringLiteral("org.example.Short"), 60}});
    AppUsageView over(WidgetSize::large, usagePlaced(WidgetSize::large, minute.service.get()));
    over.resize(over.sizeHint());
    over.show();
    EXPECT_FALSE(over.showsEmpty());
    // The readable name comes from the ledger's names table, as no application index is set in
    // this test.
    EXPECT_EQ(usageShown(over, "name.0"), QStringLiteral("Name of org.example.Short"));
}

TEST(AppUsageView, HoldsTheServiceWhileShownAndReloadsOnChanges)
{
    UsageFixture f({{QStringLiteral("org.example.Editor"), 900}});
    AppUsageService& s = *f.service;
    {
        AppUsageView view(WidgetSize::large, usagePlaced(WidgetSize::large, &s));
        view.resize(view.sizeHint());
        // Building and sizing a view must not start counting; showing it does.
        EXPECT_FALSE(s.isCounting());
        // The key joins minutes, range, grouping by category, goal and ledger revision. A change
        // in one of them means the loaded rows are out of date.
        EXPECT_EQ(view.identity(), QStringLiteral("30-24h-false-off-0"));
        view.show();
        EXPECT_TRUE(s.isCounting());
        EXPECT_EQ(view.loads(), 1);
        EXPECT_EQ(view.reloadTimer().interval(), 30 * 60 * 1000);
        view.hide();
        EXPECT_FALSE(s.isCounting());
        // Hiding has to undo both effects of showing, the hold on the service and the timer.
        // Showing again loads afresh, as the figures may have moved on meanwhile.
        EXPECT_FALSE(view.reloadTimer().isActive());
        view.show();
        EXPECT_EQ(view.loads(), 2);

        // A changed option reloads at once and then on its own interval.
        view.setEnvironment(usagePlaced(WidgetSize::large, &s, {{"every", QStringLiteral("10")}}));
        EXPECT_EQ(view.loads(), 3);
        EXPECT_EQ(view.reloadTimer().interval(), 10 * 60 * 1000);
        EXPECT_TRUE(view.reloadTimer().isActive());
        // The same options in a new environment give the same key, so nothing is loaded.
        view.setEnvironment(usagePlaced(WidgetSize::large, &s, {{"every", QStringLiteral("10")}}));
        EXPECT_EQ(view.loads(), 3);

        // Clearing the ledger: a new revision reloads to the empty view.
        EXPECT_FALSE(view.showsEmpty());
        s.clear();
        // No event loop runs between the two lines, so the view must hear of the new revision
        // synchronously.
        EXPECT_EQ(view.loads(), 4);
        EXPECT_TRUE(view.showsEmpty());
        EXPECT_EQ(view.identity(), QStringLiteral("10-24h-false-off-1"));
        // Destroyed while shown.
    }
    // The view was never hidden, so its destruction must release the hold. The inner block ends
    // its life while the service still exists.
    EXPECT_FALSE(s.isCounting());

    // Pictures never hold it nor ask it.
    AppUsageView picture(WidgetSize::large, usagePicture(WidgetSize::large));
    picture.show();
    EXPECT_FALSE(s.isCounting());
    EXPECT_EQ(picture.loads(), 0);
    EXPECT_FALSE(picture.reloadTimer().isActive());
}

namespace {

// An applications folder and an icon theme of the test's own.
struct AppsFixture {
    QTemporaryDir dir;
    QString applications() const { return dir.filePath(QStringLiteral("applications")); }
    // The fixture only names this file. It appears once the Marker entry's Exec line has run,
    // which is the proof of a start.
    QString marker() const { return dir.filePath(QStringLiteral("started")); }

    AppsFixture()
    {
        QDir().mkpath(applications());
        const QString icons = dir.filePath(QStringLiteral("icons/hicolor/64x64/apps"));
        QDir().mkpath(icons);
        // Qt finds themed icons through this index: the directory listed here has to match the
        // folder that receives the PNG.
        writeFile(dir.filePath(QStringLiteral("icons/hicolor/index.theme")),
                  "[Icon Theme]\nName=Hicolor\nDirectories=64x64/apps\n\n[64x64/apps]\nSize=64\nContext=Applications\nType=Fixed\n");
        QImage icon(64, 64, QImage::Format_ARGB32);
        icon.fill(QColor(0, 200, 0));
        icon.save(icons + QStringLiteral("/org.example.Marker.png"));
        writeFile(applications() + QStringLiteral("/org.example.Marker.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Marker\nIcon=org.example.Marker\nExec=touch " + marker().toUtf8() + "\n");
        // Has no Icon line, so the icon cache has nothing to find for an entry that is otherwise
        // valid.
        writeFile(applications() + QStringLiteral("/org.example.Plain.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Plain\nExec=true\n");
    }
    static void writeFile(const QString& path, const QByteArray& text)
    {
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(text);
    }
};

} // namespace

TEST(AppUsageView, IconsLoadOnceAndAClickStartsOnlyAnInstalledEntry)
{
    AppsFixture apps;
    // The search paths belong to the whole process, so the old ones are kept and put back at the
    // end.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths({apps.dir.filePath(QStringLiteral("icons"))});
    platform::DesktopEntryIndex index({apps.applications()});
    platform::AppIconCache icons(index);
    gUsageApps = &index;
    gUsageIcons = &icons;

    // Begins with the id of an installed entry and goes on with a command. If an id were ever
    // passed to a shell, the file named "evil" would appear.
    const QString evil = QStringLiteral("org.example.Marker;touch ") + apps.dir.filePath(QStringLiteral("evil"));
    // The descending seconds fix the row order, and with it the button names: open.0 is Marker,
    // open.1 the path, open.2 the id with the command and open.3 Plain.
    UsageFixture f({{QStringLiteral("org.example.Marker"), 4000},
                    {QStringLiteral("/bin/sh -c touch ") + apps.dir.filePath(QStringLiteral("evil")), 3000},
                    {evil, 2000},
                    {QStringLiteral("org.example.Plain"), 1000}});
    {
        AppUsageView one(WidgetSize::large, usagePlaced(WidgetSize::large, f.service.get()));
        AppUsageView two(WidgetSize::wide, usagePlaced(WidgetSize::wide, f.service.get()));
        for (AppUsageView* v : {&one, &two}) {
            v->resize(v->sizeHint());
            v->show();
        }
        ASSERT_EQ(one.shownRows().size(), 4);
        EXPECT_EQ(one.shownRows().first().appID, QStringLiteral("org.example.Marker"));
        // The theme icon is read once for both tiles; the entry without Icon= gets the plate.
        EXPECT_TRUE(icons.icon(QStringLiteral("org.example.Marker")).has_value());
        EXPECT_FALSE(icons.icon(QStringLiteral("org.example.Plain")).has_value());
        const int loaded = icons.loads();
        // Two tiles asked for four ids, yet there is one entry: misses are not counted as cached
        // icons.
        EXPECT_EQ(icons.cached(), 1);
        // The new interval forces the rows to reload, which must not read the icon again.
        one.setEnvironment(usagePlaced(WidgetSize::large, f.service.get(), {{"every", QStringLiteral("60")}}));
        EXPECT_EQ(icons.loads(), loaded);
        // Misses are asked again but read nothing from disk.
        for (int i = 0; i < 1000; ++i)
            EXPECT_FALSE(icons.icon(QStringLiteral("org.example.Missing")).has_value());
        // The index has read its folder once in all, even after a thousand lookups of an unknown
        // id.
        EXPECT_EQ(index.reads(), 1);

        // The tooltip is plain: escaped in a rich-text frame.
        auto* evilRow = one.findChild<QWidget*>(QStringLiteral("open.2"));
        // The button is offered for an id that cannot be started as well; it is the click that
        // must do nothing.
        ASSERT_TRUE(evilRow && evilRow->isVisible());
        EXPECT_TRUE(evilRow->toolTip().startsWith(QStringLiteral("<qt>Open Name of org.example.Marker;touch")));
        // The path id and the id with shell signs start nothing; the entry does.
        usageClick(one.findChild<QWidget*>(QStringLiteral("open.1")));
        usageClick(evilRow);
        // The valid entry is clicked last, so when its marker appears the two earlier clicks have
        // long been handled.
        usageClick(one.findChild<QWidget*>(QStringLiteral("open.0")));
        EXPECT_TRUE(test::waitUntil([&] { return QFile::exists(apps.marker()); }, 10000));
        // The condition never holds, so this just waits out 300 ms and gives a wrongly started
        // process time to leave its file before the check.
        test::waitUntil([] { return false; }, 300);
        EXPECT_FALSE(QFile::exists(apps.dir.filePath(QStringLiteral("evil"))));
    }
    // A category row opens nothing and has no button.
    UsageFixture c({{QStringLiteral("org.example.Marker"), 4000}});
    AppUsageView cats(WidgetSize::large, usagePlaced(WidgetSize::large, c.service.get(), {{"group", QStringLiteral("categories")}}));
    cats.resize(cats.sizeHint());
    cats.show();
    ASSERT_FALSE(cats.shownRows().isEmpty());
    EXPECT_TRUE(cats.shownRows().first().appID.startsWith(QStringLiteral("cat:")));
    // The button object exists but stays hidden, so its visibility is tested and not its absence.
    EXPECT_FALSE(cats.findChild<QWidget*>(QStringLiteral("open.0"))->isVisible());

    // The index and the cache are locals of this test, so the shared pointers must not outlive it.
    gUsageApps = nullptr;
    gUsageIcons = nullptr;
    QIcon::setThemeSearchPaths(searchPaths);
}

TEST(AppUsageSettingsView, HoursFollowTheGoalAndClearClears)
{
    UsageFixture f({{QStringLiteral("org.example.Editor"), 900}});
    WidgetInstance stored = test::tileInstance(AUW::kind, WidgetSize::large);
    // The page reads and writes its options through these two functions, so each change lands in
    // the local instance, where the test can look at it. The instance is captured by reference and
    // must outlive the page.
    WidgetInstanceBinding binding{[&] { return stored; }, [&](const WidgetInstance& i) { stored = i; }, {}, {}};
    binding.services.appUsage = f.service.get();
    AppUsageSettingsView page(binding);
    // The page is never shown, so isVisible would be false in any case; isHidden tells whether the
    // row itself was hidden.
    EXPECT_TRUE(page.hoursRow()->isHidden());
    // click() works on a button in a hidden row, so the hours can be set while the goal is still
    // off.
    selectorFor(page.selectors(), QStringLiteral("goalHours"))->button(QStringLiteral("4"))->click();
    selectorFor(page.selectors(), QStringLiteral("goal"))->button(QStringLiteral("focus"))->click();
    EXPECT_FALSE(page.hoursRow()->isHidden());
    selectorFor(page.selectors(), QStringLiteral("goal"))->button(QStringLiteral("off"))->click();
    EXPECT_TRUE(page.hoursRow()->isHidden());
    // Switching the goal off hides the hours but keeps the stored choice for the next time.
    EXPECT_EQ(stored.settings->value(QStringLiteral("goalHours")), QStringLiteral("4"));
    EXPECT_EQ(selectorFor(page.selectors(), QStringLiteral("goalHours"))->button(QStringLiteral("4"))->text(), QStringLiteral("4 h"));

    const int before = f.service->revision();
    page.clearButton()->click();
    // One click is enough, without a confirmation, and it raises the revision by exactly one.
    EXPECT_EQ(f.service->revision(), before + 1);
    EXPECT_EQ(page.clearButton()->text(), QStringLiteral("Cleared"));
    EXPECT_FALSE(page.clearButton()->isEnabled());
    // Clearing removes the ledger file itself instead of leaving an empty one.
    EXPECT_FALSE(QFile::exists(f.file()));
}
