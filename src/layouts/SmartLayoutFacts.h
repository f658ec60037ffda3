#pragma once

#include "layouts/LayoutDisplay.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// Where the smart-layout coordinator reads the world. The app fills it from
// the platform at start-up; tests fill it with fakes. An empty source gives
// the empty fact (no sun times, not on battery, no audio output).
struct SmartLayoutFacts {
    struct Sun {
        std::optional<QDateTime> sunrise;
        std::optional<QDateTime> sunset;
    };
    struct Power {
        bool onBattery = false;
        std::optional<int> batteryPercent;
    };
    struct Audio {
        std::optional<QString> uid;
        std::optional<QString> name;
    };

    std::function<QDateTime()> now;
    std::function<QList<LayoutDisplay>()> displays;
    // The id of the frontmost application other than this one, at start.
    std::function<std::optional<QString>()> frontmostApplication;
    // While the displays settle, arrangement changes are not captured.
    std::function<bool()> displaysSettling;
    std::function<Sun()> sun;
    std::function<Power()> power;
    std::function<Audio()> audio;
};

} // namespace qv
