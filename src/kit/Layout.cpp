#include "kit/Layout.h"

#include "kit/Nodes.h"

#include <QtGui/QPainter>

#include <algorithm>
#include <cmath>

namespace qv::kit {

Layout::Layout() : d(std::make_unique<LayoutData>()) {}

Layout::~Layout() = default;

void Layout::run(const View& root, const QSizeF& size, const Env& env)
{
    d->clear();
    m_root = root;
    m_env = env;
    m_size = size;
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
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    painter.setBrush(Qt::NoBrush);
    PaintCtx ctx{painter, *d, m_cullMargin};
    ctx.one(0, m_env);
    painter.restore();
}

bool Layout::retext(const QString& from, const QString& to, const Font& font)
{
    if (from.isEmpty() || from.size() != to.size())
        return false;
    const ResolvedFont rf = resolveFont(font);
    if (!rf.valid)
        return false;
    const bool mono = font.isMonospacedDigit();
    const qreal was = textAdvance(rf, from, mono), now = from == to ? was : textAdvance(rf, to, mono);
    if (was != now)
        return false;
    std::vector<TextLines*> found;
    for (size_t i = 0; i < d->textCount; ++i) {
        TextLines& t = d->texts[i];
        // Laid at this font: its width is the one `from` takes at its scale.
        if (t.lines.size() == 1 && t.lines[0] == from && t.widths[0] == was * t.scale)
            found.push_back(&t);
    }
    for (TextLines* t : found)
        t->lines[0] = to;
    return !found.empty();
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
    case Node::Kind::Divider: return false;
    default: return true;
    }
}

using NodeSet = QVarLengthArray<const Node*, 32>;

bool holds(const NodeSet& set, const Node* n)
{
    return std::find(set.begin(), set.end(), n) != set.end();
}

struct TextEdits {
    const std::vector<Layout::TextEdit>& edits;
    NodeSet changed; // the changed texts and every node holding one
    NodeSet texts;
    bool found = false;

    // Whether `n` holds a changed text; forgets the measures of those that do.
    bool visit(const Node* n)
    {
        if (holds(changed, n))
            return true;
        if (n->kind == Node::Kind::Id)
            edit(static_cast<const IdNode*>(n));
        bool held = false;
        if (n->kind == Node::Kind::Stack) {
            for (const View& c : static_cast<const StackNode*>(n)->children)
                held |= !c.isEmpty() && visit(c.node().get());
        } else if (n->kind == Node::Kind::FirstFit) {
            for (const View& c : static_cast<const FirstFitNode*>(n)->children)
                held |= !c.isEmpty() && visit(c.node().get());
        } else if (isWrap(n->kind)) {
            held = visit(static_cast<const WrapNode*>(n)->content.node().get());
            if (n->kind == Node::Kind::Decorate)
                held |= visit(static_cast<const DecorateNode*>(n)->decoration.node().get());
        }
        if (!held)
            return false;
        n->forgetMeasures();
        changed.append(n);
        return true;
    }

    void edit(const IdNode* idNode)
    {
        for (const Layout::TextEdit& e : edits) {
            if (e.id != idNode->id)
                continue;
            const Node* n = idNode->content.node().get();
            while (isWrap(n->kind))
                n = static_cast<const WrapNode*>(n)->content.node().get();
            if (n->kind != Node::Kind::Text)
                continue;
            found = true;
            // The tree is the caller's own; only a text's string changes.
            auto* t = const_cast<TextNode*>(static_cast<const TextNode*>(n));
            if (t->text == e.text)
                continue;
            t->text = e.text;
            t->forgetMeasures();
            if (!holds(changed, t)) {
                changed.append(t);
                texts.append(t);
            }
        }
    }
};

// Whether a dirty record's new painting lies within the rectangles of the
// texts among the dirty ones: containers that paint nothing themselves move
// nothing but their content.
bool paintsNothingOfItsOwn(const Node* n)
{
    switch (n->kind) {
    case Node::Kind::Empty:
    case Node::Kind::Stack:
    case Node::Kind::Spacer:
    case Node::Kind::FirstFit:
    case Node::Kind::Padding:
    case Node::Kind::Frame:
    case Node::Kind::FixedSize:
    case Node::Kind::Aspect:
    case Node::Kind::Decorate:
    case Node::Kind::Offset:
    case Node::Kind::Priority:
    case Node::Kind::Id: return true;
    case Node::Kind::Env: return !(static_cast<const EnvNode*>(n)->fields & EnvNode::SpanField);
    default: return false;
    }
}

// A text's painting reaches past its frame by its glyphs' overhang; a frame
// is at least one line high, so a quarter of it across and a tenth of it up
// and down hold what a line's ascent and descent allow, plus antialiasing.
QRect textReach(const QRectF& r)
{
    const qreal across = r.height() / 4 + 2, down = r.height() / 10 + 2;
    return r.adjusted(-across, -down, across, down).toAlignedRect();
}

} // namespace

std::optional<QRegion> Layout::setTexts(const std::vector<TextEdit>& edits)
{
    if (m_root.isEmpty() || d->recs.empty())
        return std::nullopt;
    TextEdits e{edits, {}, {}};
    if (!e.visit(m_root.node().get()) || e.texts.isEmpty())
        return e.found ? std::optional<QRegion>(QRegion()) : std::nullopt;
    std::vector<Record>& before = d->before;
    before.swap(d->recs);
    run(m_root, m_size, m_env);
    const QRect whole = QRectF(QPointF(0, 0), m_size).toAlignedRect();
    if (before.size() != d->recs.size())
        return QRegion(whole);
    QRegion region;
    for (size_t i = 0; i < before.size(); ++i) {
        const Record& a = before[i];
        const Record& b = d->recs[i];
        if (a.node != b.node)
            return QRegion(whole);
        // Exactly, not within Qt's fuzz: any move can move a pixel.
        const bool dirty = a.abs.x() != b.abs.x() || a.abs.y() != b.abs.y() || a.size.width() != b.size.width()
            || a.size.height() != b.size.height() || a.prop.w != b.prop.w || a.prop.h != b.prop.h
            || holds(e.texts, b.node);
        if (!dirty || paintsNothingOfItsOwn(b.node))
            continue;
        if (b.node->kind != Node::Kind::Text)
            return QRegion(whole);
        // Drawn through a turn, a shadow or a moving part, it reaches elsewhere.
        for (int p = b.parent; p >= 0; p = d->recs[size_t(p)].parent) {
            const Node::Kind k = d->recs[size_t(p)].node->kind;
            if (k == Node::Kind::Transform || k == Node::Kind::Shadow || k == Node::Kind::Animated)
                return QRegion(whole);
        }
        region |= textReach(QRectF(a.abs, a.size));
        region |= textReach(QRectF(b.abs, b.size));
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

QStringList Layout::textLines(const QString& id) const
{
    int start = -1;
    for (size_t i = 0; i < d->idCount && start < 0; ++i) {
        if (d->ids[i].id == id)
            start = d->ids[i].rec;
    }
    if (start < 0)
        return {};
    // Depth first through the subtree for the first text.
    std::vector<int> stack{start};
    while (!stack.empty()) {
        const int r = stack.back();
        stack.pop_back();
        const Record& rec = d->recs[size_t(r)];
        if (rec.node->kind == Node::Kind::Text && rec.extra >= 0) {
            QStringList out;
            for (const QString& line : d->texts[size_t(rec.extra)].lines)
                out.append(line);
            return out;
        }
        std::vector<int> kids;
        for (int c = rec.first; c >= 0; c = d->recs[size_t(c)].next)
            kids.push_back(c);
        stack.insert(stack.end(), kids.rbegin(), kids.rend());
    }
    return {};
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
