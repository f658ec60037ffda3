/*
 * Clamps the tile look values and reads them from the preferences, with a default where nothing
 * usable is stored.
 */
#include "Metrics.h"

#include "settings/Preferences.h"

#include <cmath>

namespace qv::Metrics {

double clampCorner(double value)
{
    // NaN needs its own test: it fails both comparisons inside std::clamp and would come back
    // unchanged.
    if (std::isnan(value))
        return tileCornerMin;
    return std::clamp(value, tileCornerMin, tileCornerMax);
}

double clampOutlineWidth(double value)
{
    if (std::isnan(value) || value < 0)
        return 0;
    return std::min(value, tileOutlineMax);
}

double storedTileCorner(const Preferences& prefs)
{
    const auto v = prefs.numberObject(tileCornerKey);
    return v ? clampCorner(*v) : defaultTileCornerRadius;
}

double storedOutlineWidth(const Preferences& prefs)
{
    const auto v = prefs.numberObject(outlineWidthKey);
    return v ? clampOutlineWidth(*v) : 0;
}

QString storedOutlineColor(const Preferences& prefs)
{
    const QVariant v = prefs.object(outlineColorKey);
    // A value of another type, or none at all, falls back to the accent; a stored text is returned
    // unchecked.
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return QStringLiteral("accent");
}

} // namespace qv::Metrics
