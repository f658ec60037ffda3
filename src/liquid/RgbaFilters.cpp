#include "liquid/RgbaFilters.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <exception>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace qv {

// Pixels are read and written as 32-bit words with red in the lowest byte.
static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGBA8888 words are taken as little-endian");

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

// The blur's vertical taps for one row: out = kernel[0] * centre, then
// kernel[k] * (above[k - 1] + below[k - 1]) added for k = 1...radius in
// order, kept in registers across the taps.
__attribute__((target_clones("avx2", "default"))) void foldRows(const float* __restrict centre,
                                                                const float* const* __restrict above,
                                                                const float* const* __restrict below,
                                                                const float* __restrict kernel, int radius, int n,
                                                                float* __restrict out)
{
    using v8f = float __attribute__((vector_size(32)));
    using v8fu = float __attribute__((vector_size(32), aligned(4)));
    constexpr int kBlock = 8;
    int i = 0;
    for (; i + 8 * kBlock <= n; i += 8 * kBlock) {
        v8f sum[kBlock];
        for (int b = 0; b < kBlock; ++b)
            sum[b] = kernel[0] * *reinterpret_cast<const v8fu*>(centre + i + 8 * b);
        for (int k = 1; k <= radius; ++k) {
            const float w = kernel[k];
            const float* a = above[k - 1] + i;
            const float* c = below[k - 1] + i;
            for (int b = 0; b < kBlock; ++b)
                sum[b] += w * (*reinterpret_cast<const v8fu*>(a + 8 * b) + *reinterpret_cast<const v8fu*>(c + 8 * b));
        }
        for (int b = 0; b < kBlock; ++b)
            *reinterpret_cast<v8fu*>(out + i + 8 * b) = sum[b];
    }
    for (; i < n; ++i) {
        float sum = kernel[0] * centre[i];
        for (int k = 1; k <= radius; ++k)
            sum += kernel[k] * (above[k - 1][i] + below[k - 1][i]);
        out[i] = sum;
    }
}

// The saturation matrix over a row of float pixels.
__attribute__((target_clones("avx2", "default"))) void saturateRow(float* __restrict v, int pixels, float s)
{
    for (int i = 0; i < pixels; ++i) {
        float* p = v + 4 * i;
        const float lum = kLumR * p[0] + kLumG * p[1] + kLumB * p[2];
        p[0] = lum + s * (p[0] - lum);
        p[1] = lum + s * (p[1] - lum);
        p[2] = lum + s * (p[2] - lum);
    }
}

// Writes a row of premultiplied pixels from floats (0...255), colours kept
// within alpha after ringing; the same rounding as `store`.
__attribute__((target_clones("avx2", "default"))) void storeRow(const float* __restrict v, uint8_t* __restrict dst,
                                                                int pixels)
{
    for (int i = 0; i < 4 * pixels; ++i) {
        float x = v[i] < 0 ? 0 : v[i];
        x = x > 255 ? 255 : x;
        dst[i] = uint8_t(int(x + 0.5f));
    }
    // Byte order R, G, B, A: alpha is the top byte of each little-endian word.
    uint32_t* __restrict words = reinterpret_cast<uint32_t*>(dst);
    for (int i = 0; i < pixels; ++i) {
        const uint32_t p = words[i], a = p >> 24;
        const uint32_t r = std::min(p & 255u, a), g = std::min((p >> 8) & 255u, a), b = std::min((p >> 16) & 255u, a);
        words[i] = r | g << 8 | b << 16 | a << 24;
    }
}

// One source row through the horizontal taps: n output pixels, each the sum
// over its taps of weight times pixel, in tap order, from zero. Two pixels
// share a wide register, each lane summing as alone; `pairs` holds each
// pair's weights per tap as the register takes them (four copies of the
// first pixel's, four of the second's), `weights` a last odd pixel's.
template <int fixedTaps>
inline void resamplePairs(const v4f* __restrict row, const int* __restrict start, const float* __restrict pairs,
                          int taps, int n, v4f* __restrict dst)
{
    using v8f = float __attribute__((vector_size(32)));
    using v8fu = float __attribute__((vector_size(32), aligned(4)));
    if constexpr (fixedTaps > 0)
        taps = fixedTaps;
    for (int i = 0; i + 2 <= n; i += 2) {
        const v8fu* w = reinterpret_cast<const v8fu*>(pairs) + size_t(i / 2) * taps;
        const v4f* a = row + start[i];
        const v4f* b = row + start[i + 1];
        v8f acc = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int k = 0; k < taps; ++k)
            acc += w[k] * __builtin_shufflevector(a[k], b[k], 0, 1, 2, 3, 4, 5, 6, 7);
        dst[i] = __builtin_shufflevector(acc, acc, 0, 1, 2, 3);
        dst[i + 1] = __builtin_shufflevector(acc, acc, 4, 5, 6, 7);
    }
}

__attribute__((target_clones("avx2", "default"))) void resampleRow(const v4f* __restrict row, const int* __restrict start,
                                                                   const float* __restrict pairs,
                                                                   const float* __restrict weights, int taps, int n,
                                                                   v4f* __restrict dst)
{
    // The taps of a plain shift (3) and of an enlargement (7) unrolled.
    if (taps == 7)
        resamplePairs<7>(row, start, pairs, taps, n, dst);
    else if (taps == 3)
        resamplePairs<3>(row, start, pairs, taps, n, dst);
    else
        resamplePairs<0>(row, start, pairs, taps, n, dst);
    if (n % 2) {
        const int i = n - 1;
        const float* w = weights + size_t(i) * taps;
        const v4f* a = row + start[i];
        v4f acc = {0, 0, 0, 0};
        for (int k = 0; k < taps; ++k)
            acc += w[k] * a[k];
        dst[i] = acc;
    }
}

// One output row of a vertical pass: out = sum over the taps, in tap order,
// of weight times that source row, kept in registers across the taps (the
// same additions as a row of zeros summed into tap by tap).
__attribute__((target_clones("avx2", "default"))) void sumRows(const float* const* __restrict rows,
                                                               const float* __restrict weights, int taps, int n,
                                                               float* __restrict out)
{
    using v8f = float __attribute__((vector_size(32)));
    using v8fu = float __attribute__((vector_size(32), aligned(4)));
    constexpr int kBlock = 8; // registers of 8 floats summed at once, each over every tap
    int i = 0;
    for (; i + 8 * kBlock <= n; i += 8 * kBlock) {
        v8f sum[kBlock];
        for (int b = 0; b < kBlock; ++b)
            sum[b] = weights[0] * *reinterpret_cast<const v8fu*>(rows[0] + i + 8 * b);
        for (int t = 1; t < taps; ++t) {
            const float w = weights[t];
            const float* row = rows[t] + i;
            for (int b = 0; b < kBlock; ++b)
                sum[b] += w * *reinterpret_cast<const v8fu*>(row + 8 * b);
        }
        for (int b = 0; b < kBlock; ++b)
            *reinterpret_cast<v8fu*>(out + i + 8 * b) = sum[b];
    }
    for (; i + 8 <= n; i += 8) {
        v8f sum = weights[0] * *reinterpret_cast<const v8fu*>(rows[0] + i);
        for (int t = 1; t < taps; ++t)
            sum += weights[t] * *reinterpret_cast<const v8fu*>(rows[t] + i);
        *reinterpret_cast<v8fu*>(out + i) = sum;
    }
    for (; i < n; ++i) {
        float sum = weights[0] * rows[0][i];
        for (int t = 1; t < taps; ++t)
            sum += weights[t] * rows[t][i];
        out[i] = sum;
    }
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
    std::vector<float> pairs; // for resampleRow, when asked for
    int stride = 0;
    int lo = 0, hi = 0; // source index range touched (already clamped)
};

// Taps of the output indices from `from` on, `n` of them; with `pairs`, also
// laid out for resampleRow.
AxisTaps makeTaps(double origin, double length, int outN, int sourceN, bool scaled, int from, int n, bool pairs)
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
    t.first.resize(n);
    t.count.resize(n);
    t.weights.assign(size_t(n) * t.stride, 0.f);
    t.lo = sourceN - 1;
    t.hi = 0;
    for (int j = 0; j < n; ++j) {
        const int i = from + j;
        // Far outside the picture every tap reads the edge pixel anyway.
        const double centre = std::clamp(origin + (i + 0.5) * step - 0.5, -support - 2, sourceN + support + 2);
        const int start = int(std::floor(centre - support)) + 1;
        double sum = 0;
        int count = 0;
        float* w = &t.weights[size_t(j) * t.stride];
        for (int k = start; k < start + t.stride; ++k) {
            const double dist = (k - centre) * kernelScale;
            const double wt = scaled ? lanczos3(dist) : std::max(0.0, 1 - std::abs(dist));
            w[count++] = float(wt);
            sum += wt;
        }
        if (std::abs(sum) > 1e-12)
            for (int k = 0; k < count; ++k)
                w[k] = float(w[k] / sum);
        t.first[j] = start;
        t.count[j] = count;
        t.lo = std::min(t.lo, std::clamp(start, 0, sourceN - 1));
        t.hi = std::max(t.hi, std::clamp(start + count - 1, 0, sourceN - 1));
    }
    if (pairs) {
        t.pairs.resize(size_t(n / 2) * t.stride * 8);
        for (int j = 0; j + 2 <= n; j += 2)
            for (int k = 0; k < t.stride; ++k)
                for (int lane = 0; lane < 8; ++lane)
                    t.pairs[(size_t(j / 2) * t.stride + k) * 8 + lane] = t.weights[size_t(j + lane / 4) * t.stride + k];
    }
    return t;
}

// The taps of the last calls on this thread, kept: a tile rendered again at
// its size and place asks for the same ones.
std::shared_ptr<const AxisTaps> keptTaps(double origin, double length, int outN, int sourceN, bool scaled, int from,
                                         int n, bool pairs)
{
    struct Entry {
        double origin, length;
        int outN, sourceN, from, n;
        bool scaled, pairs;
        std::shared_ptr<const AxisTaps> taps;
    };
    thread_local std::vector<Entry> kept; // most recent last
    constexpr size_t kKept = 8;
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (it->origin == origin && it->length == length && it->outN == outN && it->sourceN == sourceN
            && it->from == from && it->n == n && it->scaled == scaled && it->pairs == pairs) {
            Entry entry = std::move(*it);
            kept.erase(it);
            kept.push_back(std::move(entry));
            return kept.back().taps;
        }
    if (kept.size() >= kKept)
        kept.erase(kept.begin());
    kept.push_back({ origin, length, outN, sourceN, from, n, scaled, pairs,
                     std::make_shared<const AxisTaps>(makeTaps(origin, length, outN, sourceN, scaled, from, n, pairs)) });
    return kept.back().taps;
}

// Scratch of n Ts, written before it is read: kept on the thread between
// calls when `keep`, else fresh.
template <typename T>
class Scratch {
public:
    Scratch(size_t n, bool keep)
    {
        if (keep)
            m_kept.emplace(n * sizeof(T));
        else
            m_fresh.reset(new T[n]);
        m_data = keep ? m_kept->as<T>() : m_fresh.get();
    }
    T* get() const { return m_data; }
    T& operator[](size_t i) const { return m_data[i]; }

private:
    std::optional<KeptBuffer> m_kept;
    std::unique_ptr<T[]> m_fresh;
    T* m_data;
};

// What a thread keeps: the buffers its last calls gave back, oldest first,
// within a bound so renders of many sizes cannot pile them up.
struct Shelf {
    static constexpr size_t maxBuffers = 24;
    static constexpr size_t maxBytes = size_t(32) << 20;
    std::vector<RgbaBuffer> buffers;
    size_t bytes = 0;
};

thread_local Shelf t_shelf;

} // namespace

namespace {

// The one thread that shares a render's bands with its caller, kept for the
// program's life: started when first needed, asleep on a condition between
// renders, stopped and joined at exit. A stage's hand-off costs a wake-up
// instead of a thread's start and join. One helper, so a render holding both
// of the gate's places runs on exactly two threads; a caller that finds it
// taken runs its bands itself.
class BandHelper {
public:
    static BandHelper& shared()
    {
        static BandHelper helper;
        return helper;
    }

    ~BandHelper()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        if (m_thread.joinable())
            m_thread.join();
    }

    // Hands `work(first, end)` to the helper; false when it is taken or
    // cannot be started. After true, `finish` must follow.
    bool hand(const std::function<void(int, int)>& work, int first, int end)
    {
        if (m_claimed.exchange(true, std::memory_order_acquire))
            return false;
        {
            const std::lock_guard lock(m_mutex);
            if (!m_thread.joinable()) {
                try {
                    m_thread = std::thread([this] { run(); });
                } catch (const std::system_error&) {
                    m_claimed.store(false, std::memory_order_release);
                    return false;
                }
            }
            m_work = &work;
            m_first = first;
            m_end = end;
            m_pending.store(true, std::memory_order_release);
        }
        m_wake.notify_one();
        return true;
    }

    // Waits for the handed band and gives the helper back; rethrows what the band threw.
    void finish()
    {
        spinUntil([this] { return !m_pending.load(std::memory_order_acquire); });
        std::exception_ptr error;
        {
            std::unique_lock lock(m_mutex);
            m_done.wait(lock, [this] { return !m_pending.load(std::memory_order_relaxed); });
            error = std::exchange(m_error, nullptr);
        }
        m_claimed.store(false, std::memory_order_release);
        if (error)
            std::rethrow_exception(error);
    }

private:
    // A render's stages follow one another within tens of microseconds:
    // waiting that long awake saves a sleep and a wake-up per stage.
    template <typename Ready>
    static void spinUntil(Ready ready)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::microseconds(150);
        while (!ready()) {
            for (int k = 0; k < 64 && !ready(); ++k) {
#if defined(__x86_64__) || defined(__i386__)
                __builtin_ia32_pause();
#endif
            }
            if (std::chrono::steady_clock::now() > until)
                return;
        }
    }

    void run()
    {
        for (;;) {
            spinUntil([this] { return m_pending.load(std::memory_order_acquire); });
            const std::function<void(int, int)>* work;
            int first, end;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stop || m_pending.load(std::memory_order_relaxed); });
                if (!m_pending.load(std::memory_order_relaxed))
                    return;
                work = m_work;
                first = m_first;
                end = m_end;
            }
            std::exception_ptr error;
            try {
                (*work)(first, end);
            } catch (...) {
                error = std::current_exception();
            }
            {
                const std::lock_guard lock(m_mutex);
                m_error = error;
                m_pending.store(false, std::memory_order_release);
            }
            m_done.notify_one();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::thread m_thread;
    std::atomic<bool> m_claimed { false }; // a caller holds the helper
    std::atomic<bool> m_pending { false }; // a band is handed and not done
    bool m_stop = false;
    const std::function<void(int, int)>* m_work = nullptr;
    int m_first = 0, m_end = 0;
    std::exception_ptr m_error;
};

} // namespace

KeptBuffer::KeptBuffer(size_t bytes)
{
    std::vector<RgbaBuffer>& kept = t_shelf.buffers;
    for (auto it = kept.rbegin(); it != kept.rend(); ++it)
        if (it->size() == bytes) {
            m_buffer = std::move(*it);
            t_shelf.bytes -= m_buffer.capacity();
            kept.erase(std::next(it).base());
            return;
        }
    m_buffer.resize(bytes);
}

KeptBuffer::~KeptBuffer()
{
    if (m_buffer.capacity() == 0 || m_buffer.capacity() > Shelf::maxBytes)
        return;
    Shelf& shelf = t_shelf;
    shelf.bytes += m_buffer.capacity();
    shelf.buffers.push_back(std::move(m_buffer));
    size_t dropped = 0;
    while (shelf.buffers.size() - dropped > Shelf::maxBuffers || shelf.bytes > Shelf::maxBytes)
        shelf.bytes -= shelf.buffers[dropped++].capacity();
    shelf.buffers.erase(shelf.buffers.begin(), shelf.buffers.begin() + std::ptrdiff_t(dropped));
}

void RgbaFilters::inBands(int bands, int n, const std::function<void(int, int)>& work)
{
    bands = std::clamp(bands, 1, std::max(n, 1));
    if (bands == 1) {
        work(0, n);
        return;
    }
    const auto edge = [&](int band) { return int(qint64(n) * band / bands); };
    BandHelper& helper = BandHelper::shared();
    const bool handed = helper.hand(work, edge(1), edge(2));
    try {
        work(0, edge(1));
        for (int band = handed ? 2 : 1; band < bands; ++band)
            work(edge(band), edge(band + 1));
    } catch (...) {
        if (handed)
            helper.finish();
        throw;
    }
    if (handed)
        helper.finish();
}

namespace {

void cropResampleOn(const QImage& picture, const QRectF& rect, bool scaled, int outW, int outH, RgbaBuffer& out,
                    const QRect& wanted, int bands, bool keep)
{
    const QRect whole(0, 0, std::max(outW, 0), std::max(outH, 0));
    const QRect part = wanted.isNull() ? whole : wanted.intersected(whole);
    const int partW = std::max(part.width(), 0), partH = std::max(part.height(), 0);
    out.resize(size_t(partW) * partH * 4);
    const int W = picture.width(), H = picture.height();
    if (part.isEmpty())
        return;
    if (W <= 0 || H <= 0) {
        std::fill(out.begin(), out.end(), uint8_t(0));
        return;
    }

    // A whole-pixel shift without scaling is a plain copy with edge clamp.
    if (!scaled && rect.x() == std::floor(rect.x()) && rect.y() == std::floor(rect.y())
        && std::abs(rect.x()) < 1e9 && std::abs(rect.y()) < 1e9) {
        const qint64 ox = qint64(rect.x()) + part.x(), oy = qint64(rect.y()) + part.y();
        const QRect region = QRect(QPoint(int(std::clamp<qint64>(ox, 0, W - 1)), int(std::clamp<qint64>(oy, 0, H - 1))),
                                   QPoint(int(std::clamp<qint64>(ox + partW - 1, 0, W - 1)),
                                          int(std::clamp<qint64>(oy + partH - 1, 0, H - 1))));
        const bool direct = picture.format() == QImage::Format_RGBA8888_Premultiplied;
        const QImage sub = direct ? picture : picture.copy(region).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
        if (sub.isNull()) {
            std::fill(out.begin(), out.end(), uint8_t(0));
            return;
        }
        const int baseX = direct ? 0 : region.x(), baseY = direct ? 0 : region.y();
        // Columns left and right of the picture repeat its edge pixels.
        const int inFirst = int(std::clamp<qint64>(-ox, 0, partW));
        const int inLast = int(std::clamp<qint64>(W - ox, inFirst, partW));
        for (int j = 0; j < partH; ++j) {
            const int sy = int(std::clamp<qint64>(oy + j, 0, H - 1)) - baseY;
            const uint8_t* line = sub.constScanLine(sy);
            uint8_t* dst = &out[size_t(j) * partW * 4];
            for (int i = 0; i < inFirst; ++i)
                std::memcpy(dst + 4 * i, line + 4 * (0 - baseX), 4);
            if (inLast > inFirst)
                std::memcpy(dst + 4 * inFirst, line + 4 * (ox + inFirst - baseX), size_t(inLast - inFirst) * 4);
            for (int i = inLast; i < partW; ++i)
                std::memcpy(dst + 4 * i, line + 4 * (W - 1 - baseX), 4);
        }
        return;
    }

    const auto keptX = keep ? keptTaps(rect.x(), rect.width(), outW, W, scaled, part.x(), partW, true) : nullptr;
    const auto keptY = keep ? keptTaps(rect.y(), rect.height(), outH, H, scaled, part.y(), partH, false) : nullptr;
    const std::optional<AxisTaps> freshX = keep ? std::nullopt
                                                : std::optional(makeTaps(rect.x(), rect.width(), outW, W, scaled, part.x(), partW, true));
    const std::optional<AxisTaps> freshY = keep ? std::nullopt
                                                : std::optional(makeTaps(rect.y(), rect.height(), outH, H, scaled, part.y(), partH, false));
    const AxisTaps& tx = keep ? *keptX : *freshX;
    const AxisTaps& ty = keep ? *keptY : *freshY;

    // Only the part of the picture the taps touch is read, in place when the
    // picture has the buffers' format, else converted.
    const QRect region(tx.lo, ty.lo, tx.hi - tx.lo + 1, ty.hi - ty.lo + 1);
    const bool direct = picture.format() == QImage::Format_RGBA8888_Premultiplied;
    const QImage converted = direct ? QImage() : picture.copy(region).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (!direct && converted.isNull()) {
        std::fill(out.begin(), out.end(), uint8_t(0));
        return;
    }
    const int subW = region.width(), subH = region.height();
    const qsizetype subStride = direct ? picture.bytesPerLine() : converted.bytesPerLine();
    const uint8_t* const subBits = direct ? picture.constBits() + region.y() * subStride + 4 * qsizetype(region.x())
                                          : converted.constBits();

    // Horizontal pass: every touched source row to the part's columns. The
    // row is padded with its edge pixels, so taps off the picture need no clamp.
    const int pad = tx.stride + 4;
    const Scratch<v4f> horiz(size_t(subH) * partW, keep);
    // Where each output pixel's taps start in the padded row.
    std::vector<int> tapStart(static_cast<size_t>(partW));
    for (int i = 0; i < partW; ++i)
        tapStart[size_t(i)] = pad + std::clamp(tx.first[i] - region.x(), -pad, subW);
    RgbaFilters::inBands(bands, subH, [&](int firstRow, int endRow) {
        const Scratch<v4f> rowF(size_t(subW) + 2 * pad, keep);
        for (int y = firstRow; y < endRow; ++y) {
            const uint8_t* line = subBits + y * subStride;
            const v4f left = load(line), right = load(line + 4 * (subW - 1));
            for (int x = 0; x < pad; ++x) {
                rowF[x] = left;
                rowF[pad + subW + x] = right;
            }
            for (int x = 0; x < subW; ++x)
                rowF[pad + x] = load(line + 4 * x);
            // Every output pixel has the same number of taps (the stride).
            resampleRow(rowF.get(), tapStart.data(), tx.pairs.data(), tx.weights.data(), tx.stride, partW,
                        &horiz[size_t(y) * partW]);
        }
    });

    // Vertical pass into the output.
    RgbaFilters::inBands(bands, partH, [&](int firstRow, int endRow) {
        const Scratch<v4f> acc(size_t(partW), keep);
        float* accF = reinterpret_cast<float*>(acc.get());
        std::vector<const float*> rows(size_t(ty.stride));
        std::vector<float> weights(size_t(ty.stride));
        for (int j = firstRow; j < endRow; ++j) {
            const float* w = &ty.weights[size_t(j) * ty.stride];
            const int first = ty.first[j];
            int taps = 0;
            for (int k = 0; k < ty.count[j]; ++k) {
                if (w[k] == 0)
                    continue;
                const int sy = std::clamp(first + k, 0, H - 1) - region.y();
                rows[size_t(taps)] = reinterpret_cast<const float*>(&horiz[size_t(sy) * partW]);
                weights[size_t(taps++)] = w[k];
            }
            if (taps > 0)
                sumRows(rows.data(), weights.data(), taps, partW * 4, accF);
            else
                std::fill(accF, accF + size_t(partW) * 4, 0.f);
            storeRow(accF, &out[size_t(j) * partW * 4], partW);
        }
    });
}

void blurSaturateOn(RgbaBuffer& buffer, int w, int h, double sigma, double saturation, const QRect& neededRect,
                    int bands, bool keep)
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
    const Scratch<float> mid(size_t(rowLast - rowFirst + 1) * stride, keep);
    RgbaFilters::inBands(bands, rowLast - rowFirst + 1, [&](int firstRow, int endRow) {
        const Scratch<float> padded((size_t(w) + 2 * radius) * 4, keep);
        for (int y = rowFirst + firstRow; y < rowFirst + endRow; ++y) {
            const uint8_t* line = &buffer[size_t(y) * stride];
            float* p = padded.get();
            for (int k = 0; k < radius; ++k, p += 4)
                for (int c = 0; c < 4; ++c)
                    p[c] = line[c];
            for (size_t i = 0; i < stride; ++i)
                *p++ = line[i];
            for (int k = 0; k < radius; ++k, p += 4)
                for (int c = 0; c < 4; ++c)
                    p[c] = line[stride - 4 + c];
            foldRow(padded.get() + size_t(radius + x0) * 4, &mid[size_t(y - rowFirst) * stride + size_t(x0) * 4],
                    (x1 - x0) * 4, kernel.data(), radius);
        }
    });

    // Vertical pass in narrow column strips, so the rows under the kernel
    // stay in the first-level cache.
    constexpr int kStrip = 64;
    const float s = float(saturation);
    const auto midRow = [&](int y) { return &mid[size_t(std::clamp(y, 0, h - 1) - rowFirst) * stride]; };
    const int strips = (x1 - x0 + kStrip - 1) / kStrip;
    RgbaFilters::inBands(bands, strips, [&](int firstStrip, int endStrip) {
        float acc[kStrip * 4];
        std::vector<const float*> above(static_cast<size_t>(radius)), below(static_cast<size_t>(radius));
        for (int sx = x0 + firstStrip * kStrip; sx < std::min(x1, x0 + endStrip * kStrip); sx += kStrip) {
            const int n = std::min(kStrip, x1 - sx);
            const size_t offset = size_t(sx) * 4;
            for (int y = needed.top(); y <= needed.bottom(); ++y) {
                for (int k = 1; k <= radius; ++k) {
                    above[size_t(k - 1)] = midRow(y - k) + offset;
                    below[size_t(k - 1)] = midRow(y + k) + offset;
                }
                foldRows(midRow(y) + offset, above.data(), below.data(), kernel.data(), radius, n * 4, acc);
                saturateRow(acc, n, s);
                storeRow(acc, &buffer[size_t(y) * stride + offset], n);
            }
        }
    });
}

} // namespace

void RgbaFilters::cropResample(const QImage& picture, const QRectF& rect, bool scaled, int outW, int outH,
                               RgbaBuffer& out, const QRect& wanted)
{
    cropResampleOn(picture, rect, scaled, outW, outH, out, wanted, 1, false);
}

void RgbaFilters::cropResample(const QImage& picture, const QRectF& rect, bool scaled, int outW, int outH,
                               RgbaBuffer& out, const QRect& wanted, int bands)
{
    cropResampleOn(picture, rect, scaled, outW, outH, out, wanted, bands, true);
}

void RgbaFilters::blurSaturate(RgbaBuffer& buffer, int w, int h, double sigma, double saturation,
                               const QRect& neededRect)
{
    blurSaturateOn(buffer, w, h, sigma, saturation, neededRect, 1, false);
}

void RgbaFilters::blurSaturate(RgbaBuffer& buffer, int w, int h, double sigma, double saturation,
                               const QRect& neededRect, int bands)
{
    blurSaturateOn(buffer, w, h, sigma, saturation, neededRect, bands, true);
}

void RgbaFilters::saturate(RgbaBuffer& buffer, int w, int h, double saturation, const QRect& neededRect)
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
