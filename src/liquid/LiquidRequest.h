#pragma once

#include "liquid/LiquidGlassParams.h"

#include <QImage>
#include <QRectF>
#include <QString>

namespace qv {

// One render request; also the liquid cache key. The backdrop picture is
// never compared: its identity stands for it.
struct LiquidRequest {
    QImage backdrop;                          // null for bare glass
    QString identity = QStringLiteral("none");
    QRectF source;                            // picture pixels, top-left origin
    LiquidGlassParams params;

    static LiquidRequest bare(const LiquidGlassParams& params);

    friend bool operator==(const LiquidRequest& a, const LiquidRequest& b);
};

} // namespace qv
