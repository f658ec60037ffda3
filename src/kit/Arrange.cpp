/*
 * Makes view nodes that leave measuring and placing to a callback or to an Arrangement. Placing
 * works from the size that measuring gave: a reader takes the offered size and builds its content
 * only when placed, a deferred node builds at the first question and passes the proposal through,
 * and an arranged node asks its Arrangement for a size, then for places. Arrangements question
 * children through Child::ask, which measures the child's node. The free canvas and the cell fit
 * are two such arrangements, wrapped into nodes by their make functions.
 */
#include "kit/Arrange.h"

#include "kit/Node.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace qv::kit {

namespace {

// Negative, infinite and NaN offers become 10; an offer of 0 stays 0.
qreal offered(qreal v) { return v < 0 || !std::isfinite(v) ? 10.0 : v; }

class ReaderNode final : public KeepsMeasures<Node> {
public:
    explicit ReaderNode(std::function<View(QSizeF)> build) : KeepsMeasures<Node>(Kind::Reader), m_build(std::move(build)) {}

    void place(LayoutData& data, int rec, const Proposal&, const Measured& m, const Env& env) const override
    {
        const View& content = built(m.size);
        if (content.isEmpty())
            return;
        // The content is offered the reader's settled size, not the original proposal, and lies at
        // its top left whatever size it answers.
        const Proposal inner{m.size.width(), m.size.height()};
        data.child(rec, content.node().get(), inner, content.node()->measure(inner, env), {}, env);
    }

protected:
    Measured measureImpl(const Proposal& p, const Env&) const override
    {
        return Measured{QSizeF(offered(p.w), offered(p.h)), 0, 0};
    }
    void letGoWithin() const override
    {
        for (const auto& built : m_built)
            letGoOf(built.second);
    }

private:
    // The records of a layout point into what was built, so every content
    // built lives as long as this node (a tree is built afresh for each paint).
    const View& built(const QSizeF& size) const
    {
        for (const auto& [s, v] : m_built)
            if (s == size)
                return v;
        View v;
        if (m_build)
            v = m_build(size);
        // An empty view is stored too, so a size is not built twice. The returned reference holds
        // only until another size is added, which may move the vector's elements.
        m_built.emplace_back(size, std::move(v));
        return m_built.back().second;
    }
    std::function<View(QSizeF)> m_build;
    mutable std::vector<std::pair<QSizeF, View>> m_built;
};

class DeferredNode final : public Node {
public:
    explicit DeferredNode(std::function<View()> build) : Node(Kind::Reader), m_build(std::move(build)) {}

    void place(LayoutData& data, int rec, const Proposal& p, const Measured&, const Env& env) const override
    {
        const View& content = built();
        if (!content.isEmpty())
            data.child(rec, content.node().get(), p, content.node()->measure(p, env), {}, env);
    }
    // Asking the priority already builds the content, as measuring does.
    qreal priority() const override { return built().isEmpty() ? 0 : built().node()->priority(); }

protected:
    // The content keeps what it measured: nothing is kept here twice.
    Measured measureImpl(const Proposal& p, const Env& env) const override
    {
        const View& content = built();
        return content.isEmpty() ? Measured{} : content.node()->measure(p, env);
    }
    // Reads m_view rather than calling built(), so letting go never builds content that nobody
    // asked for.
    void letGoWithin() const override { letGoOf(m_view); }

private:
    const View& built() const
    {
        if (m_build) {
            m_view = m_build();
            // Clearing the callback marks the content as built, even when it came out empty, and
            // frees what the callback captured.
            m_build = nullptr;
        }
        return m_view;
    }
    mutable std::function<View()> m_build;
    mutable View m_view;
};

class ArrangedNode final : public KeepsMeasures<Node> {
public:
    ArrangedNode(Views children, std::shared_ptr<const Arrangement> arrangement)
        : KeepsMeasures<Node>(Kind::Arranged), m_children(std::move(children)), m_arrangement(std::move(arrangement))
    {
    }

    void place(LayoutData& data, int rec, const Proposal&, const Measured& m, const Env& env) const override
    {
        if (!m_arrangement)
            return;
        const std::vector<Arrangement::Child> kids = children(env);
        const std::vector<Arrangement::Place> places = m_arrangement->place(m.size, kids);
        // Children and places pair by index; children beyond the last place are not drawn.
        for (size_t i = 0; i < kids.size() && i < places.size(); ++i) {
            const Arrangement::Place& at = places[i];
            const Proposal q{at.w, at.h};
            Measured cm = kids[i].node->measure(q, env);
            // The child is still measured with the proposal, but its frame becomes the proposed
            // size. An axis left negative has no size to impose, so the answer then stands.
            if (at.keepProposed && at.w >= 0 && at.h >= 0)
                cm.size = QSizeF(at.w, at.h);
            // Turns the anchor point into a top left corner: a 20 x 10 child anchored at its
            // centre (0.5, 0.5) on (50, 40) lies at (40, 35).
            const QPointF pos(at.at.x() - at.anchor.x() * cm.size.width(), at.at.y() - at.anchor.y() * cm.size.height());
            data.child(rec, kids[i].node, q, cm, pos, env);
        }
    }

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override
    {
        if (!m_arrangement)
            return {};
        return Measured{m_arrangement->sizeThatFits(p.w, p.h, children(env)), 0, 0};
    }
    void letGoWithin() const override
    {
        for (const View& c : m_children)
            letGoOf(c);
    }

private:
    // Empty views are skipped, so an arrangement's indices count only the drawn children. Each
    // Child borrows `env` and the node, and must not outlive the call.
    std::vector<Arrangement::Child> children(const Env& env) const
    {
        std::vector<Arrangement::Child> out;
        out.reserve(m_children.size());
        for (const View& c : m_children)
            if (!c.isEmpty())
                out.push_back({c.node().get(), &env});
        return out;
    }
    Views m_children;
    std::shared_ptr<const Arrangement> m_arrangement;
};

} // namespace

QSizeF Arrangement::Child::ask(qreal w, qreal h) const
{
    // The default QSizeF is -1 by -1, not 0 by 0.
    if (!node || !env)
        return {};
    return node->measure(Proposal{w, h}, *env).size;
}

View SizeReader(std::function<View(QSizeF)> build)
{
    return View::fromNode(std::make_shared<ReaderNode>(std::move(build)));
}

View Deferred(std::function<View()> build)
{
    return View::fromNode(std::make_shared<DeferredNode>(std::move(build)));
}

View Arranged(Views children, std::shared_ptr<const Arrangement> arrangement)
{
    return View::fromNode(std::make_shared<ArrangedNode>(std::move(children), std::move(arrangement)));
}

// ---- free canvas ------------------------------------------------------------

QSizeF CustomFreeCanvas::sizeThatFits(qreal pw, qreal ph, const std::vector<Child>&) const
{
    return QSizeF(offered(pw), offered(ph));
}

std::vector<Arrangement::Place> CustomFreeCanvas::place(const QSizeF& bounds, const std::vector<Child>& children) const
{
    const qreal W = bounds.width(), H = bounds.height();
    std::vector<Place> out;
    out.reserve(children.size());
    for (size_t i = 0; i < children.size(); ++i) {
        const CustomFreeSpot spot = i < m_spots.size() ? m_spots[i] : CustomFreeSpot{};
        const Child& c = children[i];
        qreal cw = 0, ch = 0;
        bool keep = false;
        if (spot.w && spot.h) {
            cw = *spot.w * W / 100;
            ch = *spot.h * H / 100;
            keep = true;
        } else if (spot.w) {
            cw = *spot.w * W / 100;
            // A negative axis would ask for the ideal size, so a negative width is raised to 0
            // first.
            ch = c.ask(std::max<qreal>(cw, 0), H).height();
        } else if (spot.h) {
            ch = *spot.h * H / 100;
            cw = c.ask(W, std::max<qreal>(ch, 0)).width();
        } else {
            QSizeF ideal = c.ask(-1, -1);
            // Content wider than the area is asked again at the area's width with its height left
            // free, so that it can grow taller instead.
            if (ideal.width() > W)
                ideal = c.ask(W, -1);
            cw = ideal.width();
            ch = ideal.height();
        }
        const qreal sw = std::clamp<qreal>(cw, 0, W), sh = std::clamp<qreal>(ch, 0, H);
        // Moves the centre inward until the child's half fits: in an area 200 wide, a child 40
        // wide at 5 % has its centre moved from 10 to 20, and at 98 % from 196 to 180. The clamp
        // above keeps the size within the area, so the two limits cannot cross.
        const qreal cx = std::min(std::max(spot.x * W / 100, sw / 2), W - sw / 2);
        const qreal cy = std::min(std::max(spot.y * H / 100, sh / 2), H - sh / 2);
        out.push_back(Place{QPointF(cx, cy), QPointF(0.5, 0.5), sw, sh, keep});
    }
    return out;
}

View CustomFreeCanvas::make(Views children, std::vector<CustomFreeSpot> spots)
{
    // Spots follow the children that are drawn.
    Views shown;
    std::vector<CustomFreeSpot> kept;
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i].isEmpty())
            continue;
        // ArrangedNode skips empty children, so their spots must go with them: were the second of
        // three children empty, the third would otherwise take the second spot.
        shown.push_back(children[i]);
        kept.push_back(i < spots.size() ? spots[i] : CustomFreeSpot{});
    }
    return Arranged(std::move(shown), std::make_shared<CustomFreeCanvas>(std::move(kept)));
}

// ---- cell fit ---------------------------------------------------------------

QSizeF CustomCellFit::sizeThatFits(qreal, qreal ph, const std::vector<Child>& children) const
{
    if (children.empty())
        return QSizeF(0, 0);
    const Child& c = children.front();
    const qreal ideal = c.ask(-1, -1).width();
    const QSizeF m = c.ask(m_width, ph);
    // The margin is 3 % of the cell but at least 2: in a cell of 200, an ideal width of 196 needs
    // 202 with slack and is reported as too wide, while without slack the answer is 200. A cell of
    // 50 uses 2, not 1.5.
    const qreal need = m_slack ? ideal + std::max<qreal>(2, 0.03 * m_width) : ideal;
    // An offered height is returned as it is, even if the child is taller; only the width tells of
    // a misfit.
    return QSizeF(std::max({m_width, m.width(), need}), ph >= 0 ? ph : m.height());
}

std::vector<Arrangement::Place> CustomCellFit::place(const QSizeF& bounds, const std::vector<Child>& children) const
{
    std::vector<Place> out;
    // Only the first child gets a place. It is offered at least the cell's width, even in narrower
    // bounds, and keeps the size it answers.
    if (!children.empty())
        out.push_back(Place{QPointF(0, 0), QPointF(0, 0), std::max(m_width, bounds.width()), bounds.height(), false});
    return out;
}

View CustomCellFit::make(View child, qreal width, bool slack)
{
    // A width that is not finite counts as 0, so the child's own needs then decide the reported
    // width.
    return Arranged(Views{std::move(child)}, std::make_shared<CustomCellFit>(std::isfinite(width) ? width : 0, slack));
}

} // namespace qv::kit
