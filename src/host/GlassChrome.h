#pragma once

#include "host/GlassTileModifier.h"
#include "kit/View.h"
#include "liquid/LiquidBackdropSource.h"

#include <QTransform>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

// Where the glass surfaces of one picture cut their liquid glass: the
// picture's backdrop (its coordinate space in points) and, set by the
// picture before each paint, the painter's world transform at the space's
// origin. A liquid surface drawn elsewhere shows bare glass.
struct GlassChromeSpace {
    std::optional<LiquidBackdropSource> source; // an image backdrop
    std::optional<QTransform> origin;
    bool snapshotMode = false;  // pictures: the glass is rendered at once
    std::function<void()> changed; // a glass rendered in the background came in
};

// The glass background and outline of a tile around any content, as the tile
// host lays them: the modifier's padding, the content's shadow, its liquid,
// clear or frosted background (liquid glass cut from `space` under where it
// is drawn) and its outline. The content stretches to what it is given.
kit::View glassChrome(const kit::View& content, const GlassTileModifier& modifier,
                      const std::shared_ptr<GlassChromeSpace>& space = {});

} // namespace qv
