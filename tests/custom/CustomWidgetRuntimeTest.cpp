/*
 * Drives the widget runtime with a scripted probe and a hand-set clock, so that back-off, caching,
 * source combining and file reading can be checked in a short real time. A test builds a widget
 * definition, sets what the probe answers or holds, moves the clock through the fixture's helper,
 * and then reads the runtime's state, value bag or history. The probe is shared by pointer, so its
 * record of requests survives when a test swaps in a new runtime. Answers arrive through the event
 * loop, so events must run between a request and a check of its answer. The last test stands apart
 * and feeds the samplers fake proc and sys trees.
 */
#include "custom/values/CustomTokens.h"
#include "CustomStoresFixture.h"
#include "custom/runtime/CustomSamplers.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/stores/CustomAnswerCache.h"
#include "custom/stores/CustomStores.h"
#include "custom/stores/CustomTimers.h"
#include "platform/DesktopNotifier.h"
#include "services/calendar/CalendarEventItem.h"
#include "services/custom/CustomVariables.h"
#include "services/weather/WxLive.h"
#include "support/TestEnv.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <sys/stat.h>
#include <nlohmann/json.hpp>

namespace qv {
namespace {

// CustomStores needs a notifier to be built; this one drops what it is given.
struct RuntimeNoNotices : platform::DesktopNotifier {
    void post(const QString&, const QString&) override {}
};

// Answers what the test scripts; a held call answers when the test releases it.
class ScriptedProbe : public CustomSourceProbe {
public:
    // Addresses in the order they were requested, held calls included. Tests count these entries
    // to tell whether a fetch was started.
    QStringList asked;
    bool hold = false;
    // Returned to each unheld call until a test replaces it, so one scripted failure can repeat
    // for a whole run of fetches.
    CustomSourceProbe::Result next = CustomSourceProbe::Answer{*CustomJSON::fromJSON("{\"v\":1}"), CustomFormat::json};
    // One slot per held call, in request order: held[0] belongs to the oldest. Filling a slot
    // releases that call alone, which lets a test answer out of order.
    QList<std::shared_ptr<std::optional<Result>>> held;

    // A QCoro task starts running when it is called, so the address is recorded before the first
    // suspension and can be counted without waiting.
    QCoro::Task<Result> answer(CustomSource source, std::optional<QUuid>) override
    {
        asked.append(source.url);
        if (!hold) {
            Result copy = next; // GCC 12 would move a member out of `co_return next`
            co_return copy;
        }
        // The list and the suspended coroutine share the slot, so it stays valid for whichever of
        // them lasts longer.
        auto slot = std::make_shared<std::optional<Result>>();
        held.append(slot);
        // The slot is polled on real time, not on the test clock. After filling it a test must
        // keep the event loop running until the poll sees the value.
        while (!*slot)
            co_await QCoro::sleepFor(std::chrono::milliseconds(2));
        Result out = **slot;
        co_return out;
    }
};

// The text must parse, because the parsed result is dereferenced without a check.
CustomSourceProbe::Result answerOf(const char* json)
{
    return CustomSourceProbe::Answer{*CustomJSON::fromJSON(json), CustomFormat::json};
}
// Without a status the failure stands for one that had no HTTP reply; with 429 or 403 the runtime
// picks a longer first wait.
CustomSourceProbe::Result failureOf(const char* message, std::optional<int> status = std::nullopt)
{
    return CustomSourceProbe::Failure{QString::fromUtf8(message), status};
}

class WidgetRuntimeTest : public test::CustomStoresFixture {
protected:
    std::shared_ptr<ScriptedProbe> probe = std::make_shared<ScriptedProbe>();
    // Members are initialised in the order they are declared, and make() copies the probe pointer,
    // so the probe has to stay above this line.
    std::unique_ptr<CustomWidgetRuntime> runtime = make(nullptr);

    // Each call gives a runtime with no remembered states or failure counts, but with the same
    // probe and clock. Null stores are accepted, and most fetch tests run that way.
    std::unique_ptr<CustomWidgetRuntime> make(CustomStores* stores)
    {
        CustomWidgetRuntime::Options o;
        o.probe = probe;
        o.clock = clock;
        o.stores = stores;
        o.samplers = false;
        return std::make_unique<CustomWidgetRuntime>(o);
    }
    // The smallest useful widget: one row with one text that shows the field v. Tests add elements
    // to its first row or change that text, so its position (row 0, element 0) matters to them.
    static CustomWidgetDefinition web(const QString& url = QStringLiteral("https://tide.example/a.json"), qint64 refresh = 900)
    {
        CustomWidgetDefinition d;
        d.name = QStringLiteral("Tide");
        d.source = CustomSource(url, refresh);
        CustomElement e;
        e.type = CustomElementType::text;
        e.text = QStringLiteral("{v}");
        CustomRow r;
        r.elements = {e};
        d.rows = {r};
        return d;
    }
    // Refreshes at `seconds` after the start and lets the answer land.
    void at(const CustomWidgetDefinition& d, double seconds)
    {
        // The time is measured from the fixture's start, not from the last call: at(d, 10)
        // followed by at(d, 16) means 6 seconds passed. The clock is moved first so that the
        // runtime's own clock and the time passed to it agree.
        clockNow = now.addMSecs(qint64(seconds * 1000));
        runtime->refresh(d, clockNow);
        // Two passes, so that work queued while the first one runs is handled as well. Held
        // answers do not land here, since they wait for their slot.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    CustomWidgetRuntime::SourceState state(const CustomWidgetDefinition& d) const
    {
        // A source the runtime has no state for reads as a default state, so a check for "no
        // error" also passes if nothing was ever fetched. States are looked up by the source's
        // key, not by the widget.
        return runtime->state(d.source->cacheKey()).value_or(CustomWidgetRuntime::SourceState{});
    }
};

// The wait starts at the refresh interval, doubles with each failure in a row and stops growing at
// an hour. The hour does not shorten a longer interval: 7200 stays 7200. For 429 and 403 the wait
// is at least 900, so with a refresh of 60 the steps 60, 120, 240 and 480 all become 900, and then
// 960 and 1920 apply unchanged.
TEST_F(WidgetRuntimeTest, FailuresBackOffByTheTable)
{
    struct Case {
        qint64 refresh;
        std::optional<int> status;
        QList<double> waits; // after each failure in a row
    };
    const QList<Case> cases = {
        {900, std::nullopt, {900, 1800, 3600, 3600}},
        {60, std::nullopt, {60, 120, 240, 480, 960, 1920, 3600, 3600}},
        {60, 429, {900, 900, 900, 900, 960, 1920}},
        {60, 403, {900}},
        {7200, std::nullopt, {7200, 7200}},
        {10, std::nullopt, {60}},        // refreshSeconds 10 counts as 60
        {-5, std::nullopt, {60}},        // and so does a negative one
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refresh);
        // Three cases use a refresh of 60 and therefore the same address, so a kept runtime would
        // carry the failure count from one case into the next.
        runtime = make(nullptr);
        probe->asked.clear();
        probe->next = failureOf("down", c.status);
        const auto d = web(QStringLiteral("https://tide.example/%1").arg(c.refresh), c.refresh);
        double t = 0;
        at(d, t);
        ASSERT_EQ(probe->asked.size(), 1);
        for (int i = 0; i < c.waits.size(); ++i) {
            // Probes both sides of the deadline: one second early nothing new may be asked, and
            // exactly on time one more request must go out. That request fails too, which sets up
            // the next, longer wait.
            at(d, t + c.waits[i] - 1);
            EXPECT_EQ(probe->asked.size(), i + 1) << "failure " << i + 1 << " refetched early";
            // The next wait counts from the latest failure, so t moves to the moment of the
            // refetch.
            t += c.waits[i];
            at(d, t);
            EXPECT_EQ(probe->asked.size(), i + 2) << "failure " << i + 1 << " not refetched after " << c.waits[i];
        }
        EXPECT_EQ(state(d).error, QStringLiteral("down"));
    }
}

TEST_F(WidgetRuntimeTest, OneFetchInFlightAndLateAnswersOfSupersededFetchesAreDropped)
{
    // Held calls keep the first fetch open while the clock moves on.
    probe->hold = true;
    const auto d = web();
    at(d, 0);
    at(d, 10);
    EXPECT_EQ(probe->asked.size(), 1);
    EXPECT_TRUE(state(d).loading);
    at(d, 16); // the first no longer blocks
    ASSERT_EQ(probe->asked.size(), 2);
    // The newer answer lands first; the old one, late, changes nothing.
    *probe->held[1] = answerOf("{\"v\":2}");
    // The probe notices a filled slot on its next 2 ms poll, so the result has to be waited for.
    ASSERT_TRUE(test::waitUntil([&] { return !state(d).loading; }));
    *probe->held[0] = failureOf("old failure");
    // Nothing visible should happen, so there is no condition to wait for. 30 ms of real time
    // gives the old call many polls in which to wake up and return its failure.
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(30)));
    EXPECT_EQ(state(d).json->number(QStringLiteral("v")), 2.0);
    EXPECT_FALSE(state(d).error);
    EXPECT_EQ(state(d).failures, 0);
}

TEST_F(WidgetRuntimeTest, SeedsAndRefusedAddressesAndReloads)
{
    const auto d = web();
    // Seeded data counts as a fresh answer: one second later, with an interval of 900, no request
    // is made.
    runtime->seed(*d.source, *CustomJSON::fromJSON("{\"v\":9}"));
    at(d, 1);
    EXPECT_TRUE(probe->asked.isEmpty());
    EXPECT_EQ(runtime->sourceState(d)->json->number(QStringLiteral("v")), 9.0);

    // A plain http address is refused before the probe is asked. It sets an error but is not
    // counted as a failure.
    const auto bad = web(QStringLiteral("http://example.com/plain"));
    at(bad, 2);
    EXPECT_TRUE(probe->asked.isEmpty());
    EXPECT_EQ(state(bad).error, QStringLiteral("The address isn’t valid."));
    EXPECT_EQ(state(bad).failures, 0);

    // A reload after five failures fetches at once; one more failure waits one base interval.
    const auto flaky = web(QStringLiteral("https://tide.example/flaky"));
    // With the first failure at 10 s, the four waits put the others at 910, 2710, 6310 and 9910 s,
    // which makes five and leaves t at the last one.
    probe->next = failureOf("down");
    double t = 10;
    at(flaky, t);
    for (double wait : {900.0, 1800.0, 3600.0, 3600.0}) {
        t += wait;
        at(flaky, t);
    }
    ASSERT_EQ(state(flaky).failures, 5);
    probe->asked.clear();
    // No time is passed here, so the fetch takes place at the clock's current value, which is
    // still t. The failure count starts over: the failed reload counts as the first, and the next
    // wait is 900 instead of 3600.
    runtime->forceReload(*flaky.source);
    QCoreApplication::processEvents();
    EXPECT_EQ(probe->asked.size(), 1);
    EXPECT_EQ(state(flaky).failures, 1);
    at(flaky, t + 899);
    EXPECT_EQ(probe->asked.size(), 1);
    at(flaky, t + 900);
    EXPECT_EQ(probe->asked.size(), 2);
}

TEST_F(WidgetRuntimeTest, ACachedAnswerShowsAtOnceFromDiskAndIsFetched)
{
    CustomVariables variables(*prefs);
    RuntimeNoNotices notices;
    CustomStores stores(*prefs, variables, notices, dir.path());
    clockNow = QDateTime::currentDateTimeUtc();
    const auto d = web();
    stores.answers().write(*CustomJSON::fromJSON("{\"v\":5}"), d.source->cacheKey());
    // The write has to be finished before the new runtime looks for the answer, or it might find
    // nothing on disk.
    stores.answers().waitForWrites();
    runtime = make(&stores);
    // Holding the fetch keeps the disk copy visible; an immediate answer could replace it before
    // the checks.
    probe->hold = true;
    // Called directly because at() would set the clock back to the fixture's start. No events run
    // before the state is read, so the disk copy must be there as soon as refresh returns.
    runtime->refresh(d, clockNow);
    const auto s = runtime->sourceState(d);
    ASSERT_TRUE(s && s->json);
    EXPECT_TRUE(s->fromDisk);
    EXPECT_EQ(s->json->number(QStringLiteral("v")), 5.0);
    // Showing the cached answer does not replace the fetch; the request goes out in the same
    // refresh.
    EXPECT_EQ(probe->asked.size(), 1);
    *probe->held[0] = answerOf("{\"v\":6}");
    ASSERT_TRUE(test::waitUntil([&] { return !state(d).loading; }));
    EXPECT_FALSE(state(d).fromDisk);
    EXPECT_EQ(state(d).json->number(QStringLiteral("v")), 6.0);
}

TEST_F(WidgetRuntimeTest, SeveralSourcesCombineAndFileDataNeverReachesAnAddress)
{
    CustomWidgetDefinition d = web(QStringLiteral("https://tide.example/main"));
    d.extraSources = QList<CustomSource>{CustomSource(QStringLiteral("https://tide.example/extra"), 900, std::nullopt,
                                                      QStringLiteral("extra"))};
    probe->hold = true;
    at(d, 0);
    // The main source is asked first, so held[0] is its call and held[1] is the extra one's.
    ASSERT_EQ(probe->held.size(), 2);
    *probe->held[1] = answerOf("{\"e\":1}");
    ASSERT_TRUE(test::waitUntil([&] { return runtime->state(d.extraSources->first().cacheKey())->json.has_value(); }));
    // With just the extra source answered, the combined state already offers its data and a fetch
    // time, yet still counts as loading because the main source is open.
    const auto combined = runtime->sourceState(d);
    ASSERT_TRUE(combined);
    EXPECT_TRUE(combined->loading);
    EXPECT_EQ(combined->json->number(QStringLiteral("e")), 1.0);
    EXPECT_TRUE(combined->fetchedAt);
    *probe->held[0] = answerOf("{\"v\":1}");
    ASSERT_TRUE(test::waitUntil([&] { return !runtime->sourceState(d)->loading; }));

    test::ScopedDataHome home;
    Preferences::resetStandard();
    CustomWidgetDefinition leaky;
    // The path is never confirmed for this widget, so the state asks for the file to be chosen.
    leaky.source = CustomSource::fromFile(QStringLiteral("/tmp/notes.json"));
    // The address would carry the widget's data in its query. The empty request list below shows
    // that it was not sent.
    leaky.extraSources = QList<CustomSource>{CustomSource(QStringLiteral("https://w.example/?q={data:text}"), 900,
                                                          std::nullopt, QStringLiteral("web"))};
    probe->asked.clear();
    probe->hold = false;
    at(leaky, 100);
    EXPECT_TRUE(probe->asked.isEmpty());
    const auto s = runtime->sourceState(leaky);
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->needsFile);
    EXPECT_EQ(s->error, QStringLiteral("Choose the file this widget reads"));
}

TEST_F(WidgetRuntimeTest, AConfirmedFileIsReadAgainOnlyWhenItChanges)
{
    test::ScopedDataHome home;
    Preferences::resetStandard();
    const QString path = QDir(home.path()).filePath(QStringLiteral("level.json"));
    // ASSERT macros return from the function they stand in, so they need a void one. Here a
    // failure leaves the lambda but not the test.
    auto put = [&](const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    put("{\"level\":1}");
    CustomWidgetDefinition d;
    d.source = CustomSource::fromFile(path);
    // The permission is stored for this widget's id together with the path, so the same definition
    // has to be used for every refresh.
    CustomFileAccess::confirm(d.id, path);
    // Gives no value while there is no state or document yet, so the waits below can compare it at
    // any time.
    auto level = [&] {
        const auto s = runtime->sourceState(d);
        return s && s->json ? s->json->number(QStringLiteral("level")) : std::nullopt;
    };
    at(d, 0);
    ASSERT_TRUE(test::waitUntil([&] { return level() == 1.0; }));
    const auto stamp = state(d).stamp;
    put("{\"level\":2}");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Both texts have the same length, so the size cannot reveal the change. Moving the
        // modification time 5 s ahead makes it visible even where file times are coarse.
        f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(5), QFileDevice::FileModificationTime);
    }
    at(d, 3); // checked at most every 5 s
    // Gives a wrongly started read time to finish before the old value is checked.
    QCoro::waitFor(QCoro::sleepFor(std::chrono::milliseconds(50)));
    EXPECT_EQ(level(), 1.0);
    // Exactly 5 s after the first read, so the refused check at 3 s did not restart the interval.
    at(d, 5);
    ASSERT_TRUE(test::waitUntil([&] { return level() == 2.0; }));
    EXPECT_NE(state(d).stamp, stamp);
    // Not a regular file: its failure, the last document kept.
    QFile::remove(path);
    // A directory under the same name exists but cannot be read as a document.
    QDir().mkpath(path);
    at(d, 10);
    ASSERT_TRUE(test::waitUntil([&] { return state(d).error.has_value(); }));
    EXPECT_EQ(level(), 2.0);
    EXPECT_FALSE(state(d).stamp);
    // A FIFO in its place gives its failure at once instead of holding a worker.
    QDir(path).removeRecursively();
    // Opening a FIFO for reading normally blocks until a writer opens it, and there is none here.
    // The name must be free, because mkfifo fails if it exists.
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    // The error from the directory is still set, so it cannot prove that the FIFO was tried. A
    // changed fetch time does.
    const auto before = state(d).fetchedAt;
    at(d, 20);
    ASSERT_TRUE(test::waitUntil([&] { return state(d).fetchedAt != before && !state(d).loading; }, 3000));
    EXPECT_TRUE(state(d).error.has_value());
}

TEST_F(WidgetRuntimeTest, TheBagPrefersTheMainSourcesErrorAndCountsTimersDown)
{
    CustomVariables variables(*prefs);
    RuntimeNoNotices notices;
    CustomStores stores(*prefs, variables, notices, dir.path());
    runtime = make(&stores);
    CustomWidgetDefinition d = web(QStringLiteral("https://tide.example/main"));
    d.extraSources = QList<CustomSource>{
        CustomSource(QStringLiteral("https://tide.example/a"), 900, std::nullopt, QStringLiteral("a")),
        CustomSource(QStringLiteral("https://tide.example/b"), 900, std::nullopt, QStringLiteral("b"))};
    runtime->seed(d.extraSources->at(0), *CustomJSON::fromJSON("{\"x\":1}"));
    // Seeding with a text instead of a document records an error for that source.
    runtime->seed(d.extraSources->at(1), QStringLiteral("b failed"));
    // The main source has no state yet, so the error of an extra source shows through. Once the
    // main one fails too, its message takes precedence, although b's is still there.
    EXPECT_EQ(runtime->bag(d, now).dataError, QStringLiteral("b failed"));
    EXPECT_EQ(runtime->bag(d, now).named.constFind(QStringLiteral("a"))->number(QStringLiteral("x")), 1.0);
    runtime->seed(*d.source, QStringLiteral("main failed"));
    EXPECT_EQ(runtime->bag(d, now).dataError, QStringLiteral("main failed"));

    CustomElement timer;
    timer.type = CustomElementType::timer;
    timer.name = QStringLiteral("tea");
    timer.minutes = 5;
    d.rows.first().elements.append(timer);
    // Five minutes are 300 s and the timer was started 400 s ago, so 100 s too many have passed.
    // The remaining time stops at 0 instead of turning negative, and the timer still counts as
    // running.
    stores.timers().toggle(QStringLiteral("tea"), 5, now.addSecs(-400));
    EXPECT_EQ(runtime->bag(d, now).app.timers.value(QStringLiteral("tea")).seconds, 0.0);
    EXPECT_TRUE(runtime->bag(d, now).app.timers.value(QStringLiteral("tea")).running);
}

// The "apps" values come from the desktop's window lists, asked only by a
// widget whose texts read them, and render as the tokens show them.
TEST_F(WidgetRuntimeTest, AppValuesAreAskedOnlyWhenATextReadsThem)
{
    int asked = 0;
    CustomWidgetRuntime::Options o;
    o.probe = probe;
    o.clock = clock;
    o.samplers = false;
    // Counts the calls, so the test can tell whether building a bag asked for the window list.
    o.apps = [&asked] {
        ++asked;
        return std::pair<std::optional<QString>, int>{QStringLiteral("Files"), 3};
    };
    runtime = std::make_unique<CustomWidgetRuntime>(o);
    CustomWidgetDefinition d = web();
    // The text still reads {v}, which names no app value, so the list is not asked for.
    EXPECT_FALSE(runtime->bag(d, now).app.frontApp);
    EXPECT_EQ(asked, 0);
    d.rows.first().elements.first().text = QStringLiteral("{front} · {apps} open");
    const CustomValueBag bag = runtime->bag(d, now);
    // Two tokens read app values, but one bag makes a single call for both.
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(CustomTokens::render(*d.rows.first().elements.first().text, bag), QStringLiteral("Files · 3 open"));
    // No frontmost application (no X11): nothing to show, and none counted.
    o.apps = [] { return std::pair<std::optional<QString>, int>{std::nullopt, 0}; };
    // Options are handed over at construction, so a changed callback needs a new runtime.
    runtime = std::make_unique<CustomWidgetRuntime>(o);
    const CustomValueBag none = runtime->bag(d, now);
    EXPECT_FALSE(none.app.frontApp);
    EXPECT_EQ(none.app.runningApps, 0);

    // The uptime is read from /proc only for a widget whose text or path names it.
    QTemporaryDir proc;
    ASSERT_TRUE(proc.isValid());
    QFile uptime(proc.filePath(QStringLiteral("uptime")));
    ASSERT_TRUE(uptime.open(QIODevice::WriteOnly));
    uptime.write("7200.50 100.00\n");
    uptime.close();
    o.procRoot = proc.path();
    runtime = std::make_unique<CustomWidgetRuntime>(o);
    // The file exists, but this text names the front app and the app count and not the uptime, so
    // the value stays 0.
    EXPECT_EQ(runtime->bag(d, now).uptime, 0);
    CustomWidgetDefinition byPath = d, byText = d;
    // A gauge has no text here; naming uptime as its path is enough to have the file read. The
    // first number in the file is the one used.
    byPath.rows.first().elements.first() = CustomElement(CustomElementType::gauge, std::nullopt, QStringLiteral("uptime"));
    byText.rows.first().elements.first().text = QStringLiteral("Up {uptime}");
    EXPECT_EQ(runtime->bag(byPath, now).uptime, 7200.5);
    EXPECT_EQ(runtime->bag(byText, now.addSecs(1)).uptime, 7200.5);
}

TEST_F(WidgetRuntimeTest, TheEventsDocument)
{
    auto event = [&](const char* title, QDateTime start, QDateTime end, bool allDay = false) {
        CalendarEventItem e;
        e.title = QString::fromUtf8(title);
        e.startDate = start;
        e.endDate = end;
        e.isAllDay = allDay;
        e.calendarTitle = QStringLiteral("Home");
        return e;
    };
    // Hides the fixture's at() inside this test; here it is the moment the document is made for.
    const QDateTime at = utc(2026, 3, 10, 10, 30);
    QList<CalendarEventItem> events = {
        event("Tomorrow", utc(2026, 3, 11, 9), utc(2026, 3, 11, 10)),
        event("Going on", utc(2026, 3, 10, 10), utc(2026, 3, 10, 11)),
        event("Over", utc(2026, 3, 10, 8), utc(2026, 3, 10, 9)),
    };
    // The input is out of order and holds one event that ended at 9:00. The result drops that one
    // and puts the running event ahead of tomorrow's.
    const nlohmann::json doc = CustomWidgetRuntime::eventsDocument(events, at).root().toJSON();
    ASSERT_EQ(doc.size(), 2u);
    EXPECT_EQ(doc[0]["title"], "Going on");
    EXPECT_EQ(doc[0]["day"], "Today");
    EXPECT_EQ(doc[0]["in"], "Now");
    EXPECT_EQ(doc[0]["start"], "2026-03-10T10:00:00Z");
    EXPECT_EQ(doc[1]["day"], "Tomorrow");
    // From 10:30 to 9:00 the next day is 22.5 hours, which is given as 23.
    EXPECT_EQ(doc[1]["in"], "in 23 hours");
    EXPECT_EQ(doc[1]["allday"], false);

    QList<CalendarEventItem> many;
    // Built backwards: the first event starts 30 hours ahead and the last one 1 hour ahead, so the
    // order in the result has to come from sorting. Of the 30, 20 remain.
    for (int i = 0; i < 30; ++i)
        many.append(event("E", at.addSecs(3600 * (30 - i)), at.addSecs(3600 * (31 - i))));
    const nlohmann::json twenty = CustomWidgetRuntime::eventsDocument(many, at).root().toJSON();
    ASSERT_EQ(twenty.size(), 20u);
    // Both times are UTC texts of the same form, so comparing them as text compares them in time.
    EXPECT_LT(twenty[0]["start"].get<std::string>(), twenty[19]["start"].get<std::string>());

    // An empty list still gives one row, so a widget has a title to show.
    const nlohmann::json none = CustomWidgetRuntime::eventsDocument({}, at).root().toJSON();
    ASSERT_EQ(none.size(), 1u);
    EXPECT_EQ(none[0]["title"], "No events coming up");
    EXPECT_EQ(none[0]["day"], "");
}

TEST_F(WidgetRuntimeTest, SparklinesKeepOneValuePerFifteenSecondsAndTheNewest48)
{
    CustomWidgetDefinition d = web();
    CustomElement spark;
    spark.type = CustomElementType::sparkline;
    spark.path = QStringLiteral("v");
    d.rows.first().elements.append(spark);
    // The number is a text with a decimal comma and has to be read as 12.5. The 750 simulated
    // seconds stay below the interval of 900, so the seed is not replaced by the probe's own
    // answer.
    runtime->seed(*d.source, *CustomJSON::fromJSON("{\"v\":\"12,5\"}"));
    // Row 0, element 1: the sparkline was appended after the text at index 0. Moving it would
    // change the key.
    const QString key = CustomWidgetRuntime::historyKey(d, 0, 1);
    // One refresh a second for 750 s fills 50 slots of 15 s, two more than are kept.
    for (int s = 0; s < 15 * 50; ++s)
        at(d, s);
    const auto values = runtime->history(key, std::nullopt);
    ASSERT_EQ(values.size(), 48);
    EXPECT_EQ(values.first(), 12.5);
    // Discarding by widget id also removes the history kept for its elements.
    runtime->discard(d.id);
    EXPECT_TRUE(runtime->history(key, QStringLiteral("year")).isEmpty());
}

TEST_F(WidgetRuntimeTest, WeatherSymbolsFollowTheSkyAndTheHour)
{
    WxLive live;
    live.city = QStringLiteral("Kiel");
    live.temp = 7;
    live.condition = WxCondition::clear;
    live.isDay = false;
    EXPECT_EQ(CustomWidgetRuntime::weatherValues(live, now).symbol, QStringLiteral("moon.stars.fill"));
    live.isDay = true;
    EXPECT_EQ(CustomWidgetRuntime::weatherValues(live, now).symbol, QStringLiteral("sun.max.fill"));
    live.condition = WxCondition::clouds;
    live.isDay = false;
    // For clouds the night makes no difference to the symbol, unlike for a clear sky.
    const auto w = CustomWidgetRuntime::weatherValues(live, now);
    EXPECT_EQ(w.symbol, QStringLiteral("cloud.sun.fill"));
    EXPECT_EQ(w.temp, 7.0);
    EXPECT_EQ(w.city, QStringLiteral("Kiel"));
    EXPECT_EQ(w.rain, QString());
}

TEST(CustomSamplersTest, RatesFansAndPowerFromFakeTrees)
{
    QTemporaryDir root;
    auto put = [&](const QString& relative, const QByteArray& text) {
        const QString path = root.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    const QDateTime t0 = QDateTime::currentDateTimeUtc();
    // The sent bytes are the ninth number, after eight receive columns. The loopback and the
    // interface that is down carry their own counts, which must not enter the total.
    auto dev = [&](quint64 rx, quint64 tx) {
        put(QStringLiteral("proc/net/dev"),
            "Inter-|   Receive\n face |bytes packets\n"
            "    lo: 999 1 0 0 0 0 0 0 999 1 0 0 0 0 0 0\n"
            "  eth0: " + QByteArray::number(rx) + " 1 0 0 0 0 0 0 " + QByteArray::number(tx) + " 1 0 0 0 0 0 0\n"
            "  down: 5000 1 0 0 0 0 0 0 5000 1 0 0 0 0 0 0\n");
    };
    put(QStringLiteral("sys/class/net/eth0/operstate"), "up\n");
    put(QStringLiteral("sys/class/net/down/operstate"), "down\n");
    CustomSamplers samplers(root.filePath(QStringLiteral("proc")), root.filePath(QStringLiteral("sys")));
    dev(1000, 500);
    const auto first = samplers.readNetwork(t0);
    EXPECT_EQ(first.received, 1000u);
    // A rate needs two readings, so a first one without a predecessor gives zero rates.
    EXPECT_EQ(CustomSamplers::rates(std::nullopt, first), CustomAppValues::Net{});
    dev(3000, 400);
    // The readings are 0.1 s apart, which taken literally would give 20000 bytes a second. The
    // minimum span keeps two close readings from showing such a spike.
    const auto second = samplers.readNetwork(t0.addMSecs(100));
    const auto r = CustomSamplers::rates(first, second);
    EXPECT_EQ(r.down, 4000.0); // 2000 bytes over at least 0.5 s
    EXPECT_EQ(r.up, 0.0);      // a counter going backwards

    EXPECT_EQ(CustomSamplers::fanShare(3000, 6000), 50.0);
    // Without a known maximum there is no share to give, and a speed above the maximum is held at
    // 100.
    EXPECT_FALSE(CustomSamplers::fanShare(3000, std::nullopt));
    EXPECT_EQ(CustomSamplers::fanShare(9000, 6000), 100.0);
    // Zero, negative, far too large and undefined readings are all rejected, so they give no value
    // instead of a wrong one.
    for (double w : {0.0, 1500.0, -3.0, std::nan("")})
        EXPECT_FALSE(CustomSamplers::plausibleWatts(w)) << w;
    EXPECT_EQ(CustomSamplers::plausibleWatts(12.5), 12.5);

    put(QStringLiteral("sys/class/power_supply/BAT0/type"), "Battery\n");
    put(QStringLiteral("sys/class/power_supply/BAT0/status"), "Discharging\n");
    put(QStringLiteral("sys/class/power_supply/BAT0/power_now"), "9500000\n");
    // Keeps the last energy reading between calls, so the same object must be passed each time.
    // The last argument of readSensors is the time in seconds.
    CustomSamplers::Energy energy;
    const auto sensors = CustomSamplers::readSensors(root.filePath(QStringLiteral("sys")), energy, 10);
    // power_now is in microwatts: 9500000 is 9.5 W.
    EXPECT_EQ(sensors.watts, 9.5);
    put(QStringLiteral("sys/class/power_supply/BAT0/power_now"), "1500000000\n");
    // 1500000000 microwatts are 1500 W, which is not plausible, so no value is given.
    EXPECT_FALSE(CustomSamplers::readSensors(root.filePath(QStringLiteral("sys")), energy, 11).watts);
    // The package energy counter wins, differenced.
    put(QStringLiteral("sys/class/powercap/intel-rapl:0/energy_uj"), "1000000\n");
    // The first counter reading has nothing to be compared with, and the battery still reports its
    // implausible value, so there is no result yet.
    EXPECT_FALSE(CustomSamplers::readSensors(root.filePath(QStringLiteral("sys")), energy, 20).watts);
    put(QStringLiteral("sys/class/powercap/intel-rapl:0/energy_uj"), "21000000\n");
    // The counter rose by 20000000 microjoules, which is 20 J, in the 2 s from 20 to 22: 10 W.
    EXPECT_EQ(CustomSamplers::readSensors(root.filePath(QStringLiteral("sys")), energy, 22).watts, 10.0);
}

} // namespace
} // namespace qv
