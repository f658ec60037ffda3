#include "kit/Nodes.h"

#include <QtGui/QPaintEngine>

#include "kit/Symbol3D.h"
#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"

#include <QtCore/QLoggingCategory>
#include <QtGui/QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <optional>

namespace qv::kit {

Q_LOGGING_CATEGORY(lcKit, "quorvane.kit")

namespace {

quint64 mix(quint64 h, quint64 v)
{
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
    return h;
}

quint64 bits(qreal v)
{
    quint64 b;
    static_assert(sizeof(b) == sizeof(v));
    std::memcpy(&b, &v, sizeof b);
    return b;
}

qreal alignH(HAlign a, qreal outer, qreal inner)
{
    switch (a) {
    case HAlign::Leading: return 0;
    case HAlign::Center: return (outer - inner) / 2;
    case HAlign::Trailing: return outer - inner;
    }
    return 0;
}

qreal alignV(VAlign a, qreal outer, qreal inner)
{
    switch (a) {
    case VAlign::Top:
    case VAlign::FirstTextBaseline:
    case VAlign::LastTextBaseline: return 0;
    case VAlign::Center: return (outer - inner) / 2;
    case VAlign::Bottom: return outer - inner;
    }
    return 0;
}

// Spacers take what the other children leave, so they form the last group.
bool isSpacer(const Node* n)
{
    while (n->kind == Node::Kind::Id || n->kind == Node::Kind::Env || n->kind == Node::Kind::Opacity ||
           n->kind == Node::Kind::Offset)
        n = static_cast<const WrapNode*>(n)->content.node().get();
    return n->kind == Node::Kind::Spacer;
}

bool isBaseline(VAlign a)
{
    return a == VAlign::FirstTextBaseline || a == VAlign::LastTextBaseline;
}

qreal finiteOr(qreal v, qreal fallback)
{
    return std::isfinite(v) ? v : fallback;
}

std::optional<qreal> cleanOpt(std::optional<qreal> v, bool allowInfinity)
{
    if (!v || std::isnan(*v))
        return std::nullopt;
    if (std::isinf(*v))
        return (allowInfinity && *v > 0) ? v : std::nullopt;
    return std::max(0.0, *v);
}

} // namespace

// ---- helpers -------------------------------------------------------------

qreal cleanLength(qreal v)
{
    if (std::isnan(v) || v < 0)
        return 0;
    return v;
}

Measured cleanMeasured(Measured m)
{
    m.size = QSizeF(cleanLength(m.size.width()), cleanLength(m.size.height()));
    m.first = finiteOr(m.first, 0);
    m.last = finiteOr(m.last, 0);
    return m;
}

Env::MeasureKey Env::measureKey() const
{
    return {bits(font.size()),
            quint64(font.weight()) | quint64(font.design()) << 8 | quint64(font.isMonospacedDigit()) << 16
                | quint64(truncation) << 20 | quint64(stackAxis) << 24 | quint64(quint32(lineLimit)) << 32,
            bits(font.tracking()), bits(minimumScaleFactor)};
}

QBrush Env::foregroundBrush(const QPainter& painter, const QRectF& bounds) const
{
    if (!foregroundSpan || foreground.kind() == Fill::Kind::Color || foreground.kind() == Fill::Kind::None)
        return foreground.brush(bounds);
    // Brush coordinates are the span's; the painter then maps them like everything it draws.
    QBrush brush = foreground.brush(QRectF(QPointF(0, 0), foregroundSpan->size));
    bool invertible = false;
    const QTransform toLocal = painter.worldTransform().inverted(&invertible);
    if (!invertible)
        return foreground.brush(bounds);
    brush.setTransform(brush.transform() * foregroundSpan->toDevice * toLocal);
    return brush;
}

// ---- layout records ------------------------------------------------------

void LayoutData::clear()
{
    recs.clear();
    textCount = 0;
    idCount = 0;
}

int LayoutData::add(int parent, const Node* node, const Proposal& p, const Measured& m, QPointF pos)
{
    const int idx = int(recs.size());
    Record r;
    r.node = node;
    r.pos = pos;
    r.abs = parent >= 0 ? recs[size_t(parent)].abs + pos : pos;
    r.size = m.size;
    r.prop = p;
    r.parent = parent;
    recs.push_back(r);
    if (parent >= 0) {
        Record& pr = recs[size_t(parent)];
        if (pr.last >= 0)
            recs[size_t(pr.last)].next = idx;
        else
            pr.first = idx;
        recs[size_t(parent)].last = idx;
    }
    return idx;
}

int LayoutData::root(const Node* node, const Proposal& p, const Measured& m, QPointF pos, const Env& env)
{
    return child(-1, node, p, m, pos, env);
}

int LayoutData::child(int parent, const Node* node, const Proposal& p, const Measured& m, QPointF pos, const Env& env)
{
    const int idx = add(parent, node, p, m, pos);
    node->place(*this, idx, p, m, env);
    return idx;
}

TextLines& LayoutData::newText(int rec)
{
    if (textCount == texts.size())
        texts.emplace_back();
    TextLines& t = texts[textCount];
    t.lines.clear();
    t.widths.clear();
    t.scale = 1;
    recs[size_t(rec)].extra = int(textCount++);
    return t;
}

void LayoutData::fitToSize()
{
    if (recs.capacity() > recs.size())
        recs.shrink_to_fit();
    if (texts.size() > textCount || texts.capacity() > texts.size()) {
        texts.resize(textCount);
        texts.shrink_to_fit();
    }
    if (ids.size() > idCount || ids.capacity() > ids.size()) {
        ids.resize(idCount);
        ids.shrink_to_fit();
    }
}

void LayoutData::addId(const QString& id, int rec)
{
    if (idCount == ids.size())
        ids.emplace_back();
    const Record& r = recs[size_t(rec)];
    ids[idCount++] = IdFrame{id, QRectF(r.abs, r.size), rec};
}

void PaintCtx::children(int rec, const Env& env)
{
    // Asked by a node that drew or changed the painter: the children are
    // placed from where the painter is, and it expects the painter back there.
    const bool drawing = !behind;
    if (drawing)
        at = Where::of(painter.worldTransform());
    for (int c = data.recs[size_t(rec)].first; c >= 0; c = data.recs[size_t(c)].next)
        one(c, env);
    if (drawing) {
        catchUp();
        behind = false;
    }
}

PaintCtx::Where PaintCtx::Where::of(const QTransform& t)
{
    Where w;
    const bool flat = t.m12() == 0 && t.m21() == 0 && t.m13() == 0 && t.m23() == 0 && t.m33() == 1;
    const bool scaled = !qFuzzyIsNull(t.m11() - 1) || !qFuzzyIsNull(t.m22() - 1);
    if (flat && ((t.m11() == 1 && t.m22() == 1) || scaled)) {
        w.sx = t.m11();
        w.sy = t.m22();
        w.dx = t.dx();
        w.dy = t.dy();
    } else {
        w.upright = false;
        w.other = t;
    }
    return w;
}

void PaintCtx::catchUp()
{
    const QTransform& now = painter.worldTransform();
    if (at.upright) {
        if (now.m11() == at.sx && now.m22() == at.sy && now.dx() == at.dx && now.dy() == at.dy && now.m12() == 0
            && now.m21() == 0 && now.m13() == 0 && now.m23() == 0 && now.m33() == 1)
            return;
    } else if (now == at.other) {
        return;
    }
    painter.setWorldTransform(at.transform());
}

namespace {

// Whether a leaf of `size` at the painter's origin, grown by `margin`, lies
// wholly outside what the painter may touch.
bool outsidePainted(const QPainter& painter, const QSizeF& size, qreal margin)
{
    return kit::outsidePainted(painter, QRectF(QPointF(0, 0), size).adjusted(-margin, -margin, margin, margin));
}

bool isLeaf(Node::Kind kind)
{
    return kind == Node::Kind::Text || kind == Node::Kind::Image || kind == Node::Kind::Shape
        || kind == Node::Kind::Canvas;
}

} // namespace

bool onlyPlaces(Node::Kind kind)
{
    switch (kind) {
    case Node::Kind::Empty:
    case Node::Kind::Stack:
    case Node::Kind::Spacer:
    case Node::Kind::FirstFit:
    case Node::Kind::Reader:
    case Node::Kind::Arranged:
    case Node::Kind::Padding:
    case Node::Kind::Frame:
    case Node::Kind::FixedSize:
    case Node::Kind::Aspect:
    case Node::Kind::Decorate:
    case Node::Kind::Offset:
    case Node::Kind::Priority:
    case Node::Kind::Id:
    case Node::Kind::Env: return true;
    default: return false;
    }
}

void PaintCtx::one(int rec, const Env& env)
{
    const Record& r = data.recs[size_t(rec)];
    const bool moved = !r.pos.isNull();
    if (moved) {
        at.move(r.pos.x(), r.pos.y());
        behind = true;
    }
    if (onlyPlaces(r.node->kind)) {
        r.node->paint(*this, rec, env);
    } else {
        if (behind) {
            catchUp();
            behind = false;
        }
        if (!(cullMargin > 0 && isLeaf(r.node->kind) && outsidePainted(painter, r.size, cullMargin)))
            r.node->paint(*this, rec, env);
        // Where the node left the painter, as moving it back from there would.
        at = Where::of(painter.worldTransform());
    }
    if (moved) {
        at.move(-r.pos.x(), -r.pos.y());
        behind = true;
    }
}

// ---- Node ----------------------------------------------------------------

namespace {

// The wrappers whose size is their content's (WrapNode::measureImpl), and
// styling, which measures its content in the styling it gives: the content's
// answer is already clean.
bool measuresAsContent(Node::Kind kind)
{
    switch (kind) {
    case Node::Kind::Decorate:
    case Node::Kind::Opacity:
    case Node::Kind::Offset:
    case Node::Kind::Transform:
    case Node::Kind::Clip:
    case Node::Kind::Shadow:
    case Node::Kind::Blend:
    case Node::Kind::Brighten:
    case Node::Kind::Priority:
    case Node::Kind::Id:
    case Node::Kind::Env:
    case Node::Kind::Animated: return true;
    default: return false;
    }
}

// What cleanMeasured leaves as it is.
bool isClean(const Measured& m)
{
    return m.size.width() >= 0 && m.size.height() >= 0 && std::isfinite(m.first) && std::isfinite(m.last);
}

} // namespace

Measured Node::measure(const Proposal& p, const Env& env, const Env::MeasureKey& key) const
{
    if (kind == Kind::Empty)
        return {};
    Proposal q{std::isnan(p.w) ? 0.0 : p.w, std::isnan(p.h) ? 0.0 : p.h};
    if (q.w < 0)
        q.w = -1;
    if (q.h < 0)
        q.h = -1;
    // A wrapper that measures as its content does, in the styling it gives
    // the content, asks it straight: the content keeps what it measured, so
    // a size kept here too would be a second copy, and a new proposal (most
    // are, in a tree laid afresh) would be noted twice.
    if (measuresAsContent(kind))
        return measureImpl(q, env);
    MeasureCache* kept = keptMeasures();
    if (kept) {
        for (quint8 i = 0; i < kept->count; ++i) {
            const MeasureCache::Entry& e = kept->at(i);
            if (e.w == q.w && e.h == q.h && e.env == key)
                return e.m;
        }
    }
    const Measured raw = measureImpl(q, env);
    const Measured m = isClean(raw) ? raw : cleanMeasured(raw);
    if (!kept)
        return m;
    if (m_tracked) [[unlikely]]
        noteAsked(*kept, key);
    kept->put(MeasureCache::Entry{q.w, q.h, key, m});
    return m;
}

void Node::noteAsked(const MeasureCache& kept, const Env::MeasureKey& key) const
{
    m_dropped |= kept.count == MeasureCache::kSize;
    // While one styling asks, every slot (the first too) holds it.
    m_keys |= kept.count > 0 && !(kept.at(0).env == key);
}

bool Node::measuresAsItKept(const Env& env) const
{
    const Env::MeasureKey key = env.measureKey();
    const bool complete = !m_dropped;
    const MeasureCache* cache = keptMeasures();
    const quint8 count = cache ? cache->count : 0;
    std::array<MeasureCache::Entry, MeasureCache::kSize> kept;
    for (quint8 i = 0; i < count; ++i)
        kept[i] = cache->at(i);
    forgetMeasures();
    bool alike = complete;
    for (quint8 i = 0; i < count; ++i) {
        const MeasureCache::Entry& e = kept[i];
        if (!(e.env == key)) {
            alike = false;
            continue;
        }
        const Measured m = measure(Proposal{e.w, e.h}, env, key);
        alike = alike && m.size.width() == e.m.size.width() && m.size.height() == e.m.size.height()
            && m.first == e.m.first && m.last == e.m.last;
    }
    return alike;
}

void Node::letGoOfMeasures() const
{
    if (MeasureCache* kept = keptMeasures())
        kept->release();
    // Measured again from here, it cannot answer as it kept.
    m_dropped = true;
    letGoWithin();
}

void Node::place(LayoutData&, int, const Proposal&, const Measured&, const Env&) const {}

void Node::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    ctx.children(rec, env);
}

Measured WrapNode::measureImpl(const Proposal& p, const Env& env) const
{
    return content.node()->measure(p, env);
}

void WrapNode::place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const
{
    data.child(rec, content.node().get(), p, m, {}, env);
}

qreal WrapNode::priority() const
{
    return content.node()->priority();
}

// ---- stacks --------------------------------------------------------------

StackNode::StackNode(Axis a, Views c) : KeepsMeasures<Node>(Kind::Stack), axis(a), children(std::move(c)) {}

Measured StackNode::measureImpl(const Proposal& p, const Env& env) const
{
    Geoms g;
    const Measured m = arrange(p, env, g);
    if (!m_kept.kept)
        m_kept.kept = std::make_unique<Kept>();
    Kept& k = *m_kept.kept;
    k.prop = p;
    k.env = env.measureKey();
    k.geoms.clear();
    k.geoms.append(g.constData(), g.size());
    return m;
}

void StackNode::place(LayoutData& data, int rec, const Proposal& p, const Measured&, const Env& env) const
{
    Env inner = env;
    inner.stackAxis = axis == Axis::Overlay ? 0 : quint8(axis);
    if (const Kept* k = m_kept.kept.get(); k && k->prop.w == p.w && k->prop.h == p.h && k->env == env.measureKey()) {
        for (const Geom& c : k->geoms)
            data.child(rec, c.node, c.prop, c.m, c.pos, inner);
        return;
    }
    Geoms g;
    arrange(p, env, g);
    for (const Geom& c : g)
        data.child(rec, c.node, c.prop, c.m, c.pos, inner);
}

Measured StackNode::arrange(const Proposal& p, const Env& env, Geoms& g) const
{
    g.clear();
    for (const View& c : children) {
        if (!c.isEmpty())
            g.append(Geom{c.node().get(), {}, {}, {}});
    }
    if (g.isEmpty())
        return {};
    return axis == Axis::Overlay ? arrangeOverlay(p, env, g) : arrangeLine(p, env, g);
}

Measured StackNode::arrangeLine(const Proposal& p, const Env& outer, Geoms& g) const
{
    const bool row = axis == Axis::Row;
    Env env = outer;
    env.stackAxis = quint8(axis);
    const Env::MeasureKey key = env.measureKey();
    auto mainOf = [row](const QSizeF& s) { return row ? s.width() : s.height(); };
    auto crossOf = [row](const QSizeF& s) { return row ? s.height() : s.width(); };
    auto prop = [row](qreal main, qreal cross) { return row ? Proposal{main, cross} : Proposal{cross, main}; };
    const qreal pMain = row ? p.w : p.h;
    const qreal pCross = row ? p.h : p.w;
    const int n = int(g.size());
    const qreal gap = std::isfinite(spacing) ? std::max(0.0, spacing) : 0.0;
    const qreal gaps = gap * (n - 1);

    if (pMain < 0 || std::isinf(pMain)) {
        for (Geom& c : g) {
            c.prop = prop(pMain, pCross);
            c.m = c.node->measure(c.prop, env, key);
        }
    } else {
        // Least flexible first (within each layout priority, highest first); each is
        // offered an equal share of what is left, keeping the minimums of later groups.
        // Of equally flexible children the one that needs the most goes first: one
        // that cannot take its share takes its minimum before the others share the
        // rest, so that no child is left less than it needs and the line never
        // grows past what it was offered. Spacers come last and share what remains.
        QVarLengthArray<qreal, 16> minLen(n), flex(n), prio(n);
        QVarLengthArray<int, 16> order(n);
        qreal reserved = 0;
        for (int i = 0; i < n; ++i) {
            const Node* node = g[i].node;
            prio[i] = isSpacer(node) ? -kInfinity : finiteOr(node->priority(), 0);
            minLen[i] = mainOf(node->measure(prop(0, pCross), env, key).size);
            const qreal maxLen = mainOf(node->measure(prop(kInfinity, pCross), env, key).size);
            flex[i] = std::isnan(maxLen - minLen[i]) ? kInfinity : maxLen - minLen[i];
            order[i] = i;
            reserved += minLen[i];
        }
        // In place and stable: std::stable_sort takes a buffer from the heap for a few children.
        const auto before = [&](int a, int b) {
            if (prio[a] != prio[b])
                return prio[a] > prio[b];
            if (flex[a] != flex[b])
                return flex[a] < flex[b];
            return minLen[a] > minLen[b];
        };
        for (int i = 1; i < n; ++i)
            for (int j = i; j > 0 && before(order[j], order[j - 1]); --j)
                std::swap(order[j], order[j - 1]);
        qreal remaining = std::max(0.0, pMain - gaps);
        for (int k = 0; k < n;) {
            int e = k;
            while (e < n && prio[order[e]] == prio[order[k]])
                ++e;
            for (int j = k; j < e; ++j)
                reserved -= minLen[order[j]];
            int left = e - k;
            for (int j = k; j < e; ++j, --left) {
                Geom& c = g[order[j]];
                const qreal offer = std::max(0.0, (remaining - reserved) / left);
                c.prop = prop(offer, pCross);
                c.m = c.node->measure(c.prop, env, key);
                remaining -= mainOf(c.m.size);
            }
            k = e;
        }
    }

    qreal at = 0;
    qreal crossSize = 0;
    for (Geom& c : g) {
        c.pos = row ? QPointF(at, 0) : QPointF(0, at);
        at += mainOf(c.m.size) + gap;
        crossSize = std::max(crossSize, crossOf(c.m.size));
    }
    const qreal mainSize = std::max(0.0, at - gap);

    Measured out;
    if (row) {
        if (isBaseline(align.v)) {
            const bool first = align.v == VAlign::FirstTextBaseline;
            qreal above = 0, below = 0;
            for (const Geom& c : g) {
                const qreal bl = first ? c.m.first : c.m.last;
                above = std::max(above, bl);
                below = std::max(below, c.m.size.height() - bl);
            }
            for (Geom& c : g)
                c.pos.setY(above - (first ? c.m.first : c.m.last));
            crossSize = above + below;
            out.first = out.last = above;
        } else {
            for (Geom& c : g)
                c.pos.setY(alignV(align.v, crossSize, c.m.size.height()));
            out.first = g[0].pos.y() + g[0].m.first;
            out.last = g[0].pos.y() + g[0].m.last;
        }
        out.size = QSizeF(mainSize, crossSize);
    } else {
        for (Geom& c : g)
            c.pos.setX(alignH(align.h, crossSize, c.m.size.width()));
        out.size = QSizeF(crossSize, mainSize);
        out.first = g[0].pos.y() + g[0].m.first;
        out.last = g[n - 1].pos.y() + g[n - 1].m.last;
    }
    return out;
}

Measured StackNode::arrangeOverlay(const Proposal& p, const Env& outer, Geoms& g) const
{
    Env env = outer;
    env.stackAxis = 0;
    const Env::MeasureKey key = env.measureKey();
    qreal w = 0, h = 0;
    for (Geom& c : g) {
        c.prop = p;
        c.m = c.node->measure(p, env, key);
        w = std::max(w, c.m.size.width());
        h = std::max(h, c.m.size.height());
    }
    Measured out;
    if (isBaseline(align.v)) {
        const bool first = align.v == VAlign::FirstTextBaseline;
        qreal above = 0;
        for (const Geom& c : g)
            above = std::max(above, first ? c.m.first : c.m.last);
        h = 0;
        for (Geom& c : g) {
            c.pos.setY(above - (first ? c.m.first : c.m.last));
            h = std::max(h, c.pos.y() + c.m.size.height());
        }
    } else {
        for (Geom& c : g)
            c.pos.setY(alignV(align.v, h, c.m.size.height()));
    }
    for (Geom& c : g)
        c.pos.setX(alignH(align.h, w, c.m.size.width()));
    out.size = QSizeF(w, h);
    out.first = g[0].pos.y() + g[0].m.first;
    out.last = g[0].pos.y() + g[0].m.last;
    return out;
}

// ---- spacer --------------------------------------------------------------

Measured SpacerNode::measureImpl(const Proposal& p, const Env& env) const
{
    auto len = [&](qreal prop) { return prop < 0 ? minLength : std::max(minLength, prop); };
    Measured m;
    switch (env.stackAxis) {
    case quint8(StackNode::Axis::Row): m.size = QSizeF(len(p.w), 0); break;
    case quint8(StackNode::Axis::Column): m.size = QSizeF(0, len(p.h)); break;
    default: m.size = QSizeF(len(p.w), len(p.h)); break;
    }
    m.first = m.last = m.size.height();
    return m;
}

// ---- images and symbols --------------------------------------------------

Measured ImageNode::measureImpl(const Proposal& p, const Env& env) const
{
    QSizeF natural;
    if (isSymbol) {
        const qreal box = env.font.size() * SymbolLibrary::kBoxPerPoint;
        natural = QSizeF(box, box);
    } else if (!image.isNull()) {
        const qreal dpr = image.devicePixelRatio() > 0 ? image.devicePixelRatio() : 1;
        natural = QSizeF(image.width() / dpr, image.height() / dpr);
    }
    QSizeF s = natural;
    if (resizable && !natural.isEmpty()) {
        const qreal tw = p.w < 0 ? natural.width() : p.w;
        const qreal th = p.h < 0 ? natural.height() : p.h;
        if (!hasMode) {
            s = QSizeF(tw, th);
        } else {
            const qreal sx = tw / natural.width(), sy = th / natural.height();
            qreal k;
            if (mode == ContentMode::Fit)
                k = std::min(sx, sy);
            else if (std::isfinite(sx) && std::isfinite(sy))
                k = std::max(sx, sy);
            else
                k = std::isfinite(sx) ? sx : (std::isfinite(sy) ? sy : 1.0);
            if (!std::isfinite(k))
                k = 1;
            s = natural * k;
        }
    }
    Measured m;
    m.size = s;
    m.first = m.last = isSymbol ? s.height() * SymbolLibrary::kBaseline : s.height();
    return m;
}

void ImageNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    const QRectF r(QPointF(0, 0), ctx.data.recs[size_t(rec)].size);
    if (r.isEmpty())
        return;
    if (isSymbol && multicolor)
        Symbol3DPictures::paintInColour(ctx.painter, symbol, reliefSize, r, env.foregroundBrush(ctx.painter, r));
    else if (isSymbol && reliefSize > 0)
        Symbol3DPictures::paint(ctx.painter, symbol, reliefSize, r, env.foregroundBrush(ctx.painter, r));
    else if (isSymbol)
        SymbolLibrary::instance().draw(ctx.painter, symbol, r, env.foregroundBrush(ctx.painter, r));
    else if (!image.isNull())
        ctx.painter.drawImage(r, image);
}

// ---- shapes --------------------------------------------------------------

Measured ShapeNode::measureImpl(const Proposal& p, const Env&) const
{
    Measured m;
    m.size = QSizeF(p.w < 0 ? 10 : p.w, p.h < 0 ? 10 : p.h);
    m.first = m.last = m.size.height();
    return m;
}

QRectF ShapeNode::outlineRect(const QSizeF& size) const
{
    qreal in = inset;
    if (strokeInside && !stroke.isNone())
        in += lineWidth / 2;
    return QRectF(QPointF(0, 0), size).adjusted(in, in, -in, -in);
}

QPainterPath ShapeNode::outline(const QRectF& r) const
{
    if (trimFrom <= 0 && trimTo >= 1)
        return shape.path(r);
    QPainterPath out;
    if (trimTo <= trimFrom)
        return out;
    if (shape.kind() == Shape::Kind::Circle || shape.kind() == Shape::Kind::Ellipse) {
        const qreal m = std::min(r.width(), r.height());
        const QRectF box = shape.kind() == Shape::Kind::Circle
                               ? QRectF(r.center().x() - m / 2, r.center().y() - m / 2, m, m)
                               : r;
        // Qt's angles run counter-clockwise; the outline runs clockwise from 3 o'clock.
        out.arcMoveTo(box, -trimFrom * 360);
        out.arcTo(box, -trimFrom * 360, -(trimTo - trimFrom) * 360);
        return out;
    }
    const QPainterPath full = shape.path(r);
    const qreal length = full.length();
    if (!(length > 0))
        return out;
    const int steps = std::clamp(int((trimTo - trimFrom) * length / 2), 8, 512);
    for (int i = 0; i <= steps; ++i) {
        const qreal at = full.percentAtLength((trimFrom + (trimTo - trimFrom) * i / steps) * length);
        const QPointF pt = full.pointAtPercent(std::clamp(at, 0.0, 1.0));
        if (i == 0)
            out.moveTo(pt);
        else
            out.lineTo(pt);
    }
    return out;
}

void ShapeNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    const QRectF r = outlineRect(ctx.data.recs[size_t(rec)].size);
    if (!(r.width() > 0) || !(r.height() > 0))
        return;
    const QPainterPath path = outline(r);
    if (path.isEmpty())
        return;
    if (!fill.isNone() || stroke.isNone()) {
        const Fill& f = fill.isNone() ? env.foreground : fill;
        if (shape.kind() == Shape::Kind::Rect && f.kind() == Fill::Kind::Color)
            ctx.painter.fillRect(r, f.color());
        else
            ctx.painter.fillPath(path, fill.isNone() ? env.foregroundBrush(ctx.painter, r) : f.brush(r));
    }
    if (!stroke.isNone() && lineWidth > 0) {
        QPen pen(stroke.brush(r), lineWidth);
        pen.setJoinStyle(Qt::MiterJoin);
        pen.setCapStyle(trimFrom > 0 || trimTo < 1 ? Qt::RoundCap : Qt::FlatCap);
        ctx.painter.strokePath(path, pen);
    }
}

// ---- divider -------------------------------------------------------------

Measured DividerNode::measureImpl(const Proposal& p, const Env& env) const
{
    Measured m;
    if (env.stackAxis == quint8(StackNode::Axis::Row))
        m.size = QSizeF(1, p.h < 0 ? 0 : p.h);
    else
        m.size = QSizeF(p.w < 0 ? 0 : p.w, 1);
    m.first = m.last = m.size.height();
    return m;
}

void DividerNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    const QRectF r(QPointF(0, 0), ctx.data.recs[size_t(rec)].size);
    if (r.isEmpty() || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return;
    ctx.painter.fillRect(r, env.foreground.opacity(0.25).brush(r));
}

// ---- canvas --------------------------------------------------------------

Measured CanvasNode::measureImpl(const Proposal& p, const Env&) const
{
    Measured m;
    m.size = QSizeF(p.w < 0 ? 10 : p.w, p.h < 0 ? 10 : p.h);
    m.first = m.last = m.size.height();
    return m;
}

void CanvasNode::paint(PaintCtx& ctx, int rec, const Env&) const
{
    const QRectF r(QPointF(0, 0), ctx.data.recs[size_t(rec)].size);
    if (r.isEmpty() || !fn || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return;
    ctx.painter.save();
    try {
        fn(ctx.painter, r);
    } catch (const std::exception& e) {
        qCWarning(lcKit) << "A canvas failed to draw:" << e.what();
    } catch (...) {
        qCWarning(lcKit) << "A canvas failed to draw.";
    }
    ctx.painter.restore();
}

// ---- first that fits -----------------------------------------------------

const Node* FirstFitNode::choose(const Proposal& p, const Env& env) const
{
    const bool h = quint8(axes) & quint8(Axes::Horizontal);
    const bool v = quint8(axes) & quint8(Axes::Vertical);
    const Node* last = nullptr;
    for (const View& c : children) {
        if (c.isEmpty())
            continue;
        last = c.node().get();
        const Measured ideal = last->measure(Proposal{h ? -1 : p.w, v ? -1 : p.h}, env);
        const bool fitsW = !h || p.w < 0 || ideal.size.width() <= p.w + 1e-6;
        const bool fitsH = !v || p.h < 0 || ideal.size.height() <= p.h + 1e-6;
        if (fitsW && fitsH)
            return last;
    }
    return last;
}

Measured FirstFitNode::measureImpl(const Proposal& p, const Env& env) const
{
    const Node* c = choose(p, env);
    return c ? c->measure(p, env) : Measured{};
}

void FirstFitNode::place(LayoutData& data, int rec, const Proposal& p, const Measured&, const Env& env) const
{
    if (const Node* c = choose(p, env))
        data.child(rec, c, p, c->measure(p, env), {}, env);
}

// ---- padding -------------------------------------------------------------

PaddingNode::PaddingNode(View content, const EdgeInsets& in) : KeepsMeasures<WrapNode>(Kind::Padding, std::move(content))
{
    auto clean = [](qreal v) { return std::isfinite(v) ? std::max(0.0, v) : 0.0; };
    insets = EdgeInsets{clean(in.top), clean(in.leading), clean(in.bottom), clean(in.trailing)};
}

Proposal PaddingNode::inner(const Proposal& p) const
{
    return Proposal{p.w < 0 ? -1 : std::max(0.0, p.w - insets.leading - insets.trailing),
                    p.h < 0 ? -1 : std::max(0.0, p.h - insets.top - insets.bottom)};
}

Measured PaddingNode::measureImpl(const Proposal& p, const Env& env) const
{
    Measured m = content.node()->measure(inner(p), env);
    m.size += QSizeF(insets.leading + insets.trailing, insets.top + insets.bottom);
    m.first += insets.top;
    m.last += insets.top;
    return m;
}

void PaddingNode::place(LayoutData& data, int rec, const Proposal& p, const Measured&, const Env& env) const
{
    const Proposal q = inner(p);
    data.child(rec, content.node().get(), q, content.node()->measure(q, env), QPointF(insets.leading, insets.top), env);
}

// ---- frames --------------------------------------------------------------

namespace {

qreal frameInner(qreal p, const std::optional<qreal>& fixed, const std::optional<qreal>& lo,
                 const std::optional<qreal>& ideal, const std::optional<qreal>& hi)
{
    if (fixed)
        return *fixed;
    qreal q = p < 0 ? (ideal ? *ideal : -1) : p;
    if (q < 0)
        return -1;
    if (lo)
        q = std::max(q, *lo);
    if (hi)
        q = std::min(q, *hi);
    return q;
}

qreal frameOwn(qreal p, const std::optional<qreal>& fixed, const std::optional<qreal>& lo,
               const std::optional<qreal>& ideal, const std::optional<qreal>& hi, qreal child)
{
    if (fixed)
        return *fixed;
    if (!lo && !hi)
        return child;
    const qreal base = p < 0 ? (ideal ? *ideal : child) : p;
    qreal r = child;
    if (lo)
        r = std::max(*lo, std::min(r, base));
    if (hi)
        r = std::min(*hi, std::max(r, base));
    return r;
}

} // namespace

FrameNode::FrameNode(View content, const FrameSpec& s) : KeepsMeasures<WrapNode>(Kind::Frame, std::move(content))
{
    spec.alignment = s.alignment;
    spec.width = cleanOpt(s.width, false);
    spec.height = cleanOpt(s.height, false);
    spec.minWidth = cleanOpt(s.minWidth, false);
    spec.minHeight = cleanOpt(s.minHeight, false);
    spec.idealWidth = cleanOpt(s.idealWidth, false);
    spec.idealHeight = cleanOpt(s.idealHeight, false);
    spec.maxWidth = cleanOpt(s.maxWidth, true);
    spec.maxHeight = cleanOpt(s.maxHeight, true);
    if (spec.minWidth && spec.maxWidth && *spec.maxWidth < *spec.minWidth)
        spec.maxWidth = spec.minWidth;
    if (spec.minHeight && spec.maxHeight && *spec.maxHeight < *spec.minHeight)
        spec.maxHeight = spec.minHeight;
}

Proposal FrameNode::inner(const Proposal& p) const
{
    return Proposal{frameInner(p.w, spec.width, spec.minWidth, spec.idealWidth, spec.maxWidth),
                    frameInner(p.h, spec.height, spec.minHeight, spec.idealHeight, spec.maxHeight)};
}

QPointF FrameNode::childPos(const QSizeF& own, const Measured& child) const
{
    return QPointF(alignH(spec.alignment.h, own.width(), child.size.width()),
                   alignV(spec.alignment.v, own.height(), child.size.height()));
}

Measured FrameNode::measureImpl(const Proposal& p, const Env& env) const
{
    const Measured c = content.node()->measure(inner(p), env);
    Measured m;
    m.size = QSizeF(frameOwn(p.w, spec.width, spec.minWidth, spec.idealWidth, spec.maxWidth, c.size.width()),
                    frameOwn(p.h, spec.height, spec.minHeight, spec.idealHeight, spec.maxHeight, c.size.height()));
    const QPointF at = childPos(m.size, c);
    m.first = at.y() + c.first;
    m.last = at.y() + c.last;
    return m;
}

void FrameNode::place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const
{
    const Proposal q = inner(p);
    const Measured c = content.node()->measure(q, env);
    data.child(rec, content.node().get(), q, c, childPos(m.size, c), env);
}

// ---- fixed size ----------------------------------------------------------

Proposal FixedSizeNode::inner(const Proposal& p) const
{
    return Proposal{(quint8(axes) & quint8(Axes::Horizontal)) ? -1 : p.w,
                    (quint8(axes) & quint8(Axes::Vertical)) ? -1 : p.h};
}

Measured FixedSizeNode::measureImpl(const Proposal& p, const Env& env) const
{
    return content.node()->measure(inner(p), env);
}

void FixedSizeNode::place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const
{
    data.child(rec, content.node().get(), inner(p), m, {}, env);
}

// ---- aspect ratio --------------------------------------------------------

Proposal AspectNode::inner(const Proposal& p, const Env& env) const
{
    qreal r = ratio;
    if (!(r > 0)) {
        const QSizeF ideal = content.node()->measure(Proposal{}, env).size;
        r = ideal.height() > 0 && ideal.width() > 0 ? ideal.width() / ideal.height() : 1;
    }
    const qreal W = p.w < 0 ? kInfinity : p.w;
    const qreal H = p.h < 0 ? kInfinity : p.h;
    if (std::isinf(W) && std::isinf(H))
        return p;
    qreal w;
    if (mode == ContentMode::Fit || std::isinf(W) || std::isinf(H))
        w = std::min(W, H * r);
    else
        w = std::max(W, H * r);
    if (!std::isfinite(w))
        return p;
    return Proposal{w, w / r};
}

Measured AspectNode::measureImpl(const Proposal& p, const Env& env) const
{
    return content.node()->measure(inner(p, env), env);
}

void AspectNode::place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const
{
    data.child(rec, content.node().get(), inner(p, env), m, {}, env);
}

// ---- background and overlay ----------------------------------------------

void DecorateNode::place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const
{
    auto decorate = [&] {
        if (decoration.isEmpty())
            return;
        const Proposal dp{m.size.width(), m.size.height()};
        const Measured dm = decoration.node()->measure(dp, env);
        const QPointF at(alignH(align.h, m.size.width(), dm.size.width()),
                         alignV(align.v, m.size.height(), dm.size.height()));
        data.child(rec, decoration.node().get(), dp, dm, at, env);
    };
    if (behind)
        decorate();
    data.child(rec, content.node().get(), p, m, {}, env);
    if (!behind)
        decorate();
}

// ---- painting modifiers --------------------------------------------------

void OpacityNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    const qreal a = std::isfinite(value) ? std::clamp(value, 0.0, 1.0) : 1.0;
    if (a <= 0)
        return;
    const qreal old = ctx.painter.opacity();
    ctx.painter.setOpacity(old * a);
    ctx.children(rec, env);
    ctx.painter.setOpacity(old);
}

void OffsetNode::place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const
{
    const QPointF d(finiteOr(delta.x(), 0), finiteOr(delta.y(), 0));
    data.child(rec, content.node().get(), p, m, d, env);
}

void TransformNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    const QSizeF size = ctx.data.recs[size_t(rec)].size;
    const QPointF a(size.width() * finiteOr(anchor.x(), 0.5), size.height() * finiteOr(anchor.y(), 0.5));
    if (sx == 0 || sy == 0)
        return;
    const QTransform old = ctx.painter.worldTransform();
    QTransform t;
    t.translate(a.x(), a.y());
    t.rotate(degrees);
    t.scale(sx, sy);
    t.translate(-a.x(), -a.y());
    ctx.painter.setTransform(t, true);
    ctx.children(rec, env);
    ctx.painter.setWorldTransform(old);
}

void ClipNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    const QRectF r(QPointF(0, 0), ctx.data.recs[size_t(rec)].size);
    if (r.isEmpty())
        return;
    QPainter& p = ctx.painter;
    const QTransform t = p.worldTransform();
    // Fingerprinted, a clip is its path: the same children under the same path paint the same.
    if (shape.kind() == Shape::Kind::Rect || t.isRotating() || RecordingPaint::active()) {
        p.save();
        if (shape.kind() == Shape::Kind::Rect)
            p.setClipRect(r, Qt::IntersectClip);
        else
            p.setClipPath(shape.path(r), Qt::IntersectClip);
        ctx.children(rec, env);
        p.restore();
        return;
    }
    // Clip paths are not antialiased, so curved clips paint into a layer that the
    // shape then masks with smooth edges.
    QRect device = t.mapRect(r).toAlignedRect();
    // Only what the painter may touch is laid (a repaint of a tile's part lays
    // that part): a layer at another whole-pixel offset paints the same pixels.
    if (const QPaintEngine* engine = p.paintEngine(); engine && !engine->systemClip().isEmpty()) {
        // The device's own offset (a window's backing store), in whole pixels.
        bool invertible = false;
        const QTransform offset = t.inverted(&invertible) * p.deviceTransform();
        const double dx = std::round(offset.dx()), dy = std::round(offset.dy());
        if (invertible && offset.type() <= QTransform::TxTranslate && std::abs(offset.dx() - dx) < 1e-6
            && std::abs(offset.dy() - dy) < 1e-6)
            device &= engine->systemClip().boundingRect().translated(-int(dx), -int(dy));
    }
    if (device.isEmpty() || device.width() > 8192 || device.height() > 8192)
        return;
    QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        const QTransform onLayer = t * QTransform::fromTranslate(-device.x(), -device.y());
        lp.setTransform(onLayer);
        const auto paintLayer = [&](QPainter& q) {
            const QTransform world = q.worldTransform();
            PaintCtx sub{q, ctx.data};
            sub.children(rec, env);
            QImage mask(device.size(), QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            {
                QPainter mp(&mask);
                mp.setRenderHint(QPainter::Antialiasing);
                mp.setTransform(onLayer);
                mp.fillPath(shape.path(r), Qt::black);
            }
            q.save();
            // Back to the layer's pixels: the picture's own transform maps them one to one.
            q.setWorldTransform(onLayer.inverted() * world);
            q.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            q.drawImage(QPointF(0, 0), mask);
            q.restore();
        };
        // Apart, the content and its mask are painted as one picture on a pool
        // thread, onto the layer's clear pixels as they would be here: painted
        // here, each of their large fills hands its rows to the pool and waits.
        if (apart)
            paintAsOnePicture(lp, onLayer.inverted().mapRect(QRectF(layer.rect())), paintLayer);
        else
            paintLayer(lp);
    }
    p.save();
    p.resetTransform();
    // In bands of lines: laid whole, its rows would go to the pool too.
    paintAreaInBands(p, QRectF(device.topLeft(), QSizeF(layer.size())), [&] { p.drawImage(device.topLeft(), layer); }, 64);
    p.restore();
}

void BrightenNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    const qreal a = std::isfinite(amount) ? std::clamp(amount, -1.0, 1.0) : 0.0;
    QPainter& p = ctx.painter;
    const QTransform t = p.worldTransform();
    const QRectF r(QPointF(0, 0), ctx.data.recs[size_t(rec)].size);
    const QRect device = t.mapRect(r).toAlignedRect().adjusted(-2, -2, 2, 2);
    if (a == 0 || device.isEmpty() || device.width() > 4096 || device.height() > 4096) {
        ctx.children(rec, env);
        return;
    }
    // The content paints into a layer whose covered pixels then gain the
    // amount in proportion to their coverage (premultiplied).
    QImage layer(device.size(), QImage::Format_ARGB32_Premultiplied);
    layer.fill(Qt::transparent);
    {
        QPainter lp(&layer);
        lp.setRenderHints(p.renderHints());
        lp.setTransform(t * QTransform::fromTranslate(-device.x(), -device.y()));
        PaintCtx sub{lp, ctx.data};
        sub.children(rec, env);
    }
    const int add = int(std::lround(a * 255));
    for (int y = 0; y < layer.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(layer.scanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            const QRgb c = line[x];
            const int alpha = qAlpha(c);
            if (alpha == 0)
                continue;
            const int d = add * alpha / 255;
            line[x] = qRgba(std::clamp(qRed(c) + d, 0, alpha), std::clamp(qGreen(c) + d, 0, alpha),
                            std::clamp(qBlue(c) + d, 0, alpha), alpha);
        }
    }
    p.save();
    p.resetTransform();
    p.drawImage(device.topLeft(), layer);
    p.restore();
}

void BlendNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver;
    switch (blend) {
    case Blend::Normal: break;
    case Blend::PlusLighter: mode = kPlusLighter; break;
    case Blend::Multiply: mode = QPainter::CompositionMode_Multiply; break;
    case Blend::Screen: mode = QPainter::CompositionMode_Screen; break;
    case Blend::Overlay: mode = QPainter::CompositionMode_Overlay; break;
    case Blend::SourceAtop: mode = QPainter::CompositionMode_SourceAtop; break;
    case Blend::DestinationOut: mode = QPainter::CompositionMode_DestinationOut; break;
    }
    const QPainter::CompositionMode old = ctx.painter.compositionMode();
    ctx.painter.setCompositionMode(mode);
    ctx.children(rec, env);
    ctx.painter.setCompositionMode(old);
}

namespace {

// A number naming what a subtree paints (content, sizes, positions, styling), so
// that masks drawn from it can be cached; false when a canvas makes that unknowable.
bool hashSubtree(const LayoutData& data, int rec, const Env& env, quint64& h, bool childrenOnly)
{
    const Record& r = data.recs[size_t(rec)];
    const Node* n = r.node;
    Env inner = env;
    if (!childrenOnly) {
        h = mix(h, quint64(n->kind));
        h = mix(h, bits(r.pos.x()) ^ (bits(r.pos.y()) << 1));
        h = mix(h, bits(r.size.width()) ^ (bits(r.size.height()) << 1));
        switch (n->kind) {
        case Node::Kind::Canvas:
        case Node::Kind::Animated:
            return false;
        case Node::Kind::Text: {
            const auto* t = static_cast<const TextNode*>(n);
            h = mix(h, qHash(t->text));
            const Env::MeasureKey k = env.measureKey();
            const quint64 measured = mix(mix(mix(k.size, k.style), k.tracking), k.minimumScale);
            h = mix(h, measured ^ env.foreground.hashKey() ^ quint64(env.textAlign));
            break;
        }
        case Node::Kind::Image: {
            const auto* i = static_cast<const ImageNode*>(n);
            h = mix(h, i->isSymbol ? qHash(i->symbol) ^ env.foreground.hashKey() ^ bits(i->reliefSize) ^ quint64(i->multicolor) << 40
                                   : quint64(i->image.cacheKey()));
            break;
        }
        case Node::Kind::Shape: {
            const auto* sh = static_cast<const ShapeNode*>(n);
            h = mix(h, sh->shape.key() ^ sh->fill.hashKey() ^ (sh->stroke.hashKey() << 1));
            h = mix(h, bits(sh->lineWidth) ^ bits(sh->inset) ^ quint64(sh->strokeInside));
            h = mix(h, bits(sh->trimFrom) ^ (bits(sh->trimTo) << 1));
            if (sh->fill.isNone() && sh->stroke.isNone())
                h = mix(h, env.foreground.hashKey());
            break;
        }
        case Node::Kind::Opacity: h = mix(h, bits(static_cast<const OpacityNode*>(n)->value)); break;
        case Node::Kind::Clip: h = mix(h, static_cast<const ClipNode*>(n)->shape.key()); break;
        case Node::Kind::Divider: h = mix(h, env.foreground.hashKey()); break;
        case Node::Kind::Transform: {
            const auto* t = static_cast<const TransformNode*>(n);
            h = mix(h, bits(t->degrees) ^ bits(t->sx) ^ (bits(t->sy) << 1) ^ bits(t->anchor.x()) ^ (bits(t->anchor.y()) << 2));
            break;
        }
        case Node::Kind::Blend: h = mix(h, quint64(static_cast<const BlendNode*>(n)->blend)); break;
        case Node::Kind::Brighten: h = mix(h, bits(static_cast<const BrightenNode*>(n)->amount)); break;
        case Node::Kind::Shadow: {
            const auto* sd = static_cast<const ShadowNode*>(n);
            h = mix(h, quint64(sd->color.rgba64()) ^ bits(sd->radius) ^ bits(sd->delta.x()) ^ (bits(sd->delta.y()) << 1));
            break;
        }
        case Node::Kind::Env: inner = static_cast<const EnvNode*>(n)->apply(env); break;
        default: break;
        }
    }
    for (int c = r.first; c >= 0; c = data.recs[size_t(c)].next) {
        if (!hashSubtree(data, c, inner, h, false))
            return false;
    }
    return true;
}

bool blendsWithin(const LayoutData& data, int rec)
{
    for (int c = data.recs[size_t(rec)].first; c >= 0; c = data.recs[size_t(c)].next) {
        if (data.recs[size_t(c)].node->kind == Node::Kind::Blend || blendsWithin(data, c))
            return true;
    }
    return false;
}

} // namespace

void ShadowNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    const auto& recs = ctx.data.recs;
    const Record& self = recs[size_t(rec)];
    const qreal r = std::isfinite(radius) ? std::clamp(radius, 0.0, 200.0) : 0.0;
    const QPointF d(finiteOr(delta.x(), 0), finiteOr(delta.y(), 0));
    if (color.alpha() > 0 && !self.size.isEmpty()) {
        // A plain filled shape (the common case: cards, pills) casts a cached shadow.
        int c = self.first;
        QPointF at;
        while (c >= 0) {
            const Node* n = recs[size_t(c)].node;
            // Layout-only wrappers draw nothing themselves: look through them.
            if (n->kind != Kind::Env && n->kind != Kind::Id && n->kind != Kind::Priority && n->kind != Kind::Padding &&
                n->kind != Kind::Frame && n->kind != Kind::FixedSize && n->kind != Kind::Offset &&
                n->kind != Kind::Aspect)
                break;
            at += recs[size_t(c)].pos;
            c = recs[size_t(c)].first;
        }
        const auto* shape = c >= 0 && recs[size_t(c)].node->kind == Kind::Shape
                                ? static_cast<const ShapeNode*>(recs[size_t(c)].node)
                                : nullptr;
        if (shape && shape->stroke.isNone() && shape->trimFrom <= 0 && shape->trimTo >= 1) {
            const QRectF outline = shape->outlineRect(recs[size_t(c)].size).translated(at + recs[size_t(c)].pos);
            if (outline.width() > 0 && outline.height() > 0)
                drawShapeShadow(ctx.painter, shape->shape.path(outline), color, r, d, shape->shape.key());
        } else {
            quint64 key = mix(0x5eed, bits(radius));
            if (!hashSubtree(ctx.data, rec, env, key, true))
                key = 0;
            // Content that changes, on a clear picture: painted once, its shadow
            // laid beneath from what it painted. A blend would see no shadow under it.
            if (key == 0 && !blendsWithin(ctx.data, rec)
                && paintWithShadowBeneath(
                    ctx.painter, QRectF(QPointF(0, 0), self.size), [&](QPainter&) { ctx.children(rec, env); }, color, r,
                    d))
                return;
            drawContentShadow(
                ctx.painter, QRectF(QPointF(0, 0), self.size),
                [&](QPainter& mp) {
                    mp.setRenderHints(ctx.painter.renderHints());
                    PaintCtx sub{mp, ctx.data};
                    sub.children(rec, env);
                },
                color, r, d, key == 0 ? 0 : (key | 1), true);
        }
    }
    ctx.children(rec, env);
}

void IdNode::place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const
{
    data.addId(id, rec);
    WrapNode::place(data, rec, p, m, env);
}

// ---- inherited styling ---------------------------------------------------

Env EnvNode::apply(const Env& env) const
{
    Env e = env;
    if (fields & FontField)
        e.font = font;
    if (fields & ForegroundField) {
        e.foreground = foreground;
        e.foregroundSpan.reset();
    }
    if (fields & LinesField)
        e.lineLimit = lineLimit;
    if (fields & ScaleField)
        e.minimumScaleFactor = minScale;
    if (fields & AlignField)
        e.textAlign = textAlign;
    if (fields & TruncationField)
        e.truncation = truncation;
    return e;
}

Measured EnvNode::measureImpl(const Proposal& p, const Env& env) const
{
    return content.node()->measure(p, apply(env));
}

void EnvNode::place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const
{
    data.child(rec, content.node().get(), p, m, {}, apply(env));
}

void EnvNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    Env e = apply(env);
    if (fields & SpanField)
        e.foregroundSpan = Env::Span{ctx.at.transform(), ctx.data.recs[size_t(rec)].size};
    ctx.children(rec, e);
}

// ---- animated parts --------------------------------------------------------

void AnimatedNode::paint(PaintCtx& ctx, int rec, const Env& env) const
{
    const double t = part->now();
    // A fading or scaling part paints what the layout laid out, live, at its opacity and scale.
    const double at = RestingPaint::active() ? std::numeric_limits<double>::infinity() : t;
    const std::optional<double> opacity = part->layerOpacityAt(at);
    const std::optional<double> scale = part->layerScaleAt(at);
    if (opacity || scale) {
        if ((opacity && *opacity <= 0) || (scale && !(*scale > 0)))
            return;
        ctx.painter.save();
        if (opacity)
            ctx.painter.setOpacity(ctx.painter.opacity() * std::min(*opacity, 1.0));
        // At rest its opacity stays: what it holds may be kept at it.
        std::optional<KeptAtOpacity> settled;
        if (opacity && !part->movingAt(t))
            settled.emplace();
        if (scale && *scale != 1) {
            const QSizeF size = ctx.data.recs[size_t(rec)].size;
            const QPointF a(size.width() * part->layerAnchor().x(), size.height() * part->layerAnchor().y());
            QTransform m;
            m.translate(a.x(), a.y());
            m.scale(*scale, *scale);
            m.translate(-a.x(), -a.y());
            ctx.painter.setTransform(m, true);
        }
        ctx.children(rec, env);
        ctx.painter.restore();
        return;
    }
    if (!part->movingAt(t) || RestingPaint::active()) {
        if (part->restsAsLaidOut()) {
            ctx.children(rec, env);
            return;
        }
        ctx.painter.save();
        part->paintAt(ctx.painter, QRectF(QPointF(0, 0), ctx.data.recs[size_t(rec)].size), env,
                      RestingPaint::active() ? std::numeric_limits<double>::infinity() : t);
        ctx.painter.restore();
        return;
    }
    // A fill laid across a span belongs to this painter's device: such a part stays in the content.
    if (part->isDrawnAbove() && !env.foregroundSpan) {
        part->m_inheritedAbove = env;
        part->m_opacityAbove = ctx.painter.opacity();
        return;
    }
    part->m_inheritedAbove.reset();
    ctx.painter.save();
    part->paintAt(ctx.painter, QRectF(QPointF(0, 0), ctx.data.recs[size_t(rec)].size), env, t);
    ctx.painter.restore();
}

} // namespace qv::kit
