#include "liquid/RgbaFilters.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace qv {

namespace {

using v4f = float __attribute__((vector_size(16)));

constexpr double kPi = 3.14159265358979323846;
// Luma weights of the saturation matrix.
constexpr float kLumR = 0.2125f, kLumG = 0.7154f, kLumB = 0.0721f;
// Bounds the taps per output pixel when a huge source is squeezed into a tile.
constexpr double kMaxDownscale = 24;

inline v4f load(const uint8_t* p) { return v4f { float(p[0]), float(p[1]), float(p[2]), float(p[3]) }; }

inline uint8_t toByte(float v)
{
    v = v < 0 ? 0 : (v > 255 ? 255 : v);
    return uint8_t(v + 0.5f);
}

// Writes a premultiplied pixel, keeping colours within alpha after ringing.
inline void store(uint8_t* p, v4f v)
{
    const uint8_t a = toByte(v[3]);
    p[0] = std::min(toByte(v[0]), a);
    p[1] = std::min(toByte(v[1]), a);
    p[2] = std::min(toByte(v[2]), a);
    p[3] = a;
}

inline v4f saturated(v4f v, float s)
{
    const float lum = kLumR * v[0] + kLumG * v[1] + kLumB * v[2];
    return v4f { lum + s * (v[0] - lum), lum + s * (v[1] - lum), lum + s * (v[2] - lum), v[3] };
}

// The blur's inner loops, written so the compiler vectorises them; built
// twice, and the wider build is picked at load time where the CPU has it.
__attribute__((target_clones("avx2", "default"))) void foldRow(const float* __restrict c, float* __restrict out,
                                                               int n, const float* kernel, int radius)
{
    const float w0 = kernel[0];
    for (int i = 0; i < n; ++i)
        out[i] = w0 * c[i];
    for (int k = 1; k <= radius; ++k) {
        const float wk = kernel[k];
        const float* a = c - 4 * k;
        const float* b = c + 4 * k;
        for (int i = 0; i < n; ++i)
            out[i] += wk * (a[i] + b[i]);
    }
}

__attribute__((target_clones("avx2", "default"))) void accumulatePair(float* __restrict acc, const float* a,
                                                                      const float* b, float wk, int n)
{
    for (int i = 0; i < n; ++i)
        acc[i] += wk * (a[i] + b[i]);
}

double lanczos3(double x)
{
    x = std::abs(x);
    if (x < 1e-9)
        return 1;
    if (x >= 3)
        return 0;
    const double px = kPi * x;
    return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// Per output index along one axis: the first source index and its weights.
struct AxisTaps {
    std::vector<int> first;
    std::vector<int> count;
    std::vector<float> weights; // count[i] weights from i * stride
    int stride = 0;
    int lo = 0, hi = 0; // source index range touched (already clamped)
};

AxisTaps makeTaps(double origin, double length, int outN, int sourceN, bool scaled)
{
    AxisTaps t;
    const double step = length / outN; // source pixels per output pixel
    double support = 1;                 // bilinear shift
    double kernelScale = 1;
    if (scaled) {
        const double down = std::clamp(step, 1.0, kMaxDownscale);
        support = 3 * down;
        kernelScale = 1 / down;
    }
    t.stride = int(std::ceil(2 * support)) + 1;
    t.first.resize(outN);
    t.count.resize(outN);
    t.weights.assign(size_t(outN) * t.stride, 0.f);
    t.lo = sourceN - 1;
    t.hi = 0;
    for (int i = 0; i < outN; ++i) {
        // Far outside the picture every tap reads the edge pixel anyway.
        const double centre = std::clamp(origin + (i + 0.5) * step - 0.5, -support - 2, sourceN + support + 2);
        const int start = int(std::floor(centre - support)) + 1;
        double sum = 0;
        int n = 0;
        float* w = &t.weights[size_t(i) * t.stride];
        for (int k = start; k < start + t.stride; ++k) {
            const double dist = (k - centre) * kernelScale;
            const double wt = scaled ? lanczos3(dist) : std::max(0.0, 1 - std::abs(dist));
            w[n++] = float(wt);
            sum += wt;
        }
        if (std::abs(sum) > 1e-12)
            for (int k = 0; k < n; ++k)
                w[k] = float(w[k] / sum);
        t.first[i] = start;
        t.count[i] = n;
        t.lo = std::min(t.lo, std::clamp(start, 0, sourceN - 1));
        t.hi = std::max(t.hi, std::clamp(start + n - 1, 0, sourceN - 1));
    }
    return t;
}

} // namespace

void RgbaFilters::cropResample(const QImage& picture, const QRectF& rect, bool scaled,
                               int outW, int outH, std::vector<uint8_t>& out)
{
    out.assign(size_t(outW) * outH * 4, 0);
    const int W = picture.width(), H = picture.height();
    if (W <= 0 || H <= 0 || outW <= 0 || outH <= 0)
        return;

    // A whole-pixel shift without scaling is a plain copy with edge clamp.
    if (!scaled && rect.x() == std::floor(rect.x()) && rect.y() == std::floor(rect.y())
        && std::abs(rect.x()) < 1e9 && std::abs(rect.y()) < 1e9) {
        const qint64 ox = qint64(rect.x()), oy = qint64(rect.y());
        const QRect region = QRect(QPoint(int(std::clamp<qint64>(ox, 0, W - 1)), int(std::clamp<qint64>(oy, 0, H - 1))),
                                   QPoint(int(std::clamp<qint64>(ox + outW - 1, 0, W - 1)),
                                          int(std::clamp<qint64>(oy + outH - 1, 0, H - 1))));
        const bool direct = picture.format() == QImage::Format_RGBA8888_Premultiplied;
        const QImage sub = direct ? picture : picture.copy(region).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        if (sub.isNull())
            return;
        const int baseX = direct ? 0 : region.x(), baseY = direct ? 0 : region.y();
        for (int j = 0; j < outH; ++j) {
            const int sy = int(std::clamp<qint64>(oy + j, 0, H - 1)) - baseY;
            const uint8_t* line = sub.constScanLine(sy);
            uint8_t* dst = &out[size_t(j) * outW * 4];
            for (int i = 0; i < outW; ++i) {
                const int sx = int(std::clamp<qint64>(ox + i, 0, W - 1)) - baseX;
                std::memcpy(dst + 4 * i, line + 4 * sx, 4);
            }
        }
        return;
    }

    const AxisTaps tx = makeTaps(rect.x(), rect.width(), outW, W, scaled);
    const AxisTaps ty = makeTaps(rect.y(), rect.height(), outH, H, scaled);

    // Only the part of the picture the taps touch is converted.
    const QRect region(tx.lo, ty.lo, tx.hi - tx.lo + 1, ty.hi - ty.lo + 1);
    QImage sub = picture.format() == QImage::Format_RGBA8888_Premultiplied && region == picture.rect()
        ? picture
        : picture.copy(region).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (sub.isNull())
        return;
    const int subW = sub.width(), subH = sub.height();

    // Horizontal pass: every touched source row to outW pixels.
    std::vector<v4f> rowF(subW);
    std::vector<v4f> horiz(size_t(subH) * outW);
    for (int y = 0; y < subH; ++y) {
        const uint8_t* line = sub.constScanLine(y);
        for (int x = 0; x < subW; ++x)
            rowF[x] = load(line + 4 * x);
        v4f* dst = &horiz[size_t(y) * outW];
        for (int i = 0; i < outW; ++i) {
            const float* w = &tx.weights[size_t(i) * tx.stride];
            const int first = tx.first[i];
            v4f acc = { 0, 0, 0, 0 };
            for (int k = 0; k < tx.count[i]; ++k) {
                const int sx = std::clamp(first + k, 0, W - 1) - region.x();
                acc += w[k] * rowF[sx];
            }
            dst[i] = acc;
        }
    }

    // Vertical pass into the output.
    std::vector<v4f> acc(outW);
    for (int j = 0; j < outH; ++j) {
        std::fill(acc.begin(), acc.end(), v4f { 0, 0, 0, 0 });
        const float* w = &ty.weights[size_t(j) * ty.stride];
        const int first = ty.first[j];
        for (int k = 0; k < ty.count[j]; ++k) {
            if (w[k] == 0)
                continue;
            const int sy = std::clamp(first + k, 0, H - 1) - region.y();
            const v4f* src = &horiz[size_t(sy) * outW];
            const float wk = w[k];
            for (int i = 0; i < outW; ++i)
                acc[i] += wk * src[i];
        }
        uint8_t* dst = &out[size_t(j) * outW * 4];
        for (int i = 0; i < outW; ++i)
            store(dst + 4 * i, acc[i]);
    }
}

void RgbaFilters::blurSaturate(std::vector<uint8_t>& buffer, int w, int h, double sigma,
                               double saturation, const QRect& neededRect)
{
    const QRect needed = neededRect.intersected(QRect(0, 0, w, h));
    if (w <= 0 || h <= 0 || needed.isEmpty())
        return;
    const int radius = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<float> kernel(radius + 1);
    double sum = 0;
    for (int k = 0; k <= radius; ++k) {
        kernel[k] = float(std::exp(-0.5 * (k * k) / (sigma * sigma)));
        sum += k == 0 ? kernel[k] : 2 * kernel[k];
    }
    for (float& k : kernel)
        k = float(k / sum);

    const int x0 = needed.left(), x1 = needed.right() + 1;
    const int rowFirst = std::max(0, needed.top() - radius);
    const int rowLast = std::min(h - 1, needed.bottom() + radius);
    const size_t stride = size_t(w) * 4; // floats per row

    // Horizontal pass over the rows the vertical pass reads: each row padded
    // with its edge pixels, the symmetric kernel folded.
    std::vector<float> padded((size_t(w) + 2 * radius) * 4);
    std::vector<float> mid(size_t(rowLast - rowFirst + 1) * stride);
    for (int y = rowFirst; y <= rowLast; ++y) {
        const uint8_t* line = &buffer[size_t(y) * stride];
        float* p = padded.data();
        for (int k = 0; k < radius; ++k, p += 4)
            for (int c = 0; c < 4; ++c)
                p[c] = line[c];
        for (size_t i = 0; i < stride; ++i)
            *p++ = line[i];
        for (int k = 0; k < radius; ++k, p += 4)
            for (int c = 0; c < 4; ++c)
                p[c] = line[stride - 4 + c];
        foldRow(padded.data() + size_t(radius + x0) * 4, &mid[size_t(y - rowFirst) * stride + size_t(x0) * 4],
                (x1 - x0) * 4, kernel.data(), radius);
    }

    // Vertical pass in narrow column strips, so the rows under the kernel
    // stay in the first-level cache.
    constexpr int kStrip = 64;
    const float s = float(saturation);
    float acc[kStrip * 4];
    const auto midRow = [&](int y) { return &mid[size_t(std::clamp(y, 0, h - 1) - rowFirst) * stride]; };
    for (int sx = x0; sx < x1; sx += kStrip) {
        const int n = std::min(kStrip, x1 - sx);
        const size_t offset = size_t(sx) * 4;
        for (int y = needed.top(); y <= needed.bottom(); ++y) {
            const float* centre = midRow(y) + offset;
            for (int i = 0; i < n * 4; ++i)
                acc[i] = kernel[0] * centre[i];
            for (int k = 1; k <= radius; ++k)
                accumulatePair(acc, midRow(y - k) + offset, midRow(y + k) + offset, kernel[k], n * 4);
            uint8_t* dst = &buffer[size_t(y) * stride + offset];
            for (int x = 0; x < n; ++x)
                store(dst + 4 * x, saturated(v4f { acc[4 * x], acc[4 * x + 1], acc[4 * x + 2], acc[4 * x + 3] }, s));
        }
    }
}

void RgbaFilters::saturate(std::vector<uint8_t>& buffer, int w, int h, double saturation, const QRect& neededRect)
{
    const QRect needed = neededRect.intersected(QRect(0, 0, w, h));
    const float s = float(saturation);
    for (int y = needed.top(); y <= needed.bottom(); ++y) {
        uint8_t* p = &buffer[(size_t(y) * w + needed.left()) * 4];
        for (int x = 0; x < needed.width(); ++x, p += 4)
            store(p, saturated(load(p), s));
    }
}

} // namespace qv
