#include "scene/StraightFrames.h"

#include "kit/Lanes.h"
#include "kit/ObjectNotes.h"
#include "kit/TurnedPicture.h"
#include "time/FrameTimer.h"

#include <QApplication>
#include <QBackingStore>
#include <QChildEvent>
#include <QHash>
#include <QPointer>
#include <QPaintEngine>
#include <QPainter>
#include <QTimer>
#include <QTransform>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace qv {

namespace {

QRegion devicePixels(const QRegion& points, int scale)
{
    if (scale == 1)
        return points;
    QRegion pixels;
    for (const QRect& r : points)
        pixels += QRect(r.topLeft() * scale, r.size() * scale);
    return pixels;
}

// The scale of a painter that paints at whole device pixels of a whole scale; 0 otherwise.
int wholeScale(const QTransform& device)
{
    const double s = device.m11();
    if (device.type() > QTransform::TxScale || s != device.m22() || s != std::round(s) || s < 1
        || device.dx() != std::round(device.dx()) || device.dy() != std::round(device.dy()))
        return 0;
    return int(s);
}

struct PendingFlush {
    QWindow* key;
    QPointer<QWindow> window;
    QPointer<QWidget> top;
    QRegion region; // in the window's points
};
std::vector<PendingFlush>& pendingFlushes()
{
    static std::vector<PendingFlush> pending;
    return pending;
}

StraightFrames::Direct g_direct;
bool g_flushScheduled = false;
bool g_putPending = false;

// Sends every window's frames of this turn: one flush a window, and what
// was put straight in one write.
void flushPending()
{
    g_flushScheduled = false;
    // Kept between turns (no allocation on a frame); nothing adds to it meanwhile.
    std::vector<PendingFlush>& pending = pendingFlushes();
    for (const PendingFlush& p : pending)
        if (QBackingStore* store = p.top && p.window && p.top->windowHandle() == p.window ? p.top->backingStore() : nullptr)
            store->flush(p.region, p.window);
    pending.clear();
    if (!g_putPending)
        return;
    g_putPending = false;
    if (!FrameTimer::beatFiredRiders()) {
        g_direct.send();
        return;
    }
    // A beat that ticked the seconds too: Qt repaints windows in this turn,
    // and what was put goes in the write of the first one's flush. Sent
    // after them all the same (a timer, which posts nothing: no wake-up).
    static QPointer<QTimer> later;
    if (!later) {
        later = new QTimer(qApp);
        later->setSingleShot(true);
        QObject::connect(later, &QTimer::timeout, [] { g_direct.send(); });
    }
    later->start(0);
}

// Frames shown straight in one turn of the event loop or on one frame beat
// (the second hands of a tile's dials tick together) reach the screen in one
// write, not one each; on a beat without a hop through the event loop.
void flushSoon()
{
    if (g_flushScheduled)
        return;
    g_flushScheduled = true;
    if (!FrameTimer::afterThisBeat(&flushPending))
        QMetaObject::invokeMethod(qApp, &flushPending, Qt::QueuedConnection);
}

void flushSoon(QWidget* top, QWindow* handle, const QRegion& region)
{
    auto& pending = pendingFlushes();
    const auto it = std::find_if(pending.begin(), pending.end(), [&](const PendingFlush& p) { return p.key == handle; });
    if (it != pending.end())
        it->region += region;
    else
        pending.push_back({handle, handle, top, region});
    flushSoon();
}

// Windows whose screen shows frames put straight, which Qt's own copy of
// them lacks: on an expose Qt shows that copy again without painting, so the
// places of those frames are painted again first (an update before Qt
// handles the expose makes it paint them).
class PutWindows : public QObject {
public:
    static PutWindows& shared()
    {
        static auto* windows = new PutWindows; // lives as long as the process
        return *windows;
    }
    void put(QWindow* window, QWidget* top, const QRect& points)
    {
        auto it = m_windows.find(window);
        if (it == m_windows.end()) {
            window->installEventFilter(this);
            connect(window, &QObject::destroyed, this, [this, window] { m_windows.remove(window); });
            it = m_windows.insert(window, {});
        }
        it->top = top;
        it->put |= points;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose)
            if (const auto it = m_windows.find(static_cast<QWindow*>(watched)); it != m_windows.end()) {
                if (it->top && !it->put.isEmpty())
                    it->top->update(it->put);
                it->put = QRect();
            }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Put {
        QPointer<QWidget> top;
        QRect put; // in the window's points
    };
    QHash<QWindow*, Put> m_windows;
};

} // namespace

namespace {

// Tells when what shows of a view may have changed: watches the view, its
// children, its parents up to its window and every widget beside each of
// them (the widgets Qt's visible region is made of), for the events that
// move, size, show, hide, restack, repaint opaque or add one of them.
class VisibleWatch : public QObject {
public:
    explicit VisibleWatch(bool& known)
        : m_known(known)
    {
    }

    void watch(const QWidget& view, const QWidget* top)
    {
        unwatch();
        const auto add = [&](QObject* o) {
            if (o->isWidgetType()) {
                o->installEventFilter(this);
                m_watched.emplace_back(o);
            }
        };
        for (QObject* child : view.children())
            add(child);
        for (const QWidget* w = &view;; w = w->parentWidget()) {
            add(const_cast<QWidget*>(w));
            if (w == top || !w->parentWidget())
                break;
            for (QObject* sibling : w->parentWidget()->children())
                if (sibling != w)
                    add(sibling);
        }
    }

    void unwatch()
    {
        for (const QPointer<QObject>& o : m_watched)
            if (o)
                o->removeEventFilter(this);
        m_watched.clear();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ChildAdded:
        case QEvent::ChildRemoved:
            if (!static_cast<QChildEvent*>(event)->child()->isWidgetType())
                break;
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ZOrderChange:
        case QEvent::ParentChange:
        case QEvent::PaletteChange:
        case QEvent::StyleChange:
        case QEvent::Destroy:
            m_known = false;
            unwatch();
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool& m_known;
    std::vector<QPointer<QObject>> m_watched;
};

} // namespace

StraightFrames::StraightFrames() = default;

StraightFrames::~StraightFrames() = default;

const QRegion& StraightFrames::visibleNow(const QWidget& view, const QWidget* top)
{
    if (!m_visibleKnown) {
        if (!m_visibleWatch)
            m_visibleWatch = std::make_unique<VisibleWatch>(m_visibleKnown);
        static_cast<VisibleWatch&>(*m_visibleWatch).watch(view, top);
        m_visible = view.visibleRegion();
        m_visibleKnown = true;
    }
    return m_visible;
}

void StraightFrames::forgetVisible()
{
    m_visibleKnown = false;
    if (m_visibleWatch)
        static_cast<VisibleWatch&>(*m_visibleWatch).unwatch();
}

bool StraightFrames::flushWaiting() { return !pendingFlushes().empty(); }

void StraightFrames::putDirectly(const Direct& direct) { g_direct = direct; }

void StraightFrames::clear()
{
    forgetVisible();
    m_under = QImage();
    m_underKept = QRegion();
    m_above = QImage();
    m_aboveKept = false;
    m_aboveStale = false;
    m_aboveWere.reset();
}

namespace {
// The views that show their frames straight: a view over one would keep its old pixels.
kit::ObjectNotes<bool>& straightViews()
{
    // Kept for the life of the process, as the views may be.
    static auto* notes = new kit::ObjectNotes<bool>;
    return *notes;
}
// How many times each view that tells its changes changed what it draws.
kit::ObjectNotes<quint64>& drawingRevisions()
{
    static auto* notes = new kit::ObjectNotes<quint64>;
    return *notes;
}
} // namespace

void StraightFrames::drawingChanged(QWidget& above)
{
    drawingRevisions().set(&above, drawingRevisions().value(&above) + 1);
}

namespace {

// Calls `each(sibling, later, at)` for every shown widget beside the view and
// its parents up to `top` that overlaps the view (`later`: drawn over it;
// `at`: its place in `top`), until it returns false; false then.
template<typename Each>
bool eachOverlapping(const QWidget& view, const QWidget* top, QPoint offset, Each each)
{
    const QRect inTop = view.rect().translated(offset);
    for (const QWidget* w = &view; w != top; w = w->parentWidget()) {
        bool later = false;
        for (QObject* child : w->parentWidget()->children()) {
            auto* sibling = qobject_cast<QWidget*>(child);
            if (sibling == w) {
                later = true;
                continue;
            }
            if (!sibling || sibling->isWindow() || !sibling->isVisible())
                continue;
            const QRect at(sibling->mapTo(top, QPoint()), sibling->size());
            if (at.intersects(inTop) && !each(*sibling, w, later, at))
                return false;
        }
    }
    return true;
}

} // namespace

std::optional<std::vector<StraightFrames::Above>> StraightFrames::aboveNow(const QWidget& view, const QWidget* top,
                                                                           QPoint offset)
{
    // The same views keepAbove draws, in the same order.
    std::vector<Above> out;
    const bool told = eachOverlapping(view, top, offset, [&](QWidget& sibling, const QWidget*, bool later, QRect at) {
        if (!later)
            return true;
        const quint64* revision = drawingRevisions().find(&sibling);
        // Its children draw with it, unwatched.
        if (!revision || sibling.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            return false;
        out.push_back({&sibling, at, *revision});
        return true;
    });
    if (!told)
        return std::nullopt;
    return out;
}

void StraightFrames::keepUnder(QWidget& view, const QPainter& p, const QRegion& region)
{
    // What lies above may have changed too: looked at again at the next frame.
    m_aboveStale = true;
    forgetVisible();
    if (!m_marked) {
        straightViews().set(&view, true);
        m_marked = true;
    }
    // Only Qt's own paint into the window: a picture of the view (a capture)
    // has nothing below it.
    const QWidget* top = view.window();
    QBackingStore* store = top ? top->backingStore() : nullptr;
    const QPaintEngine* engine = p.paintEngine();
    QPaintDevice* device = engine ? engine->paintDevice() : nullptr;
    if (!store || !device || device != store->paintDevice() || device->devType() != QInternal::Image)
        return;
    const auto& image = *static_cast<const QImage*>(device);
    const QTransform t = p.deviceTransform();
    const int scale = wholeScale(t);
    if (scale == 0 || image.depth() != 32)
        return;
    const QPoint origin(int(t.dx()), int(t.dy()));
    const QSize pixels = view.size() * scale;
    if (m_under.size() != pixels || m_under.format() != image.format() || m_underOrigin != origin
        || m_under.devicePixelRatio() != scale) {
        m_under = QImage(pixels, image.format());
        m_under.setDevicePixelRatio(scale);
        m_underOrigin = origin;
        m_underKept = QRegion();
    }
    const QRect inStore = image.rect().translated(-origin) & m_under.rect();
    for (const QRect& r : devicePixels(region, scale)) {
        const QRect part = r & inStore;
        if (part.isEmpty())
            continue;
        const qsizetype bytes = qsizetype(part.width()) * 4;
        for (int y = part.top(); y <= part.bottom(); ++y)
            std::memcpy(m_under.scanLine(y) + qsizetype(part.left()) * 4,
                        image.constScanLine(y + origin.y()) + qsizetype(part.left() + origin.x()) * 4, bytes);
        m_underKept += part;
    }
}

bool StraightFrames::present(QWidget& view, const QRegion& wanted,
                             const std::function<void(QPainter&, const QRegion&)>& draw, bool clip)
{
    return show(view, wanted, &draw, clip, nullptr);
}

bool StraightFrames::present(QWidget& view, const QRegion& wanted, const Lay& lay)
{
    return show(view, wanted, nullptr, false, &lay);
}

namespace {

#if defined(__x86_64__) && defined(__GNUC__)
// Eight pixels of a line laid over as below, where the processor has AVX2.
// The last fewer than eight are laid again in the eight that end the line,
// from the pixels as they were before (the same bytes twice): a masked
// store costs several plain ones here. A line shorter than eight is left
// to the narrower steps; returns where it stopped.
__attribute__((target("avx2"))) int blendOverEight(quint32* out, const quint32* in, int width)
{
    if (width < 8)
        return 0;
    const __m256i zero = _mm256_setzero_si256(), opaque = _mm256_set1_epi32(int(0xff000000));
    const __m256i half = _mm256_set1_epi16(0x80), low = _mm256_set1_epi16(0xff);
    const auto scaled = [&](__m256i channels, __m256i by) __attribute__((target("avx2"))) {
        const __m256i t = _mm256_mullo_epi16(channels, by);
        return _mm256_srli_epi16(_mm256_add_epi16(_mm256_add_epi16(t, _mm256_srli_epi16(t, 8)), half), 8);
    };
    // What lies there kept by 255 - alpha, the picture's pixels added.
    const auto over = [&](__m256i s, __m256i there) __attribute__((target("avx2"))) {
        __m256i keep = _mm256_sub_epi16(low, _mm256_srli_epi32(s, 24));
        keep = _mm256_shufflelo_epi16(_mm256_shufflehi_epi16(keep, 0xa0), 0xa0);
        const __m256i kept = _mm256_packus_epi16(scaled(_mm256_unpacklo_epi8(there, zero), _mm256_unpacklo_epi16(keep, keep)),
                                                 scaled(_mm256_unpackhi_epi8(there, zero), _mm256_unpackhi_epi16(keep, keep)));
        return _mm256_add_epi8(s, kept);
    };
    const auto lay = [&](__m256i* d, __m256i s, __m256i there) __attribute__((target("avx2"))) {
        if (_mm256_testz_si256(s, s))
            return;
        if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(s, opaque), opaque)) == -1)
            _mm256_storeu_si256(d, s);
        else
            _mm256_storeu_si256(d, over(s, there));
    };
    auto* const lastOut = reinterpret_cast<__m256i*>(out + width - 8);
    const __m256i lastThere = _mm256_loadu_si256(lastOut);
    int x = 0;
    for (; x + 8 <= width; x += 8) {
        auto* d = reinterpret_cast<__m256i*>(out + x);
        lay(d, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + x)), _mm256_loadu_si256(d));
    }
    if (x < width)
        lay(lastOut, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + width - 8)), lastThere);
    return width;
}

#endif

// `from` laid over `into` as QPainter lays a premultiplied picture at whole
// pixels (the same sums, to the bit), `size` pixels from `source` to `at`;
// each row of `from` only within its `spans` (where its inked pixels are).
void blendOver(QImage& into, QPoint at, const QImage& from, QPoint source, QSize size,
               const std::pair<int, int>* spans)
{
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128(), opaque = _mm_set1_epi32(int(0xff000000)), half = _mm_set1_epi16(0x80);
    const __m128i low = _mm_set1_epi16(0xff);
    // Each channel x (255 - alpha) / 255, rounded as one by one.
    const auto byteMulFour = [&](__m128i x, __m128i keep) {
        const auto scaled = [&](__m128i channels, __m128i by) {
            const __m128i t = _mm_mullo_epi16(channels, by);
            return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), half), 8);
        };
        return _mm_packus_epi16(scaled(_mm_unpacklo_epi8(x, zero), _mm_unpacklo_epi16(keep, keep)),
                                scaled(_mm_unpackhi_epi8(x, zero), _mm_unpackhi_epi16(keep, keep)));
    };
#endif
    // Lines found once: a line's own look-up costs as much as its few pixels.
    const qsizetype intoLine = into.bytesPerLine() / 4, fromLine = from.bytesPerLine() / 4;
    quint32* intoFirst = reinterpret_cast<quint32*>(into.bits()) + at.y() * intoLine + at.x();
    const quint32* fromFirst = reinterpret_cast<const quint32*>(from.constBits()) + source.y() * fromLine + source.x();
#if defined(__x86_64__) && defined(__GNUC__)
    const bool eight = kit::hasEightLanes();
#endif
    for (int y = 0; y < size.height(); ++y) {
        const auto [first, end] = spans[source.y() + y];
        const int skipped = std::max(0, first - source.x()), width = std::min(size.width(), end - source.x()) - skipped;
        if (width <= 0)
            continue;
        quint32* out = intoFirst + y * intoLine + skipped;
        const quint32* in = fromFirst + y * fromLine + skipped;
        int x = 0;
#if defined(__x86_64__) && defined(__GNUC__)
        if (eight)
            x = blendOverEight(out, in, width);
#endif
#if defined(__SSE2__)
        for (; x + 4 <= width; x += 4) {
            const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + x));
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(s, zero)) == 0xffff)
                continue;
            auto* d = reinterpret_cast<__m128i*>(out + x);
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, opaque), opaque)) == 0xffff) {
                _mm_storeu_si128(d, s);
                continue;
            }
            // 255 - alpha in both 16-bit halves of each pixel.
            __m128i keep = _mm_sub_epi16(low, _mm_srli_epi32(s, 24));
            keep = _mm_shufflelo_epi16(_mm_shufflehi_epi16(keep, 0xa0), 0xa0);
            _mm_storeu_si128(d, _mm_add_epi8(s, byteMulFour(_mm_loadu_si128(d), keep)));
        }
#endif
        for (; x < width; ++x) {
            const quint32 s = in[x];
            if (s >= 0xff000000)
                out[x] = s;
            else if (s != 0)
                out[x] = s + kit::byteMul(out[x], 255 - (s >> 24));
        }
    }
}

} // namespace

bool StraightFrames::show(QWidget& view, const QRegion& wanted, const std::function<void(QPainter&, const QRegion&)>* draw,
                          bool clip, const Lay* lay)
{
    m_missedUnder = false;
    // One walk up to the window: the window, the view's place in it and
    // whether an effect or a window of its own lies between them (which
    // changes what reaches the screen).
    QWidget* top = &view;
    QPoint offset;
    bool between = false;
    for (QWidget* up = top->parentWidget(); !top->isWindow() && up; up = up->parentWidget()) {
        between = between || top->graphicsEffect() || top->internalWinId();
        offset += top->pos();
        top = up;
    }
    QBackingStore* store = top ? top->backingStore() : nullptr;
    QWindow* handle = top ? top->windowHandle() : nullptr;
    QPaintDevice* device = store ? store->paintDevice() : nullptr;
    if (!handle || !device || device->devType() != QInternal::Image)
        return false;
    if (m_under.isNull()) {
        m_missedUnder = true;
        return false;
    }
    const auto* image = static_cast<const QImage*>(device);
    const int scale = int(m_under.devicePixelRatio());
    if (image->devicePixelRatio() != scale || m_under.format() != image->format() || m_underOrigin != offset * scale)
        return false;
    // Laid by hand: premultiplied pixels alone.
    if (lay && image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        return false;
    if (between)
        return false;
    QRegion region = wanted & visibleNow(view, top);
    if (region.isEmpty())
        return true; // nothing of it shows
    // Mostly the whole view is kept, one rectangle: then its bounds tell.
    const QRect box = region.boundingRect();
    const QRect kept = m_underKept.rectCount() == 1 ? m_underKept.boundingRect() : QRect();
    if (!kept.contains(QRect(box.topLeft() * scale, box.size() * scale))
        && !(devicePixels(region, scale) - m_underKept).isEmpty()) {
        m_missedUnder = true; // Qt paints it, and the view keeps what lies below
        return false;
    }
    if (m_aboveKept && m_aboveStale) {
        // Unchanged views above draw the same pixels over what changed below.
        m_aboveStale = false;
        if (!m_aboveWere || aboveNow(view, top, offset) != m_aboveWere)
            m_aboveKept = false;
    }
    if ((!m_aboveKept || m_aboveOrigin != offset || m_aboveScale != scale) && !keepAbove(view, top, offset, scale))
        return false;
    // A shared picture takes only a painter: asked before Qt clears the region.
    if (lay && !image->isDetached())
        return false;
    // The kept pixels copied back row by row.
    const auto layUnder = [&](QImage& pixels) {
        const QPoint at = offset * scale;
        // Bounds found once, each rectangle cut to them in place.
        const QRect inStore = pixels.rect().translated(-at) & m_under.rect();
        uchar* into = pixels.bits() + at.y() * pixels.bytesPerLine() + qsizetype(at.x()) * 4;
        const uchar* from = m_under.constBits();
        const qsizetype intoLine = pixels.bytesPerLine(), fromLine = m_under.bytesPerLine();
        for (const QRect& r : region) {
            const int left = std::max(r.left() * scale, inStore.left());
            const int right = std::min((r.right() + 1) * scale - 1, inStore.right());
            const int top = std::max(r.top() * scale, inStore.top());
            const int bottom = std::min((r.bottom() + 1) * scale - 1, inStore.bottom());
            if (left > right)
                continue;
            const qsizetype bytes = qsizetype(right - left + 1) * 4;
            for (int y = top; y <= bottom; ++y)
                std::memcpy(into + y * intoLine + qsizetype(left) * 4, from + y * fromLine + qsizetype(left) * 4, bytes);
        }
    };
    if (lay && g_direct.can && g_direct.can(*handle, *image)) {
        // Every pixel of the region is laid anew: Qt's clear and flush are not needed.
        auto* pixels = static_cast<QImage*>(device);
        layUnder(*pixels);
        const QPoint at = offset * scale;
        (*lay)(*pixels, QTransform(scale, 0, 0, scale, at.x(), at.y()), region);
        layAbove(*pixels, at, region, scale);
        // Moved into the window's pixels as they are put: no region made a frame.
        g_direct.put(*handle, *pixels, devicePixels(region, scale), at);
        PutWindows::shared().put(handle, top, region.boundingRect().translated(offset));
        g_putPending = true;
        flushSoon();
        return true;
    }
    const QRegion inTop = region.translated(offset);
    store->beginPaint(inTop);
    // Where Qt scales the window the store may wrap its pixels anew here.
    device = store->paintDevice();
    if (!device || device->devType() != QInternal::Image || static_cast<const QImage*>(device)->format() != m_under.format()
        || static_cast<const QImage*>(device)->devicePixelRatio() != scale) {
        store->endPaint();
        return false;
    }
    {
        auto* pixels = static_cast<QImage*>(device);
        const bool detached = pixels->isDetached();
        if (lay && !detached) {
            // Shared: only a painter may draw into it.
            store->endPaint();
            return false;
        }
        if (detached) {
            layUnder(*pixels);
            const QPoint at = offset * scale;
            if (lay) {
                const QTransform t(scale, 0, 0, scale, at.x(), at.y());
                (*lay)(*pixels, t, region);
                layAbove(*pixels, at, region, scale);
                store->endPaint();
                flushSoon(top, handle, inTop);
                return true;
            }
        }
        // Made only here: a frame laid by hand needs no painter at all.
        QPainter p(device);
        p.translate(offset);
        if (!detached) {
            p.setCompositionMode(QPainter::CompositionMode_Source);
            for (const QRect& r : region)
                p.drawImage(QRectF(r), m_under, QRectF(QRect(r.topLeft() * scale, r.size() * scale)));
            p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        if (clip) {
            p.save();
            p.setClipRegion(region);
            (*draw)(p, region);
            p.restore();
        } else {
            (*draw)(p, region);
        }
        if (detached) {
            p.end();
            layAbove(*pixels, offset * scale, region, scale);
        } else if (!m_above.isNull()) {
            const QRect inked(m_aboveInk.topLeft() / scale, m_aboveInk.size() / scale);
            for (const QRect& r : region)
                if (const QRect part = r & inked; !part.isEmpty())
                    p.drawImage(QRectF(part), m_above,
                                QRectF(QRect(part.topLeft() * scale - m_aboveInk.topLeft(), part.size() * scale)));
        }
    }
    store->endPaint();
    flushSoon(top, handle, inTop);
    return true;
}

void StraightFrames::layAbove(QImage& pixels, QPoint at, const QRegion& region, int scale) const
{
    if (m_above.isNull())
        return;
    // By their rows of pixels, each only where it is inked: no painter for a
    // small picture, and the clear corners of a round hub are not looked at.
    const QRect inked(m_aboveInk.topLeft() / scale, m_aboveInk.size() / scale);
    for (const QRect& r : region)
        if (const QRect part = r & inked; !part.isEmpty())
            blendOver(pixels, part.topLeft() * scale + at, m_above, part.topLeft() * scale - m_aboveInk.topLeft(),
                      part.size() * scale, m_aboveSpans.data());
}

bool StraightFrames::keepAbove(const QWidget& view, const QWidget* top, QPoint offset, int scale)
{
    m_aboveKept = false;
    m_aboveStale = false;
    m_aboveWere = aboveNow(view, top, offset);
    m_above = QImage();
    // Drawn over the view in one picture of the view's pixels, kept where it
    // is not clear. A view below that shows its own frames straight would
    // leave its old pixels in the kept ones; an effect or a window of its own
    // above changes what reaches the screen.
    const QRegion inTop(view.rect().translated(offset));
    QImage above;
    QRect reach; // what the views above cover of it, in the view's points
    QPainter p;
    const bool drawn = eachOverlapping(view, top, offset, [&](QWidget& sibling, const QWidget* beside, bool later, QRect at) {
        if (!later)
            return beside != &view || !straightViews().find(&sibling);
        if (sibling.graphicsEffect() || sibling.internalWinId())
            return false;
        if (above.isNull()) {
            above = QImage(view.size() * scale, QImage::Format_ARGB32_Premultiplied);
            above.setDevicePixelRatio(scale);
            above.fill(Qt::transparent);
            p.begin(&above);
        }
        const QRegion part = inTop & at;
        sibling.render(&p, at.topLeft() - offset, part.translated(-at.topLeft()), QWidget::DrawChildren);
        reach |= part.boundingRect().translated(-offset);
        return true;
    });
    if (!drawn)
        return false;
    if (p.isActive())
        p.end();
    // Its inked part alone, at whole points, looked for only where the
    // views above reach (a hub over a large dial covers little of it).
    QRect ink;
    if (!above.isNull()) {
        if (const QRect within = QRect(reach.topLeft() * scale, reach.size() * scale) & above.rect(); !within.isEmpty()) {
            const QImage part(above.constScanLine(within.top()) + qsizetype(within.left()) * 4, within.width(),
                              within.height(), above.bytesPerLine(), above.format());
            ink = kit::inkedRect(part).translated(within.topLeft());
        }
    }
    if (!ink.isEmpty()) {
        const QPoint from(ink.left() / scale * scale, ink.top() / scale * scale);
        const QPoint to((ink.right() / scale + 1) * scale, (ink.bottom() / scale + 1) * scale);
        m_aboveInk = QRect(from, to - QPoint(1, 1)) & above.rect();
        m_above = above.copy(m_aboveInk);
        m_above.setDevicePixelRatio(scale);
        m_aboveSpans.assign(size_t(m_above.height()), {0, 0});
        for (int y = 0; y < m_above.height(); ++y) {
            const auto* line = reinterpret_cast<const quint32*>(m_above.constScanLine(y));
            int first = 0, end = m_above.width();
            while (first < end && line[first] == 0)
                ++first;
            while (end > first && line[end - 1] == 0)
                --end;
            m_aboveSpans[size_t(y)] = {first, end};
        }
    }
    m_aboveOrigin = offset;
    m_aboveScale = scale;
    m_aboveKept = true;
    return true;
}

} // namespace qv
