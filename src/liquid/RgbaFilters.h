#pragma once

#include <QRect>
#include <QRectF>
#include <cstdint>
#include <functional>
#include <memory>
#include <new>
#include <utility>
#include <vector>

class QImage;

namespace qv {

// Leaves new elements of a vector of plain bytes uninitialised: each filter
// writes every byte it hands on, so zeroing them first would be wasted work.
template <typename T>
struct UninitialisedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
        using other = UninitialisedAllocator<U>;
    };
    template <typename U>
    void construct(U* p) noexcept
    {
        ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args)
    {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
};

// A tightly packed, premultiplied RGBA8 buffer (4 bytes per pixel, rows top
// first, no padding).
using RgbaBuffer = std::vector<uint8_t, UninitialisedAllocator<uint8_t>>;

// Scratch memory taken from the calling thread's shelf and put back there
// when it ends: a render the size of the last ones finds its buffers again
// instead of asking the system for fresh pages. A thread keeps what its
// last calls gave back, within a bound, the oldest dropped first. Made and
// ended on one thread.
class KeptBuffer {
public:
    explicit KeptBuffer(size_t bytes);
    ~KeptBuffer();
    KeptBuffer(const KeptBuffer&) = delete;
    KeptBuffer& operator=(const KeptBuffer&) = delete;

    // Holds `bytes` bytes as it was made; may be resized while held.
    RgbaBuffer& bytes() { return m_buffer; }
    const RgbaBuffer& bytes() const { return m_buffer; }
    template <typename T>
    T* as()
    {
        return reinterpret_cast<T*>(m_buffer.data());
    }

private:
    RgbaBuffer m_buffer;
};

// Image filters of the liquid renderer on RgbaBuffers. The forms that take
// `bands` keep their scratch on each thread between calls (KeptBuffer); the
// others free it.
class RgbaFilters {
public:
    // Cuts `rect` (picture pixels, may reach outside the picture, whose edge
    // pixels then repeat) out of `picture` and resamples it to outW x outH.
    // Uses Lanczos-3 when `scaled`, else a plain (bilinear) shift. Only
    // `part` of that result is made (all of it when `part` is null); `out`
    // then holds just that part.
    static void cropResample(const QImage& picture, const QRectF& rect, bool scaled,
                             int outW, int outH, RgbaBuffer& out, const QRect& part = QRect());
    // The same on `bands` threads at once, each making whole rows, so the
    // result does not depend on how many.
    static void cropResample(const QImage& picture, const QRectF& rect, bool scaled, int outW, int outH,
                             RgbaBuffer& out, const QRect& part, int bands);

    // Separable Gaussian blur with edge clamp, then the saturation matrix.
    // Only pixels inside `needed` are written (the rest stay as they were);
    // pixels outside it still feed the blur.
    static void blurSaturate(RgbaBuffer& buffer, int w, int h, double sigma,
                             double saturation, const QRect& needed);
    // The same on `bands` threads at once; the same result for any count.
    static void blurSaturate(RgbaBuffer& buffer, int w, int h, double sigma, double saturation,
                             const QRect& needed, int bands);

    // Runs `work(first, end)` over [0, n) cut into `bands` runs of about the
    // same length and returns when every run is done: the second run on a
    // helper thread kept for the program's life, at once with the rest here.
    // One band, or a helper that is taken or cannot be had, runs it all here.
    static void inBands(int bands, int n, const std::function<void(int, int)>& work);

    // The saturation matrix alone (luma-preserving), inside `needed` only.
    static void saturate(RgbaBuffer& buffer, int w, int h, double saturation, const QRect& needed);
};

} // namespace qv
