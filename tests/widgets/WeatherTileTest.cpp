/*
 * Checks the weather tile from the inside out: first the model that turns settings and service
 * state into texts, then the body's geometry and the rain and dry-window rules, then whole
 * widgets. Model tests fill a Model::Inputs with picture() or desktop() and read the finished
 * Model, so they need neither a window nor a network. Live widget tests first create a
 * WeatherOnLoopback, which points the weather hosts at a local server, and then show a tile from
 * cityTile(). The weather services are shared by the whole process, so what one test fetched is
 * still known to the next; new longitudes keep the places apart. Widget tests wait on a condition
 * instead of assuming that an answer has arrived.
 */
#include "services/ApplicationTileServices.h"
#include "services/weather/WxRainNowcast.h"
#include "widgets/weather/WeatherBody.h"
#include "widgets/weather/WeatherScene.h"
#include "widgets/weather/WeatherTileModel.h"
#include "widgets/weather/WeatherWidgetView.h"

#include "support/FreshForecast.h"
#include "support/LocalHttpServer.h"
#include "support/ScopedZone.h"
#include "support/TestEnv.h"
#include "WeatherTestSupport.h"
#include "time/LocalCalendar.h"
#include "services/weather/LocationConsent.h"
#include "services/weather/WeatherHosts.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "host/ViewEnvironment.h"
#include "parts/WidgetNotice.h"
#include "widgets/WidgetViews.h"
#include "kit/Layout.h"
#include "look/Theme.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QTimeZone>

using namespace qv;

namespace {

using Model = WeatherTileModel;
using St = WeatherService::Status;

// The hour labels expected below ("Now", 11, 12, 13) follow from this instant. It is built in the
// system zone at each call, so it reads 10:07 on the wall clock wherever the tests run.
QDateTime at1007() { return QDateTime(QDate(2026, 12, 17), QTime(10, 7), QTimeZone::systemTimeZone()); }

// Inputs of a still picture. No service is set, so the reading has to come from the settings
// alone; the language stays at its default unless a test sets one.
Model::Inputs picture(WidgetSettings settings = {})
{
    Model::Inputs in;
    in.snapshotMode = true;
    in.now = at1007();
    in.settings = std::move(settings);
    return in;
}

// The first hour is the one at1007() falls in, so a tile renames it "Now". The second hour has
// another condition and another temperature, which lets a test tell hourly values from current
// ones.
WxLive berlinLive(bool approximate = false)
{
    WxLive live;
    live.city = QStringLiteral("Berlin");
    live.temp = 17, live.feels = 15, live.hi = 19, live.lo = 9;
    live.condition = WxCondition::clear;
    live.approximate = approximate;
    live.countryCode = QStringLiteral("DE");
    live.hourly = {{QStringLiteral("10"), WxCondition::clear, 17}, {QStringLiteral("11"), WxCondition::rain, 18}};
    return live;
}

// A desktop tile whose place's service is in `state`, with or without a last good reading.
Model::Inputs desktop(WeatherService::State state, std::optional<WxLive> lastGood = {}, WidgetSettings settings = {})
{
    // The state and the last good reading are handed over separately, because a service can be in
    // error and still hold older weather. The time of that reading stays empty here; the test on
    // old readings sets it itself.
    Model::Inputs in;
    in.isLiveSurface = true;
    in.fetchesLiveData = true;
    in.now = at1007();
    in.settings = std::move(settings);
    in.service = Model::Service{std::move(state), std::move(lastGood), {}};
    return in;
}

} // namespace

// A preview (a settings page's stage: no picture, no live data) shows the warm
// sample, but a condition chosen by hand brings its own reading and forecast.
TEST(WeatherTileModel, AChosenConditionInAPreviewBringsItsOwnReading)
{
    // Neither a snapshot nor a live surface: with both flags left off the model takes the preview
    // path.
    Model::Inputs in;
    in.now = at1007();
    in.language = QStringLiteral("de");
    const Model warm(in);
    EXPECT_EQ(Model::temperatureText(warm.reading().temp), QStringLiteral("21°"));
    in.settings = {{QStringLiteral("mode"), QStringLiteral("manual")}, {QStringLiteral("condition"), QStringLiteral("snow")}};
    const Model snow(in);
    EXPECT_EQ(Model::temperatureText(snow.reading().temp), QStringLiteral("\u22123°"));
    // The language set above decides the automatic units, not the wording, so the text is English.
    // Negative numbers carry the real minus sign U+2212; a plain hyphen would not compare equal.
    EXPECT_EQ(snow.feelsText(), QStringLiteral("Feels like \u22127°"));
    EXPECT_EQ(snow.reading().daily.first().hi, 0); // a cold forecast beneath it
    EXPECT_EQ(snow.reading().hourly.first().temp, -3);
}

TEST(WeatherTileModel, PictureReadingsFollowTheConditionAndTheUnits)
{
    // A null pointer leaves the setting out altogether, which is a different input from a value
    // the model does not know, such as "sleet". Both end at snow.
    struct Case {
        const char* condition;
        const char* units;
        QString temp, hiLo, feels;
    };
    // The Fahrenheit rows are the Celsius rows converted one value at a time: clear is 26, 29, 18
    // and 28, which gives 78.8, 84.2, 64.4 and 82.4 and so 79, 84, 64 and 82. The units value is
    // compared with its case, so "F" counts as no choice.
    const Case cases[] = {
        {"clear", nullptr, "26°", "H 29°  L 18°", "Feels like 28°"},
        {"clouds", nullptr, "18°", "H 21°  L 13°", "Feels like 17°"},
        {"rain", nullptr, "12°", "H 14°  L 8°", "Feels like 10°"},
        {nullptr, nullptr, "\u22123°", "H 0°  L \u22126°", "Feels like \u22127°"}, // snow by default
        {"sleet", nullptr, "\u22123°", "H 0°  L \u22126°", "Feels like \u22127°"},
        {"clear", "f", "79°", "H 84°  L 64°", "Feels like 82°"},
        {nullptr, "f", "27°", "H 32°  L 21°", "Feels like 19°"},
        {nullptr, "F", "\u22123°", "H 0°  L \u22126°", "Feels like \u22127°"}, // not "f": automatic
    };
    for (const Case& c : cases) {
        WidgetSettings s;
        if (c.condition)
            s[QStringLiteral("condition")] = QString::fromLatin1(c.condition);
        if (c.units)
            s[QStringLiteral("units")] = QString::fromLatin1(c.units);
        Model::Inputs in = picture(s);
        // Without a fixed language the rows that name no unit would depend on the default
        // language.
        in.language = QStringLiteral("de"); // automatic units read Celsius here
        const Model m(in);
        SCOPED_TRACE(std::string(c.condition ? c.condition : "-") + "/" + (c.units ? c.units : "-"));
        EXPECT_EQ(Model::temperatureText(m.reading().temp), c.temp);
        EXPECT_EQ(m.hiLoText(), c.hiLo);
        EXPECT_EQ(m.feelsText(), c.feels);
        EXPECT_FALSE(m.drivesFetch());
        EXPECT_FALSE(m.liveData());
    }

    // The hours count on from 10:07, with "Now" in place of "10". The list of days begins
    // tomorrow, not today, which is why its first name is compared with addDays(1).
    const Model clear(picture({{QStringLiteral("condition"), QStringLiteral("clear")}}));
    QStringList labels;
    for (const auto& h : clear.reading().hourly.mid(0, 4))
        labels << h.hour;
    EXPECT_EQ(labels, (QStringList{"Now", "11", "12", "13"}));
    QList<int> lows;
    for (const auto& d : clear.reading().daily)
        lows << d.lo;
    EXPECT_EQ(lows, (QList<int>{18, 16, 19, 17, 20, 18, 15}));
    EXPECT_EQ(clear.reading().daily.first().day, QLocale(QLocale::English).toString(at1007().addDays(1), "ddd"));
    EXPECT_EQ(clear.conditionSymbol(), QStringLiteral("sun.max.fill"));
}

TEST(WeatherTileModel, FahrenheitRoundsHalvesAwayFromZeroAndConvertsEveryTemperature)
{
    // Each value is converted and then rounded to a whole degree: -3 gives 26.6 and so 27, 37
    // gives 98.6 and so 99. At -40 both scales agree.
    for (auto [c, f] : {std::pair{-3, 27}, {21, 70}, {0, 32}, {-40, -40}, {37, 99}})
        EXPECT_EQ(Model::toFahrenheit(c), f) << c;
    WxReading r;
    // One day with one hour inside it: the conversion has to go down into the hours nested in a
    // day, not just the day's own low and high. The low (-3) stands before the high (21) in this
    // initializer.
    r.daily = {WxDayEntry{0, "Mon", "sun.max.fill", -3, 21, {}, {WxHourEntry{0, "10", "sun.max.fill", 0}}}};
    const WxReading f = Model::inFahrenheit(r);
    EXPECT_EQ(f.daily[0].lo, 27);
    EXPECT_EQ(f.daily[0].hi, 70);
    EXPECT_EQ(f.daily[0].hours[0].temp, 32);
}

TEST(WeatherTileModel, OnlyAPlaceOnTheGlobeIsAFixedPlace)
{
    // Settings are strings, so coordinates reach fixedLocation() as text and have to be parsed
    // strictly there.
    auto place = [](const QString& lat, const QString& lon, const QString& name = QStringLiteral("Berlin")) {
        return Model::fixedLocation({{"loc", "custom"}, {"locName", name}, {"locLat", lat}, {"locLon", lon}});
    };
    const auto berlin = place("52.52", "13.405");
    ASSERT_TRUE(berlin);
    EXPECT_EQ(berlin->latitude, 52.52);
    EXPECT_FALSE(berlin->countryCode);
    // "nan" and "inf" are numbers to many parsers and still no place. A decimal comma and a
    // leading blank are refused instead of being read as 52 or trimmed, and an empty text does not
    // become latitude 0.
    for (const char* bad : {"nan", "inf", "52,5", " 52.5", "95", "-90.5", ""})
        EXPECT_FALSE(place(QString::fromLatin1(bad), "13.405")) << bad;
    EXPECT_FALSE(place("52.52", "200"));
    EXPECT_FALSE(place("52.52", "13.405", QString()));
    // The limits themselves belong to the globe: the pole and the 180th meridian are accepted,
    // while -90.5 and 200 above are not.
    EXPECT_TRUE(place("-90", "180"));
    // Coordinates left over from an earlier choice do not count once "loc" no longer says
    // "custom".
    EXPECT_FALSE(Model::fixedLocation({{"loc", "auto"}, {"locName", "Berlin"}, {"locLat", "1"}, {"locLon", "1"}}));

    Model::Inputs in = desktop({});
    in.settings = {{"loc", "custom"}, {"locName", "Berlin"}, {"locLat", "52.52"}, {"locLon", "13.405"}};
    // The key names the place as the settings spell it, so two tiles with the same place get the
    // same key.
    EXPECT_EQ(Model::locationKey(in), QStringLiteral("live|Berlin|52.52|13.405"));
    in.settings[QStringLiteral("locLat")] = QStringLiteral("nan");
    // One unusable coordinate drops the whole place: the name and the valid longitude leave the
    // key too, and the tile counts as one for this computer's own place.
    EXPECT_EQ(Model::locationKey(in), QStringLiteral("live||0.0|0.0"));
    in.snapshotMode = true;
    // A picture has one key whatever its settings say, because it asks no service.
    EXPECT_EQ(Model::locationKey(in), QStringLiteral("off"));

    // Manual mode drives fetches only where the host fetches outright.
    Model::Inputs manual = desktop({}, {}, {{"mode", "manual"}});
    manual.fetchesLiveData = false;
    EXPECT_FALSE(Model::fetchAllowed(manual));
    manual.fetchesLiveData = true;
    EXPECT_TRUE(Model::fetchAllowed(manual));
}

TEST(WeatherTileModel, AStatusShowsOnlyWhileThereIsNoGoodReading)
{
    using K = WeatherStatus::Kind;
    // The expected status for a service state, with and without an older reading at hand. An empty
    // status means that the weather itself is shown.
    struct Case {
        WeatherService::State state;
        bool lastGood;
        std::optional<K> status;
    };
    // The "ready" row has no separate last good reading and still shows no status: the reading
    // inside the state is enough. The last three rows repeat states that show a status further up,
    // now with an older reading, and the status goes away.
    const Case cases[] = {
        {{St::idle, std::nullopt, {}}, false, K::loading},
        {{St::loading, std::nullopt, {}}, false, K::loading},
        {{St::error, std::nullopt, QStringLiteral("Network error")}, false, K::failed},
        {{St::permissionDenied, std::nullopt, {}}, false, K::denied},
        {{St::noLocation, std::nullopt, {}}, false, K::notFound},
        {{St::ready, berlinLive(), {}}, false, std::nullopt},
        {{St::error, std::nullopt, QStringLiteral("Network error")}, true, std::nullopt},
        {{St::loading, std::nullopt, {}}, true, std::nullopt},
        {{St::noLocation, std::nullopt, {}}, true, std::nullopt},
    };
    for (const Case& c : cases) {
        const Model m(desktop(c.state, c.lastGood ? std::optional(berlinLive()) : std::nullopt));
        // Puts the status and the lastGood flag into one number, so a failure message tells which
        // row it came from: the last digit is the flag, the rest the status.
        SCOPED_TRACE(int(c.state.status) * 10 + c.lastGood);
        EXPECT_EQ(m.status() ? std::optional(m.status()->kind) : std::nullopt, c.status);
        if (c.lastGood) { // the last good weather stays on screen
            EXPECT_EQ(m.reading().temp, 17);
        }
    }
    // The title belongs to the kind of failure, while the detail is the text the service put in
    // its state.
    const Model failed(desktop({St::error, std::nullopt, QStringLiteral("Network error")}));
    EXPECT_EQ(failed.status()->title(), QStringLiteral("Weather Unavailable"));
    EXPECT_EQ(failed.status()->detail(), QStringLiteral("Network error"));

    // A tile that does not drive fetches (manual mode on the desktop) shows no status.
    Model::Inputs manual = desktop({St::noLocation, std::nullopt, {}}, {}, {{"mode", "manual"}});
    manual.fetchesLiveData = false;
    EXPECT_FALSE(Model(manual).status());

    // Seeds count in pictures only.
    EXPECT_EQ(Model(picture({{"_state", "failed"}})).status()->detail(), QStringLiteral("No connection"));
    // Seeds are compared with their case: "notFound" and "failed" work, "Failed" below is ignored
    // and leaves the picture without a status.
    EXPECT_EQ(Model(picture({{"_state", "notFound"}})).status()->detail(),
              QStringLiteral("Your location is unknown. Choose a city in the widget settings."));
    EXPECT_FALSE(Model(picture({{"_state", "Failed"}})).status());
    // On a desktop tile the same seed changes nothing, so a stored "_state" cannot hide real
    // weather.
    EXPECT_FALSE(Model(desktop({St::ready, berlinLive(), {}}, {}, {{"_state", "failed"}})).status());
}

TEST(WeatherTileModel, LiveReadingShowsItsPlaceAndOnlySaysWhenItIsOld)
{
    Model::Inputs in = desktop({St::ready, berlinLive(true), {}}, berlinLive(true));
    // A reading exactly staleAfterSeconds old still counts as fresh. One second more, further
    // down, makes it old, so the limit itself belongs to the fresh side.
    const QDateTime arrived = at1007().addSecs(-Model::staleAfterSeconds);
    in.service->lastGoodAt = arrived;
    const Model fresh(in);
    EXPECT_EQ(fresh.city(), QStringLiteral("Berlin"));
    // The reading was found for an approximate place, which is one of two reasons for the pill.
    // The other, a consent not yet given or refused, is checked in
    // ThePillAndTheChipAskOnlyForThisComputersPlace.
    EXPECT_TRUE(fresh.approximate());
    EXPECT_TRUE(fresh.showsPrecisePill());
    EXPECT_EQ(fresh.reading().hourly[0].hour, QStringLiteral("Now"));
    EXPECT_EQ(fresh.reading().hourly[1].symbol, QStringLiteral("cloud.rain.fill"));
    EXPECT_FALSE(fresh.staleText());

    in.service->lastGoodAt = arrived.addSecs(-1);
    // The note gives the time the reading arrived, not its age, in the local zone.
    EXPECT_EQ(Model(in).staleText(),
              QStringLiteral("Updated ") + arrived.addSecs(-1).toLocalTime().toString(QStringLiteral("HH:mm")));

    // Manual mode keeps the numbers and reskins the symbols; night only as the setting says.
    Model::Inputs manual = in;
    // Starts from the live inputs above, so the service's 17° is still there to be kept while the
    // chosen condition takes over the symbols.
    manual.settings = {{"mode", "manual"}, {"condition", "clear"}, {"night", "1"}};
    const Model night(manual);
    EXPECT_EQ(night.reading().temp, 17);
    EXPECT_EQ(night.conditionSymbol(), QStringLiteral("moon.stars.fill"));
    // The service said rain for 11 o'clock. The sun shows that the hour was redrawn for the chosen
    // condition, and that "night" changes the current symbol but not this later hour.
    EXPECT_EQ(night.reading().hourly[1].symbol, QStringLiteral("sun.max.fill"));

    // A picture never shows the service's reading.
    Model::Inputs still = in;
    // The service and its reading are still in these inputs; snapshot mode alone has to shut them
    // out.
    still.snapshotMode = true;
    EXPECT_FALSE(Model(still).liveData());
}

TEST(WeatherTileModel, DemoRainStartsAtTheQuarterHourInWholeSeconds)
{
    // 10:07:30.500 has minutes, seconds and milliseconds to lose. The first step must be exactly
    // 10:00:00.000, since a half second left over would already make the comparison below fail.
    const QDateTime now = QDateTime(QDate(2026, 12, 17), QTime(10, 7, 30, 500), QTimeZone::utc());
    const auto steps = Model::demoRain(WxCondition::rain, now);
    ASSERT_EQ(steps.size(), 8);
    EXPECT_EQ(steps[0].date.toUTC(), QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone::utc()));
    EXPECT_EQ(steps[1].date.toUTC().time(), QTime(10, 15));
    // The demo's length depends on the condition: eight steps for rain, ten for clear.
    EXPECT_EQ(Model::demoRain(WxCondition::clear, now).size(), 10);
}

// dayFill() returns the offset and the width of a day's bar. A list from 13 to 25 spans 12
// degrees, so 60 points give 5 per degree: the day (15, 24) starts at 2 × 5 = 10 and is 9 × 5 = 45
// wide.
TEST(WeatherTileGeometry, BarsAndArcFollowTheirRules)
{
    // Days (15, 24) and (13, 20) against a list of 13…25 in a bar 60 wide.
    EXPECT_EQ(WeatherBody::dayFill(15, 24, 13, 25, 60), std::make_pair(10.0, 45.0));
    EXPECT_EQ(WeatherBody::dayFill(13, 20, 13, 25, 60), std::make_pair(0.0, 35.0));
    // Narrow ranges keep 6 points and stay inside the bar.
    EXPECT_EQ(WeatherBody::dayFill(25, 25, 13, 25, 60), std::make_pair(54.0, 6.0));
    // Two limits at once: the list has no span to divide by, and the bar is narrower than the
    // 6-point minimum. The fill then takes the whole bar, 3 points, and does not stick out.
    EXPECT_EQ(WeatherBody::dayFill(5, 5, 5, 5, 3), std::make_pair(0.0, 3.0));

    EXPECT_DOUBLE_EQ(WeatherBody::rangeFraction(10, 20, 15), 0.5);
    // Values outside the range are held at its ends. A range without width has no fraction, so a
    // value above it counts as the end and a value on it as the start.
    EXPECT_DOUBLE_EQ(WeatherBody::rangeFraction(10, 20, 30), 1.0);
    EXPECT_DOUBLE_EQ(WeatherBody::rangeFraction(10, 10, 11), 1.0);
    EXPECT_DOUBLE_EQ(WeatherBody::rangeFraction(10, 10, 10), 0.0);

    const QDate d(2026, 6, 1);
    // At 03:00 the night is measured from the evening before, though only this day's times are
    // passed in: 21:00 to 06:00 is 9 hours, of which 6 are over.
    const QDateTime rise(d, QTime(6, 0), QTimeZone::utc()), set(d, QTime(21, 0), QTimeZone::utc());
    auto [t, day] = WeatherBody::sunProgress(QDateTime(d, QTime(3, 0), QTimeZone::utc()), rise, set);
    EXPECT_DOUBLE_EQ(t, 6.0 / 9.0);
    EXPECT_FALSE(day);
    // The moment of sunrise already belongs to the day, at progress 0.
    EXPECT_EQ(WeatherBody::sunProgress(rise, rise, set), std::make_pair(0.0, true));
    // With sunrise after sunset no progress can be worked out, and the answer is the middle of the
    // day.
    EXPECT_EQ(WeatherBody::sunProgress(rise, set, rise), std::make_pair(0.5, true));
    // This is 22:00 on the next day, 25 hours after the given sunset and so past the end of that
    // night. The progress stops at 1 instead of growing on.
    EXPECT_EQ(WeatherBody::sunProgress(set.addDays(1).addSecs(3600), rise, set).first, 1.0);

    EXPECT_EQ(WeatherBody::glyphColor("cloud.rain.fill", true), QColor::fromRgbF(0.24f, 0.46f, 0.65f));
    EXPECT_EQ(WeatherBody::glyphColor("cloud.fill", true), QColor::fromRgbF(0.33f, 0.42f, 0.54f));
    // The name has to be matched as a whole: "cloud.sun.fill" also begins with "cloud" but must
    // not get the plain cloud's colour.
    EXPECT_NE(WeatherBody::glyphColor("cloud.sun.fill", true), QColor::fromRgbF(0.33f, 0.42f, 0.54f));
}

TEST(WeatherWidgetView, PictureTilesNeverFetchAndShowTheirSeededStatus)
{
    // Called before the first view of this test is built.
    registerBuiltInWidgetViews();
    ViewEnvironment env;
    env.snapshotMode = true;
    env.pinnedTime = at1007();
    WidgetInstance instance;
    instance.kind = QStringLiteral("weather");
    instance.settings = WidgetSettings{{"_state", "denied"}};
    env.widgetInstance = instance;
    // The same status in two lengths: the small tile has room for a short hint only, the large one
    // says what to do.
    for (WidgetSize size : {WidgetSize::small, WidgetSize::large}) {
        WeatherWidgetView view(size, env);
        view.resize(view.sizeHint());
        // No service even reaches the model, so the status below can come from the seed alone.
        EXPECT_FALSE(view.model().inputs().service);
        auto* notice = qobject_cast<WidgetNotice*>(view.statusView());
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->content().message, size == WidgetSize::small
                                                  ? QStringLiteral("Set up in Settings")
                                                  : QStringLiteral("Location is off. Allow it in the widget "
                                                                   "settings or choose a city."));
    }
    // A 1×1 tile lays out without trouble.
    instance.settings = WidgetSettings{{"condition", "clear"}};
    env.widgetInstance = instance;
    WeatherWidgetView tiny(WidgetSize::wideTall, env);
    // Leaves hardly any room once margins and spacing are taken off. The check is that laying out
    // survives it; the new settings carry no seed, so no status may appear either.
    tiny.resize(1, 1);
    EXPECT_FALSE(tiny.statusView());
}

TEST(WxRainNowcast, TellsWhatTheRunOfComingQuarterHoursSays)
{
    // One date for all rows, so that the helpers below need only the time of day. UTC keeps the
    // rows independent of the system zone.
    const QDate d(2026, 12, 17);
    auto t = [&](int h, int m) { return QDateTime(d, QTime(h, m), QTimeZone::utc()); };
    auto steps = [&](std::initializer_list<std::pair<QDateTime, double>> list) {
        QList<WxRainStep> out;
        for (const auto& [at, mm] : list)
            out.push_back({at, mm});
        return out;
    };
    using Note = WxRainNowcast::Note;
    using K = Note::Kind;
    struct Case {
        const char* name;
        QList<WxRainStep> steps;
        QDateTime now;
        std::optional<Note> note;
    };
    const double nan = std::nan("");
    // A step covers the 15 minutes from its time. A start is counted from now and never given as
    // less than 5 minutes: at 10:14 rain at 10:15 is 1 minute away and reads 5. "Continues" needs
    // a full hour: four wet steps from 10:00 reach 11:00, which is 60 minutes at 10:00 but only 59
    // at 10:01. An amount of 0.1 is rain and 0.0999 is dry. After a missing step nothing is known,
    // so the dry step at 10:45 does not count as the end of the rain.
    const Case cases[] = {
        {"no steps", {}, t(10, 5), std::nullopt},
        {"not begun", steps({{t(10, 15), 1}}), t(10, 5), std::nullopt},
        {"starts", steps({{t(10, 0), 0}, {t(10, 15), 0.5}}), t(10, 5), Note{K::startsIn, 10}},
        {"starts, at least 5", steps({{t(10, 0), 0}, {t(10, 15), 0.5}}), t(10, 14), Note{K::startsIn, 5}},
        {"unsorted", steps({{t(10, 15), 0.5}, {t(10, 0), 0}}), t(10, 5), Note{K::startsIn, 10}},
        {"continues an hour",
         steps({{t(10, 0), 1}, {t(10, 15), 1}, {t(10, 30), 1}, {t(10, 45), 1}}), t(10, 0), Note{K::continues, 0}},
        {"too short to tell",
         steps({{t(10, 0), 1}, {t(10, 15), 1}, {t(10, 30), 1}, {t(10, 45), 1}}), t(10, 1), std::nullopt},
        {"a gap ends the run", steps({{t(10, 0), 1}, {t(10, 15), 1}, {t(10, 45), 0}}), t(10, 0), std::nullopt},
        {"stops", steps({{t(10, 0), 0.1}, {t(10, 15), 0.0999}}), t(10, 0), Note{K::stopsIn, 15}},
        {"NaN and negative are dry", steps({{t(10, 0), nan}, {t(10, 15), -1}, {t(10, 30), 0.2}}), t(10, 0),
         Note{K::startsIn, 30}},
        {"a step over at now is gone", steps({{t(9, 45), 1}, {t(10, 0), 0}, {t(10, 15), 1}}), t(10, 0),
         Note{K::startsIn, 15}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WxRainNowcast::note(c.steps, c.now), c.note) << c.name;

    // Twelve steps from 10:00 to 12:45, wet from 12:15 on. ahead() keeps the eight that begin
    // before 12:00.
    QList<WxRainStep> twelve;
    for (int k = 0; k < 12; ++k)
        twelve.push_back({t(10, 0).addSecs(900LL * k), k >= 9 ? 1.0 : 0.0});
    EXPECT_EQ(WxRainNowcast::ahead(twelve, t(10, 0)).size(), 8);
    EXPECT_FALSE(WxRainNowcast::note(twelve, t(10, 0))); // the rain at step 9 lies beyond two hours
}

TEST(WeatherTileModel, RainRowNamesSnowFromTheFirstTwoHours)
{
    WxLive live = berlinLive();
    const QDateTime now = at1007();
    // Rounds down to the quarter hour now lies in, so that the first step covers now. With a first
    // step in the future the nowcast would say nothing and rainInfo() would be empty.
    const qint64 start = now.toSecsSinceEpoch() - now.toSecsSinceEpoch() % 900;
    live.rain = {{QDateTime::fromSecsSinceEpoch(start), 0}, {QDateTime::fromSecsSinceEpoch(start + 900), 0.4}};
    // Snow in the second hour is enough to name the whole row snow, though the current condition
    // is clear.
    live.hourly = {{"10", WxCondition::clear, 1}, {"11", WxCondition::snow, 0}};
    auto info = Model(desktop({St::ready, live, {}}, live)).rainInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->symbol, QStringLiteral("snowflake"));
    EXPECT_TRUE(info->text.startsWith(QStringLiteral("Snow in ")));
    EXPECT_EQ(info->bars, (QList<double>{0, 0.4}));
    // The same snow one hour later, in the third entry, no longer counts, and the row falls back
    // to rain and the umbrella.
    live.hourly = {{"10", WxCondition::clear, 1}, {"11", WxCondition::clear, 0}, {"12", WxCondition::snow, 0}};
    info = Model(desktop({St::ready, live, {}}, live)).rainInfo();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->symbol, QStringLiteral("umbrella.fill"));
    EXPECT_TRUE(info->text.startsWith(QStringLiteral("Rain in ")));
}

namespace {

// Recorded Berlin answers on a local server that the weather hosts name.
struct WeatherOnLoopback {
    // Members are built before the constructor's body and destroyed after the destructor's, so
    // both calls of resetStandard() run while this home is in place. Keep it ahead of anything
    // that reads preferences.
    test::ScopedDataHome home;
    test::LocalHttpServer server;
    WeatherOnLoopback()
    {
        // Has to come before the host settings below, which are written to the Preferences that
        // standard() returns afterwards.
        Preferences::resetStandard();
        // Started before origin() is asked for, so that the address written to the preferences is
        // that of a listening server.
        server.start();
        const QString answers = QStringLiteral(QV_WEATHER_ANSWERS);
        // Moved to now because live tiles here run on the real clock; see pinnedTime in
        // cityTile().
        server.serve(QStringLiteral("/v1/forecast"),
                     test::freshForecast(test::recordedAnswer(answers, QStringLiteral("berlin-forecast.json"))));
        server.serve(QStringLiteral("/v1/air-quality"),
                     test::recordedAnswer(answers, QStringLiteral("berlin-air-quality.json")));
        using Host = WeatherHosts::Host;
        // The hosts that look up this computer's place are pointed here too, although no answer is
        // set up for them. A lookup then shows up in server.targets() instead of going out to the
        // network.
        for (Host host : {Host::forecast, Host::airQuality, Host::ipProvider1, Host::ipProvider2, Host::ipProvider3,
                          Host::reverseGeocoding})
            Preferences::standard().setValue(WeatherHosts::preferenceKey(host), server.origin().toString());
    }
    // Keeps the loopback addresses from staying behind in the shared preferences once the server
    // is gone.
    ~WeatherOnLoopback() { Preferences::resetStandard(); }
};

// A desktop tile of a chosen city; each test takes its own city (services live for the process).
ViewEnvironment cityTile(const QString& name, const QString& lat)
{
    ViewEnvironment env;
    env.isLiveSurface = true;
    env.fetchesLiveData = true;
    env.services = ApplicationTileServices::forPreviews();
    // The real time and not at1007(): the served forecast has been moved to now, and its hours
    // have to match the tile's clock.
    env.pinnedTime = QDateTime::currentDateTime();
    WidgetInstance instance;
    instance.kind = QStringLiteral("weather");
    // Each call takes a new longitude, so two calls with the same name and latitude are still two
    // places with two services. Comparing the texts of two such tiles would not show the same
    // place.
    instance.settings = WidgetSettings{
        {"loc", "custom"}, {"locName", name}, {"locLat", lat}, {"locLon", test::unaskedLongitude()}, {"locCountry", "DE"}};
    env.widgetInstance = instance;
    return env;
}

} // namespace

// "Don't Allow" leaves this computer's tile asking for a city, with nothing looked up.
TEST(WeatherWidgetView, ARefusedLocationLeavesTheTileAskingForACity)
{
    // Comes first, because creating it resets the preferences: a refusal written earlier would be
    // lost.
    WeatherOnLoopback web;
    LocationConsents::write(Preferences::standard(), LocationConsent::denied);
    // The shared service may still hold what an earlier test left. The retry comes after the
    // refusal is written, so that it meets the new answer.
    WeatherService::shared().retryLocation();
    ViewEnvironment env = cityTile(QStringLiteral("unused"), QStringLiteral("52.5"));
    // Empty settings name no city, which turns the tile into one for this computer's place. The
    // name and latitude given above go unused.
    env.widgetInstance->settings = WidgetSettings{};
    WeatherWidgetView view(WidgetSize::large, env);
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<WidgetNotice*>(view.statusView()) != nullptr; }));
    auto* notice = qobject_cast<WidgetNotice*>(view.statusView());
    EXPECT_EQ(notice->content().title, QStringLiteral("Location Off"));
    EXPECT_EQ(notice->content().message, QStringLiteral("Location is off. Allow it in the widget settings or choose a city."));
    // The condition is never true, so this waits out the full 1.5 seconds on purpose: a lookup
    // that starts late gets time to reach the server before the list of requests is checked.
    test::waitUntil([] { return false; }, 1500);
    EXPECT_EQ(web.server.targets(), QStringList());
    EXPECT_FALSE(WeatherService::shared().lastGood());
}

TEST(WeatherWidgetView, ALiveTileFetchesWhenShownAndWhenItsPlaceChanges)
{
    // Has to exist before the tile, whose first fetch already uses the host preferences, and it
    // outlives the view because it is declared before it.
    WeatherOnLoopback web;
    const ViewEnvironment first = cityTile(QStringLiteral("Tile One"), QStringLiteral("52.5"));
    WeatherWidgetView view(WidgetSize::large, first);
    view.resize(view.sizeHint());
    EXPECT_EQ(web.server.count(QStringLiteral("/v1/forecast")), 0); // nothing before it is shown
    view.show();
    // Showing the tile only starts the fetch; the answer arrives through the event loop, so the
    // reading has to be waited for.
    ASSERT_TRUE(test::waitUntil([&] { return view.model().liveData().has_value(); }));
    EXPECT_EQ(web.server.count(QStringLiteral("/v1/forecast")), 1);
    EXPECT_FALSE(view.statusView());
    EXPECT_EQ(view.model().city(), QStringLiteral("Tile One"));
    EXPECT_TRUE(view.model().reading().air);

    // Each change of any weather service lays the tile out once.
    const int before = view.layouts();
    WeatherHub::shared().notify();
    // Checked straight after notify(), without waiting: the layout happens within the call, and
    // once, not once per service.
    EXPECT_EQ(view.layouts(), before + 1);

    // Another place asks its own service at once.
    view.setEnvironment(cityTile(QStringLiteral("Tile Two"), QStringLiteral("52.6")));
    // The first city's reading must be gone from the model by now, or this wait would end at once.
    // The count of 2 below confirms that a second request was made.
    ASSERT_TRUE(test::waitUntil([&] { return view.model().liveData().has_value(); }));
    ASSERT_EQ(web.server.count(QStringLiteral("/v1/forecast")), 2); // the last target is read next
    // The latitude goes out with four decimals, so the setting "52.6" is sent as 52.6000.
    EXPECT_TRUE(web.server.targets().last().contains(QStringLiteral("latitude=52.6000")));
}

TEST(WeatherWidgetView, AFailedFetchSaysSoAndAPictureAsksNobody)
{
    WeatherOnLoopback web;
    // Replaces the forecast before the tile is shown. The status is 200 and the body is cut off,
    // so the transfer succeeds and the failure comes from reading the answer.
    web.server.serve(QStringLiteral("/v1/forecast"), QByteArray("{\"cut"), 200);
    WeatherWidgetView view(WidgetSize::large, cityTile(QStringLiteral("Tile Three"), QStringLiteral("52.7")));
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] {
        return view.model().status() && view.model().status()->kind == WeatherStatus::Kind::failed;
    }));
    auto* notice = qobject_cast<WidgetNotice*>(view.statusView());
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->content().title, QStringLiteral("Weather Unavailable"));

    // Still has the live flags and the services that cityTile() sets; snapshot mode has to win
    // over them. It is a place not asked for before, so a fetch could not be hidden by an earlier
    // answer.
    ViewEnvironment still = cityTile(QStringLiteral("Tile Four"), QStringLiteral("52.8"));
    still.snapshotMode = true;
    WeatherWidgetView picture(WidgetSize::large, still);
    picture.resize(picture.sizeHint());
    picture.show();
    // Lets requests that were merely queued go out before they are counted. The 1 is the failed
    // fetch of the first tile.
    QCoreApplication::processEvents();
    EXPECT_EQ(web.server.count(QStringLiteral("/v1/forecast")), 1);
    EXPECT_FALSE(picture.statusView());
}

// A month-old answer and one with impossible values are never drawn as the
// weather: a tile with nothing older says which it was.
TEST(WeatherWidgetView, AnImpossibleAnswerIsNamedNotShown)
{
    WeatherOnLoopback web;
    const QByteArray recorded =
        test::recordedAnswer(QStringLiteral(QV_WEATHER_ANSWERS), QStringLiteral("berlin-forecast.json"));
    // Begins with a fresh, complete forecast and spoils just two current values, so that the
    // refusal can only be due to them: 5000 is far beyond any weather and -600 is below absolute
    // zero.
    nlohmann::json hot = nlohmann::json::parse(test::freshForecast(recorded).toStdString());
    hot["current"]["temperature_2m"] = 5000;
    hot["current"]["apparent_temperature"] = -600;
    // The latitude also serves as the tile's name and as the label in failure messages, so a new
    // row needs a latitude of its own.
    struct Case { const char* lat; QByteArray answer; QString message; };
    const std::vector<Case> cases{
        {"52.92", QByteArray::fromStdString(hot.dump()), QStringLiteral("The weather service sent impossible values")},
    };
    for (const Case& c : cases) {
        web.server.serve(QStringLiteral("/v1/forecast"), c.answer);
        WeatherWidgetView view(WidgetSize::large, cityTile(QStringLiteral("Tile %1").arg(c.lat), QString::fromLatin1(c.lat)));
        view.resize(view.sizeHint());
        view.show();
        ASSERT_TRUE(test::waitUntil([&] {
            return view.model().status() && view.model().status()->kind == WeatherStatus::Kind::failed;
        })) << c.lat;
        // No reading may be left in the model behind the status, since a reading would be drawn.
        EXPECT_FALSE(view.model().liveData()) << c.lat;
        auto* notice = qobject_cast<WidgetNotice*>(view.statusView());
        ASSERT_TRUE(notice) << c.lat;
        EXPECT_EQ(notice->content().title, QStringLiteral("Weather Unavailable"));
        EXPECT_EQ(notice->content().message, c.message);
    }
    // A host whose hours are another day's (its clock, or a recording) still sends the weather.
    web.server.serve(QStringLiteral("/v1/forecast"), recorded);
    // A new place again: the services of the places above remember their failure. The answer
    // served now is the recorded one, with its hours not moved to today.
    WeatherWidgetView view(WidgetSize::large, cityTile(QStringLiteral("Tile 52.91"), QStringLiteral("52.91")));
    view.resize(view.sizeHint());
    view.show();
    ASSERT_TRUE(test::waitUntil([&] { return view.model().liveData().has_value(); }));
    EXPECT_FALSE(view.model().status());
    // value(0) gives an empty entry when there are no hours, so the test then fails with a message
    // instead of running into an invalid index.
    EXPECT_EQ(view.model().reading().hourly.value(0).hour, QStringLiteral("Now"));
}

TEST(WeatherTileModel, ThePillAndTheChipAskOnlyForThisComputersPlace)
{
    // No settings, so the tile is for this computer's place, and no reading is there yet: the open
    // question of consent is enough to offer the precise location.
    Model::Inputs in = desktop({St::loading, std::nullopt, {}});
    in.consentNotDetermined = true;
    EXPECT_TRUE(Model(in).offersPrecise());
    EXPECT_TRUE(Model(in).showsPrecisePill());
    EXPECT_FALSE(Model(in).showsPreciseChip()); // only while the pointer is over the tile
    in.overTile = true;
    EXPECT_TRUE(Model(in).showsPreciseChip());

    // Copied with the question still open and the pointer over the tile, so the chosen city alone
    // takes away both the pill and the chip.
    Model::Inputs city = in;
    city.settings = {{"loc", "custom"}, {"locName", "Berlin"}, {"locLat", "52.52"}, {"locLon", "13.405"}};
    EXPECT_FALSE(Model(city).showsPrecisePill());
    EXPECT_FALSE(Model(city).showsPreciseChip());

    // The pointer is still over the tile in this copy; what removes the chip is that the question
    // has been answered.
    Model::Inputs asked = in;
    asked.consentNotDetermined = false;
    EXPECT_FALSE(Model(asked).showsPrecisePill()); // no reading yet, nothing approximate
    EXPECT_FALSE(Model(asked).showsPreciseChip());

    Model::Inputs still = picture();
    EXPECT_FALSE(Model(still).showsPrecisePill());
    // A picture shows the pill on request only, since it has no consent and no live reading to
    // derive it from.
    still.picturePill = true;
    EXPECT_TRUE(Model(still).showsPrecisePill());
}

TEST(WeatherScene, FrameRateBackEndAndKeyFollowThePaceAndTheSky)
{
    using P = AnimationPace;
    // The rate for a busy sky (frameRate() called with true) and for a calm one (false).
    struct Case {
        P pace;
        double busy, calm;
    };
    // A cap only lowers the rate: a busy sky takes the smaller of 30 and the cap, a calm one the
    // smaller of 2 and the cap. So capped(60) gives 30 and 2, capped(1) gives 1 and 1, and
    // capped(0) stands still like a pause. The smooth pace runs at 30 for both.
    const Case cases[] = {{P::paused(), 0, 0},          {P::efficient(), 8, 2},      {P::smooth(), 30, 30},
                          {P::capped(60), 30, 2},       {P::capped(0), 0, 0},        {P::capped(1), 1, 1}};
    for (const Case& c : cases) {
        EXPECT_EQ(WeatherScene::frameRate(c.pace, true), c.busy) << int(c.pace.kind());
        EXPECT_EQ(WeatherScene::frameRate(c.pace, false), c.calm) << int(c.pace.kind());
    }

    // A picture of rain: the canvas; a desktop tile at the smooth pace: the layer.
    const Model rain(picture({{"condition", "rain"}, {"sceneLevel", "loud"}, {"sceneStyle", "glass"}}));
    const WeatherScene still = WeatherScene::of(rain, {P::capped(0), false, true});
    EXPECT_TRUE(still.frozen);
    EXPECT_EQ(still.backEnd, WeatherScene::BackEnd::canvas);
    // "loud" is no known level and falls back to soft, while the known style "glass" is taken
    // over.
    EXPECT_EQ(still.level, WeatherScene::Level::soft);
    EXPECT_EQ(still.style, WeatherScene::Style::glass);

    WxLive storm = berlinLive();
    storm.condition = WxCondition::rain;
    // The condition stays plain rain, so the thunder expected below can come from this weather
    // code alone.
    storm.code = 96;
    const Model desk(desktop({St::ready, storm, {}}, storm));
    const WeatherScene live = WeatherScene::of(desk, {P::smooth(), false, false});
    EXPECT_EQ(live.backEnd, WeatherScene::BackEnd::layer);
    EXPECT_EQ(live.fps, 30);
    EXPECT_FALSE(live.frozen);
    EXPECT_TRUE(live.thunder);
    // The key has to change with the scene: a stormy sky and a clear one must not be taken for the
    // same picture.
    EXPECT_NE(live.key(), WeatherScene::of(Model(desktop({St::ready, berlinLive(), {}}, berlinLive())), {}).key());
    EXPECT_TRUE(WeatherScene::of(desk, {P::smooth(), true, false}).frozen); // reduce motion

    // Without a reading nothing falls behind the status, whatever the condition would be.
    for (const WeatherService::State& state :
         {WeatherService::State{St::noLocation, std::nullopt, {}}, WeatherService::State{St::loading, std::nullopt, {}},
          WeatherService::State{St::error, std::nullopt, QStringLiteral("No connection")}}) {
        const Model waiting(desktop(state, std::nullopt));
        // Makes sure that the tile really is in the state under test; a scene that is frozen for
        // another reason would prove nothing.
        ASSERT_TRUE(waiting.status()) << int(state.status);
        // The pace is smooth and motion is not reduced, so the missing reading is the only thing
        // left to hold the scene still.
        EXPECT_TRUE(WeatherScene::of(waiting, {P::smooth(), false, false}).frozen) << int(state.status);
    }
}

TEST(WeatherTileModel, ForecastFocusAndItsSeeds)
{
    // Sends a seed through the settings as text, so the parsing is under test as well: a plus sign
    // is allowed and a trailing blank is not. The 20-digit number overflows a signed 64-bit
    // integer; 99999999999 fits into one but not into 32 bits, and must not wrap round to a valid
    // hour.
    auto scrubbed = [](const QString& seed) {
        return Model(picture({{"condition", "clear"}, {"_scrub", seed}})).scrubIndex();
    };
    EXPECT_EQ(scrubbed("+3"), 3);
    EXPECT_EQ(scrubbed("3 "), std::nullopt);
    EXPECT_EQ(scrubbed("12345678901234567890"), std::nullopt);
    EXPECT_EQ(scrubbed("99999999999"), std::nullopt); // beyond any hour: ignored

    // Counted from 10:07, entry 3 is 13:00. While an hour is in focus its time takes the place of
    // the "Feels like" text.
    const Model hour(picture({{"condition", "clear"}, {"_scrub", "3"}}));
    EXPECT_EQ(hour.focusTemperature(), 28);
    EXPECT_EQ(hour.feelsText(), QStringLiteral("13:00"));
    EXPECT_EQ(hour.hiLoText(), QStringLiteral("H 29°  L 18°")); // always the reading's own
    EXPECT_EQ(hour.shownCondition(), WxCondition::clouds);     // hour 3 is "cloud.sun.fill"

    const Model day(picture({{"condition", "clear"}, {"_scrubDay", "2"}, {"_scrub", "3"}}));
    // With a day in focus the large number is the day's high. The range is the third day of the
    // clear sample, whose low of 19 also stands in the list of lows in
    // PictureReadingsFollowTheConditionAndTheUnits.
    EXPECT_EQ(day.focusTemperature(), 30);
    EXPECT_EQ(day.focusRange(), std::make_pair(19, 30));
    EXPECT_EQ(day.scrubIndex(), 3); // a day focus lets the hour seed through to the strip

    // Seeds count only in pictures and demos; the pointer's focus hides the day seed.
    Model::Inputs live = desktop({St::ready, berlinLive(), {}}, berlinLive(), {{"_scrub", "1"}});
    // The seed names a valid hour of this reading, so it is ignored for being on a live tile and
    // not for its value.
    EXPECT_FALSE(Model(live).scrubIndex());
    live.focus = ForecastFocus{ForecastFocus::Kind::hour, 1};
    EXPECT_EQ(Model(live).scrubEntry()->temp, 18);
    EXPECT_EQ(Model(live).feelsText(), QStringLiteral("11:00"));
    live.focus = ForecastFocus{ForecastFocus::Kind::hour, 0};
    EXPECT_FALSE(Model(live).scrubEntry()); // the current hour keeps the current values

    // Sixty points for four cells make 15 each: 29.9 lies in cell 1, the right edge at 60 would be
    // cell 4 and is held at 3, and -5 is held at 0. Without width or without cells there is no
    // answer.
    EXPECT_EQ(Model::forecastCell(60, 60, 4), 3);
    EXPECT_EQ(Model::forecastCell(-5, 60, 4), 0);
    EXPECT_EQ(Model::forecastCell(29.9, 60, 4), 1);
    EXPECT_EQ(Model::forecastCell(1, 0, 4), std::nullopt);
    EXPECT_EQ(Model::forecastCell(1, 60, 0), std::nullopt);
    // A slider rounds to the nearest item and stays within the list: 3.6 becomes 4, and 9 becomes
    // 6, the last of seven. NaN has to be caught before it is turned into an integer.
    EXPECT_EQ(Model::sliderItem(3.6, 7), 4);
    EXPECT_EQ(Model::sliderItem(9, 7), 6);
    EXPECT_EQ(Model::sliderItem(std::nan(""), 7), std::nullopt);
}

TEST(WeatherDryWindow, FindsTheFirstTwentyDryMinutesOfTheNextTwoHours)
{
    const QDate d(2026, 6, 1);
    auto t = [&](int h, int m) { return QDateTime(d, QTime(h, m), QTimeZone::utc()); };
    // Builds an unbroken series of quarter hours with one amount, the base that many rows then
    // spoil in one place.
    auto every = [&](const QDateTime& from, int count, double mm) {
        QList<WxRainStep> out;
        for (int k = 0; k < count; ++k)
            out.push_back({from.addSecs(900LL * k), mm});
        return out;
    };
    using K = WeatherDryWindow::Kind;
    const double nan = std::nan("");
    struct Case {
        const char* name;
        QList<WxRainStep> steps;
        QDateTime now;
        K kind;
        QDateTime start = {};
    };
    // From 14:05 the two hours end at 16:05. Nine steps from 14:00 reach 16:15 and can rule a
    // window out; eight reach 16:00, leaving five minutes unknown. A dry step at 16:00 offers just
    // those five minutes, too few for a window. A run that began earlier starts at now: dry until
    // 14:30 leaves 25 minutes from 14:05. Unlike in WxRainNowcast, 0.0001 already counts as rain.
    // Equal twins count once; contradicting or overlapping steps leave the answer open.
    const Case cases[] = {
        {"no steps", {}, t(14, 5), K::insufficientData},
        {"all wet, covered", every(t(14, 0), 9, 0.1), t(14, 5), K::noWindow},
        {"one step short", every(t(14, 0), 8, 0.1), t(14, 5), K::insufficientData},
        {"the example", {{t(14, 0), 0.2}, {t(14, 15), 0}, {t(14, 30), 0}, {t(14, 45), 0.1}}, t(14, 5), K::window,
         t(14, 15)},
        {"a run from now", {{t(14, 0), 0}, {t(14, 15), 0}}, t(14, 5), K::window, t(14, 5)},
        {"dry only at the end", every(t(14, 0), 8, 0.1) + QList<WxRainStep>{{t(16, 0), 0}}, t(14, 5), K::noWindow},
        {"a trace is rain", {{t(14, 0), 0.0001}, {t(14, 15), 0.0001}}, t(14, 0), K::insufficientData},
        {"twins that agree", {{t(14, 0), 0}, {t(14, 0), 0}, {t(14, 15), 0}}, t(14, 0), K::window, t(14, 0)},
        {"twins that disagree", every(t(14, 0), 8, 0.1) + QList<WxRainStep>{{t(14, 0), 0.3}}, t(14, 0),
         K::insufficientData},
        {"NaN breaks the run, a later window still counts",
         {{t(14, 0), nan}, {t(14, 15), 0}, {t(14, 30), 0}}, t(14, 0), K::window, t(14, 15)},
        {"negative", every(t(14, 0), 8, 0.1) + QList<WxRainStep>{{t(14, 30), -1}}, t(14, 0), K::insufficientData},
        {"a first step after now", every(t(14, 15), 8, 0.1), t(14, 5), K::insufficientData},
        {"overlapping steps", {{t(14, 0), 0}, {t(14, 10), 0}, {t(14, 20), 0}}, t(14, 0), K::insufficientData},
    };
    for (const Case& c : cases) {
        const WeatherDryWindow w = WeatherDryWindow::forecast(c.steps, c.now);
        EXPECT_EQ(w.kind, c.kind) << c.name;
        // The start is compared for windows only; the other rows leave it empty in the table.
        if (c.kind == K::window) {
            EXPECT_EQ(w.start, c.start) << c.name;
        }
    }
    // Refers to "the example" by its position in the table, so a row put in above it needs a new
    // index here.
    const WeatherDryWindow example = WeatherDryWindow::forecast(cases[3].steps, t(14, 5));
    EXPECT_EQ(example.summary(QTimeZone::utc()),
              QStringLiteral("Likely dry · ") + WeatherDryWindow::timeRange(t(14, 15), QTimeZone::utc()));
    // A forecast that was never worked out reads as unavailable, not as rain throughout.
    EXPECT_EQ(WeatherDryWindow().summary(QTimeZone::utc()), QStringLiteral("Dry window unavailable"));
}

// The walking button lies wholly inside every tile that shows it under its
// content, with the longest summary and with rain and sun lines in the content.
TEST(WeatherWidgetView, TheWalkingButtonIsNeverCutOff)
{
    for (const char* condition : {"clouds", "snow", "rain", "clear"}) {
        for (WidgetSize size : {WidgetSize::large, WidgetSize::wideTall, WidgetSize::huge, WidgetSize::panorama,
                                WidgetSize::grand}) {
            // One environment for each pair of condition and size, so no row carries settings over
            // to the next.
            ViewEnvironment env;
            env.snapshotMode = true;
            env.pinnedTime = at1007();
            WidgetInstance instance;
            instance.kind = QStringLiteral("weather");
            instance.size = size;
            instance.settings = WidgetSettings{{"condition", condition}, {"dryWindow", "on"}};
            env.widgetInstance = instance;
            WeatherWidgetView view(size, env);
            view.resize(view.sizeHint());
            const auto button = view.bodyLayout().frame(QStringLiteral("drybutton"));
            // Stops at the first missing button: the checks below read its frame, and a tile that
            // left the button out would otherwise count as one that fits.
            ASSERT_TRUE(button) << condition << int(size);
            EXPECT_TRUE(QRectF(view.rect()).contains(*button))
                << condition << " size " << int(size) << ": button bottom " << button->bottom() << " of " << view.height();
            // Nothing of the content runs under it.
            for (const char* id : {"temp", "hourrow", "feels"})
                if (const auto f = view.bodyLayout().frame(QString::fromLatin1(id))) {
                    // Allows half a point for fractions in the layout. Elements that a size or
                    // condition leaves out have no frame and are passed over.
                    EXPECT_LE(f->bottom(), button->top() + 0.5) << condition << int(size) << id;
                }
        }
    }
}

// The same on a desktop tile with everything a reading can bring: rain
// ahead, air quality, sunrise and sunset, a week of days.
TEST(WeatherWidgetView, TheWalkingButtonFitsBesideAFullReading)
{
    // Chosen so that every optional line has something to show. Sunrise at 07:07 and sunset at
    // 16:07 lie on either side of now.
    WxLive full = berlinLive();
    full.condition = WxCondition::rain;
    full.sunrise = at1007().addSecs(-3 * 3600);
    full.sunset = at1007().addSecs(6 * 3600);
    full.air = WxAirQuality{35, 12.5, 20.0};
    for (int i = 0; i < 7; ++i)
        full.daily.push_back({at1007().addDays(i + 1), WxCondition::clouds, 8, 14, {}, {}});
    // The first step begins at 10:02, five minutes before now, and so covers it. Three wet steps
    // last until 10:47; the twelve together reach 13:02, past the two hours the dry window looks
    // at.
    for (int i = 0; i < 12; ++i)
        full.rain.push_back({at1007().addSecs(i * 900 - 300), i < 3 ? 0.4 : 0.0});
    // Starts at 2 because berlinLive() already brings 10 and 11 o'clock.
    for (int i = 2; i < 12; ++i)
        full.hourly.push_back({QString::number(10 + i), WxCondition::rain, 12});
    for (WidgetSize size : {WidgetSize::large, WidgetSize::wideTall, WidgetSize::huge, WidgetSize::panorama,
                            WidgetSize::grand}) {
        Model::Inputs in = desktop({St::ready, full, {}}, full, {{"dryWindow", "on"}});
        in.size = size;
        const Model model(in);
        // The body is laid out straight from the model, without a widget, since this reading is
        // passed in through the inputs and comes from no running service.
        const WeatherBody body(model, Theme::appChrome(), false);
        WidgetInstance instance;
        instance.kind = QStringLiteral("weather");
        instance.size = size;
        ViewEnvironment env;
        env.snapshotMode = true;
        env.widgetInstance = instance;
        // This view lives just long enough to tell the tile's size, so that the layout below gets
        // the same room as the real widget.
        const QSizeF tile = WeatherWidgetView(size, env).sizeHint();
        kit::Layout layout;
        layout.run(body.view(tile), tile);
        const auto button = layout.frame(QStringLiteral("drybutton"));
        ASSERT_TRUE(button) << int(size);
        EXPECT_TRUE(QRectF(QPointF(), tile).contains(*button))
            << "size " << int(size) << ": button bottom " << button->bottom() << " of " << tile.height();
    }
}

TEST(WeatherWidgetView, TheWalkingButtonOpensTheCardAndCloseHidesIt)
{
    ViewEnvironment env;
    env.snapshotMode = true;
    env.pinnedTime = at1007();
    WidgetInstance instance;
    instance.kind = QStringLiteral("weather");
    instance.settings = WidgetSettings{{"condition", "clouds"}, {"dryWindow", "on"}};
    env.widgetInstance = instance;
    WeatherWidgetView view(WidgetSize::large, env);
    view.resize(view.sizeHint());
    const auto button = view.bodyLayout().frame(QStringLiteral("drybutton"));
    ASSERT_TRUE(button);
    // Clicks through the child widget under the point, in that widget's own coordinates, as a real
    // click would arrive. sendEvent() delivers at once, so the result can be checked right after
    // the call.
    auto press = [&](const QPointF& at) {
        QWidget* target = view.childAt(at.toPoint());
        ASSERT_TRUE(target);
        const QPoint local = target->mapFrom(&view, at.toPoint());
        QMouseEvent down(QEvent::MouseButtonPress, local, target->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                         Qt::NoModifier);
        QCoreApplication::sendEvent(target, &down);
        // The release names the left button as its cause but reports no button as held, because at
        // that moment it is already up.
        QMouseEvent up(QEvent::MouseButtonRelease, local, target->mapToGlobal(local), Qt::LeftButton, Qt::NoButton,
                       Qt::NoModifier);
        QCoreApplication::sendEvent(target, &up);
    };
    press(button->center());
    EXPECT_TRUE(view.showingDryWindow());
    ASSERT_TRUE(view.bodyLayout().frame(QStringLiteral("drycard")));
    // Asked for after the first click: the close button is part of the card and has a frame only
    // once the card is laid out.
    const auto close = view.bodyLayout().frame(QStringLiteral("dryclose"));
    ASSERT_TRUE(close);
    press(close->center());
    EXPECT_FALSE(view.showingDryWindow());
    EXPECT_FALSE(view.bodyLayout().frame(QStringLiteral("drycard")));
}

// A picture's hours, days, sun times and rain steps are asked for on every
// reading: they use the zone the clock looked up for the tick.
TEST(WeatherTileModel, DemoReadingsUseTheZoneOfTheTick)
{
    test::ScopedZone zone("UTC");
    // Setting the zone is not enough; the calendar keeps the zone it looked up last until it is
    // told to look again.
    LocalCalendar::refreshZone();
    // 20:10 in UTC is 05:10 on the next day in Tokyo, so the hour, the day's name and the rain
    // step all change with the zone.
    const QDateTime now(QDate(2026, 6, 1), QTime(20, 10), Qt::UTC);
    // One value from each part of a reading that depends on the zone. Sunrise is a fixed
    // wall-clock time in the sample and stays 06:30 in both zones.
    const auto hours = [&] {
        const WxReading r = Model::previewReading(WxCondition::clear, now);
        return std::make_tuple(r.hourly[1].hour, r.daily[0].day, r.sunrise->time(), r.rain[0].date.time(),
                               QString::fromUtf8(r.timeZone.id()));
    };
    EXPECT_EQ(hours(), std::make_tuple(QStringLiteral("21"), Localization::locale().toString(QDate(2026, 6, 2), QStringLiteral("ddd")),
                                       QTime(6, 30), QTime(20, 0), QStringLiteral("UTC")));
    // Changes the variable behind the calendar's back. Without its kept zone, a reading taken now
    // would mix Tokyo hours with a clock still drawn in UTC.
    qputenv("TZ", "Asia/Tokyo"); // changed, not looked up yet: still 21 h, as the rest of the tick
    EXPECT_EQ(std::get<0>(hours()), QStringLiteral("21"));
    LocalCalendar::refreshZone(); // the next tick: 05:10 on 2 June in Tokyo
    EXPECT_EQ(hours(), std::make_tuple(QStringLiteral("06"), Localization::locale().toString(QDate(2026, 6, 3), QStringLiteral("ddd")),
                                       QTime(6, 30), QTime(5, 0), QStringLiteral("Asia/Tokyo")));
}
