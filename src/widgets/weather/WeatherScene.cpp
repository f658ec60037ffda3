/*
 * Turns a tile's model, its stored options and the pace of its host into a plain record of the
 * scene to show, and supplies the words for the scene styles. WeatherScene::of() fills the record
 * from top to bottom, and the order counts: the frame rate needs the condition, and the frozen
 * flag needs the frame rate. key() condenses the look alone into a string, leaving out how fast or
 * by which back end it is drawn.
 */
#include "widgets/weather/WeatherScene.h"
#include "widgets/weather/WeatherOptions.h"

#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv {

// A busy scene gets a higher rate except under smooth, which gives 30 either way. A cap of 12
// yields 12 for a busy scene but 2 for a calm one.
double WeatherScene::frameRate(const AnimationPace& pace, bool busy)
{
    switch (pace.kind()) {
    case AnimationPace::Kind::paused:
        return 0;
    case AnimationPace::Kind::efficient:
        return busy ? 8 : 2;
    case AnimationPace::Kind::smooth:
        return 30;
    case AnimationPace::Kind::capped: {
        const double n = pace.cappedRate();
        // The finite test comes first because std::clamp would hand a NaN straight through; a cap
        // that is not finite gives 0, which freezes the scene.
        return std::isfinite(n) ? std::clamp(n, 0.0, busy ? 30.0 : 2.0) : 0;
    }
    }
    return 0;
}

// fps, frozen and backEnd are left out, so a change of pace keeps the key. The enums go in as
// their numbers: a night scene with the default level, style and intensity ends in "|1|1|0|1|0|0".
// Reordering an enum changes the keys.
QString WeatherScene::key() const
{
    return QStringLiteral("%1|%2|%3|%4|%5|%6|%7")
        .arg(WxConditions::name(condition))
        .arg(int(isNight))
        .arg(int(level))
        .arg(int(style))
        .arg(int(intensity))
        .arg(int(thunder))
        .arg(int(fog));
}

WeatherScene WeatherScene::of(const WeatherTileModel& model, const Host& host)
{
    const WidgetSettings& s = model.inputs().settings;
    WeatherScene scene;
    scene.condition = model.shownCondition();
    scene.isNight = model.isNight();
    const QString level = WeatherOptions::sceneLevel().text(s);
    scene.level = level == QLatin1String("full") ? Level::full : level == QLatin1String("off") ? Level::off : Level::soft;
    const QString style = WeatherOptions::sceneStyle().text(s);
    scene.style = style == QLatin1String("glass") ? Style::glass
        : style == QLatin1String("calm")          ? Style::calm
        : style == QLatin1String("classic")       ? Style::classic
                                                  : Style::natural;
    const QString seed = WeatherOptions::intensity().text(s);
    scene.intensity = seed == QLatin1String("light") ? Intensity::light
        : seed == QLatin1String("heavy")             ? Intensity::heavy
                                                     : Intensity::normal;
    const bool manual = WeatherTileModel::mode(s) == QLatin1String("manual");
    const auto& live = model.liveData();
    const bool liveShown = !manual && live;
    // The live code counts only while the condition shown is the live one; pointing at an hour
    // with another condition drops it, and thunder with it.
    const std::optional<int> code = liveShown && live->condition == scene.condition ? live->code : std::nullopt;
    scene.thunder = code && *code >= 95 && *code <= 99;
    const bool present = !model.scrubEntry() && !model.scrubbedDay();
    // Fog is stricter than thunder: no hour or day may be pointed at, even one whose condition
    // equals the live one.
    scene.fog = liveShown && present && live->code && (*live->code == 45 || *live->code == 48);

    const bool busy = (scene.condition == WxCondition::rain || scene.condition == WxCondition::snow)
        && !model.status();
    scene.fps = frameRate(host.pace, busy);
    const bool animates = WeatherOptions::animate().text(s) == QLatin1String("always");
    // A tile still looking for its weather has no sky to show moving.
    scene.frozen = host.reduceMotion || !animates || scene.fps <= 0 || model.status().has_value();
    const auto kind = host.pace.kind();
    const bool liveSurface = model.inputs().isLiveSurface;
    // A snapshot is drawn on the canvas whatever the host asks. Otherwise a host may force the
    // layer; without that, it takes a live surface whose pace is paused or smooth, so efficient
    // and capped stay on the canvas.
    scene.backEnd = !model.inputs().snapshotMode
            && (host.layerAtAnyPace
                || (liveSurface && (kind == AnimationPace::Kind::paused || kind == AnimationPace::Kind::smooth)))
        ? BackEnd::layer
        : BackEnd::canvas;
    return scene;
}

QStringList WeatherSceneStyles::names()
{
    return {QStringLiteral("natural"), QStringLiteral("glass"), QStringLiteral("calm"), QStringLiteral("classic")};
}

QString WeatherSceneStyles::title(const QString& name)
{
    if (name == QLatin1String("glass"))
        return L(QStringLiteral("weather.style.glass"), QStringLiteral("On the glass"));
    if (name == QLatin1String("calm"))
        return L(QStringLiteral("weather.style.calm"), QStringLiteral("Calm"));
    if (name == QLatin1String("classic"))
        return L(QStringLiteral("weather.style.classic"), QStringLiteral("Classic"));
    // Unknown names end up here, as in note(), so title and note agree on "natural".
    return L(QStringLiteral("weather.style.natural"), QStringLiteral("Natural"));
}

QString WeatherSceneStyles::note(const QString& name)
{
    if (name == QLatin1String("glass"))
        return L(QStringLiteral("weather.style.note.glass"),
                 QStringLiteral("Nothing falls. You only see drops, frost and mist on the widget."));
    if (name == QLatin1String("calm"))
        return L(QStringLiteral("weather.style.note.calm"),
                 QStringLiteral("Little movement, so the numbers are easy to read."));
    if (name == QLatin1String("classic"))
        return L(QStringLiteral("weather.style.note.classic"), QStringLiteral("The animation from earlier versions."));
    return L(QStringLiteral("weather.style.note.natural"),
             QStringLiteral("Rain and snow fall in several layers, and some drops and flakes stay on the widget."));
}

} // namespace qv
