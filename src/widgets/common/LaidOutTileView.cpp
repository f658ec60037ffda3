/*
 * Paints a laid-out kit body and repaints only where its painting changed. updateIfChanged plays
 * the layout into a PaintDigest, whose paint engine rasterizes nothing and turns each command into
 * a hash and its bounds. changedFrom compares that list with the previous one, position by
 * position, and yields the region to update. updatePart repaints between layouts and notes its
 * region in m_repaintedSince, which the next comparison adds. paintEvent then paints the layout in
 * place or through the kit's pool as one picture.
 */
#include "widgets/common/LaidOutTileView.h"

#include "kit/Drawing.h"
#include "kit/Motion.h"
#include "parts/DialFamilyLayout.h"

#include <QHashFunctions>
#include <QLoggingCategory>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <utility>

// The warning threshold keeps the debug lines off until a logging rule turns them on.
Q_LOGGING_CATEGORY(lcTilePaints, "quorvane.tiles.paints", QtWarningMsg)

namespace qv {

namespace {

// Each result is the seed of the next call, so the order in which values are mixed counts as well
// as the values.
size_t mix(size_t seed, const void* data, size_t bytes) { return qHashBits(data, bytes, seed); }

template<typename T>
size_t mixValue(size_t seed, const T& v)
{
    // Hashes the object's raw bytes, so T must have no padding and must not point to its data;
    // strings and lists go through mix with their contents instead. 0.0 and -0.0 hash apart, which
    // costs at most a needless repaint.
    return mix(seed, &v, sizeof v);
}

size_t mixString(size_t seed, const QString& s) { return mix(seed, s.constData(), size_t(s.size()) * sizeof(QChar)); }

size_t mixColor(size_t seed, const QColor& c) { return mixValue(seed, c.rgba64()); }

size_t mixTransform(size_t seed, const QTransform& t)
{
    const qreal m[9] = {t.m11(), t.m12(), t.m13(), t.m21(), t.m22(), t.m23(), t.m31(), t.m32(), t.m33()};
    return mix(seed, m, sizeof m);
}

size_t mixGradient(size_t seed, const QGradient& g)
{
    seed = mixValue(seed, int(g.type()));
    seed = mixValue(seed, int(g.spread()));
    seed = mixValue(seed, int(g.coordinateMode()));
    seed = mixValue(seed, int(g.interpolationMode()));
    for (const QGradientStop& stop : g.stops()) {
        seed = mixValue(seed, stop.first);
        seed = mixColor(seed, stop.second);
    }
    // The static casts rely on type() naming the subclass. A gradient of another type is told
    // apart by the stops and settings mixed above alone.
    switch (g.type()) {
    case QGradient::LinearGradient: {
        const auto& l = static_cast<const QLinearGradient&>(g);
        const qreal v[4] = {l.start().x(), l.start().y(), l.finalStop().x(), l.finalStop().y()};
        return mix(seed, v, sizeof v);
    }
    case QGradient::RadialGradient: {
        const auto& r = static_cast<const QRadialGradient&>(g);
        const qreal v[6] = {r.center().x(), r.center().y(), r.centerRadius(), r.focalPoint().x(), r.focalPoint().y(), r.focalRadius()};
        return mix(seed, v, sizeof v);
    }
    case QGradient::ConicalGradient: {
        const auto& c = static_cast<const QConicalGradient&>(g);
        const qreal v[3] = {c.center().x(), c.center().y(), c.angle()};
        return mix(seed, v, sizeof v);
    }
    default: return seed;
    }
}

size_t brushHash(const QBrush& b)
{
    size_t h = mixValue(size_t(0x51ed), int(b.style()));
    // A brush that paints nothing hashes by its style alone, so a colour left in it makes no
    // difference.
    if (b.style() == Qt::NoBrush)
        return h;
    h = mixColor(h, b.color());
    h = mixTransform(h, b.transform());
    if (const QGradient* g = b.gradient())
        h = mixGradient(h, *g);
    if (b.style() == Qt::TexturePattern) {
        // A texture's pixels by their key: the same key is the same pixels.
        h = mixValue(h, b.textureImage().isNull() ? b.texture().cacheKey() : b.textureImage().cacheKey());
    }
    return h;
}

size_t penHash(const QPen& p)
{
    size_t h = mixValue(size_t(0x9e37), int(p.style()));
    // As with brushes, the width and colour of a pen that draws nothing are left out.
    if (p.style() == Qt::NoPen)
        return h;
    h = mixValue(h, p.widthF());
    h = mixValue(h, int(p.capStyle()));
    h = mixValue(h, int(p.joinStyle()));
    h = mixValue(h, p.miterLimit());
    h = mixValue(h, p.isCosmetic());
    // The built-in dash styles are already told apart by the style; only a custom one needs its
    // pattern mixed in.
    if (p.style() == Qt::CustomDashLine) {
        const QList<qreal> dashes = p.dashPattern();
        h = mix(h, dashes.constData(), size_t(dashes.size()) * sizeof(qreal));
    }
    h = mixValue(h, p.dashOffset());
    return mixValue(h, brushHash(p.brush()));
}

size_t pathHash(size_t seed, const QPainterPath& path)
{
    seed = mixValue(seed, int(path.fillRule()));
    const int n = path.elementCount();
    for (int i = 0; i < n; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        // The element type is mixed in so that a move and a line to the same point hash apart.
        const qreal v[3] = {e.x, e.y, qreal(e.type)};
        seed = mix(seed, v, sizeof v);
    }
    return seed;
}

// An image by its pixels, not its key: a drawing that makes the same picture
// afresh each time paints the same.
size_t imageHash(size_t seed, const QImage& image)
{
    const int v[4] = {image.width(), image.height(), int(image.format()), int(image.devicePixelRatio() * 1000)};
    seed = mix(seed, v, sizeof v);
    // Counts the bytes that hold pixels, rounded up: 10 pixels at 32 bits give 40 bytes, at 1 bit
    // 2 bytes. The padding that fills a scan line up to its alignment is left out, because its
    // content is not part of the picture and could differ between equal images.
    const size_t line = (size_t(image.width()) * size_t(image.depth()) + 7) / 8;
    for (int y = 0; y < image.height(); ++y)
        seed = mix(seed, image.constScanLine(y), line);
    return seed;
}

size_t regionHash(size_t seed, const QRegion& region)
{
    for (const QRect& r : region) {
        const int v[4] = {r.x(), r.y(), r.width(), r.height()};
        seed = mix(seed, v, sizeof v);
    }
    return seed;
}

QRectF pointsBounds(const QPointF* points, int count)
{
    if (count <= 0)
        return {};
    qreal x0 = points[0].x(), x1 = x0, y0 = points[0].y(), y1 = y0;
    for (int i = 1; i < count; ++i) {
        x0 = std::min(x0, points[i].x());
        x1 = std::max(x1, points[i].x());
        y0 = std::min(y0, points[i].y());
        y1 = std::max(y1, points[i].y());
    }
    return QRectF(QPointF(x0, y0), QPointF(x1, y1));
}

} // namespace

// Fingerprints each command as it comes, in the painter's state of the
// moment; the state's parts are hashed once each time they change.
class PaintDigestEngine final : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating what an engine lacks, so gradients,
    // transforms and opacity arrive as state instead of as altered drawing commands.
    explicit PaintDigestEngine(PaintDigest& out) : QPaintEngine(AllFeatures), m_out(out) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }

    // QPainter calls this ahead of a command with only the changed parts flagged. The hashes of
    // unflagged parts must therefore stay in the members from one call to the next.
    void updateState(const QPaintEngineState& s) override
    {
        const DirtyFlags f = s.state();
        if (f & DirtyPen) {
            m_pen = s.pen();
            m_penHash = penHash(m_pen);
        }
        if (f & DirtyBrush)
            m_brushHash = brushHash(s.brush());
        if (f & DirtyBrushOrigin)
            m_originHash = mixValue(size_t(7), s.brushOrigin());
        if (f & DirtyFont)
            m_fontHash = mixString(size_t(11), s.font().key());
        if (f & (DirtyBackground | DirtyBackgroundMode))
            m_backgroundHash = mixValue(brushHash(s.backgroundBrush()), int(s.backgroundMode()));
        if (f & DirtyTransform) {
            m_transform = s.transform();
            m_transformHash = mixTransform(size_t(13), m_transform);
        }
        if (f & DirtyClipEnabled)
            m_clipEnabled = s.isClipEnabled();
        // Clips intersect the ones before them until one replaces or drops them.
        if (f & (DirtyClipRegion | DirtyClipPath)) {
            const Qt::ClipOperation op = s.clipOperation();
            // Goes back to the value the engine starts with, so an equal clip set afresh gets an
            // equal hash whatever clips came before it.
            if (op == Qt::NoClip || op == Qt::ReplaceClip)
                m_clipHash = 17;
            m_clipHash = mixValue(m_clipHash, int(op));
            if (f & DirtyClipRegion)
                m_clipHash = regionHash(m_clipHash, s.clipRegion());
            if (f & DirtyClipPath)
                m_clipHash = pathHash(m_clipHash, s.clipPath());
        }
        if (f & DirtyHints)
            m_hints = int(s.renderHints());
        if (f & DirtyCompositionMode)
            m_composition = int(s.compositionMode());
        if (f & DirtyOpacity)
            m_opacity = s.opacity();
    }

    void drawRects(const QRect* rects, int n) override
    {
        // Each rectangle becomes a command of its own, so when one in a batch changes only its
        // place is repainted. The kind number passed to add keeps different shapes with the same
        // coordinates apart.
        for (int i = 0; i < n; ++i) {
            const int v[4] = {rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height()};
            add(1, mix(0, v, sizeof v), QRectF(rects[i]));
        }
    }
    void drawRects(const QRectF* rects, int n) override
    {
        for (int i = 0; i < n; ++i) {
            const qreal v[4] = {rects[i].x(), rects[i].y(), rects[i].width(), rects[i].height()};
            add(2, mix(0, v, sizeof v), rects[i]);
        }
    }
    void drawLines(const QLine* lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            drawLine(QLineF(lines[i]));
    }
    void drawLines(const QLineF* lines, int n) override
    {
        for (int i = 0; i < n; ++i)
            drawLine(lines[i]);
    }
    void drawEllipse(const QRectF& r) override
    {
        const qreal v[4] = {r.x(), r.y(), r.width(), r.height()};
        add(4, mix(0, v, sizeof v), r);
    }
    void drawEllipse(const QRect& r) override { drawEllipse(QRectF(r)); }
    // The rectangle of the control points encloses the curves and is cheaper to compute than their
    // exact bounds.
    void drawPath(const QPainterPath& path) override { add(5, pathHash(0, path), path.controlPointRect()); }
    void drawPoints(const QPointF* points, int n) override
    {
        add(6, mix(0, points, size_t(n) * sizeof(QPointF)), pointsBounds(points, n));
    }
    void drawPoints(const QPoint* points, int n) override
    {
        for (int i = 0; i < n; ++i) {
            const QPointF point(points[i]);
            // The empty rectangle gets its extent from the reach that add puts around it.
            add(6, mixValue(size_t(0), point), QRectF(point, QSizeF(0, 0)));
        }
    }
    void drawPolygon(const QPointF* points, int n, PolygonDrawMode mode) override
    {
        add(7, mixValue(mix(0, points, size_t(n) * sizeof(QPointF)), int(mode)), pointsBounds(points, n));
    }
    void drawPolygon(const QPoint* points, int n, PolygonDrawMode mode) override
    {
        QVarLengthArray<QPointF, 32> f;
        for (int i = 0; i < n; ++i)
            f.push_back(QPointF(points[i]));
        drawPolygon(f.constData(), n, mode);
    }
    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override
    {
        const qreal v[8] = {r.x(), r.y(), r.width(), r.height(), sr.x(), sr.y(), sr.width(), sr.height()};
        add(8, imageHash(mix(0, v, sizeof v), pm.toImage()), r);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override
    {
        const qreal v[6] = {r.x(), r.y(), r.width(), r.height(), s.x(), s.y()};
        add(9, imageHash(mix(0, v, sizeof v), pm.toImage()), r);
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags flags) override
    {
        const qreal v[8] = {r.x(), r.y(), r.width(), r.height(), sr.x(), sr.y(), sr.width(), sr.height()};
        add(10, mixValue(imageHash(mix(0, v, sizeof v), image), int(flags)), r);
    }
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QString text = item.text();
        size_t h = mixString(mixValue(size_t(0), p), text);
        h = mixValue(h, int(item.renderFlags()));
        h = mixString(h, item.font().key());
        // Glyphs may reach past their advance (italics, a wide last letter) and a little past the line.
        const qreal a = item.ascent(), d = item.descent(), across = (a + d) / 4, down = (a + d) / 10;
        // The point is on the baseline, so the box starts an ascent above it. With an ascent of 12
        // and a descent of 4 it grows by 4 at each side and by 1.6 above and below.
        add(11, h, QRectF(p.x() - across, p.y() - a - down, item.width() + 2 * across, a + d + 2 * down));
    }

private:
    void drawLine(const QLineF& l)
    {
        const qreal v[4] = {l.x1(), l.y1(), l.x2(), l.y2()};
        add(3, mix(0, v, sizeof v), QRectF(l.p1(), l.p2()).normalized());
    }

    void add(int kind, size_t data, const QRectF& local)
    {
        size_t h = mixValue(data, kind);
        // The whole state goes into the hash, since the same shape under another brush or
        // transform paints differently. A clip that is switched off counts as 0, so changing it
        // while it is off marks nothing as changed.
        const size_t state[] = {m_penHash, m_brushHash, m_originHash, m_fontHash, m_backgroundHash, m_transformHash,
                                m_clipEnabled ? m_clipHash : size_t(0), size_t(m_hints), size_t(m_composition)};
        h = mix(h, state, sizeof state);
        h = mixValue(h, m_opacity);
        // What it can touch: its outline, the pen's half width (miters reach
        // further) and a pixel of antialiasing.
        qreal reach = 2;
        if (m_pen.style() != Qt::NoPen) {
            // The square root of the determinant is the average scale, which turns the pen's width
            // into device units; a cosmetic pen keeps its width under any transform. A pen 3 wide
            // with round caps and joins, scaled by 2, is 6 wide and reaches 2 + 3 = 5. A miter
            // join with a limit of 2 makes that 2 + 6 = 8.
            const qreal scale = m_pen.isCosmetic() ? 1 : std::sqrt(std::abs(m_transform.determinant()));
            const qreal width = std::max(m_pen.widthF(), 1.0) * (m_pen.isCosmetic() ? 1 : scale);
            reach += width / 2 * (m_pen.joinStyle() == Qt::MiterJoin ? std::max(m_pen.miterLimit(), 1.0) : 1.0)
                + (m_pen.capStyle() == Qt::SquareCap ? width : 0);
        }
        // Bounds are kept in device coordinates, so commands recorded under different transforms
        // can be compared and joined into one region.
        QRectF bounds = m_transform.mapRect(local.normalized());
        // Infinite or NaN bounds cannot be turned into an integer rectangle. The huge one put in
        // their place still fits an int, and changedFrom cuts it down to the tile, so such a
        // command repaints the whole tile when it changes.
        if (!std::isfinite(bounds.x()) || !std::isfinite(bounds.y()) || !std::isfinite(bounds.width())
            || !std::isfinite(bounds.height()))
            bounds = QRectF(-1e6, -1e6, 2e6, 2e6);
        m_out.m_commands.push_back({h, bounds.adjusted(-reach, -reach, reach, reach)});
    }

    PaintDigest& m_out;
    QPen m_pen;
    QTransform m_transform;
    size_t m_penHash = 0, m_brushHash = 0, m_originHash = 0, m_fontHash = 0, m_backgroundHash = 0, m_transformHash = 0;
    size_t m_clipHash = 17;
    bool m_clipEnabled = false;
    int m_hints = 0, m_composition = 0;
    qreal m_opacity = 1;
};

namespace {

// A surface that records: to the drawings it paints on it is a picture being
// recorded, so nothing is kept or handed to the pool for it.
class DigestDevice final : public QPaintDevice {
public:
    DigestDevice(PaintDigest& out, const QSize& size, int dpiX, int dpiY)
        : m_engine(out), m_size(size), m_dpiX(dpiX), m_dpiY(dpiY)
    {
    }
    ~DigestDevice() override = default;
    QPaintEngine* paintEngine() const override { return &m_engine; }
    int devType() const override { return QInternal::Picture; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // A width of 300 at 96 dpi gives 79 mm. The division relies on PaintDigest::of passing a
        // dpi of at least 1.
        case PdmWidthMM: return int(m_size.width() * 25.4 / m_dpiX);
        case PdmHeightMM: return int(m_size.height() * 25.4 / m_dpiY);
        case PdmNumColors: return INT_MAX;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmPhysicalDpiX: return m_dpiX;
        case PdmDpiY:
        case PdmPhysicalDpiY: return m_dpiY;
        // With a ratio of 1 the recorded bounds are in the widget's own points, the unit that
        // update() takes, whatever the screen's scale.
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Mutable because paintEngine() is const but must hand out an engine that can be written to.
    // It has to be the same engine at each call, as it carries the state hashes.
    mutable PaintDigestEngine m_engine;
    QSize m_size;
    int m_dpiX, m_dpiY;
};

} // namespace

PaintDigest PaintDigest::of(const QSize& size, const std::function<void(QPainter&)>& draw, int dpiX, int dpiY)
{
    PaintDigest out;
    // An empty tile still gets a surface of one pixel, and a dpi of 0 is raised to 1, so that the
    // painter can begin and the metrics have no division by zero.
    DigestDevice device(out, size.expandedTo(QSize(1, 1)), std::max(dpiX, 1), std::max(dpiY, 1));
    QPainter p(&device);
    draw(p);
    p.end();
    return out;
}

std::optional<QRegion> PaintDigest::changedFrom(const PaintDigest& before, const QRect& bounds) const
{
    // With a command added or removed the positions no longer pair up, so the answer is unknown
    // (nullopt) and the caller repaints everything. An empty region is a different answer: nothing
    // changed.
    if (before.m_commands.size() != m_commands.size())
        return std::nullopt;
    QRegion changed;
    for (size_t i = 0; i < m_commands.size(); ++i) {
        const Command& now = m_commands[i];
        const Command& then = before.m_commands[i];
        if (now.hash == then.hash && now.bounds == then.bounds)
            continue;
        // Both places count: a text that moved from x 10 to x 50 has to be painted at 50 and
        // cleared away at 10.
        changed |= now.bounds.toAlignedRect() & bounds;
        changed |= then.bounds.toAlignedRect() & bounds;
    }
    return changed;
}

LaidOutTileView::LaidOutTileView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
{
    // The tile fills no background of its own, so whatever the layout leaves unpainted stays
    // see-through.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(sizeHint());
}

QSize LaidOutTileView::sizeHint() const { return nominalPoints(m_size).toSize(); }

double LaidOutTileView::dialSide(const kit::View& column)
{
    double columnHeight = 0;
    // Small and wide tiles skip the measuring and hand a column height of 0 to the arrangement.
    if (m_size != WidgetSize::small && m_size != WidgetSize::wide) {
        // The height of 1e6 is in effect no limit, so the column takes the height it needs at the
        // tile's width. It is laid out in m_measure so that m_layout, the body being shown, stays
        // as it is.
        m_measure.run(column, QSizeF(width(), 1e6));
        columnHeight = m_measure.rootRect().height();
    }
    return DialFamilyLayout::arrange(m_size, size(), {}, {}, columnHeight).side;
}

void LaidOutTileView::updateIfChanged()
{
    // Only a placed tile repaints on its own often enough to gain; pictures
    // paint once, and text shaped for a recording at another scale can
    // leave Qt's glyphs for the picture's scale other than they were.
    if (!m_env.isLiveSurface || m_env.snapshotMode) {
        // Dropping the digest means that if the tile goes live later, its first call there has
        // nothing to compare with and repaints it whole.
        m_lastDrawn = PaintDigest();
        m_digested = false;
        m_repaintedSince = QRegion();
        update();
        emit repaintAsked();
        return;
    }
    // The painting digested, not rasterized: the same commands in the same
    // states paint the same pixels.
    PaintDigest drawn = PaintDigest::of(size(), [this](QPainter& p) {
        // Moving parts repaint their own place frame by frame: the digest is of the end state.
        const kit::RestingPaint resting;
        const kit::RecordingPaint recording;
        // The same hints that paintEvent sets, so the digest passes through the states of the real
        // painting.
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_layout.paint(p);
    }, logicalDpiX(), logicalDpiY());
    // Two bodies that paint nothing (a state view drawn over an empty body)
    // paint the same: only a first digest leaves the comparison unknown.
    const std::optional<QRegion> changed = m_digested ? drawn.changedFrom(m_lastDrawn, rect()) : std::nullopt;
    // Replaced only after the comparison above, which still reads the previous digest.
    m_lastDrawn = std::move(drawn);
    m_digested = true;
    // Emptied whichever way the call goes on: a whole repaint covers these parts, and a partial
    // one adds them below.
    const QRegion since = std::exchange(m_repaintedSince, QRegion());
    if (!changed) {
        ++m_changedUpdates;
        m_lastChanged = rect();
        update();
        emit repaintAsked();
        return;
    }
    // The parts painted in between are added even when the digests are equal. A ring painted
    // halfway through its motion is not in the end state that the digest describes, so an
    // unchanged layout still has to paint it again.
    const QRegion repaint = *changed | (since & rect());
    // Leaves the counter and the last changed region alone and emits no repaintAsked, so listeners
    // hear of real repaints only.
    if (repaint.isEmpty())
        return;
    ++m_changedUpdates;
    m_lastChanged = repaint;
    update(repaint);
    emit repaintAsked();
}

void LaidOutTileView::updatePart(const QRegion& part)
{
    // Without a digest there is nothing to note, because the next updateIfChanged repaints the
    // whole tile anyway.
    if (m_digested)
        m_repaintedSince |= part;
    update(part);
    emit repaintAsked();
}

void LaidOutTileView::repaintInPlace(const QRegion& part)
{
    if (part.isEmpty())
        return;
    // Counted here because updatePart does not count. Through updatePart the region also joins
    // m_repaintedSince, as m_lastDrawn still describes the painting from before the change.
    ++m_changedUpdates;
    m_lastChanged = part;
    updatePart(part);
}

void LaidOutTileView::paintEvent(QPaintEvent* event)
{
    // The session tests count a tile's paints from this line (off unless asked for).
    if (lcTilePaints().isDebugEnabled() && m_env.isLiveSurface)
        qCDebug(lcTilePaints).noquote() << "Tile paints" << (instance() ? instance()->kind : QString())
                                        << event->rect().x() << event->rect().y() << event->rect().width()
                                        << event->rect().height();
    // The height tested below is that of the event's bounding rectangle, so two small changes at
    // the top and the bottom of a tile together count as a tall repaint.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A repaint of a line or two (a new reading's text) costs less painted
    // here than the pool's wake-ups; a kept drawing that tall or taller still
    // goes to the pool from here.
    if (m_paintsInPool && m_env.isLiveSurface && !m_env.snapshotMode
        && event->rect().height() * devicePixelRatioF() >= m_poolLines) {
        // Taller repaints: the pool thread keeps the drawings that stay (a
        // ring between rolls of its number) itself.
        kit::paintAsOnePicture(p, QRectF(event->rect()), [this](QPainter& q) { m_layout.paintAsLast(q); });
        return;
    }
    // Pictures, tiles that do not use the pool and short repaints end up here. With the default of
    // 64 lines and a pixel ratio of 2, a repaint 31 points tall makes 62 lines and is painted
    // here, while one of 32 points makes 64 and goes to the pool.
    m_layout.paintAsLast(p);
}

} // namespace qv
