#include "CustomActionWorld.h"
#include "CustomViewFixture.h"

#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/stores/CustomChoices.h"
#include "custom/stores/CustomCounters.h"
#include "custom/stores/CustomStores.h"
#include "custom/stores/CustomTimers.h"
#include "custom/view/CustomActionRunner.h"
#include "model/WidgetAction.h"
#include "platform/DesktopNotifier.h"
#include "services/custom/CustomVariables.h"
#include "settings/Preferences.h"
#include "support/TestEnv.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QElapsedTimer>
#include <QTimeZone>
#include <QWheelEvent>

using namespace qv;
using namespace qv::customview;

namespace {

// The action world, with a hidden application beside the Tea Brewer; the
// user says yes to an app's first start.
struct Controls : CustomActionWorld {
    Controls() { writeApp("hidden.desktop", "[Desktop Entry]\nType=Application\nName=Secret\nNoDisplay=true\nExec=/usr/bin/secret\n"); }
    void run(const QString& kind, const QString& target, const CustomWidgetDefinition& d = CustomWidgetDefinition())
    {
        CustomAction a;
        a.type = *CustomAction::kindFromRaw(kind);
        a.target = target;
        CustomValueBag bag = CustomValueBag::empty(QDateTime::currentDateTime());
        stores->fillAppValues(bag.app, bag.now);
        CustomActionRunner::run(a, bag, d, {stores.get(), nullptr});
    }
};

const char* const gadgets = R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000001", "name": "Gadgets", "sizes": ["large"],
  "rows": [{"elements": [{"type": "counter", "name": "cups", "max": 4, "text": "Cups"}]},
           {"elements": [{"type": "checklist", "name": "chores", "items": ["Dishes", "Plants", "Post"]}]},
           {"elements": [{"type": "choice", "name": "city", "items": ["Paris", "Oslo", "Rome"]}]},
           {"elements": [{"type": "timer", "name": "tea", "minutes": 0.1, "text": "Tea"}]}]})";

} // namespace

TEST(CustomCounterChange, ReadsTheCountGrammar)
{
    struct Case {
        const char* text;
        std::optional<qint64> delta, setTo;
    };
    constexpr qint64 top = std::numeric_limits<qint64>::max();
    const Case cases[] = {{"cups", 1, {}},     {"cups+", 1, {}},  {"cups+3", 3, {}}, {"cups-", -1, {}},
                          {"cups+0", 1, {}},   {"cups=5", 1, 5},  {"cups=-2", 1, 0}, {"Cups", 1, {}},
                          {" cups - 2 ", -2, {}}, {"cups+x", 1, {}}, {"cups+99999999999999999999", top, {}}};
    for (const Case& c : cases) {
        const auto change = CustomCounterChange::parse(QString::fromUtf8(c.text));
        ASSERT_TRUE(change) << c.text;
        EXPECT_EQ(change->name, QStringLiteral("cups")) << c.text;
        EXPECT_EQ(change->delta, *c.delta) << c.text;
        EXPECT_EQ(change->setTo, c.setTo) << c.text;
    }
    for (const char* bad : {"", "+3", "café+1", "a_name_far_too_long+1", "$(x)+1"})
        EXPECT_FALSE(CustomCounterChange::parse(QString::fromUtf8(bad))) << bad;
}

TEST_F(Controls, ActionsChangeTheStoresAndStartOnlyWhatIsAllowed)
{
    const CustomWidgetDefinition d = widget(QString::fromUtf8(gadgets));
    run("count", "cups+3", d);
    run("count", "cups+99999999999999999999", d);
    EXPECT_EQ(stores->counters().value("cups", QDateTime::currentDateTime()), std::numeric_limits<qint64>::max());
    run("count", "cups=-2", d);
    EXPECT_EQ(stores->counters().value("cups", QDateTime::currentDateTime()), 0);

    run("choose", "city=PARIS", d);
    EXPECT_EQ(stores->choices().picked().value("city"), QStringLiteral("Paris"));
    run("choose", "city", d);
    EXPECT_EQ(stores->choices().picked().value("city"), QStringLiteral("Oslo"));
    run("choose", "town=Oslo", d); // no such choice
    EXPECT_FALSE(stores->choices().picked().contains("town"));

    run("timer", "tea", d);
    EXPECT_TRUE(stores->timers().isRunning("tea"));
    run("timer", "tea=x", d);
    EXPECT_FALSE(stores->timers().entry("tea"));
    run("timer", "coffee", d);
    EXPECT_FALSE(stores->timers().entry("coffee"));

    run("set", "mode=calm");
    EXPECT_EQ(variables.value("mode"), QStringLiteral("calm"));
    run("set", "mode=");
    EXPECT_FALSE(variables.value("mode"));
    run("set", "mode");
    run("set", "=x");
    run("set", "long=" + QString(501, QLatin1Char('a')));
    EXPECT_EQ(variables.value("long")->size(), 500);

    run("open", "https://example.org/tea?cups=3");
    run("open", "file:///etc/passwd");
    run("open", "javascript:alert(1)");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].host(), QStringLiteral("example.org"));

    run("app", "teekocher");
    run("app", "TEA BREWER");
    run("app", "org.example.Tea");
    ASSERT_EQ(started.size(), 3);
    for (const auto& s : started) {
        EXPECT_EQ(s.first, QStringLiteral("/usr/bin/tea-brewer"));
        EXPECT_TRUE(s.second.isEmpty());
    }
    started.clear();
    for (const char* t : {"/bin/sh", "..", "a;rm -rf ~", "$(x)", "Secret", "hidden", "", "../../etc"})
        run("app", QString::fromUtf8(t));
    EXPECT_TRUE(started.isEmpty());

    // A target filled from a token never picks what runs.
    variables.set("org.example.Tea", "app");
    run("app", "{var:app}");
    run("shortcut", "{var:app}");
    EXPECT_TRUE(started.isEmpty());
}

TEST_F(Controls, CopyPutsTheRenderedTargetOnTheClipboard)
{
    variables.set("calm", "mood");
    run("copy", "feeling {var:mood}");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("feeling calm"));
    run("copy", "");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString());
}

namespace {

QWidget* areaNamed(CustomWidgetView& v, const QString& label)
{
    for (QWidget* w : v.clickAreas())
        if (w->accessibleName() == label)
            return w;
    return nullptr;
}

void click(CustomWidgetView& v, const QString& label)
{
    QWidget* w = areaNamed(v, label);
    ASSERT_TRUE(w) << label.toStdString();
    const QPointF at(w->width() / 2.0, w->height() / 2.0);
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &release);
    QCoreApplication::processEvents();
}

} // namespace

// Clicks on a live tile reach the counter, the checklist, the choice and the
// timer, change their stores, and the tile redraws with the new state.
TEST_F(Controls, ClicksOnALiveTileWorkTheControls)
{
    const CustomWidgetDefinition d = widget(QString::fromUtf8(gadgets));
    CustomWidgetRuntime::Options options;
    options.samplers = false;
    options.stores = stores.get();
    CustomWidgetRuntime runtime(options);
    ViewEnvironment env;
    env.isLiveSurface = env.fetchesLiveData = true;
    env.widgetTheme = Theme::appChromeDark();
    CustomWidgetView::Sources sources;
    sources.runtime = &runtime;
    sources.stores = stores.get();
    auto v = tile(d, WidgetSize::large, env, sources);
    ASSERT_EQ(v->state(), CustomWidgetView::State::rows);

    // At 0 the minus takes the click and does nothing.
    click(*v, "Decrease");
    EXPECT_EQ(stores->counters().value("cups", QDateTime::currentDateTime()), 0);
    for (int i = 0; i < 3; ++i)
        click(*v, "Increase");
    EXPECT_EQ(stores->counters().value("cups", QDateTime::currentDateTime()), 3);
    EXPECT_TRUE(text(*v, "3"));
    click(*v, "Decrease");
    EXPECT_EQ(stores->counters().value("cups", QDateTime::currentDateTime()), 2);

    click(*v, "Plants");
    EXPECT_EQ(stores->counters().value("chores", QDateTime::currentDateTime()), 2);
    click(*v, "Plants");
    EXPECT_EQ(stores->counters().value("chores", QDateTime::currentDateTime()), 0);

    click(*v, "Rome");
    EXPECT_EQ(stores->choices().picked().value("city"), QStringLiteral("Rome"));

    click(*v, "Start");
    EXPECT_TRUE(stores->timers().isRunning("tea"));
    EXPECT_TRUE(areaNamed(*v, "Stop"));
    click(*v, "Stop");
    EXPECT_FALSE(stores->timers().isRunning("tea"));
    // Paused with 2 s run: 0:04 left and the reset button.
    stores->timers().reset("tea");
    const QDateTime now = QDateTime::currentDateTime();
    stores->timers().toggle("tea", 0.1, now.addSecs(-2));
    stores->timers().toggle("tea", 0.1, now);
    QCoreApplication::processEvents();
    EXPECT_TRUE(text(*v, "0:04"));
    ASSERT_TRUE(areaNamed(*v, "Reset"));
    click(*v, "Reset");
    EXPECT_FALSE(stores->timers().entry("tea"));

    // Kept across a restart.
    prefs->sync();
    stores.reset();
    prefs = std::make_unique<Preferences>(home.path() + QStringLiteral("/defaults.json"));
    CustomVariables again(*prefs);
    CustomStores reopened(*prefs, again, notices, home.dataDir());
    EXPECT_EQ(reopened.counters().value("cups", QDateTime::currentDateTime()), 2);
    EXPECT_EQ(reopened.choices().picked().value("city"), QStringLiteral("Rome"));
}

// A burst of clicks on a plus: every one counted and stored.
TEST_F(Controls, ABurstOfFiftyClicksCountsFifty)
{
    const CustomWidgetDefinition d = widget(QString::fromUtf8(gadgets));
    CustomWidgetRuntime::Options options;
    options.samplers = false;
    options.stores = stores.get();
    CustomWidgetRuntime runtime(options);
    ViewEnvironment env;
    env.isLiveSurface = env.fetchesLiveData = true;
    CustomWidgetView::Sources sources;
    sources.runtime = &runtime;
    sources.stores = stores.get();
    auto v = tile(d, WidgetSize::large, env, sources);
    for (int i = 0; i < 50; ++i)
        click(*v, "Increase");
    EXPECT_EQ(stores->counters().value("cups", QDateTime::currentDateTime()), 50);
    prefs->sync();
    Preferences reread(home.path() + QStringLiteral("/defaults.json"));
    EXPECT_TRUE(reread.contains(QStringLiteral("quorvane.custom.counters")));
}

// Pictures draw the sample states and take no clicks.
TEST_F(Controls, PicturesDrawSampleStatesWithoutClickAreas)
{
    auto v = tile(widget(QString::fromUtf8(gadgets)), WidgetSize::large);
    EXPECT_TRUE(v->clickAreas().isEmpty());
    EXPECT_TRUE(text(*v, "3"));
    EXPECT_TRUE(text(*v, "0:04")); // 0.66 of 6 s
}

namespace {

struct LiveTile {
    CustomWidgetRuntime runtime;
    ViewEnvironment env;
    CustomWidgetView::Sources sources;
    std::unique_ptr<CustomWidgetView> view;
    LiveTile(CustomStores& stores, const CustomWidgetDefinition& d, WidgetSize size, std::optional<QDateTime> pinned)
        : runtime([&] {
              CustomWidgetRuntime::Options o;
              o.samplers = false;
              o.stores = &stores;
              return o;
          }())
    {
        env.isLiveSurface = env.fetchesLiveData = true;
        env.pinnedTime = pinned;
        sources.runtime = &runtime;
        sources.stores = &stores;
        view = tile(d, size, env, sources);
    }
    void at(const QDateTime& t)
    {
        env.pinnedTime = t;
        view->setEnvironment(env);
        QCoreApplication::processEvents();
    }
};

} // namespace

// A countdown seen running across its end stops once at its length and shows
// 0:00 with the play symbol and the reset button; a tile that first meets it
// after the end leaves it running.
TEST_F(Controls, ACountdownStopsAtItsEndOnce)
{
    qputenv("QVX_SILENT", "1");
    const CustomWidgetDefinition d = widget(QString::fromUtf8(gadgets));
    const QDateTime t0 = QDateTime::currentDateTime();
    stores->timers().toggle("tea", 0.1, t0);
    LiveTile live(*stores, d, WidgetSize::large, t0.addSecs(1));
    EXPECT_TRUE(text(*live.view, "0:05"));
    live.at(t0.addSecs(7));
    EXPECT_FALSE(stores->timers().isRunning("tea"));
    EXPECT_DOUBLE_EQ(stores->timers().elapsed("tea", t0.addSecs(100)), 6);
    EXPECT_TRUE(text(*live.view, "0:00"));
    EXPECT_TRUE(areaNamed(*live.view, "Reset"));
    EXPECT_TRUE(areaNamed(*live.view, "Start"));

    stores->timers().reset("tea");
    stores->timers().toggle("tea", 0.1, t0);
    LiveTile late(*stores, d, WidgetSize::large, t0.addSecs(30));
    EXPECT_TRUE(stores->timers().isRunning("tea"));
    EXPECT_TRUE(text(*late.view, "0:00"));
    qunsetenv("QVX_SILENT");
}

// A preview holds no stores of its own: it reads the timer as the runtime
// tells it, the time left, so a new 4-minute timer reads 4:00 with its play
// button (no reset) and counts down with the desktop once it runs; a timer
// without a name of its own too (it keeps its time as "timer").
TEST_F(Controls, APreviewReadsTheTimerAsTheDesktopShowsIt)
{
    for (const char* name : {"tea", ""}) {
        SCOPED_TRACE(*name ? name : "unnamed");
        const QString named = *name ? QStringLiteral(R"("name": "%1", )").arg(QString::fromLatin1(name)) : QString();
        const CustomWidgetDefinition d = widget(QStringLiteral(
            R"({"name": "Tea", "sizes": ["large"], "rows": [{"elements": [{"type": "timer", %1"minutes": 4, "text": "Tea"}]}]})").arg(named));
        const QString kept = *name ? QString::fromLatin1(name) : QStringLiteral("timer");
        const QDateTime t0 = QDateTime::currentDateTime();
        LiveTile preview(*stores, d, WidgetSize::large, t0);
        preview.sources.stores = nullptr;
        preview.env.fetchesLiveData = false;
        preview.view = tile(d, WidgetSize::large, preview.env, preview.sources);
        EXPECT_TRUE(text(*preview.view, "4:00"));
        EXPECT_FALSE(text(*preview.view, "0:00"));
        const QImage still = picture(*preview.view, Qt::black);
        stores->timers().toggle(kept, 4, t0);
        preview.at(t0.addSecs(61));
        EXPECT_TRUE(text(*preview.view, "2:59"));
        LiveTile desk(*stores, d, WidgetSize::large, t0.addSecs(61));
        EXPECT_TRUE(text(*desk.view, "2:59"));
        // Not started: no reset beside the play button, so the picture differs only by the time.
        stores->timers().reset(kept);
        preview.at(t0);
        EXPECT_TRUE(text(*preview.view, "4:00"));
        EXPECT_EQ(picture(*preview.view, Qt::black), still);
    }
}

// A button keeps its title whole beside a text that can wrap; where the
// tile is too small for it, the tile tells which titles it had to cut.
TEST_F(Controls, AButtonKeepsItsTitleOrTellsItWasCut)
{
    const auto roof = [](const char* sizes, const char* title) {
        return widget(QStringLiteral(R"({"name": "Roof", "sizes": [%1], "rows": [{"elements": [{"type": "text", "text": "Roof at {time}"},)"
                                     R"({"type": "button", "text": "%2", "action": {"type": "count", "target": "roof+1"}}]}]})")
                          .arg(QString::fromUtf8(sizes), QString::fromUtf8(title)));
    };
    CustomWidgetRuntime::Options o;
    o.samplers = false;
    o.stores = stores.get();
    CustomWidgetRuntime runtime(o);
    ViewEnvironment env;
    env.isLiveSurface = true;
    CustomWidgetView::Sources sources;
    sources.runtime = &runtime;
    const CustomWidgetDefinition large = roof("\"large\"", "Count +1");
    auto whole = tile(large, WidgetSize::large, env, sources);
    EXPECT_TRUE(text(*whole, "Count +1"));
    EXPECT_TRUE(whole->cutButtonLabels().isEmpty());
    const CustomWidgetDefinition small = roof("\"small\"", "Count every single roof tile of the whole street twice before the rain comes");
    auto cut = tile(small, WidgetSize::small, env, sources);
    EXPECT_EQ(cut->cutButtonLabels(), QStringList{QStringLiteral("Count every single roof tile of the whole street twice before the rain comes")});
}

// Options that do not fit side by side become one capsule that steps to the
// next; a carousel's first boundary only records its slot.
TEST_F(Controls, ACompactChoiceStepsAndACarouselTurnsFromItsSecondBoundary)
{
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000002", "name": "C", "sizes": ["small"],
      "rows": [{"elements": [{"type": "choice", "name": "city", "text": "City", "every": 60,
        "items": ["Amsterdam", "Copenhagen", "Reykjavik", "Wellington", "Johannesburg", "Vladivostok", "Extra"]}]}]})"));
    const QDateTime t0(QDate(2026, 3, 10), QTime(12, 0, 10), QTimeZone::utc());
    LiveTile live(*stores, d, WidgetSize::small, t0);
    EXPECT_FALSE(areaNamed(*live.view, "Amsterdam"));
    click(*live.view, "City");
    EXPECT_EQ(stores->choices().picked().value("city"), QStringLiteral("Copenhagen"));
    stores->choices().set("Vladivostok", "city");
    QCoreApplication::processEvents();
    click(*live.view, "City"); // the sixth wraps round; the seventh is never used
    EXPECT_EQ(stores->choices().picked().value("city"), QStringLiteral("Amsterdam"));

    live.at(t0.addSecs(20)); // same minute
    live.at(t0.addSecs(60)); // the first boundary this tile sees... was recorded at launch
    EXPECT_EQ(stores->choices().picked().value("city"), QStringLiteral("Copenhagen"));
    live.at(t0.addSecs(120));
    EXPECT_EQ(stores->choices().picked().value("city"), QStringLiteral("Reykjavik"));

    // A turn is content, not motion: it comes at every pace but paused, and never with reduce motion.
    live.env.animationPace = AnimationPace::efficient();
    live.at(t0.addSecs(180));
    EXPECT_EQ(stores->choices().picked().value("city"), QStringLiteral("Wellington"));
    live.env.animationPace = AnimationPace::paused();
    live.at(t0.addSecs(240));
    EXPECT_EQ(stores->choices().picked().value("city"), QStringLiteral("Wellington"));
    live.env.animationPace = AnimationPace::capped(10);
    live.env.reduceMotion = true;
    live.at(t0.addSecs(300));
    EXPECT_EQ(stores->choices().picked().value("city"), QStringLiteral("Wellington"));
}

namespace {

// Whether some pixel is `hue` nearly at full strength (a dashed "no data" line is drawn at 35 %).
bool strongly(const QImage& img, QRgb hue)
{
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            if (qAlpha(p) > 200 && std::abs(qRed(p) - qRed(hue)) < 40 && std::abs(qBlue(p) - qBlue(hue)) < 40
                && qGreen(p) < 60)
                return true;
        }
    return false;
}

} // namespace

// The tile asks the runtime for its sparklines' series under the keys the
// runtime records and stores them: the in-memory one draws from its 15-s
// samples, the spanned one draws the stored day at once.
TEST_F(Controls, SparklinesDrawTheSeriesTheRuntimeKeeps)
{
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000003", "name": "S", "sizes": ["wide"],
      "rows": [{"elements": [{"type": "sparkline", "text": "{time:ss}", "color": "#FF0000"}]},
               {"elements": [{"type": "sparkline", "text": "{cpu}", "span": "day", "color": "#0000FF"}]}]})"));
    const QDateTime t0(QDate(2026, 3, 10), QTime(12, 0, 7), QTimeZone::utc());
    const QString day = CustomWidgetRuntime::historyKey(d, 1, 0) + QStringLiteral("|day");
    QByteArray stored = "{\"" + day.toUtf8() + "\":[";
    for (int i = 0; i < 12; ++i)
        stored += QByteArray(i ? "," : "") + "{\"start\":" + QByteArray::number(t0.toSecsSinceEpoch() / 300 * 300 - 300 * (12 - i))
                  + ",\"sum\":" + QByteArray::number(10 + (i % 4) * 20) + ",\"count\":1}";
    stored += "]}";
    QDir().mkpath(home.dataDir());
    QFile file(home.dataDir() + QStringLiteral("/custom-history.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(stored);
    file.close();
    stores = std::make_unique<CustomStores>(*prefs, variables, notices, home.dataDir());

    LiveTile live(*stores, d, WidgetSize::wide, t0);
    QImage first = picture(*live.view, Qt::transparent);
    EXPECT_FALSE(strongly(first, qRgb(255, 0, 0))) << "one sample is no line yet";
    EXPECT_TRUE(strongly(first, qRgb(0, 0, 255))) << "the stored day draws at once";
    live.at(t0.addSecs(15));
    live.at(t0.addSecs(31));
    EXPECT_EQ(live.runtime.history(CustomWidgetRuntime::historyKey(d, 0, 0), std::nullopt).size(), 3);
    EXPECT_TRUE(strongly(picture(*live.view, Qt::transparent), qRgb(255, 0, 0)));
}

namespace {

void waitMs(int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// How much of the bar's width is drawn in full red, on its middle line.
double redShare(CustomWidgetView& v, const QRectF& bar)
{
    const QImage img = picture(v, Qt::transparent);
    const int y = int(bar.center().y());
    int red = 0;
    for (int x = int(bar.left()); x < int(bar.right()); ++x) {
        const QRgb p = img.pixel(x, y);
        red += qAlpha(p) > 200 && qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60;
    }
    return double(red) / bar.width();
}

} // namespace

// A value that changes moves to its new place over 0.45 s, easing out, and
// the tile asks for no frame once it got there. A new value mid-move starts
// from what is shown; sixty a second leave one move, ending 0.45 s after the
// last. With the tile's motion held the value shows at once, frame-free.
TEST_F(Controls, ValuesGlideOnTheTilesMotionAndRest)
{
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000004", "name": "B", "sizes": ["wide"],
      "rows": [{"elements": [{"type": "bar", "text": "{var:level}", "color": "#FF0000"}]},
               {"elements": [{"type": "text", "text": "Level {var:level}"}]}]})"));
    variables.set(QStringLiteral("0"), QStringLiteral("level"));
    LiveTile live(*stores, d, WidgetSize::wide, QDateTime::currentDateTime());
    double t = 0;
    live.view->motion().setClockForTesting([&t] { return t; });
    const QString bar = QStringLiteral("custom.move.0.0.fraction");
    const QString text = QStringLiteral("custom.move.1.0.text");
    EXPECT_FALSE(live.view->bodyLayout().frame(bar)) << "at rest nothing is wrapped for a move";

    variables.set(QStringLiteral("95"), QStringLiteral("level"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(live.view->motion().isDriving());
    const auto frame = live.view->bodyLayout().frame(bar);
    ASSERT_TRUE(frame) << "a moving value stands under its id";
    EXPECT_TRUE(customview::text(*live.view, QStringLiteral("Level 95"))) << "laid out as it will rest";
    EXPECT_LT(redShare(*live.view, *frame), 0.1) << "the first frame still shows the old value";
    t = 0.1;
    if (const QString dir = qEnvironmentVariable("QVX_TEST_PICTURES"); !dir.isEmpty())
        picture(*live.view, QColor(40, 40, 60)).save(dir + QStringLiteral("/custom-motion-midway.png"));
    const double early = redShare(*live.view, *frame);
    EXPECT_GT(early, 0.3);
    EXPECT_LT(early, 0.9);
    t = 0.46;
    EXPECT_GT(redShare(*live.view, *frame), 0.9);
    EXPECT_FALSE(live.view->motion().isMoving());
    waitMs(60);
    EXPECT_FALSE(live.view->motion().isDriving()) << "frames end with the move";

    // Sixty a second: each retargets from where the bar stands.
    for (int i = 0; i < 30; ++i) {
        t = 1 + i / 60.0;
        variables.set(QString::number(i % 2 ? 10 : 90), QStringLiteral("level"));
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(live.view->motion().isMoving());
    t = 1 + 29 / 60.0 + 0.46;
    EXPECT_FALSE(live.view->motion().isMoving());
    EXPECT_LT(redShare(*live.view, *frame), 0.2); // the last value, 10

    // Paused: the next value shows at once and no frame is asked for.
    waitMs(60);
    live.env.animationPace = AnimationPace::paused();
    live.view->setEnvironment(live.env);
    variables.set(QStringLiteral("95"), QStringLiteral("level"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(live.view->motion().isDriving());
    EXPECT_GT(redShare(*live.view, *frame), 0.9);
    EXPECT_TRUE(live.view->motion().existing(text));
}

// Gauge, donut, rings and half gauge move their fractions the same way:
// mid-move each is drawn between its old and its new value.
TEST_F(Controls, FiguresMoveTheirFractions)
{
    const CustomWidgetDefinition d = widget(QStringLiteral(R"({"schema": 6, "id": "DDDDDDDD-0000-0000-0000-000000000005", "name": "F", "sizes": ["large"],
      "rows": [{"elements": [{"type": "gauge", "text": "{var:level}"}, {"type": "donut", "text": "{var:level}"}]},
               {"elements": [{"type": "rings", "items": ["{var:level}", "50"]}, {"type": "halfgauge", "text": "{var:level}"}]}]})"));
    variables.set(QStringLiteral("10"), QStringLiteral("level"));
    LiveTile live(*stores, d, WidgetSize::large, QDateTime::currentDateTime());
    double t = 0;
    live.view->motion().setClockForTesting([&t] { return t; });
    const QImage before = picture(*live.view, Qt::black);
    variables.set(QStringLiteral("90"), QStringLiteral("level"));
    QCoreApplication::processEvents();
    t = 0.45;
    const QImage after = picture(*live.view, Qt::black);
    t = 0.12;
    const QImage midway = picture(*live.view, Qt::black);
    if (const QString dir = qEnvironmentVariable("QVX_TEST_PICTURES"); !dir.isEmpty())
        midway.save(dir + QStringLiteral("/custom-figures-midway.png"));
    for (const char* place : {"0.0", "0.1", "1.0", "1.1"}) {
        SCOPED_TRACE(place);
        const auto frame = live.view->bodyLayout().frame(QStringLiteral("custom.move.%1.fraction").arg(QLatin1String(place)));
        ASSERT_TRUE(frame);
        const QRect r = frame->toAlignedRect();
        EXPECT_NE(midway.copy(r), before.copy(r));
        EXPECT_NE(midway.copy(r), after.copy(r));
    }
}
