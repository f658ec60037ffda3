/*
 * Brings the style of a row's box into its allowed ranges and picks an element's colour from
 * threshold rules. sanitized builds a new style from the fields worth keeping, so what it doesn't
 * copy is dropped.
 */
#include "CustomStyle.h"

#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// Clamped to lo...hi; not a number becomes lo.
double clampedStyle(double v, double lo, double hi)
{
    // std::clamp would hand NaN back unchanged, as each comparison with it is false. Infinities
    // need no such care and end at a limit.
    if (std::isnan(v))
        return lo;
    return std::clamp(v, lo, hi);
}

} // namespace

bool CustomStyle::isEmpty() const
{
    return (!background || background->isEmpty()) && !corner && !border && !borderWidth && !opacity && !rotation
        && !shadow.value_or(false);
}

CustomStyle CustomStyle::sanitized() const
{
    CustomStyle out;
    // Keeps the first three colours: of five, the last two are dropped.
    if (background && !background->isEmpty())
        out.background = background->mid(0, 3);
    if (corner)
        out.corner = clampedStyle(*corner, 0, 60);
    if (border && !border->isEmpty())
        out.border = border;
    if (borderWidth)
        out.borderWidth = clampedStyle(*borderWidth, 0.5, 6);
    if (shadow.value_or(false))
        out.shadow = true;
    if (opacity)
        out.opacity = clampedStyle(*opacity, 0.1, 1);
    if (rotation)
        out.rotation = clampedStyle(*rotation, -180, 180);
    return out;
}

QString CustomColorRule::rawValue(When when) { return when == When::below ? QStringLiteral("below") : QStringLiteral("above"); }

std::optional<CustomColorRule::When> CustomColorRule::whenFromRaw(const QString& raw)
{
    if (raw == QLatin1String("below"))
        return When::below;
    if (raw == QLatin1String("above"))
        return When::above;
    return std::nullopt;
}

QString CustomColorRule::title(When when)
{
    return when == When::below ? L(QStringLiteral("custom.rule.below"), QStringLiteral("Below"))
                               : L(QStringLiteral("custom.rule.above"), QStringLiteral("Above"));
}

bool CustomColorRule::matches(double number) const
{
    // Both comparisons are strict, so a number equal to the threshold matches neither kind.
    return when == When::above ? number > value : number < value;
}

std::optional<QString> CustomColorRule::colorFor(double number, const std::optional<QList<CustomColorRule>>& rules)
{
    if (!rules || std::isnan(number))
        return std::nullopt;
    // The order of the list decides. With "above 50" before "above 80", 90 takes the colour of the
    // first.
    for (const CustomColorRule& r : *rules)
        if (r.matches(number))
            return r.color;
    return std::nullopt;
}

} // namespace qv
