/*
 * Builds the node tree behind View handles. A modifier wraps the current node in a new one and
 * returns a new handle, so the view it was called on keeps its look. Two kinds of call on a
 * temporary avoid the extra node: styling calls fold into a styling node held by that view alone,
 * and builder calls edit the stack, shape or image node in place, cloning it first if it is
 * shared. Both rest on the node's use count being 1 before its constness is cast away. Many
 * numeric arguments are replaced here when they are not finite, so layout and painting need not
 * meet them.
 */
#include "kit/View.h"

#include "kit/Drawing.h"
#include "kit/Nodes.h"

#include <cmath>

namespace qv::kit {

namespace {

const std::shared_ptr<const Node>& emptyNode()
{
    // Built at first use, so a view constructed during static initialisation elsewhere already
    // finds it. The static keeps one reference of its own, so a view holding this node sees a
    // count of at least 2 and in-place edits leave it alone.
    static const std::shared_ptr<const Node> empty = std::make_shared<EmptyNode>();
    return empty;
}

// T must take the wrapped view as its first constructor argument; the others follow in the order
// the modifier passes them.
template<typename T, typename... Args>
View wrap(const View& content, Args&&... args)
{
    return View::fromNode(std::make_shared<T>(content, std::forward<Args>(args)...));
}

} // namespace

// ---- Shape ---------------------------------------------------------------

Shape Shape::roundedRect(qreal radius, bool continuous)
{
    Shape s(Kind::RoundedRect);
    // Infinity becomes 0 as NaN does, so an infinite radius gives square corners, not a capsule.
    s.m_radius = std::isfinite(radius) ? std::max(0.0, radius) : 0.0;
    s.m_continuous = continuous;
    return s;
}

// Gives an empty path, not a degenerate outline, for a rectangle without area or with an infinite
// or NaN side.
QPainterPath Shape::path(const QRectF& rect) const
{
    QPainterPath path;
    // Turns negative sizes round before the empty test: x 10, width -4 becomes x 6, width 4.
    const QRectF r = rect.normalized();
    if (r.isEmpty() || !std::isfinite(r.width()) || !std::isfinite(r.height()))
        return path;
    const qreal m = std::min(r.width(), r.height());
    switch (m_kind) {
    case Kind::Rect:
        path.addRect(r);
        break;
    case Kind::RoundedRect:
        // The radius goes on uncapped here; only the plain branch below limits it to half the
        // shorter side, so radius 20 in a 100 by 30 rectangle becomes 15.
        if (m_continuous)
            return continuousRoundedRect(r, m_radius);
        path.addRoundedRect(r, std::min(m_radius, m / 2), std::min(m_radius, m / 2));
        break;
    case Kind::Capsule:
        path.addRoundedRect(r, m / 2, m / 2);
        break;
    case Kind::Circle:
        // The largest circle that fits, centred: in a 100 by 40 rectangle at the origin it is 40
        // wide and starts at x 30.
        path.addEllipse(QRectF(r.center().x() - m / 2, r.center().y() - m / 2, m, m));
        break;
    case Kind::Ellipse:
        path.addEllipse(r);
        break;
    }
    return path;
}

// Equal shapes give equal keys, but the product can wrap, so equal keys alone do not prove equal
// shapes; operator== does. A circle has radius 0, kind 3 and the default continuous flag, giving 0
// + 21 + 1 = 22.
quint64 Shape::key() const
{
    quint64 b = 0;
    // Takes the radius's bits, not its value, so fractions count too. This relies on qreal being a
    // 64-bit double.
    std::memcpy(&b, &m_radius, sizeof b);
    return b * 31 + quint64(m_kind) * 7 + (m_continuous ? 1 : 0);
}

// ---- View ----------------------------------------------------------------

View::View() : m_node(emptyNode()) {}

// A null node becomes the shared empty one, so isEmpty and the modifiers can follow m_node without
// a test. A moved-from view has lost its node and must be assigned again before use.
View::View(std::shared_ptr<const Node> node) : m_node(node ? std::move(node) : emptyNode()) {}

View View::fromNode(std::shared_ptr<const Node> node)
{
    return View(std::move(node));
}

bool View::isEmpty() const
{
    // Looks at the outermost node only, not at what it wraps.
    return m_node->kind == Node::Kind::Empty;
}

template<typename T>
T& View::editable()
{
    // Another handle to this node must not see the edit, so a shared node is replaced by a clone
    // in this view first.
    if (m_node.use_count() != 1)
        m_node = m_node->clone();
    // The cast is unchecked: T must be the node's real type. Casting const away is allowed because
    // the nodes are created as non-const objects.
    return const_cast<T&>(static_cast<const T&>(*m_node));
}

View View::padding(qreal length) const
{
    return padding(EdgeInsets{length, length, length, length});
}

// Edges not named in the mask get 0: Edge::Horizontal with 12 sets leading and trailing to 12, top
// and bottom to 0.
View View::padding(quint8 edges, qreal length) const
{
    EdgeInsets in;
    if (edges & Edge::Top)
        in.top = length;
    if (edges & Edge::Leading)
        in.leading = length;
    if (edges & Edge::Bottom)
        in.bottom = length;
    if (edges & Edge::Trailing)
        in.trailing = length;
    return padding(in);
}

View View::padding(const EdgeInsets& insets) const
{
    return wrap<PaddingNode>(*this, insets);
}

// Fixes both axes at once; to leave one free, pass a FrameSpec with only the other set.
View View::frame(qreal width, qreal height, Alignment alignment) const
{
    FrameSpec spec;
    spec.width = width;
    spec.height = height;
    spec.alignment = alignment;
    return frame(spec);
}

View View::frame(const FrameSpec& spec) const
{
    return wrap<FrameNode>(*this, spec);
}

View View::fixedSize(Axes axes) const
{
    return wrap<FixedSizeNode>(*this, axes);
}

View View::background(const View& view, Alignment alignment) const
{
    // The last argument is all that tells a background (true) from an overlay (false).
    return wrap<DecorateNode>(*this, view, alignment, true);
}

View View::background(const Fill& fill) const
{
    return background(Color(fill));
}

View View::background(const Fill& fill, const Shape& shape) const
{
    return background(ShapeOf(shape).fill(fill));
}

View View::overlay(const View& view, Alignment alignment) const
{
    return wrap<DecorateNode>(*this, view, alignment, false);
}

View View::opacity(qreal value) const
{
    return wrap<OpacityNode>(*this, value);
}

View View::offset(qreal x, qreal y) const
{
    return wrap<OffsetNode>(*this, QPointF(x, y));
}

View View::clipShape(const Shape& shape, bool apart) const
{
    return wrap<ClipNode>(*this, shape, apart);
}

View View::clipped() const
{
    return clipShape(Shape::rect());
}

View View::shadow(const QColor& color, qreal radius, qreal x, qreal y) const
{
    return wrap<ShadowNode>(*this, color, radius, QPointF(x, y));
}

View View::blendMode(Blend blend) const
{
    return wrap<BlendNode>(*this, blend);
}

View View::layoutPriority(qreal priority) const
{
    return wrap<PriorityNode>(*this, std::isfinite(priority) ? priority : 0.0);
}

View View::aspectRatio(qreal ratio, ContentMode mode) const
{
    // 0 is the marker for the content's own ideal ratio, so zero, negative, infinite and NaN
    // ratios all end there.
    return wrap<AspectNode>(*this, std::isfinite(ratio) && ratio > 0 ? ratio : 0.0, mode);
}

View View::rotation(qreal degrees, QPointF anchor) const
{
    // Rotation and scaling share one node type, each passing the neutral value for the other:
    // scale 1 here, 0 degrees in scale.
    return wrap<TransformNode>(*this, std::isfinite(degrees) ? degrees : 0.0, 1.0, 1.0, anchor);
}

View View::brightness(qreal amount) const
{
    return wrap<BrightenNode>(*this, std::isfinite(amount) ? amount : 0.0);
}

View View::scale(qreal factor, QPointF anchor) const
{
    return scale(factor, factor, anchor);
}

View View::scale(qreal x, qreal y, QPointF anchor) const
{
    // Falls back to 1, the unchanged size, not to 0. Zero and negative factors pass through.
    auto clean = [](qreal v) { return std::isfinite(v) ? v : 1.0; };
    return wrap<TransformNode>(*this, 0.0, clean(x), clean(y), anchor);
}

View View::id(const QString& id) const
{
    return wrap<IdNode>(*this, id);
}

namespace {

// One styling of the kind `fields` names, set by `set` on a node.
template<typename Fn>
View withEnv(const View& content, quint8 fields, Fn&& set)
{
    auto n = std::make_shared<EnvNode>(content);
    // Must name the members `set` writes: styled reads these bits later to tell which are taken.
    n->fields = fields;
    set(*n);
    return View::fromNode(std::move(n));
}

} // namespace

// Styling added to a styling node only this view holds: the node takes the
// fields it does not set itself, which an outer node would have given the
// same content (an inner node's own fields win). A foreground and its span
// go together, so a plain foreground inside still drops an outer span.
template<typename Fn>
View View::styled(quint8 fields, Fn&& set) &&
{
    // Folding into a node that another handle holds would restyle that view too, so anything but
    // an unshared styling node gets a new layer.
    if (m_node->kind != Node::Kind::Env || m_node.use_count() != 1)
        return withEnv(*this, fields, set);
    auto& n = const_cast<EnvNode&>(static_cast<const EnvNode&>(*m_node));
    // Must come before `set`, or the inner value would be overwritten: in Text(s).font(a).font(b),
    // the second call finds the font bit taken and b is dropped. The span bit is left out because
    // the foreground bit decides for both.
    if ((n.fields & ~EnvNode::SpanField) & fields)
        return std::move(*this);
    // A styling node keeps no sizes of its own (it measures as its content,
    // which keys its sizes by the styling it is given): none goes stale.
    set(n);
    n.fields |= fields;
    // Hands the node over to the result, which leaves this view without one.
    return std::move(*this);
}

namespace {

void setFont(EnvNode& n, const Font& font)
{
    n.font = font;
}

void setLines(EnvNode& n, int lines)
{
    n.lineLimit = std::max(0, lines);
}

// Tests for NaN alone because clamp already settles infinities, to 1 or 0.05, but would let NaN
// through.
void setScale(EnvNode& n, qreal factor)
{
    // Below 5 % nothing is legible; a factor that is not a number keeps the full size.
    n.minScale = std::isnan(factor) ? 1.0 : std::clamp(factor, 0.05, 1.0);
}

} // namespace

// Makes two overloads per styling: on a named view it adds a layer, on a temporary it goes through
// styled. Set is pasted into a lambda and refers to `n` and to the parameter by its name.
#define QV_KIT_STYLING(Method, Param, Fields, Set)                                                                     \
    View View::Method(Param) const&                                                                                  \
    {                                                                                                                \
        return withEnv(*this, Fields, [&](EnvNode& n) { Set; });                                                     \
    }                                                                                                                \
    View View::Method(Param) &&                                                                                      \
    {                                                                                                                \
        return std::move(*this).styled(Fields, [&](EnvNode& n) { Set; });                                            \
    }

QV_KIT_STYLING(font, const Font& font, EnvNode::FontField, setFont(n, font))
QV_KIT_STYLING(foreground, const Fill& fill, EnvNode::ForegroundField, n.foreground = fill)
QV_KIT_STYLING(foregroundAcross, const Fill& fill, EnvNode::ForegroundField | EnvNode::SpanField, n.foreground = fill)
QV_KIT_STYLING(lineLimit, int lines, EnvNode::LinesField, setLines(n, lines))
QV_KIT_STYLING(minimumScaleFactor, qreal factor, EnvNode::ScaleField, setScale(n, factor))
QV_KIT_STYLING(multilineTextAlignment, TextAlign align, EnvNode::AlignField, n.textAlign = align)
QV_KIT_STYLING(truncationMode, Truncation mode, EnvNode::TruncationField, n.truncation = mode)

#undef QV_KIT_STYLING

// ---- builders ------------------------------------------------------------

#define QV_KIT_BUILDER(Type, NodeT, Method, Params, Args, Body)                                                        \
    Type Type::Method Params const&                                                                                  \
    {                                                                                                                \
        Type v(*this);                                                                                               \
        return std::move(v).Method Args;                                                                             \
    }                                                                                                                \
    Type Type::Method Params&&                                                                                       \
    {                                                                                                                \
        NodeT& n = editable<NodeT>();                                                                                \
        Body;                                                                                                        \
        return std::move(*this);                                                                                     \
    }

QV_KIT_BUILDER(StackView, StackNode, spacing, (qreal value), (value), n.spacing = std::isfinite(value) ? std::max(0.0, value) : 0.0)
QV_KIT_BUILDER(StackView, StackNode, alignment, (HAlign a), (a), n.align.h = a)
QV_KIT_BUILDER(StackView, StackNode, alignment, (VAlign a), (a), n.align.v = a)
QV_KIT_BUILDER(StackView, StackNode, alignment, (Alignment a), (a), n.align = a)

namespace {
qreal cleanWidth(qreal w)
{
    return std::isfinite(w) ? std::max(0.0, w) : 0.0;
}
} // namespace

// On a named view the builder first copies the handle, so the count is at least 2 and editable
// clones: after `b = a.fill(f)`, a keeps its old fill. Here the last call wins, unlike styling,
// and stroke and strokeBorder write the same members. In trim, the start is settled first because
// it is the lower bound of the end: trim(0.6, 0.2) gives 0.6 to 0.6, an empty stretch.
QV_KIT_BUILDER(ShapeView, ShapeNode, fill, (const Fill& f), (f), n.fill = f)
QV_KIT_BUILDER(ShapeView, ShapeNode, stroke, (const Fill& f, qreal lineWidth), (f, lineWidth),
               n.stroke = f; n.lineWidth = cleanWidth(lineWidth); n.strokeInside = false)
QV_KIT_BUILDER(ShapeView, ShapeNode, strokeBorder, (const Fill& f, qreal lineWidth), (f, lineWidth),
               n.stroke = f; n.lineWidth = cleanWidth(lineWidth); n.strokeInside = true)
QV_KIT_BUILDER(ShapeView, ShapeNode, inset, (qreal amount), (amount), n.inset = cleanWidth(amount))

QV_KIT_BUILDER(ShapeView, ShapeNode, trim, (qreal from, qreal to), (from, to),
               n.trimFrom = std::isfinite(from) ? std::clamp(from, 0.0, 1.0) : 0.0;
               n.trimTo = std::isfinite(to) ? std::clamp(to, n.trimFrom, 1.0) : 1.0)
QV_KIT_BUILDER(ImageView, ImageNode, resizable, (), (), n.resizable = true)
QV_KIT_BUILDER(ImageView, ImageNode, aspectRatio, (ContentMode mode), (mode), n.hasMode = true; n.mode = mode)
QV_KIT_BUILDER(ImageView, ImageNode, multicolor, (), (), n.multicolor = true)

#undef QV_KIT_BUILDER

StackView VStack(Views children)
{
    // All three stacks must hold a StackNode, since StackView's builders cast to it unchecked;
    // only the axis differs.
    return StackView(std::make_shared<StackNode>(StackNode::Axis::Column, std::move(children)));
}

StackView HStack(Views children)
{
    return StackView(std::make_shared<StackNode>(StackNode::Axis::Row, std::move(children)));
}

StackView ZStack(Views children)
{
    return StackView(std::make_shared<StackNode>(StackNode::Axis::Overlay, std::move(children)));
}

View Divider()
{
    return View::fromNode(std::make_shared<DividerNode>());
}

View Spacer(qreal minLength)
{
    // A length that is not finite becomes 0, not the default of 8.
    return View::fromNode(std::make_shared<SpacerNode>(std::isfinite(minLength) ? minLength : 0.0));
}

View Text(const QString& text)
{
    return View::fromNode(std::make_shared<TextNode>(text));
}

ImageView Symbol(const QString& name)
{
    auto n = std::make_shared<ImageNode>();
    n->symbol = name;
    // Symbols and pictures share ImageNode; this flag marks the node as drawn by name, not from
    // `image`.
    n->isSymbol = true;
    return ImageView(std::move(n));
}

ImageView Image(const QImage& image)
{
    auto n = std::make_shared<ImageNode>();
    n->image = image;
    return ImageView(std::move(n));
}

ShapeView ShapeOf(const Shape& shape)
{
    return ShapeView(std::make_shared<ShapeNode>(shape));
}

ShapeView Rect()
{
    return ShapeOf(Shape::rect());
}

ShapeView RoundedRect(qreal radius, bool continuous)
{
    return ShapeOf(Shape::roundedRect(radius, continuous));
}

ShapeView Capsule()
{
    return ShapeOf(Shape::capsule());
}

ShapeView Circle()
{
    return ShapeOf(Shape::circle());
}

ShapeView Ellipse()
{
    return ShapeOf(Shape::ellipse());
}

ShapeView Color(const Fill& fill)
{
    // Rect() is a temporary, so fill edits its new node directly, without a clone.
    return Rect().fill(fill);
}

View Canvas(CanvasPaint paint)
{
    // The node keeps the callable until painting, so whatever it captures by reference must live
    // as long as the tree does.
    return View::fromNode(std::make_shared<CanvasNode>(std::move(paint)));
}

View FirstThatFits(Views children, Axes axes)
{
    // Order is preference: put the roomiest child first and the one that may serve as fallback
    // last.
    return View::fromNode(std::make_shared<FirstFitNode>(std::move(children), axes));
}

} // namespace qv::kit
