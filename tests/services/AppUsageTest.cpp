/*
 * Checks how the time applications spend in front is counted, stored and reported. Time enters the
 * ledger as spans, is kept as seconds per application id in buckets keyed by whole hours since the
 * epoch, and comes out as sums or ranked summaries over a range. The tracker turns ticks, which
 * carry the application in front and the seconds since the last input, into such time. The service
 * adds holders, saving and category lookups, and is run here on callbacks and on files in a
 * temporary directory.
 */
#include "services/appusage/AppUsageLedger.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace qv;

namespace {

const QTimeZone utc = QTimeZone::utc();
QDateTime at(int day, int h, int m, int s = 0) { return QDateTime(QDate(2026, 12, day), QTime(h, m, s), utc); }
const AppRef firefox{"firefox", "Firefox"};
const AppRef term{"xterm", "XTerm"};

} // namespace

TEST(AppUsageLedger, HoursRangesAndSummaries)
{
    AppUsageLedger l;
    // The span crosses 11:00 and is split there, 30 s to each hour. Epoch seconds divided by 3600
    // give the key, so consecutive hours have consecutive keys.
    l.add(firefox, at(15, 10, 59, 30), at(15, 11, 0, 30));
    const qint64 ten = at(15, 10, 0).toSecsSinceEpoch() / 3600;
    EXPECT_EQ(l.buckets.value(ten).value("firefox"), 30.0);
    EXPECT_EQ(l.buckets.value(ten + 1).value("firefox"), 30.0);
    l.add(term, at(15, 12, 0), at(15, 12, 0));
    EXPECT_FALSE(l.names.contains("xterm"));

    // Pruning in hour h keeps h − 192 and drops h − 193 with its names.
    AppUsageLedger p;
    const QDateTime now = at(17, 12, 0);
    const qint64 h = now.toSecsSinceEpoch() / 3600;
    p.buckets[h - 192]["a"] = 1;
    p.buckets[h - 193]["b"] = 1;
    p.names = {{"a", "A"}, {"b", "B"}};
    p.prune(now);
    EXPECT_TRUE(p.buckets.contains(h - 192));
    EXPECT_FALSE(p.buckets.contains(h - 193));
    EXPECT_EQ(p.names.keys(), QStringList{"a"});

    // Top rows: more time first, equal times by name without case; ids without names show the id.
    AppUsageLedger t;
    t.add({"b", "Beta"}, at(17, 9, 0, 0), at(17, 9, 0, 10));
    t.add({"a", "alpha"}, at(17, 9, 0, 10), at(17, 9, 0, 20));
    t.add({"c", "Gamma"}, at(17, 9, 0, 20), at(17, 9, 0, 50));
    t.buckets[h - 3]["nameless"] = 5;
    // The limit cuts the rows but not the total: 30 + 10 + 10 s are listed, and the 5 s of the
    // fourth id still count towards 55. Bucket h − 3 is 9:00, the hour of the three spans.
    const AppUsageSummary top = t.top(3, now, AppUsageRange::last24Hours, utc);
    ASSERT_EQ(top.rows.size(), 3);
    EXPECT_EQ(top.rows[0].name, QStringLiteral("Gamma"));
    EXPECT_EQ(top.rows[1].name, QStringLiteral("alpha"));
    EXPECT_EQ(top.rows[2].name, QStringLiteral("Beta"));
    EXPECT_EQ(top.total, 55.0);
    EXPECT_TRUE(t.top(-1, now, AppUsageRange::last24Hours, utc).rows.isEmpty());
    EXPECT_EQ(t.top(0, now, AppUsageRange::last24Hours, utc).total, 55.0);
    EXPECT_EQ(t.top(9, now, AppUsageRange::last24Hours, utc).rows.last().name, QStringLiteral("nameless"));

    // Today starts with the bucket that holds local midnight; India is 5:30 ahead.
    const QTimeZone india("Asia/Kolkata");
    // Midnight in India on the 17th is 18:30 UTC on the 16th. The division rounds down to 18:00
    // UTC, which is 23:30 local time, so today begins with half an hour of the day before.
    EXPECT_EQ(AppUsageLedger::firstHour(AppUsageRange::today, at(17, 12, 0), india),
              QDateTime(QDate(2026, 12, 17), QTime(0, 0), india).toSecsSinceEpoch() / 3600);
    EXPECT_EQ(AppUsageLedger::firstHour(AppUsageRange::last7Days, now, utc), h - 167);

    // Seconds are added up per category before ranking: web has Gamma's 30, other has 10 + 10 + 5
    // = 25, so web comes first.
    const AppUsageSummary cats = t.topCategories(6, now, AppUsageRange::last24Hours,
                                                 [](const QString& id) { return id == "c" ? AppCategory::web : AppCategory::other; });
    EXPECT_EQ(cats.rows[0].appID, QStringLiteral("cat:web"));
    EXPECT_EQ(cats.rows[0].name, QStringLiteral("web"));
}

TEST(AppUsageLedger, CategoriesAndFile)
{
    using C = AppCategory;
    // A known id wins over the declared categories, so firefox is web despite Development. Network
    // occurs with a browser and with a messenger, so the more specific word beside it has to
    // decide.
    const struct {
        const char* id;
        QStringList declared;
        C category;
    } cases[] = {
        {"firefox", {"Development"}, C::web},
        {"org.gnome.Epiphany", {}, C::web},
        {"some.browser", {"Network", "WebBrowser"}, C::web},
        {"org.telegram.desktop", {}, C::communication},
        {"org.gnome.Builder", {"Development", "IDE"}, C::work},
        {"chat.app", {"Network", "InstantMessaging"}, C::communication},
        {"org.gimp.GIMP", {"Graphics", "2DGraphics"}, C::creative},
        {"supertux", {"Game", "ArcadeGame"}, C::entertainment},
        {"vlc", {"AudioVideo", "Player"}, C::entertainment},
        {"/usr/bin/tool", {}, C::other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppCategories::resolve(QString::fromLatin1(c.id), c.declared), c.category) << c.id;
    EXPECT_EQ(AppCategories::fromRaw("Work"), std::nullopt);
    EXPECT_EQ(AppUsageRanges::fromRaw("7d"), AppUsageRange::last7Days);

    AppUsageLedger l;
    l.add(firefox, at(15, 18, 0), at(15, 18, 25, 20));
    const auto back = AppUsageLedger::fromJson(l.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, l);
    // One bad entry refuses the whole ledger instead of being skipped: a key that is no number, a
    // negative time, or missing names.
    nlohmann::ordered_json bad = l.toJson();
    bad["buckets"]["x1"] = nlohmann::ordered_json::object();
    EXPECT_FALSE(AppUsageLedger::fromJson(bad));
    nlohmann::ordered_json negative = l.toJson();
    negative["buckets"].begin().value()["firefox"] = -5;
    EXPECT_FALSE(AppUsageLedger::fromJson(negative));
    EXPECT_FALSE(AppUsageLedger::fromJson({{"buckets", nlohmann::ordered_json::object()}}));
}

TEST(AppUsageTracker, IdleGapsAndSwitches)
{
    AppUsageTracker t;
    const QDateTime t0 = at(17, 9, 0);
    t.tick(firefox, t0, 0);
    ASSERT_TRUE(t.current);
    // No input for 10 minutes, ticks every minute: credited up to 300 s after the last input.
    for (int i = 1; i <= 10; ++i)
        t.tick(firefox, t0.addSecs(60 * i), 60.0 * i);
    // The idle time grows with the clock, so all ten ticks point to one last input at t0. Of the
    // 600 s, 300 are credited.
    EXPECT_EQ(t.ledger.sums(t0.addSecs(600), AppUsageRange::today, utc).value("firefox"), 300.0);
    EXPECT_FALSE(t.current);
    // Back at the keyboard: counting starts at the next tick.
    t.tick(firefox, t0.addSecs(660), 1);
    EXPECT_TRUE(t.current);
    // Asleep 30 minutes without notice: at most 150 s.
    t.tick(firefox, t0.addSecs(660 + 1800), 0);
    // 300 + 150: an idle time of 0 does not make the 1800 s gap count in full.
    EXPECT_EQ(t.ledger.sums(t0.addSecs(3000), AppUsageRange::today, utc).value("firefox"), 450.0);
    // A switch between ticks: the first up to the switch, the second from it.
    t.tick(term, t0.addSecs(660 + 1800 + 20), 0);
    // In seconds from t0, Firefox gains 2460 to 2480 and XTerm gets 2480 to 2520, hence 470 and
    // 40.
    t.tick(term, t0.addSecs(660 + 1800 + 60), 0);
    const auto sums = t.ledger.sums(t0.addSecs(4000), AppUsageRange::today, utc);
    EXPECT_EQ(sums.value("firefox"), 470.0);
    EXPECT_EQ(sums.value("xterm"), 40.0);
    // Nothing in front: nothing counts.
    t.tick(std::nullopt, t0.addSecs(4000), 0);
    EXPECT_FALSE(t.current);
    t.settle(t0.addSecs(4100), qQNaN());
}

#include "services/appusage/AppUsageService.h"
#include "platform/DesktopEntries.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(AppUsageService, CountingSavingAndClearing)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("app-usage.json");
    // The callbacks refer to these counters, which must outlive the service; declared before it,
    // they are destroyed after it.
    int observed = 0, unobserved = 0, categoryLookups = 0;
    AppUsageService::System system;
    system.frontmost = [] { return std::optional<AppRef>(firefox); };
    system.idle = [] { return 0.0; };
    system.declaredCategories = [&categoryLookups](const QString&) {
        ++categoryLookups;
        return QStringList{"Development"};
    };
    system.observe = [&](AppUsageService&) {
        ++observed;
        return std::function<void()>([&unobserved] { ++unobserved; });
    };
    AppUsageService service(file, true, system);
    // Holders are counted: the second retain starts no second observation, and counting goes on
    // until the last release, which runs the function observe returned.
    service.retain();
    service.retain();
    EXPECT_EQ(observed, 1);
    service.release();
    EXPECT_TRUE(service.isCounting());
    // Forty seconds on, the summary holds them; the counted state does not change.
    const QDateTime later = QDateTime::currentDateTimeUtc().addSecs(40);
    const AppUsageSummary s = service.summary(6, AppUsageRange::last24Hours, false, later);
    ASSERT_EQ(s.rows.size(), 1);
    EXPECT_NEAR(s.rows[0].seconds, 40.0, 1.0);
    EXPECT_EQ(service.summary(6, AppUsageRange::last24Hours, false, later), s);
    // The known id decides here although the callback declares Development. Builder is asked for
    // twice to show that the first lookup is remembered.
    EXPECT_EQ(service.category("firefox"), AppCategory::web);
    EXPECT_EQ(service.category("/opt/tool"), AppCategory::other);
    EXPECT_EQ(service.category("org.gnome.Builder"), AppCategory::work);
    EXPECT_EQ(service.category("org.gnome.Builder"), AppCategory::work);
    EXPECT_EQ(categoryLookups, 2); // looked up once per id; paths never

    // Ticks 1 to 4 write nothing; the fifth does.
    for (int i = 0; i < 4; ++i)
        service.tick();
    EXPECT_FALSE(QFile::exists(file));
    service.tick();
    EXPECT_TRUE(QFile::exists(file));
    service.release();
    EXPECT_FALSE(service.isCounting());
    EXPECT_EQ(unobserved, 1);

    service.clear();
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(service.revision(), 1);
    EXPECT_TRUE(service.summary(6, AppUsageRange::today, true, QDateTime::currentDateTimeUtc()).rows.size() <= 1);

    // A settings process reads, never writes.
    AppUsageService reader(file, false, system);
    // The same pair of calls makes a writing service leave a ledger file, as the next test shows;
    // with false as second argument it leaves none.
    reader.retain();
    reader.release();
    EXPECT_FALSE(QFile::exists(file));
}

TEST(AppUsageService, AnUnreadableFileIsMovedAside)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("app-usage.json");
    QFile bad(file);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    // This is valid JSON, but x1 is not an hour, so the ledger refuses it. The file must be moved
    // aside before a new ledger is written, or its contents would be lost.
    bad.write(R"({"buckets":{"x1":{}},"names":{}})");
    bad.close();
    AppUsageService::System system;
    system.frontmost = [] { return std::optional<AppRef>(); };
    system.idle = [] { return 0.0; };
    AppUsageService service(file, true, system);
    service.retain();
    service.release();
    const QStringList files = QDir(dir.path()).entryList(QDir::Files);
    EXPECT_EQ(files.size(), 2) << files.join(',').toStdString(); // the aside copy and the new ledger
    EXPECT_TRUE(std::any_of(files.cbegin(), files.cend(), [](const QString& f) { return f.contains("corrupt"); }));
}

// Only a window whose id names an application shown among the installed ones
// is counted; helpers and stray processes without one give none.
TEST(AppUsageService, OnlyAWindowOfAShownApplicationCounts)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("applications");
    QDir().mkpath(folder);
    // The file closes when the lambda returns, so each entry is complete before the folder is
    // read. A failed ASSERT leaves the lambda only, not the test.
    const auto write = [&](const QString& id, const QByteArray& body) {
        QFile f(folder + "/" + id + ".desktop");
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[Desktop Entry]\nType=Application\nExec=/bin/true\n" + body);
    };
    write("org.example.Editor", "Name=Editor\n");
    write("org.example.Unnamed", "");
    write("org.example.Helper", "Name=Helper\nNoDisplay=true\n");
    write("org.example.Gone", "Name=Gone\nHidden=true\n");
    write("org.example.Missing", "Name=Missing\nTryExec=/nonexistent/quorvane-program\n");
    const platform::DesktopEntries entries({folder});
    // Without a name the id stands in for it. The last id would lead to Editor's file if it were
    // simply joined to the folder path, so an id must not work as a path.
    const struct {
        const char* id;
        std::optional<AppRef> app;
    } cases[] = {
        {"org.example.Editor", AppRef{"org.example.Editor", "Editor"}},
        {"org.example.Unnamed", AppRef{"org.example.Unnamed", "org.example.Unnamed"}},
        {"org.example.Helper", std::nullopt},
        {"org.example.Gone", std::nullopt},
        {"org.example.Missing", std::nullopt},
        {"some-process", std::nullopt},
        {"../applications/org.example.Editor", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(AppUsageService::appFor(c.id, entries), c.app) << c.id;
}
