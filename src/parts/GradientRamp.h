#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QList>

namespace qv {

// The colour ramps that bars and gauges fill with.
struct GradientRamp {
    QList<QColor> colors;

    static const GradientRamp& temperature();
    static const GradientRamp& utilization();
    static GradientRamp progress(const Theme& theme);

    // The ramp from its start to fraction x, ending in the exact colour at x.
    GradientRamp portion(double x) const;

    // `a` moved toward `b` by `fraction` (components in sRGB).
    static QColor mix(const QColor& a, const QColor& b, double fraction);

    friend bool operator==(const GradientRamp&, const GradientRamp&) = default;
};

} // namespace qv
