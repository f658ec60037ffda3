/*
 * Converts anchors to and from text by array position, so the texts must stand in the same order
 * as the enum's values.
 */
#include "layouts/LayoutAnchor.h"

namespace qv {

namespace {
constexpr const char* names[] = {"leading", "center", "trailing", "top", "bottom"};
}

QString rawValue(LayoutAnchor anchor)
{
    return QString::fromLatin1(names[int(anchor)]);
}

std::optional<LayoutAnchor> layoutAnchorFromRaw(const QString& raw)
{
    for (int i = 0; i < 5; ++i) {
        if (raw == QLatin1String(names[i]))
            return LayoutAnchor(i);
    }
    return std::nullopt;
}

} // namespace qv
