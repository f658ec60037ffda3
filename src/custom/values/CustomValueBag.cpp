/*
 * Answers lookups of JSON documents by name and builds two ready-made bags: one that holds little
 * but the time, and one filled with sample values for a preview. The preview starts from the
 * moment passed in, adds fixed battery and system figures, takes its JSON from previewDocument and
 * its weather, event, music and similar values from CustomAppValues::preview. Sample texts go
 * through the localization lookup in many places, while some titles and numbers are literal.
 * Nothing is kept between calls, so each call builds its bag anew.
 */
#include "CustomValueBag.h"

#include "settings/Localization.h"

#include <QTimeZone>
#include <nlohmann/json.hpp>
#include <unistd.h>
#include <pwd.h>

namespace qv {

namespace {

// The key is read as Latin-1 and the English text as UTF-8, so only the latter may hold characters
// beyond Latin-1. The result is UTF-8, the encoding nlohmann::json expects in its strings.
std::string text(const char* key, const char* english)
{
    return L(QString::fromLatin1(key), QString::fromUtf8(english)).toStdString();
}

QString loginName()
{
    // The environment wins over the account database, which is only asked when USER is unset or
    // empty. When both give nothing the result is a null string.
    const QByteArray env = qgetenv("USER");
    if (!env.isEmpty())
        return QString::fromLocal8Bit(env);
    // getpwuid returns a pointer into storage that a later call may overwrite, so the name is
    // copied into a QString at once and the pointer is not kept.
    if (const passwd* pw = getpwuid(getuid()))
        return QString::fromLocal8Bit(pw->pw_name);
    return {};
}

} // namespace

std::optional<CustomJSON> CustomValueBag::document(const std::optional<QString>& name) const
{
    // Only a missing name means the main answer, which may itself be absent. A name that is given
    // but unknown yields none and does not fall back to the main answer.
    if (!name)
        return data;
    const auto it = named.constFind(*name);
    if (it == named.constEnd())
        return std::nullopt;
    return *it;
}

CustomValueBag CustomValueBag::empty(const QDateTime& now)
{
    // Members that are not set here keep their defaults: no battery, system or data, an empty
    // named table and an uptime of 0.
    CustomValueBag bag;
    bag.now = now;
    return bag;
}

CustomJSON CustomValueBag::previewDocument(const QDateTime& now)
{
    using nlohmann::json;
    // Converting to UTC makes the text end in "Z", so it names the same moment in any time zone.
    // With now at 12:00 UTC, iso(3) gives a time of 09:00:00Z.
    const auto iso = [&](int hoursAgo) {
        return now.addSecs(-3600 * hoursAgo).toUTC().toString(Qt::ISODate).toStdString();
    };
    // A braced list of pairs that each begin with a string becomes a JSON object, other lists
    // become arrays, and json::array states the array outright. The entries of "items" differ on
    // purpose of use: only the first has a "link" and the last two have no "date", so a path to
    // those keys finds nothing there.
    json root = {
        {"value", 42},
        {"name", "Example"},
        {"percent", 68},
        {"title", text("custom.preview.feed", "Newsroom")},
        {"items", json::array({
             {{"title", text("custom.preview.item1", "A calmer desktop, step by step")}, {"count", 12},
              {"date", iso(3)}, {"link", "https://example.com/articles/calmer-desktop"}},
             {{"title", text("custom.preview.item2", "Five small habits for a better week")}, {"count", 7},
              {"date", iso(9)}},
             {{"title", text("custom.preview.item3", "What the night sky shows in December")}, {"count", 5}},
             {{"title", text("custom.preview.item4", "A short guide to good notes")}, {"count", 3}},
         })},
        {"series", {3, 5, 4, 8, 6, 9, 7, 11, 8, 12}},
        {"hits", json::array({
             {{"title", "A small tool for tidy folders"}, {"points", 412}},
             {{"title", "Notes on keeping a garden journal"}, {"points", 288}},
             {{"title", "How a bicycle stays upright"}, {"points", 196}},
             {{"title", "Reading old maps"}, {"points", 143}},
         })},
        {"current", {{"temperature_2m", 18.4}, {"wind_speed_10m", 12.0}}},
        {"hourly", {{"temperature_2m", {9.2, 8.6, 8.1, 7.9, 8.4, 10.2, 12.8, 15.1, 17.0, 18.4, 19.0, 18.2, 16.4, 14.1,
                                        12.3, 11.0}}}},
        {"bitcoin", {{"eur", 75344.0}, {"eur_24h_change", 2.5}}},
        {"ethereum", {{"eur", 2239.6}, {"eur_24h_change", -1.2}}},
        {"tag_name", "v2.4.0"},
        {"html_url", "https://example.com/releases/v2.4.0"},
        {"velocity", 27576},
        {"latitude", 39.1},
        {"longitude", 127.2},
        {"altitude", 425.3},
    };
    return CustomJSON(std::move(root));
}

CustomAppValues CustomAppValues::preview(const QDateTime& now)
{
    CustomAppValues app;
    Weather w;
    w.temp = 18;
    w.feels = 17;
    w.high = 21;
    w.low = 11;
    w.condition = L(QStringLiteral("weather.cond.clouds"), QStringLiteral("Partly Cloudy"));
    w.symbol = QStringLiteral("cloud.sun.fill");
    w.city = L(QStringLiteral("custom.preview.city"), QStringLiteral("Berlin"));
    w.rain = L(QStringLiteral("weather.rain.in"), QStringLiteral("Rain in %d min"), 40);
    // The day is taken in local time because sunrise and sunset below are local clock times. At
    // 23:30 UTC in a zone one hour ahead, the local day is already the next one.
    const QDate today = now.toLocalTime().date();
    w.sunrise = QDateTime(today, QTime(7, 42));
    w.sunset = QDateTime(today, QTime(16, 18));
    w.windKmh = 14;
    app.weather = w;

    Event e;
    e.title = L(QStringLiteral("custom.preview.event"), QStringLiteral("Team call"));
    // The event is placed relative to now, so it always lies ahead: at 10:00 it runs from 10:25
    // (1500 s later) to 10:55 (1800 s after its start).
    e.start = now.addSecs(1500);
    e.end = e.start.addSecs(1800);
    e.calendar = L(QStringLiteral("custom.preview.calendar"), QStringLiteral("Work"));
    app.event = e;
    app.eventsKnown = true;

    app.music = Music{L(QStringLiteral("custom.preview.song"), QStringLiteral("Quiet Harbour")),
                      L(QStringLiteral("custom.preview.artist"), QStringLiteral("The Quiet Trio")), true,
                      L(QStringLiteral("custom.preview.album"), QStringLiteral("Late Sessions"))};
    app.counters = {{QStringLiteral("water"), 5}, {QStringLiteral("coffee"), 2}};
    // Variable values are text, even when they look like numbers, as with "7412".
    app.variables = {{QStringLiteral("mood"), QStringLiteral("Good")},
                     {QStringLiteral("steps"), QStringLiteral("7412")},
                     {QStringLiteral("status"), QStringLiteral("Focus")}};
    // These values and those of Sensors below are matched by position. Reordering members of the
    // same type would swap sample values without a compile error.
    app.net = Net{2400000, 180000, QStringLiteral("192.168.1.24")};
    app.sensors = Sensors{48, 31, 36, 52, 1840, 28, 14.5};
    return app;
}

CustomValueBag CustomValueBag::preview(const QDateTime& now)
{
    CustomValueBag bag;
    bag.now = now;
    BatterySnapshot battery;
    battery.percent = 76;
    battery.isCharging = false;
    battery.isPluggedIn = false;
    battery.hasBattery = true;
    battery.timeToEmpty = 214;
    battery.timeToFull = -1;
    bag.battery = battery;
    SystemSnapshot system;
    system.sampledAt = now;
    system.cpu = 0.23;
    system.gpu = 0.11;
    // Memory is given as the used part but the disk as the free part. 12240656793.6 of 17179869184
    // is about 71% used, while 227633266688 of 530428461056 is about 43% free, thus 57% used.
    system.ramUsed = 12240656793.6;
    system.ramTotal = 17179869184.0;
    system.diskFree = 227633266688.0;
    system.diskTotal = 530428461056.0;
    bag.system = system;
    bag.host = L(QStringLiteral("custom.preview.host"), QStringLiteral("This computer"));
    // The host is a placeholder text, but the user is the real login name, so a preview differs
    // from one account to another.
    bag.user = loginName();
    // 104400 seconds are 29 hours, or one day and five hours.
    bag.uptime = 104400;

    // One document serves as the main answer and under the names "a" and "b", so paths with either
    // name or without one resolve in the preview. Another source name finds nothing, apart from
    // "events" below.
    const CustomJSON sample = previewDocument(now);
    bag.data = sample;
    bag.named.insert(QStringLiteral("a"), sample);
    bag.named.insert(QStringLiteral("b"), sample);
    using nlohmann::json;
    // Title, day and "in" text are localized, while time and calendar are used as they are passed.
    // The texts are fixed and do not follow now: "in 45 minutes" stays the same whenever the
    // preview is drawn.
    const auto event = [](const char* key, const char* title, const char* time, bool today, const char* inKey,
                          const char* in, const char* calendar) {
        return json{{"title", text(key, title)},
                    {"time", time},
                    {"day", today ? text("custom.events.today", "Today") : text("custom.events.tomorrow", "Tomorrow")},
                    {"in", text(inKey, in)},
                    {"calendar", calendar},
                    {"allday", false}};
    };
    bag.named.insert(QStringLiteral("events"),
                     CustomJSON(json::array({
                         event("custom.preview.event1", "Team call", "10:30", true, "custom.preview.in1", "in 45 minutes", "Work"),
                         event("custom.preview.event2", "Lunch with Sam", "13:00", true, "custom.preview.in2", "in 3 hours", "Home"),
                         event("custom.preview.event3", "Dentist", "09:15", false, "custom.preview.in3", "tomorrow", "Home"),
                     })));
    bag.app = CustomAppValues::preview(now);
    return bag;
}

} // namespace qv
