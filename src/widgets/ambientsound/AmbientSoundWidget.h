#pragma once

#include "model/WidgetDefinition.h"
#include "model/WidgetTraits.h"
#include "services/audio/AmbientSound.h"

#include <QColor>
#include <QDateTime>
#include <array>

namespace qv {

class AnimationPace;

// The "ambientsound" kind: a remote for the one ambient sound player with an
// animated picture of the sound. It keeps nothing in the instance: the sound,
// volume and timer are the player's. Held back unless "--with-held-widgets".
struct AmbientSoundWidget {
    AmbientSoundWidget() = delete;

    static const QString kind;
    static const WidgetMetadata& metadata();
    static const WidgetDefinition& definition();
    static WidgetTraits traits();

    // Per sound: its symbol, its tint, and its backdrop's two colours, top first.
    static QString symbol(AmbientSound sound);
    static QColor tint(AmbientSound sound);
    static std::array<QColor, 2> gradient(AmbientSound sound);

    // "No timer", else "%d min" with the number; not checked against the presets.
    static QString timerLabel(int minutes);
    // The countdown "m:ss" of a running timer: whole seconds left, truncated,
    // never negative and at most the longest timer; no hours field.
    static QString remaining(const QDateTime& end, const QDateTime& now);
    static QString remainingText(double seconds);
    // The sound `step` places after `sound` in the order, wrapping around.
    static AmbientSound neighbour(AmbientSound sound, int step);
    // The picture's frame rate on a surface: at most 24, 8 when efficient, 0 when paused.
    static double frameRate(const AnimationPace& pace);

    // What every layout shows: the player's state, or the example's.
    struct Values {
        AmbientSound sound;
        bool playing = false;
        double volume = 0;
        int minutes = 0;
        friend bool operator==(const Values&, const Values&) = default;
    };
    // The example state a new tile starts with: Rain, playing, 0.6, 30 minutes.
    static Values example();
};

} // namespace qv
