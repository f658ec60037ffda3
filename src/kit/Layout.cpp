#include "kit/Layout.h"

#include "kit/Node.h"

#include <QtGui/QPainter>

#include <cmath>

namespace qv::kit {

Layout::Layout() : d(std::make_unique<LayoutData>()) {}

Layout::~Layout() = default;

void Layout::run(const View& root, const QSizeF& size, const Env& env)
{
    d->clear();
    m_root = root;
    m_env = env;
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
