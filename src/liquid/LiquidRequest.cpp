#include "liquid/LiquidRequest.h"

#include <cmath>

namespace qv {

LiquidRequest LiquidRequest::bare(const LiquidGlassParams& params)
{
    LiquidRequest request;
    request.params = params;
    return request;
}

bool operator==(const LiquidRequest& a, const LiquidRequest& b)
{
    // A move of less than half a picture pixel is the same request.
    const auto near = [](double x, double y) { return std::abs(x - y) < 0.5; };
    return a.identity == b.identity && a.params == b.params
        && near(a.source.x(), b.source.x()) && near(a.source.y(), b.source.y())
        && near(a.source.width(), b.source.width()) && near(a.source.height(), b.source.height());
}

} // namespace qv
