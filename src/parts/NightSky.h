#pragma once

#include "parts/NightSkySpec.h"
#include "scene/SceneModel.h"

namespace qv {

// Seeded night skies: twinkling stars, flaring bright stars, a satellite,
// shooting stars and drifting cloud wisps, composed as a looping scene model.
// The same settings give the same sky in every process.
class NightSky {
public:
    // The model cached under the settings' key, composed on a miss.
    static SceneModel model(const NightSkySpec& spec);
    // Composes the model without the cache.
    static SceneModel make(const NightSkySpec& spec);
    // How many skies this process has composed so far.
    static int madeCount();
};

} // namespace qv
