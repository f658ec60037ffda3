// App tokens of the token language: weather, events, music, progress,
// counters, choices, timers, variables, picks, dates, calendar numbers,
// moon, sun, network, sensors, battery time and the greeting.
#include "CustomTokens.h"

#include "CustomFilters.h"
#include "CustomValueBag.h"
#include "settings/Formatters.h"
#include "settings/Localization.h"
#include "time/MoonMath.h"

#include <bit>
#include <cmath>
#include <memory>
#include <unicode/calendar.h>
#include <unicode/locid.h>

namespace qv::CustomTokens {

namespace {

// The comparison is case-sensitive, so "Weather.temp" does not match the prefix "weather.".
bool begins(const QString& s, const char* prefix)
{
    return s.startsWith(QLatin1String(prefix));
}

CustomValue numberValue(double x)
{
    return CustomValue::fromNumber(x);
}

CustomValue textValue(const QString& s)
{
    return CustomValue::fromText(s);
}

// std::round sends halves away from zero: 2.5 gives 3 and -2.5 gives -3.
double roundHalfAway(double x)
{
    return std::round(x);
}

// The interface locale's calendar in the local zone, set to `now`.
std::unique_ptr<icu::Calendar> calendarAt(const QDateTime& now)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Calendar> cal(
        icu::Calendar::createInstance(icu::Locale(Localization::localeName().toUtf8().constData()), status));
    // Both the status and the pointer are checked before use. Callers must handle null: progress()
    // then gives no value, and the "week" token falls back to 0.
    if (U_FAILURE(status) || !cal)
        return nullptr;
    cal->setTime(UDate(now.toMSecsSinceEpoch()), status);
    if (U_FAILURE(status))
        return nullptr;
    return cal;
}

// Finds the start and end of the running period in local time, then gives the elapsed share as a
// percentage. A base other than day, week or month is treated as the year, so the caller must
// reject unknown names first; appValue() does this through appNames().
std::optional<CustomValue> progress(const QString& base, const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDate day = local.date();
    QDateTime start, end;
    if (base == QLatin1String("progress.day")) {
        start = day.startOfDay();
        // The end is the start of the next calendar day, not the start plus 24 hours, so a day of
        // 23 or 25 hours at a clock change still runs from 0 to 100.
        end = day.addDays(1).startOfDay();
    } else if (base == QLatin1String("progress.week")) {
        const auto cal = calendarAt(now);
        if (!cal)
            return CustomValue::none();
        const int first = int(cal->getFirstDayOfWeek()); // 1 is Sunday
        // Qt counts Monday as 1 and Sunday as 7, ICU counts Sunday as 1 and Saturday as 7. The
        // remainder turns 7 into 0, so Sunday becomes 1 and Monday 2.
        const int icuDay = day.dayOfWeek() % 7 + 1;
        // Steps back to the latest first day of the week; adding 7 keeps the remainder from going
        // negative. With weeks that start on Monday (2), a Wednesday (4) goes back (4 - 2 + 7) % 7
        // = 2 days and a Sunday (1) goes back 6.
        const QDate begin = day.addDays(-((icuDay - first + 7) % 7));
        start = begin.startOfDay();
        end = begin.addDays(7).startOfDay();
    } else if (base == QLatin1String("progress.month")) {
        const QDate begin(day.year(), day.month(), 1);
        start = begin.startOfDay();
        end = begin.addMonths(1).startOfDay();
    } else {
        const QDate begin(day.year(), 1, 1);
        start = begin.startOfDay();
        end = begin.addYears(1).startOfDay();
    }
    const double span = double(start.msecsTo(end));
    // The division below needs a positive span, so invalid bounds or an empty period give no
    // value.
    if (!start.isValid() || !end.isValid() || span <= 0)
        return CustomValue::none();
    const double p = double(start.msecsTo(now)) / span * 100;
    // Held within 0 to 100 and rounded to one decimal: 08:00 on a 24-hour day is 33.333..., which
    // becomes 333 / 10 = 33.3.
    return numberValue(p < 0 ? 0 : std::round(std::min(p, 100.0) * 10) / 10);
}

// Takes seconds, so callers that hold minutes multiply by 60 first. An empty result from the
// filter becomes "no value" instead of empty text.
CustomValue durationText(double seconds)
{
    const QString s = CustomFilters::duration(seconds);
    return s.isEmpty() ? CustomValue::none() : textValue(s);
}

// Reached from appValue() for weather names in appNames(), and from schema4Value() for the sun
// names and the wind. Without weather data every name gives no value.
CustomValue weatherValue(const QString& base, const CustomValueBag& values)
{
    if (!values.app.weather)
        return CustomValue::none();
    const auto& w = *values.app.weather;
    // Converts before rounding, so the rounding error is not scaled up: 21.5 becomes 70.7 and then
    // 71, while rounding first would give 22 and then 72.
    const auto temperature = [&](double c) { return numberValue(roundHalfAway(w.fahrenheit ? c * 9 / 5 + 32 : c)); };
    if (base == QLatin1String("weather.temp"))
        return temperature(w.temp);
    if (base == QLatin1String("weather.high"))
        return temperature(w.high);
    if (base == QLatin1String("weather.low"))
        return temperature(w.low);
    if (base == QLatin1String("weather.feels"))
        return temperature(w.feels);
    if (base == QLatin1String("weather.condition"))
        return textValue(w.condition);
    if (base == QLatin1String("weather.symbol"))
        return textValue(w.symbol);
    if (base == QLatin1String("weather.rain"))
        return textValue(w.rain);
    if (base == QLatin1String("weather.city"))
        return textValue(w.city);
    if (base == QLatin1String("weather.wind")) {
        if (!w.windKmh)
            return CustomValue::none();
        // The temperature unit also picks the wind unit: with fahrenheit set, 100 becomes 62.1 and
        // is shown as 62; otherwise the stored figure is just rounded.
        return numberValue(roundHalfAway(w.fahrenheit ? *w.windKmh / 1.609344 : *w.windKmh));
    }
    if (base == QLatin1String("sun.rise"))
        return w.sunrise ? CustomValue::fromDate(*w.sunrise) : CustomValue::none();
    if (base == QLatin1String("sun.set"))
        return w.sunset ? CustomValue::fromDate(*w.sunset) : CustomValue::none();
    if (base == QLatin1String("sun.daylight")) {
        // A sunset at or before the sunrise would give a zero or negative length, so it counts as
        // no value.
        if (!w.sunrise || !w.sunset || *w.sunset <= *w.sunrise)
            return CustomValue::none();
        return durationText(double(w.sunrise->secsTo(*w.sunset)));
    }
    return CustomValue::none();
}

// Keeps two empty states apart: events not known yet give no value, while a known absence of
// events gives a sentence for the title and empty text for the other names.
CustomValue eventValue(const QString& base, const CustomValueBag& values)
{
    if (!values.app.eventsKnown)
        return CustomValue::none();
    if (!values.app.event) {
        if (base == QLatin1String("event.title"))
            return textValue(L(QStringLiteral("custom.value.noEvent"), QStringLiteral("No more events today")));
        return textValue(QString());
    }
    const auto& e = *values.app.event;
    if (base == QLatin1String("event.title"))
        return textValue(e.title);
    if (base == QLatin1String("event.calendar"))
        return textValue(e.calendar);
    if (base == QLatin1String("event.start"))
        return CustomValue::fromDate(e.start);
    if (base == QLatin1String("event.time")) {
        if (e.allDay)
            return textValue(L(QStringLiteral("custom.value.allDay"), QStringLiteral("All day")));
        return textValue(Formatters::date(Formatters::DateStyle::none, Formatters::DateStyle::shortStyle)->format(e.start));
    }
    // event.in
    if (e.start > values.now)
        return CustomFilters::apply(QStringLiteral("relative"), CustomValue::fromDate(e.start), values.now);
    return textValue(L(QStringLiteral("custom.value.eventNow"), QStringLiteral("Now")));
}

// With no music the result is empty text, not "no value" as for weather. A name other than title
// or artist falls through to the album.
CustomValue musicValue(const QString& base, const CustomValueBag& values)
{
    if (!values.app.music)
        return textValue(QString());
    const auto& m = *values.app.music;
    if (base == QLatin1String("music.title"))
        return textValue(m.title);
    if (base == QLatin1String("music.artist"))
        return textValue(m.artist);
    return textValue(m.album);
}

// Rounds to steps of 1 / scale: with scale 10, 12.34 becomes 123 / 10 = 12.3. A missing, infinite
// or NaN reading gives CustomValue::none() inside a filled optional, so callers may dereference
// the result without a check.
std::optional<CustomValue> sensorValue(const std::optional<double>& reading, double scale = 1)
{
    if (!reading || !std::isfinite(*reading))
        return CustomValue::none();
    return numberValue(std::round(*reading * scale) / scale);
}

// Answers the names that appValue() finds in schema4Names(). The order matters: names that need no
// sensors are settled before the check on app.sensors, and whatever name is left at the end gets
// the power reading.
CustomValue schema4Value(const QString& base, const CustomValueBag& values)
{
    const auto& app = values.app;
    if (base == QLatin1String("gpu")) {
        if (!values.system || !values.system->gpu)
            return CustomValue::none();
        // The load is held as a fraction, so 0.42 becomes 42.
        return numberValue(std::round(*values.system->gpu * 100));
    }
    if (base == QLatin1String("battery.time")) {
        if (!values.battery || !values.battery->hasBattery)
            return CustomValue::none();
        const auto& b = *values.battery;
        // Charging is tested before being plugged in, so "Charged" appears only for a battery that
        // is plugged in and not charging.
        if (b.isCharging) {
            // Below one minute there is no usable estimate: charging then shows a word, while
            // running on battery gives no value. An estimate of 90 minutes goes on as 5400
            // seconds.
            if (b.timeToFull < 1)
                return textValue(L(QStringLiteral("custom.value.charging"), QStringLiteral("Charging")));
            return durationText(b.timeToFull * 60.0);
        }
        if (b.isPluggedIn)
            return textValue(L(QStringLiteral("custom.value.charged"), QStringLiteral("Charged")));
        if (b.timeToEmpty < 1)
            return CustomValue::none();
        return durationText(b.timeToEmpty * 60.0);
    }
    if (base == QLatin1String("greeting")) {
        // The hour ranges are inclusive and local: 5 to 11, 12 to 17 and 18 to 22. The remaining
        // hours, 23 and 0 to 4, get the night greeting.
        const int hour = values.now.toLocalTime().time().hour();
        if (hour >= 5 && hour <= 11)
            return textValue(L(QStringLiteral("custom.value.morning"), QStringLiteral("Good morning")));
        if (hour >= 12 && hour <= 17)
            return textValue(L(QStringLiteral("custom.value.afternoon"), QStringLiteral("Good afternoon")));
        if (hour >= 18 && hour <= 22)
            return textValue(L(QStringLiteral("custom.value.evening"), QStringLiteral("Good evening")));
        return textValue(L(QStringLiteral("custom.value.night"), QStringLiteral("Good night")));
    }
    if (base == QLatin1String("ip"))
        return app.net && app.net->address ? textValue(*app.net->address) : CustomValue::none();
    if (base == QLatin1String("net.down"))
        return app.net ? numberValue(app.net->down) : CustomValue::none();
    if (base == QLatin1String("net.up"))
        return app.net ? numberValue(app.net->up) : CustomValue::none();
    if (begins(base, "moon.")) {
        const auto moon = MoonMath::illumination(values.now);
        if (base == QLatin1String("moon.phase"))
            return textValue(MoonMath::name(moon.phase));
        if (base == QLatin1String("moon.percent"))
            return numberValue(std::round(moon.fraction * 100));
        // Counts from 1, not 0: phase 0 gives 1, and phase 0.5 gives floor(14.77) + 1 = 15.
        if (base == QLatin1String("moon.age"))
            return numberValue(std::floor(moon.phase * 29.530588853) + 1);
        if (base == QLatin1String("moon.symbol"))
            return textValue(moonSymbol(moon.phase));
        // A moon name not matched above, other than "moon.full", is answered as the next new moon.
        const auto phase = base == QLatin1String("moon.full") ? MoonMath::Phase::full : MoonMath::Phase::newMoon;
        return CustomValue::fromDate(MoonMath::next(phase, values.now));
    }
    // These names and the album depend on weather or music data, so they must be answered before
    // the sensor check below, which would otherwise blank them whenever sensors are absent.
    if (begins(base, "sun.") || base == QLatin1String("weather.wind"))
        return weatherValue(base, values);
    if (base == QLatin1String("music.album"))
        return musicValue(base, values);
    if (!app.sensors)
        return CustomValue::none();
    const auto& s = *app.sensors;
    if (base == QLatin1String("temp.chip"))
        return *sensorValue(s.chip);
    if (base == QLatin1String("temp.battery"))
        return *sensorValue(s.battery);
    if (base == QLatin1String("temp.storage"))
        return *sensorValue(s.storage);
    if (base == QLatin1String("temp.max"))
        return *sensorValue(s.hottest);
    if (base == QLatin1String("fan"))
        return *sensorValue(s.fan);
    if (base == QLatin1String("fan.percent"))
        return *sensorValue(s.fanShare);
    // Power keeps one decimal through the scale of 10; the temperatures and fan values above are
    // rounded to whole numbers.
    return *sensorValue(s.watts, 10);
}

} // namespace

// Maps a phase, where 0 is new and 0.5 is full, to a symbol name. The tests run in rising order,
// so each upper bound relies on the earlier ones having failed: 0.25 passes 0.22 and stops at
// 0.28, the first quarter. Values from 0.97 up wrap round to the new moon.
QString moonSymbol(double phase)
{
    const char* name = phase < 0.03 || phase >= 0.97 ? "moonphase.new.moon"
                     : phase < 0.22                  ? "moonphase.waxing.crescent"
                     : phase < 0.28                  ? "moonphase.first.quarter"
                     : phase < 0.47                  ? "moonphase.waxing.gibbous"
                     : phase < 0.53                  ? "moonphase.full.moon"
                     : phase < 0.72                  ? "moonphase.waning.gibbous"
                     : phase < 0.78                  ? "moonphase.last.quarter"
                                                     : "moonphase.waning.crescent";
    return QString::fromLatin1(name);
}

// Chooses one entry of a semicolon-separated list by the local date, so the choice holds all day
// and needs no stored state. Blank entries are dropped before counting; a list with nothing left
// gives an empty string.
QString pick(const QString& list, const QDateTime& on)
{
    QStringList entries;
    for (const QString& piece : list.split(u';', Qt::SkipEmptyParts)) {
        const QString e = CustomValue::trimBlanks(piece).toString();
        if (!e.isEmpty())
            entries.append(e);
    }
    if (entries.isEmpty())
        return {};
    const QDate day = on.toLocalTime().date();
    const qint64 ordinal = day.isValid() ? day.dayOfYear() : 1;
    // 366 numbers are set aside per year, so no two dates share one. For 1 January 2026 and three
    // entries, 2026 * 366 + 1 = 741517 leaves remainder 1, the second entry; the next day takes
    // the third.
    const qint64 index = (qint64(day.year()) * 366 + ordinal) % entries.size();
    // In C++ the remainder of a negative number is negative, as with a year before zero; adding
    // the size and reducing again keeps the index in range.
    return entries[(index + entries.size()) % entries.size()];
}

// Looks a token up by its name without filters. An empty optional means the name is not one of
// these tokens or its argument is malformed; CustomValue::none() means the token is known but has
// nothing to show now. Keep the two apart when adding a branch.
std::optional<CustomValue> appValue(const QString& base, const CustomValueBag& values)
{
    // Must come before the family test: a name such as "weather.wind" also begins with "weather."
    // and would be turned away there unless appNames() held it too.
    if (schema4Names().contains(base))
        return schema4Value(base, values);
    const auto family = [&](const char* prefix) { return begins(base, prefix); };
    if (family("weather.") || family("event.") || family("music.") || family("progress.")) {
        // Turns away unknown members of a family. The helpers below rely on it, since
        // musicValue(), eventValue() and progress() treat an unmatched name as their last case.
        if (!appNames().contains(base))
            return std::nullopt;
        if (family("weather."))
            return weatherValue(base, values);
        if (family("event."))
            return eventValue(base, values);
        if (family("music."))
            return musicValue(base, values);
        return progress(base, values.now);
    }
    // Gives the part after the prefix when it is a valid name, else nothing, so "count:" with a
    // bad name is reported as an unknown token and not as a counter at 0.
    const auto named = [&](const char* prefix) -> std::optional<QString> {
        if (!begins(base, prefix))
            return std::nullopt;
        const QString name = base.mid(qsizetype(qstrlen(prefix)));
        return isValidName(name) ? std::optional<QString>(name) : std::nullopt;
    };
    const auto& app = values.app;
    if (begins(base, "count:")) {
        const auto name = named("count:");
        return name ? std::optional<CustomValue>(numberValue(double(app.counters.value(*name, 0)))) : std::nullopt;
    }
    // The argument is a free list and not a name, so it skips the name check; 5 is the length of
    // "pick:".
    if (begins(base, "pick:"))
        return textValue(pick(base.mid(5), values.now));
    if (begins(base, "var:")) {
        const auto name = named("var:");
        if (!name)
            return std::nullopt;
        const auto it = app.variables.constFind(*name);
        // A variable that was never set gives no value, which differs from one set to empty text.
        if (it == app.variables.constEnd())
            return CustomValue::none();
        bool letter = false;
        for (QChar c : *it)
            letter = letter || c.isLetter();
        // Text with any letter stays text, so "1e5" is not turned into a number. Text without
        // letters becomes a number when it can be read as one, and stays text otherwise.
        if (!letter)
            if (const auto n = CustomValue::readNumber(*it))
                return numberValue(*n);
        return textValue(*it);
    }
    if (begins(base, "choice:")) {
        const auto name = named("choice:");
        return name ? std::optional<CustomValue>(textValue(app.choices.value(*name))) : std::nullopt;
    }
    if (begins(base, "timer:")) {
        const auto name = named("timer:");
        if (!name)
            return std::nullopt;
        const double s = app.timers.value(*name).seconds;
        // Rounds down so that a second counts once it is complete: 59.9 shows as 59. A value that
        // is not finite becomes 0.
        return numberValue(std::isfinite(s) ? std::floor(s) : 0);
    }
    if (schema5Names().contains(base)) {
        const QDate day = values.now.toLocalTime().date();
        if (base == QLatin1String("week")) {
            const auto cal = calendarAt(values.now);
            UErrorCode status = U_ZERO_ERROR;
            // The locale's calendar decides which week counts as the first, so the same date can
            // have different numbers in different languages. Without a calendar, or when ICU
            // reports an error, the result is 0.
            const int week = cal ? cal->get(UCAL_WEEK_OF_YEAR, status) : 0;
            return numberValue(U_SUCCESS(status) ? week : 0);
        }
        if (base == QLatin1String("dayofyear"))
            return numberValue(day.isValid() ? day.dayOfYear() : 0);
        // Whole-number division groups the months by three: August gives (8 - 1) / 3 + 1 = 3.
        if (base == QLatin1String("quarter"))
            return numberValue((day.month() - 1) / 3 + 1);
        if (base == QLatin1String("front"))
            return app.frontApp ? textValue(*app.frontApp) : CustomValue::none();
        return app.runningApps ? numberValue(*app.runningApps) : CustomValue::none();
    }
    if (begins(base, "checked:")) {
        const auto name = named("checked:");
        if (!name)
            return std::nullopt;
        // The counter serves as a set of bits, one per ticked line: a value of 5 is binary 101, so
        // two lines are ticked. It shares its storage with "count:", which would show the same
        // counter as 5. The cast is needed because std::popcount accepts unsigned types only.
        return numberValue(std::popcount(quint64(app.counters.value(*name, 0))));
    }
    if (begins(base, "days:") || begins(base, "countdown:")) {
        // Takes everything after the first colon, so a time in the argument, as in 18:00, keeps
        // its own colon.
        const QString text = base.section(u':', 1);
        const auto date = CustomValue::fromText(text).dateReading();
        if (!date)
            return std::nullopt;
        // Counts calendar days between local dates and ignores the time of day: from 23:59 to
        // 00:01 the next day is 1. A past date gives a negative number, unlike the countdown
        // below.
        if (begins(base, "days:")) {
            const QDate today = values.now.toLocalTime().date();
            const QDate target = date->toLocalTime().date();
            return numberValue(today.isValid() && target.isValid() ? double(today.daysTo(target)) : 0);
        }
        // The countdown measures real seconds to the exact moment; at that moment and ever after
        // it shows the finished word.
        const qint64 s = values.now.secsTo(*date);
        if (s <= 0)
            return textValue(L(QStringLiteral("custom.value.countdownDone"), QStringLiteral("Today")));
        return durationText(double(s));
    }
    if (begins(base, "running:")) {
        const auto name = named("running:");
        return name ? std::optional<CustomValue>(numberValue(app.timers.value(*name).running ? 1 : 0)) : std::nullopt;
    }
    return std::nullopt;
}

// Lists tokens with a localised description each. It is not the full set of accepted names:
// schema4Value() also answers "moon.age", which has no row, and "calc:" has a row but no branch in
// appValue(). Names with a colon carry a sample argument.
QList<Info> appTokens()
{
    // A row holds the token, the localisation key and the English text. The table is static and
    // stays untranslated; the lookup happens in the loop below on every call, so the list follows
    // the current language.
    static const char* const rows[][3] = {
        {"weather.temp", "custom.token.weatherTemp", "Temperature now"},
        {"weather.high", "custom.token.weatherHigh", "Today\u2019s high"},
        {"weather.low", "custom.token.weatherLow", "Today\u2019s low"},
        {"weather.feels", "custom.token.weatherFeels", "Feels like"},
        {"weather.condition", "custom.token.weatherCondition", "Sky, e.g. Light Rain"},
        {"weather.symbol", "custom.token.weatherSymbol", "A symbol for the sky, for a Symbol element"},
        {"weather.rain", "custom.token.weatherRain", "\u201cRain in 20 min\u201d, empty when dry"},
        {"weather.city", "custom.token.weatherCity", "The weather\u2019s place"},
        {"event.title", "custom.token.eventTitle", "Your next event"},
        {"event.time", "custom.token.eventTime", "When it starts, e.g. 14:30"},
        {"event.in", "custom.token.eventIn", "How soon, e.g. in 20 minutes"},
        {"event.calendar", "custom.token.eventCalendar", "Its calendar"},
        {"music.title", "custom.token.musicTitle", "The song that is playing"},
        {"music.artist", "custom.token.musicArtist", "Its artist"},
        {"progress.day", "custom.token.progressDay", "How much of today is over, 0\u2013100"},
        {"progress.week", "custom.token.progressWeek", "Of this week, 0\u2013100"},
        {"progress.month", "custom.token.progressMonth", "Of this month, 0\u2013100"},
        {"progress.year", "custom.token.progressYear", "Of this year, 0\u2013100"},
        {"days:2026-12-24", "custom.token.days", "Days until a date"},
        {"countdown:2026-12-24", "custom.token.countdown", "Time left until a date, e.g. 3 d 4 h"},
        {"count:water", "custom.token.count", "A counter\u2019s value"},
        {"checked:morning", "custom.token.checked", "How many lines of a checklist are ticked"},
        {"calc:[cpu] * 2", "custom.token.calc", "A formula; other values go in [square brackets]"},
        {"moon.phase", "custom.token.moonPhase", "The moon\u2019s phase, e.g. Waxing gibbous"},
        {"moon.percent", "custom.token.moonPercent", "How much of the moon is lit, 0\u2013100"},
        {"moon.symbol", "custom.token.moonSymbol", "A symbol for the phase, for a Symbol element"},
        {"moon.full", "custom.token.moonFull", "The next full moon, a date"},
        {"moon.new", "custom.token.moonNew", "The next new moon, a date"},
        {"sun.rise", "custom.token.sunRise", "Sunrise where you are"},
        {"sun.set", "custom.token.sunSet", "Sunset where you are"},
        {"sun.daylight", "custom.token.sunDaylight", "How long the day is"},
        {"weather.wind", "custom.token.weatherWind", "Wind speed"},
        {"music.album", "custom.token.musicAlbum", "The album of the song"},
        {"net.down", "custom.token.netDown", "Download right now, bytes per second"},
        {"net.up", "custom.token.netUp", "Upload right now, bytes per second"},
        {"ip", "custom.token.ip", "This computer\u2019s address in your network"},
        {"gpu", "custom.token.gpu", "Graphics load, 0\u2013100"},
        {"temp.chip", "custom.token.tempChip", "Temperature of the chip, in \u00b0C; also temp.battery, temp.storage, temp.max"},
        {"fan", "custom.token.fan", "Fan speed in turns a minute; fan.percent is 0\u2013100"},
        {"power", "custom.token.power", "What the whole computer draws, in watts"},
        {"battery.time", "custom.token.batteryTime", "Time left on battery, or until full"},
        {"greeting", "custom.token.greeting", "Good morning, afternoon or evening"},
        {"week", "custom.token.week", "The calendar week"},
        {"dayofyear", "custom.token.dayofyear", "The day of the year, 1 to 366"},
        {"quarter", "custom.token.quarter", "The quarter of the year, 1 to 4"},
        {"front", "custom.token.front", "The app in front"},
        {"apps", "custom.token.apps", "How many apps are open"},
        {"choice:view", "custom.token.choice", "What a switch is set to"},
        {"timer:focus", "custom.token.timer", "A timer's seconds; |clock shows them as 12:34"},
        {"running:focus", "custom.token.running", "1 while a timer runs, else 0"},
    };
    QList<Info> out;
    // The English text holds characters outside ASCII, such as curly quotes and the degree sign,
    // so it must be read as UTF-8; the keys are plain ASCII.
    for (const auto& r : rows)
        out.append({QString::fromUtf8(r[0]), L(QString::fromLatin1(r[1]), QString::fromUtf8(r[2]))});
    return out;
}

} // namespace qv::CustomTokens
