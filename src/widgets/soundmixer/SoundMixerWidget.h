#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/audio/AppVolumeMixer.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// The "soundmixer" kind: the applications that play sound, each with a level
// of its own set from the tile. Its catalogue metadata, traits and the rules
// its tile draws by.
struct SoundMixerWidget {
    SoundMixerWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // Five example applications, all playing: Sound 80 %, Read 45 %, Sketch
    // 100 %, Draft 60 %, Plan 100 %.
    static QList<MixerApp> demoApps();
    // The examples with the seeds "_level0" … "_level4" (percent, whole
    // numbers, not clamped) where they hold a number.
    static QList<MixerApp> seeded(QList<MixerApp> apps, const WidgetInstance* instance);

    // The level × 100 in single precision, rounded half away from zero, and "%".
    static QString levelText(float level);
    // Sliders while levels can be changed; read-only bars otherwise.
    static bool canAdjust(bool demo, AppVolumeMixer::Status status);
    // The footer's text, and its symbol when it is a button; none: no footer.
    struct Footer {
        QString text;
        QString symbol;
        bool button = false;
        bool enabled = false;
        int lines = 1;
    };
    static std::optional<Footer> footer(AppVolumeMixer::Status status);

    // What the small size's ring button does to a level: a level above 0 is
    // remembered and silenced; 0 comes back to the remembered one, else full.
    static float toggledLevel(float level, std::optional<float> remembered);
};

} // namespace qv
