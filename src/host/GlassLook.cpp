/*
 * Reads the stored glass option and converts its raw value, none stored giving no look.
 */
#include "host/GlassLook.h"

#include "host/TileOptions.h"

namespace qv {

std::optional<GlassLook> GlassLooks::override(const WidgetSettings& settings)
{
    const auto stored = TileOptions::glass().stored(settings);
    if (!stored)
        return std::nullopt;
    return fromRaw(*stored);
}

} // namespace qv
