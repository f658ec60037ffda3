#include "kit/Layout.h"

#include "kit/Nodes.h"

#include <QtCore/QHash>
#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace qv::kit {

Layout::Layout() : d(std::make_unique<LayoutData>()) {}

void Layout::run(const View& root, const QSizeF& size, const Env& env)
{
    m_letGo.store(false, std::memory_order_relaxed);
    m_root = root;
    layAfresh(size, env);
}

void Layout::run(View&& root, const QSizeF& size, const Env& env)
{
    m_root = std::move(root);
    layAfresh(size, env);
    d->fitToSize();
    // At the first paint, when the caller's temporaries no longer hold parts
    // of the tree: what only the tree holds is then known.
    m_letGo.store(!m_keepsMeasures && !m_root.isEmpty(), std::memory_order_relaxed);
}

void Layout::layAfresh(const QSizeF& size, const Env& env)
{
    m_env = env;
    m_size = size;
    m_texts.reset();
    m_retexted.clear();
    lay();
}

void Layout::lay()
{
    d->clear();
    const View& root = m_root;
    const Env& env = m_env;
    const QSizeF size = m_size;
    auto clean = [](qreal v) { return std::isfinite(v) && v > 0 ? v : 0.0; };
    const Proposal p{clean(size.width()), clean(size.height())};
    const Measured m = root.node()->measure(p, env);
    const QPointF at((p.w - m.size.width()) / 2, (p.h - m.size.height()) / 2);
    d->root(root.node().get(), p, m, at, env);
}

void Layout::paint(QPainter& painter) const
{
    if (d->recs.empty())
        return;
    painter.save();
    paintAsLast(painter);
    painter.restore();
}

void Layout::paintAsLast(QPainter& painter) const
{
    if (d->recs.empty())
        return;
    if (m_letGo.load(std::memory_order_relaxed) && m_letGo.exchange(false) && m_root.node().use_count() == 1)
        m_root.node()->letGoOfMeasures();
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(Qt::NoBrush);
    PaintCtx ctx{painter, *d, m_cullMargin};
    ctx.one(0, m_env);
}

bool Layout::retext(const QString& from, const QString& to, const Font& font)
{
    if (from.isEmpty() || from.size() != to.size())
        return false;
    // Only a laid text showing `from` can take `to`: where none does, no
    // string is measured (a new one would be shaped for nothing).
    thread_local std::vector<std::pair<TextLines*, const Node*>> found;
    found.clear();
    for (const Record& r : d->recs) {
        if (r.node->kind != Node::Kind::Text || r.extra < 0 || size_t(r.extra) >= d->textCount)
            continue;
        TextLines& t = d->texts[size_t(r.extra)];
        if (t.lines.size() == 1 && t.lines[0] == from)
            found.emplace_back(&t, r.node);
    }
    if (found.empty())
        return false;
    const ResolvedFont rf = resolveFont(font);
    if (!rf.valid)
        return false;
    const bool mono = font.isMonospacedDigit();
    const qreal was = textAdvance(rf, from, mono), now = from == to ? was : textAdvance(rf, to, mono);
    if (was != now)
        return false;
    bool any = false;
    for (const auto& [t, node] : found) {
        // Laid at this font: its width is the one `from` takes at its scale.
        if (t->widths[0] == was * t->scale) {
            t->lines[0] = to;
            // One entry a text: a quiet tile retexts the same figures for hours.
            const auto* text = static_cast<const TextNode*>(node);
            const auto kept = std::find_if(m_retexted.begin(), m_retexted.end(),
                                           [&](const auto& e) { return e.first == text; });
            if (kept != m_retexted.end())
                kept->second = to;
            else
                m_retexted.emplace_back(text, to);
            any = true;
        }
    }
    return any;
}

namespace {

bool isWrap(Node::Kind k)
{
    switch (k) {
    case Node::Kind::Empty:
    case Node::Kind::Stack:
    case Node::Kind::Spacer:
    case Node::Kind::Text:
    case Node::Kind::Image:
    case Node::Kind::Shape:
    case Node::Kind::Canvas:
    case Node::Kind::FirstFit:
    case Node::Kind::Reader:
    case Node::Kind::Arranged:
    case Node::Kind::Divider: return false;
    default: return true;
    }
}

using NodeSet = QVarLengthArray<const Node*, 32>;

bool holds(const NodeSet& set, const Node* n)
{
    return std::find(set.begin(), set.end(), n) != set.end();
}

// What a node on `path` (from the root) is measured in.
Env envAlong(Env env, const NodeSet& path)
{
    for (const Node* n : path) {
        if (n->kind == Node::Kind::Env)
            env = static_cast<const EnvNode*>(n)->apply(env);
        else if (n->kind == Node::Kind::Stack) {
            const auto axis = static_cast<const StackNode*>(n)->axis;
            env.stackAxis = axis == StackNode::Axis::Overlay ? 0 : quint8(axis);
        }
    }
    return env;
}

// Whether a dirty record's new painting lies within the rectangles of the
// texts among the dirty ones: containers that paint nothing themselves move
// nothing but their content.
bool paintsNothingOfItsOwn(const Node* n)
{
    if (n->kind == Node::Kind::Env)
        return !(static_cast<const EnvNode*>(n)->fields & EnvNode::SpanField);
    return onlyPlaces(n->kind);
}

// A text's painting reaches past its frame by its glyphs' overhang; a frame
// is at least one line high, so a quarter of it across and a tenth of it up
// and down hold what a line's ascent and descent allow, plus antialiasing.
QRect textReach(const QRectF& r)
{
    const qreal across = r.height() / 4 + 2, down = r.height() / 10 + 2;
    return r.adjusted(-across, -down, across, down).toAlignedRect();
}

// A moving part whose resting view is one text (a rolling number) draws
// that text, laid or rolling, within its own frame: it paints nothing else.
bool animatesOnlyItsText(const LayoutData& d, const Record& r)
{
    if (r.node->kind != Node::Kind::Animated)
        return false;
    // Down through the styling it is given.
    for (int c = r.first; c >= 0; c = d.recs[size_t(c)].first) {
        const Record& rec = d.recs[size_t(c)];
        if (rec.next >= 0)
            return false;
        if (rec.node->kind == Node::Kind::Text)
            return true;
        // Styling takes the text's frame: the part's rect is the text's.
        if (rec.node->kind != Node::Kind::Env || !paintsNothingOfItsOwn(rec.node))
            return false;
    }
    return false;
}

// Drawn through a turn, a shadow or a moving part, a leaf reaches elsewhere;
// a text that a moving part only rolls within its frame does not.
bool reachesOnlyItsFrame(const LayoutData& d, const Record& r)
{
    for (int p = r.parent; p >= 0; p = d.recs[size_t(p)].parent) {
        const Record& holder = d.recs[size_t(p)];
        const Node::Kind k = holder.node->kind;
        if (k == Node::Kind::Transform || k == Node::Kind::Shadow)
            return false;
        if (k == Node::Kind::Animated && !animatesOnlyItsText(d, holder)
            && !static_cast<const AnimatedNode*>(holder.node)->part->drawsOnlyInItsFrame())
            return false;
    }
    return true;
}

} // namespace

// Where a kept tree's marked texts lie: each with the styling it is
// measured in, and every way down to it from the root (a shared text has
// more than one), found once for the tree.
struct TextIndex {
    struct Marked {
        QString id;
        const TextNode* text;
        Env env;
    };
    struct Way {
        const TextNode* text;
        std::vector<const Node*> holders; // the root first
    };
    std::vector<Marked> marked;
    std::vector<Way> ways;
    // The marked texts of each id, in tree order: a tile's dozen edits look
    // their ids up, not through every mark.
    QHash<QString, QVarLengthArray<int, 2>> byId;

    void build(const Node* root, const Env& env)
    {
        marked.clear();
        ways.clear();
        byId.clear();
        NodeSet path;
        walk(root, path, [&](const Node* n) {
            if (n->kind != Node::Kind::Id)
                return;
            const qsizetype depth = path.size();
            const Node* t = static_cast<const IdNode*>(n)->content.node().get();
            while (isWrap(t->kind)) {
                path.append(t);
                t = static_cast<const WrapNode*>(t)->content.node().get();
            }
            if (t->kind == Node::Kind::Text) {
                marked.push_back({static_cast<const IdNode*>(n)->id, static_cast<const TextNode*>(t), envAlong(env, path)});
                t->trackMeasures();
            }
            path.resize(depth);
        });
        if (marked.empty())
            return;
        for (size_t i = 0; i < marked.size(); ++i)
            byId[marked[i].id].append(int(i));
        walk(root, path, [&](const Node* n) {
            if (n->kind != Node::Kind::Text)
                return;
            if (std::any_of(marked.begin(), marked.end(), [n](const Marked& m) { return m.text == n; }))
                ways.push_back({static_cast<const TextNode*>(n), std::vector<const Node*>(path.begin(), path.end() - 1)});
        });
    }

    // Calls `at` on every node on every way down, `path` ending at it.
    template<typename At>
    static void walk(const Node* n, NodeSet& path, const At& at)
    {
        path.append(n);
        at(n);
        if (n->kind == Node::Kind::Stack) {
            for (const View& c : static_cast<const StackNode*>(n)->children)
                if (!c.isEmpty())
                    walk(c.node().get(), path, at);
        } else if (n->kind == Node::Kind::FirstFit) {
            for (const View& c : static_cast<const FirstFitNode*>(n)->children)
                if (!c.isEmpty())
                    walk(c.node().get(), path, at);
        } else if (isWrap(n->kind)) {
            walk(static_cast<const WrapNode*>(n)->content.node().get(), path, at);
            if (n->kind == Node::Kind::Decorate)
                walk(static_cast<const DecorateNode*>(n)->decoration.node().get(), path, at);
        }
        path.removeLast();
    }
};

Layout::~Layout() = default;

bool Layout::retextOne(const QString& from, const QString& to, QRegion* reach)
{
    if (from.isEmpty() || from.size() != to.size())
        return false;
    int found = -1;
    for (size_t i = 0; i < d->recs.size(); ++i) {
        const Record& r = d->recs[i];
        if (r.node->kind != Node::Kind::Text || r.extra < 0 || size_t(r.extra) >= d->textCount)
            continue;
        const TextLines& t = d->texts[size_t(r.extra)];
        if (t.lines.size() != 1 || t.lines[0] != from)
            continue;
        if (found >= 0)
            return false;
        found = int(i);
    }
    if (found < 0)
        return false;
    // The styling it was laid in, from the root down.
    NodeSet path;
    for (int p = d->recs[size_t(found)].parent; p >= 0; p = d->recs[size_t(p)].parent)
        path.prepend(d->recs[size_t(p)].node);
    if (!retext(from, to, envAlong(m_env, path).font))
        return false;
    if (reach) {
        const Record& r = d->recs[size_t(found)];
        *reach = reachesOnlyItsFrame(*d, r) ? QRegion(textReach(QRectF(r.abs, r.size)))
                                            : QRegion(QRectF(QPointF(0, 0), m_size).toAlignedRect());
    }
    return true;
}

std::vector<QRectF> Layout::placesOfParts(const std::function<bool(const AnimatedPart&)>& which) const
{
    std::vector<QRectF> out;
    for (const Record& r : d->recs)
        if (r.node->kind == Node::Kind::Animated && which(*static_cast<const AnimatedNode*>(r.node)->part))
            out.push_back(QRectF(r.abs, r.size));
    return out;
}

std::optional<QRegion> Layout::setTexts(const std::vector<TextEdit>& edits)
{
    m_keepsMeasures = true;
    m_letGo.store(false, std::memory_order_relaxed);
    if (m_root.isEmpty() || d->recs.empty())
        return std::nullopt;
    if (!m_texts) {
        m_texts = std::make_unique<TextIndex>();
        m_texts->build(m_root.node().get(), m_env);
    }
    // A retexted line shows a string its node does not hold yet: the node
    // takes it first, so that an edit compares with what shows and a text
    // laid again shows what it showed.
    for (const auto& [node, text] : m_retexted)
        const_cast<TextNode*>(node)->text = text;
    m_retexted.clear();
    bool found = false;
    NodeSet texts, moved; // the changed texts; those measuring otherwise
    std::vector<Env> envs; // what each is measured in
    for (const TextEdit& e : edits) {
        const auto at = m_texts->byId.constFind(e.id);
        if (at == m_texts->byId.cend())
            continue;
        for (const int i : *at) {
            const TextIndex::Marked& m = m_texts->marked[size_t(i)];
            found = true;
            // The tree is the caller's own; only a text's string changes.
            auto* t = const_cast<TextNode*>(m.text);
            const QString next = TextNode::bounded(e.text);
            if (t->text == next || holds(texts, t))
                continue;
            // Taking the sizes it took, it moves nothing: it and its holders
            // keep their sizes (its unwrapped lines are kept by the string).
            const bool alike = t->measuresAlikeWith(next, m.env);
            t->text = next;
            texts.append(t);
            envs.push_back(m.env);
            if (!alike && !t->measuresAsItKept(m.env))
                moved.append(t);
        }
    }
    if (texts.isEmpty())
        return found ? std::optional<QRegion>(QRegion()) : std::nullopt;
    for (const TextIndex::Way& w : m_texts->ways) {
        if (holds(moved, w.text))
            for (const Node* n : w.holders)
                n->forgetMeasures();
    }
    const QRect whole = QRectF(QPointF(0, 0), m_size).toAlignedRect();
    QRegion region;
    if (moved.isEmpty()) {
        // Every node measures as it did, so every frame stays: only the
        // changed texts' lines are laid again, where they were placed. One
        // drawn through a turn, a shadow or a moving part repaints the whole
        // tile, but every other changed text is still laid again.
        bool everywhere = false;
        for (const Record& r : d->recs) {
            if (r.node->kind != Node::Kind::Text)
                continue;
            const auto at = std::find(texts.begin(), texts.end(), r.node);
            if (at == texts.end() || r.extra < 0)
                continue;
            static_cast<const TextNode*>(r.node)->replace(d->texts[size_t(r.extra)], r.prop, envs[size_t(at - texts.begin())]);
            everywhere = everywhere || !reachesOnlyItsFrame(*d, r);
            if (!everywhere)
                region += textReach(QRectF(r.abs, r.size));
        }
        return everywhere ? QRegion(whole) : region & whole;
    }
    // The records before the change, copied only while they are compared:
    // the laid ones keep their buffer, and a tile keeps one set, not two.
    const std::vector<Record> before = d->recs;
    lay();
    if (before.size() != d->recs.size())
        return QRegion(whole);
    for (size_t i = 0; i < before.size(); ++i) {
        const Record& a = before[i];
        const Record& b = d->recs[i];
        if (a.node != b.node)
            return QRegion(whole);
        // Exactly, not within Qt's fuzz: any move can move a pixel.
        const bool dirty = a.abs.x() != b.abs.x() || a.abs.y() != b.abs.y() || a.size.width() != b.size.width()
            || a.size.height() != b.size.height() || a.prop.w != b.prop.w || a.prop.h != b.prop.h
            || holds(texts, b.node);
        if (!dirty || paintsNothingOfItsOwn(b.node) || animatesOnlyItsText(*d, b))
            continue;
        if (b.node->kind != Node::Kind::Text)
            return QRegion(whole);
        if (!reachesOnlyItsFrame(*d, b))
            return QRegion(whole);
        region += textReach(QRectF(a.abs, a.size));
        region += textReach(QRectF(b.abs, b.size));
    }
    return region & whole;
}

QRectF Layout::rootRect() const
{
    if (d->recs.empty())
        return {};
    return QRectF(d->recs.front().abs, d->recs.front().size);
}

std::vector<Layout::Frame> Layout::frames() const
{
    std::vector<Frame> out;
    out.reserve(d->idCount);
    for (size_t i = 0; i < d->idCount; ++i)
        out.push_back(Frame{d->ids[i].id, d->ids[i].rect});
    return out;
}

std::optional<QRectF> Layout::frame(const QString& id) const
{
    for (size_t i = 0; i < d->idCount; ++i) {
        if (d->ids[i].id == id)
            return d->ids[i].rect;
    }
    return std::nullopt;
}

QString Layout::hitTest(const QPointF& point) const
{
    for (size_t i = d->idCount; i-- > 0;) {
        if (d->ids[i].rect.contains(point))
            return d->ids[i].id;
    }
    return {};
}

std::vector<Layout::TextFrame> Layout::texts() const
{
    std::vector<TextFrame> out;
    NodeSet path;
    for (const Record& rec : d->recs) {
        if (rec.node->kind != Node::Kind::Text || rec.extra < 0 || size_t(rec.extra) >= d->textCount)
            continue;
        TextFrame f;
        path.clear();
        // A clip above the text shows only the part of it inside its box.
        QRectF shown(rec.abs, rec.size);
        for (int up = rec.parent; up >= 0; up = d->recs[size_t(up)].parent) {
            const Record& above = d->recs[size_t(up)];
            const Node* n = above.node;
            path.append(n);
            if (n->kind == Node::Kind::Clip)
                shown &= QRectF(above.abs, above.size);
            if (n->kind == Node::Kind::Opacity)
                f.opacity *= static_cast<const OpacityNode*>(n)->value;
            if (f.id.isEmpty() && n->kind == Node::Kind::Id)
                f.id = static_cast<const IdNode*>(n)->id;
        }
        std::reverse(path.begin(), path.end());
        const TextLines& t = d->texts[size_t(rec.extra)];
        for (const QString& line : t.lines)
            f.lines.append(line);
        const Env env = envAlong(m_env, path);
        f.rect = shown.isValid() ? shown : QRectF(rec.abs, QSizeF());
        f.pointSize = env.font.size() * t.scale;
        f.bold = env.font.weight() >= Weight::Bold;
        if (env.foreground.kind() == Fill::Kind::Color && env.foreground.color().isValid())
            f.opacity *= env.foreground.color().alphaF();
        out.push_back(std::move(f));
    }
    return out;
}

int Layout::firstText(const QString& id) const
{
    int start = -1;
    for (size_t i = 0; i < d->idCount && start < 0; ++i) {
        if (d->ids[i].id == id)
            start = d->ids[i].rec;
    }
    if (start < 0)
        return -1;
    // Depth first through the subtree for the first text.
    std::vector<int> stack{start};
    while (!stack.empty()) {
        const int r = stack.back();
        stack.pop_back();
        const Record& rec = d->recs[size_t(r)];
        if (rec.node->kind == Node::Kind::Text && rec.extra >= 0)
            return r;
        std::vector<int> kids;
        for (int c = rec.first; c >= 0; c = d->recs[size_t(c)].next)
            kids.push_back(c);
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return -1;
}

QStringList Layout::textLines(const QString& id) const
{
    const int r = firstText(id);
    if (r < 0)
        return {};
    QStringList out;
    for (const QString& line : d->texts[size_t(d->recs[size_t(r)].extra)].lines)
        out.append(line);
    return out;
}

std::optional<qreal> Layout::textScale(const QString& id) const
{
    const int r = firstText(id);
    if (r < 0)
        return std::nullopt;
    return d->texts[size_t(d->recs[size_t(r)].extra)].scale;
}

void render(QPainter& painter, const View& view, const QRectF& bounds, const Env& env)
{
    thread_local Layout layout;
    layout.run(view, bounds.size(), env);
    painter.translate(bounds.topLeft());
    layout.paint(painter);
    painter.translate(-bounds.topLeft());
    layout.run(View(), QSizeF(), env); // drop the tree, so nothing outlives the call
}

} // namespace qv::kit
