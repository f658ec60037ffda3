#include "Metrics.h"

#include "settings/Preferences.h"

#include <cmath>
#include <optional>

namespace qv::Metrics {

namespace {

struct Live {
    std::optional<double> corner;
    std::optional<double> outlineWidth;
    std::optional<QString> outlineColor;
};

Live& live()
{
    static Live values;
    return values;
}

} // namespace

double clampCorner(double value)
{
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
    const auto v = prefs.numberObject(QStringLiteral("quorvane.tileCorner"));
    return v ? clampCorner(*v) : defaultTileCornerRadius;
}

double storedOutlineWidth(const Preferences& prefs)
{
    const auto v = prefs.numberObject(QStringLiteral("quorvane.outlineWidth"));
    return v ? clampOutlineWidth(*v) : 0;
}

QString storedOutlineColor(const Preferences& prefs)
{
    const QVariant v = prefs.object(QStringLiteral("quorvane.outlineColor"));
    if (v.typeId() == QMetaType::QString)
        return v.toString();
    return QStringLiteral("accent");
}

double tileCornerRadius()
{
    Live& l = live();
    if (!l.corner)
        l.corner = storedTileCorner(Preferences::standard());
    return *l.corner;
}

void setTileCornerRadius(double value)
{
    live().corner = clampCorner(value);
}

double tileOutlineWidth()
{
    Live& l = live();
    if (!l.outlineWidth)
        l.outlineWidth = storedOutlineWidth(Preferences::standard());
    return *l.outlineWidth;
}

void setTileOutlineWidth(double value)
{
    live().outlineWidth = clampOutlineWidth(value);
}

QString tileOutlineColor()
{
    Live& l = live();
    if (!l.outlineColor)
        l.outlineColor = storedOutlineColor(Preferences::standard());
    return *l.outlineColor;
}

void setTileOutlineColor(const QString& name)
{
    live().outlineColor = name;
}

void resetLiveValues()
{
    live() = Live{};
}

} // namespace qv::Metrics
