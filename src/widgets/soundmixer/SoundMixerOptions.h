#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The Sound Mixer tile has no options of its own: only the seeds pictures
// set, "_level0" … "_level4", the level in percent of each example.
struct SoundMixerOptions {
    static constexpr int seededLevels = 5;
    static const WidgetOption& levelSeed(int position);
    static const WidgetSchema& declared();
};

} // namespace qv
