#pragma once

#include "settings/AnimationPace.h"
#include "widgets/weather/WeatherTileModel.h"

#include <QString>
#include <QStringList>

namespace qv {

// What the animated sky behind a weather tile would be: its describing
// values, frame rate and back end. Until the scenes are drawn, the tile
// only keeps this record.
struct WeatherScene {
    enum class Level { full, soft, off };
    enum class Style { natural, glass, calm, classic };
    enum class Intensity { light, normal, heavy };
    enum class BackEnd { layer, canvas };

    WxCondition condition = WxCondition::snow;
    bool isNight = false;
    Level level = Level::soft;
    Style style = Style::natural;
    Intensity intensity = Intensity::normal;
    bool thunder = false;
    bool fog = false;

    double fps = 0;
    bool frozen = true;
    BackEnd backEnd = BackEnd::canvas;

    // The identity of the scene's look: equal keys draw the same scene.
    QString key() const;

    struct Host {
        AnimationPace pace = AnimationPace::smooth();
        bool reduceMotion = false;
        bool layerAtAnyPace = false;
    };
    static WeatherScene of(const WeatherTileModel& model, const Host& host);
    // Frames per second for a pace: busy scenes (rain, snow, no status) and calm ones.
    static double frameRate(const AnimationPace& pace, bool busy);
};

// The styles a scene is drawn in, as stored in "sceneStyle", with the words
// the settings show for them.
namespace WeatherSceneStyles {
QStringList names(); // "natural", "glass", "calm", "classic"
QString title(const QString& name);
// An unknown name reads as "natural".
QString note(const QString& name);
} // namespace WeatherSceneStyles

} // namespace qv
