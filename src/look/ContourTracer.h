#pragma once

#include <QPainterPath>
#include <optional>

namespace qv::ContourTracer {

// Traces the set bytes (128 and above) of a width × height mask into closed
// contours by marching squares on the pixel centres, joined into loops and
// simplified to within `flatness` of the unit square. The result lies in the
// unit square centred on the origin with y upward and fills even-odd; none
// when nothing is set.
std::optional<QPainterPath> trace(const unsigned char* mask, int width, int height, double flatness = 0.0015);

} // namespace qv::ContourTracer
