#pragma once

// The concrete node types behind the View builders (internal to the kit).

#include "kit/Motion.h"
#include "kit/Node.h"

namespace qv::kit {

class EmptyNode final : public Node {
public:
    EmptyNode() : Node(Kind::Empty) {}

protected:
    Measured measureImpl(const Proposal&, const Env&) const override { return {}; }
};

class StackNode final : public KeepsMeasures<Node> {
public:
    enum class Axis : quint8 { Row = 1, Column = 2, Overlay = 3 };
    StackNode(Axis axis, Views children);
    std::shared_ptr<Node> clone() const override { return std::make_shared<StackNode>(*this); }
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;

    Axis axis;
    qreal spacing = 8;
    Alignment align;
    Views children;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;
    void forgetKept() const override { m_kept.kept.reset(); }
    void letGoWithin() const override
    {
        m_kept.kept.reset();
        for (const View& c : children)
            letGoOf(c);
    }

private:
    struct Geom {
        const Node* node;
        Proposal prop;
        Measured m;
        QPointF pos;
    };
    using Geoms = QVarLengthArray<Geom, 16>;
    Measured arrange(const Proposal& p, const Env& env, Geoms& out) const;
    // The last arrangement measured, for the place that most often follows
    // at the same proposal: the children are the same nodes, never changed.
    struct Kept {
        Proposal prop;
        Env::MeasureKey env;
        QVarLengthArray<Geom, 6> geoms;
    };
    struct KeptSlot { // a copy (a clone to change) keeps nothing
        std::unique_ptr<Kept> kept;
        KeptSlot() = default;
        KeptSlot(const KeptSlot&) {}
        KeptSlot& operator=(const KeptSlot&) = delete;
    };
    mutable KeptSlot m_kept;
    Measured arrangeLine(const Proposal& p, const Env& env, Geoms& out) const;
    Measured arrangeOverlay(const Proposal& p, const Env& env, Geoms& out) const;
};

class SpacerNode final : public KeepsMeasures<Node> {
public:
    explicit SpacerNode(qreal minLength) : KeepsMeasures<Node>(Kind::Spacer), minLength(cleanLength(minLength)) {}
    qreal minLength;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;
};

class TextNode final : public KeepsMeasures<Node> {
public:
    explicit TextNode(QString text) : KeepsMeasures<Node>(Kind::Text), text(bounded(std::move(text))) {}
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    QString text; // always bounded()

    // The most characters a text lays out on one line and in all. No tile
    // shows more, and shaping a line of millions of characters takes
    // gigabytes and can end in a crash inside the font engine.
    static constexpr qsizetype maxLineChars = 2048;
    static constexpr qsizetype maxChars = 32 * 1024;
    // `text` with every line longer than maxLineChars cut to end in "…",
    // and the whole cut likewise at maxChars; the same string when it fits.
    static QString bounded(QString text);

    // The text's lines unwrapped in one font, which every proposal starts from.
    struct Natural {
        QString text; // holds the buffer, so a changed text never matches
        Font font;
        int count = -1;
        qreal maxWidth = 0;
        std::vector<std::pair<int, int>> lines; // start, length
        // The font's measures the lines were found in (points), so that a
        // proposal they fit, or one without room for an ellipsis, is
        // answered without looking the font up.
        qreal lineHeight = 0, gap = 0, ascent = 0, ellipsis = 0;
    };

    // Whether `next` in place of the text, in `env`, measures as the text
    // did at every proposal since it was last changed: each answer was its
    // unwrapped size, in that styling, and `next` unwraps to the same.
    bool measuresAlikeWith(const QString& next, const Env& env) const;
    // Lays the lines of a text placed before at `p` again (its string changed).
    void replace(TextLines& t, const Proposal& p, const Env& env) const;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;
    void forgetKept() const override { m_natural = Natural(); }

private:
    mutable Natural m_natural;
    // The lines last placed, for a kept tree laid out again (another text
    // changed beside it): the same string, styling and proposal lay the
    // same lines. Kept from the second placing on, so a tree built for one
    // layout copies nothing.
    struct Placed {
        QString text;
        Env::MeasureKey env;
        qreal w = 0, h = 0;
        TextLines lines;
    };
    struct PlacedSlot { // a copy keeps nothing
        std::unique_ptr<Placed> kept;
        bool once = false;
        PlacedSlot() = default;
        PlacedSlot(const PlacedSlot&) {}
        PlacedSlot& operator=(const PlacedSlot&) { kept.reset(); once = false; return *this; }
    };
    mutable PlacedSlot m_placed;
};

// Pictures and symbols: both have a natural size and may be made resizable.
class ImageNode final : public KeepsMeasures<Node> {
public:
    ImageNode() : KeepsMeasures<Node>(Kind::Image) {}
    std::shared_ptr<Node> clone() const override { return std::make_shared<ImageNode>(*this); }
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;

    QImage image;
    QString symbol;
    bool isSymbol = false;
    qreal reliefSize = 0; // a symbol drawn as its 3D picture at this size (0: flat)
    bool multicolor = false; // a symbol in its own colours
    bool resizable = false;
    bool hasMode = false;
    ContentMode mode = ContentMode::Fit;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;
};

class ShapeNode final : public KeepsMeasures<Node> {
public:
    explicit ShapeNode(const Shape& s) : KeepsMeasures<Node>(Kind::Shape), shape(s) {}
    std::shared_ptr<Node> clone() const override { return std::make_shared<ShapeNode>(*this); }
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    QRectF outlineRect(const QSizeF& size) const;

    QPainterPath outline(const QRectF& rect) const;

    Shape shape;
    Fill fill;
    Fill stroke;
    qreal lineWidth = 1;
    bool strokeInside = false;
    qreal inset = 0;
    qreal trimFrom = 0, trimTo = 1;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;
};

class DividerNode final : public KeepsMeasures<Node> {
public:
    DividerNode() : KeepsMeasures<Node>(Kind::Divider) {}
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;
};

class CanvasNode final : public KeepsMeasures<Node> {
public:
    explicit CanvasNode(CanvasPaint fn) : KeepsMeasures<Node>(Kind::Canvas), fn(std::move(fn)) {}
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    CanvasPaint fn;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;
};

class FirstFitNode final : public KeepsMeasures<Node> {
public:
    FirstFitNode(Views children, Axes axes) : KeepsMeasures<Node>(Kind::FirstFit), children(std::move(children)), axes(axes) {}
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    Views children;
    Axes axes;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;
    void letGoWithin() const override
    {
        for (const View& c : children)
            letGoOf(c);
    }

private:
    const Node* choose(const Proposal& p, const Env& env) const;
};

class PaddingNode final : public KeepsMeasures<WrapNode> {
public:
    PaddingNode(View content, const EdgeInsets& insets);
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    EdgeInsets insets;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;

private:
    Proposal inner(const Proposal& p) const;
};

class FrameNode final : public KeepsMeasures<WrapNode> {
public:
    FrameNode(View content, const FrameSpec& spec);
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    FrameSpec spec;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;

private:
    Proposal inner(const Proposal& p) const;
    QPointF childPos(const QSizeF& own, const Measured& child) const;
};

class FixedSizeNode final : public KeepsMeasures<WrapNode> {
public:
    FixedSizeNode(View content, Axes axes) : KeepsMeasures<WrapNode>(Kind::FixedSize, std::move(content)), axes(axes) {}
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    Axes axes;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;

private:
    Proposal inner(const Proposal& p) const;
};

class AspectNode final : public KeepsMeasures<WrapNode> {
public:
    AspectNode(View content, qreal ratio, ContentMode mode)
        : KeepsMeasures<WrapNode>(Kind::Aspect, std::move(content)), ratio(ratio), mode(mode)
    {
    }
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    qreal ratio;
    ContentMode mode;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;

private:
    Proposal inner(const Proposal& p, const Env& env) const;
};

class TransformNode final : public WrapNode {
public:
    TransformNode(View content, qreal degrees, qreal sx, qreal sy, QPointF anchor)
        : WrapNode(Kind::Transform, std::move(content)), degrees(degrees), sx(sx), sy(sy), anchor(anchor)
    {
    }
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    qreal degrees, sx, sy;
    QPointF anchor;
};

// Background or overlay: the decoration is proposed the content's size.
class DecorateNode final : public WrapNode {
public:
    DecorateNode(View content, View decoration, Alignment align, bool behind)
        : WrapNode(Kind::Decorate, std::move(content)), decoration(std::move(decoration)), align(align), behind(behind)
    {
    }
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    View decoration;
    Alignment align;
    bool behind;

protected:
    void letGoWithin() const override
    {
        WrapNode::letGoWithin();
        letGoOf(decoration);
    }
};

class OpacityNode final : public WrapNode {
public:
    OpacityNode(View content, qreal value) : WrapNode(Kind::Opacity, std::move(content)), value(value) {}
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    qreal value;
};

class OffsetNode final : public WrapNode {
public:
    OffsetNode(View content, QPointF d) : WrapNode(Kind::Offset, std::move(content)), delta(d) {}
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    QPointF delta;
};

class ClipNode final : public WrapNode {
public:
    ClipNode(View content, const Shape& s, bool a = false) : WrapNode(Kind::Clip, std::move(content)), shape(s), apart(a) {}
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    Shape shape;
    bool apart; // the layer of a curved clip painted on a pool thread
};

class ShadowNode final : public WrapNode {
public:
    ShadowNode(View content, QColor c, qreal r, QPointF d)
        : WrapNode(Kind::Shadow, std::move(content)), color(c), radius(r), delta(d)
    {
    }
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    QColor color;
    qreal radius;
    QPointF delta;
};

class BlendNode final : public WrapNode {
public:
    BlendNode(View content, Blend b) : WrapNode(Kind::Blend, std::move(content)), blend(b) {}
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    Blend blend;
};

// Adds `amount` to every colour channel of what its content paints (its
// transparent parts stay transparent).
class BrightenNode final : public WrapNode {
public:
    BrightenNode(View content, qreal amount) : WrapNode(Kind::Brighten, std::move(content)), amount(amount) {}
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    qreal amount;
};

class PriorityNode final : public WrapNode {
public:
    PriorityNode(View content, qreal value) : WrapNode(Kind::Priority, std::move(content)), value(value) {}
    qreal priority() const override { return value; }
    qreal value;
};

class IdNode final : public WrapNode {
public:
    IdNode(View content, QString id) : WrapNode(Kind::Id, std::move(content)), id(std::move(id)) {}
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    QString id;
};

// A part that moves between passes: laid out as its resting view, drawn by the
// part itself while it moves.
class AnimatedNode final : public WrapNode {
public:
    AnimatedNode(View resting, std::shared_ptr<const AnimatedPart> part)
        : WrapNode(Kind::Animated, std::move(resting)), part(std::move(part))
    {
    }
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    std::shared_ptr<const AnimatedPart> part;
};

// Changes the inherited styling for its content.
class EnvNode final : public WrapNode {
public:
    enum Field : quint8 {
        FontField = 1,
        ForegroundField = 2,
        LinesField = 4,
        ScaleField = 8,
        AlignField = 16,
        SpanField = 32,
        TruncationField = 64
    };
    explicit EnvNode(View content) : WrapNode(Kind::Env, std::move(content)) {}
    void place(LayoutData& data, int rec, const Proposal& p, const Measured& m, const Env& env) const override;
    void paint(PaintCtx& ctx, int rec, const Env& env) const override;
    Env apply(const Env& env) const;

    quint8 fields = 0;
    Font font;
    Fill foreground;
    int lineLimit = 0;
    qreal minScale = 1;
    TextAlign textAlign = TextAlign::Leading;
    Truncation truncation = Truncation::Tail;

protected:
    Measured measureImpl(const Proposal& p, const Env& env) const override;
};

// Kinds whose painting is their children's alone and reads nothing of the
// painter (a styling span reads PaintCtx::at, not the painter).
bool onlyPlaces(Node::Kind kind);

} // namespace qv::kit
