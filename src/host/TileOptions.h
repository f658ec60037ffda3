#pragma once

#include "model/WidgetOption.h"

namespace qv {

// The options every tile carries in its settings, which the host reads to
// dress the tile: its own glass look, font, colour and free scale, and the
// note look of the kinds that have one.
namespace TileOptions {

const WidgetOption& glass();     // "glass": a GlassLook raw value; none keeps the store's glass
const WidgetOption& font();      // "font": rounded (default), default, mono, serif
const WidgetOption& tint();      // "tint": a WidgetTint raw value, "theme" by default
const WidgetOption& tileScale(); // "tileScale": WidgetInstance::tileScaleOption()
const WidgetOption& noteLook();  // "look": paper (default), frosted, clear

} // namespace TileOptions
} // namespace qv
