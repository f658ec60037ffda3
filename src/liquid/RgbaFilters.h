#pragma once

#include <QRect>
#include <QRectF>
#include <cstdint>
#include <vector>

class QImage;

namespace qv {

// Image filters of the liquid renderer on tightly packed, premultiplied RGBA8
// buffers (4 bytes per pixel, rows top first, no padding).
class RgbaFilters {
public:
    // Cuts `rect` (picture pixels, may reach outside the picture, whose edge
    // pixels then repeat) out of `picture` and resamples it to outW x outH.
    // Uses Lanczos-3 when `scaled`, else a plain (bilinear) shift.
    static void cropResample(const QImage& picture, const QRectF& rect, bool scaled,
                             int outW, int outH, std::vector<uint8_t>& out);

    // Separable Gaussian blur with edge clamp, then the saturation matrix.
    // Only pixels inside `needed` are written (the rest stay as they were);
    // pixels outside it still feed the blur.
    static void blurSaturate(std::vector<uint8_t>& buffer, int w, int h, double sigma,
                             double saturation, const QRect& needed);

    // The saturation matrix alone (luma-preserving), inside `needed` only.
    static void saturate(std::vector<uint8_t>& buffer, int w, int h, double saturation, const QRect& needed);
};

} // namespace qv
