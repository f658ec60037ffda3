#pragma once

#include "kit/Fill.h"
#include "kit/View.h"
#include "parts/InsettableShape.h"

namespace qv {

// A view drawing `shape` filled with `style` as a raised plate: `depth`
// points thick, its edge shaded at `shadow` strength, at the display's scale.
// Given as a background, the plate fills what it sits behind.
kit::View fill3D(const InsettableShape& shape, const kit::Fill& style, double shadow, double depth);

} // namespace qv
