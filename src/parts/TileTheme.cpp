#include "parts/TileTheme.h"

#include "host/ViewEnvironment.h"
#include "look/ThemeStore.h"

#include <algorithm>
#include <cmath>

namespace qv::TileTheme {

Theme resolve(const ViewEnvironment& environment)
{
    if (environment.themeStore)
        return environment.themeStore->themed(environment.widgetTheme);
    if (environment.widgetTheme)
        return *environment.widgetTheme;
    return Theme::defaultTheme();
}

bool keepsPickedColors(const ViewEnvironment& environment)
{
    return environment.themeStore && environment.themeStore->exactColors();
}

QColor mix(const QColor& c, const QColor& k, double fraction)
{
    const double x = std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
    const QColor a = c.isValid() ? c.toRgb() : QColor(128, 128, 128);
    const QColor b = k.isValid() ? k.toRgb() : QColor(Qt::white);
    auto ch = [x](double p, double q) { return std::clamp(p + x * (q - p), 0.0, 1.0); };
    return QColor::fromRgbF(float(ch(a.redF(), b.redF())), float(ch(a.greenF(), b.greenF())),
                            float(ch(a.blueF(), b.blueF())), 1.0f);
}

QColor withOpacity(const QColor& c, double opacity)
{
    QColor out = c;
    const double o = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    out.setAlphaF(float(c.alphaF() * o));
    return out;
}

} // namespace qv::TileTheme
