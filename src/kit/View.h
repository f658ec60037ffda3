#pragma once

#include "kit/Fill.h"
#include "kit/Font.h"

#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace qv::kit {

class Node;
class Shape;

inline constexpr qreal kInfinity = std::numeric_limits<qreal>::infinity();

enum class HAlign : quint8 { Leading, Center, Trailing };
enum class VAlign : quint8 { Top, Center, Bottom, FirstTextBaseline, LastTextBaseline };

struct Alignment {
    HAlign h = HAlign::Center;
    VAlign v = VAlign::Center;

    static const Alignment Center, Leading, Trailing, Top, Bottom, TopLeading, TopTrailing, BottomLeading,
        BottomTrailing;
    bool operator==(const Alignment&) const = default;
};
inline constexpr Alignment Alignment::Center{HAlign::Center, VAlign::Center};
inline constexpr Alignment Alignment::Leading{HAlign::Leading, VAlign::Center};
inline constexpr Alignment Alignment::Trailing{HAlign::Trailing, VAlign::Center};
inline constexpr Alignment Alignment::Top{HAlign::Center, VAlign::Top};
inline constexpr Alignment Alignment::Bottom{HAlign::Center, VAlign::Bottom};
inline constexpr Alignment Alignment::TopLeading{HAlign::Leading, VAlign::Top};
inline constexpr Alignment Alignment::TopTrailing{HAlign::Trailing, VAlign::Top};
inline constexpr Alignment Alignment::BottomLeading{HAlign::Leading, VAlign::Bottom};
inline constexpr Alignment Alignment::BottomTrailing{HAlign::Trailing, VAlign::Bottom};

// Edge sets for padding: `padding(Edge::Horizontal, 12)`.
namespace Edge {
enum : quint8 {
    Top = 1, Leading = 2, Bottom = 4, Trailing = 8,
    Horizontal = Leading | Trailing, Vertical = Top | Bottom, All = 15,
};
} // namespace Edge

struct EdgeInsets {
    qreal top = 0, leading = 0, bottom = 0, trailing = 0;
    bool operator==(const EdgeInsets&) const = default;
};

// A frame: `width`/`height` fix an axis; otherwise min/ideal/max bound it.
// Written with designated initialisers: `.frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})`.
struct FrameSpec {
    std::optional<qreal> width = {}, height = {};
    std::optional<qreal> minWidth = {}, idealWidth = {}, maxWidth = {};
    std::optional<qreal> minHeight = {}, idealHeight = {}, maxHeight = {};
    Alignment alignment = Alignment::Center;
};

enum class TextAlign : quint8 { Leading, Center, Trailing };
// Where a text too long for its lines is cut with an ellipsis.
enum class Truncation : quint8 { Tail, Middle, Head };
enum class Blend : quint8 { Normal, PlusLighter, Multiply, Screen, Overlay, SourceAtop, DestinationOut };
enum class ContentMode : quint8 { Fit, Fill };
enum class Axes : quint8 { Horizontal = 1, Vertical = 2, Both = 3 };

// The outline of a shape view, clip or shaped background.
class Shape {
public:
    enum class Kind : quint8 { Rect, RoundedRect, Capsule, Circle, Ellipse };

    static Shape rect() { return Shape(Kind::Rect); }
    // Continuous (smooth) corners unless `continuous` is false.
    static Shape roundedRect(qreal radius, bool continuous = true);
    static Shape capsule() { return Shape(Kind::Capsule); }
    static Shape circle() { return Shape(Kind::Circle); }
    static Shape ellipse() { return Shape(Kind::Ellipse); }

    Kind kind() const { return m_kind; }
    qreal radius() const { return m_radius; }
    bool continuous() const { return m_continuous; }

    QPainterPath path(const QRectF& rect) const;
    quint64 key() const;
    bool operator==(const Shape&) const = default;

private:
    explicit Shape(Kind k) : m_kind(k) {}
    Kind m_kind = Kind::Rect;
    qreal m_radius = 0;
    bool m_continuous = true;
};

// A view description: an immutable node tree shared by cheap handles. Build a
// fresh one on each paint; the same handle may appear in a tree more than once.
// A tree is laid out on one thread at a time (nodes remember their measurements).
// A default-constructed View is empty: stacks skip it (no spacing either).
class View {
public:
    View();
    bool isEmpty() const;

    View padding(qreal length = 16) const;
    View padding(quint8 edges, qreal length) const;
    View padding(const EdgeInsets& insets) const;
    View frame(qreal width, qreal height, Alignment alignment = Alignment::Center) const;
    View frame(const FrameSpec& spec) const;
    // Proposes nothing (the ideal size) to the content along the given axes.
    View fixedSize(Axes axes = Axes::Both) const;
    View background(const View& view, Alignment alignment = Alignment::Center) const;
    View background(const Fill& fill) const;
    View background(const Fill& fill, const Shape& shape) const;
    View overlay(const View& view, Alignment alignment = Alignment::Center) const;
    View opacity(qreal value) const;
    View offset(qreal x, qreal y) const;
    // `apart`: a curved clip's layer is painted on a pool thread (the content
    // must not touch GUI-thread-only state, such as pixmaps).
    View clipShape(const Shape& shape, bool apart = false) const;
    View clipped() const;
    View shadow(const QColor& color, qreal radius, qreal x = 0, qreal y = 0) const;
    View blendMode(Blend blend) const;
    // Stacks give space to higher priorities first.
    View layoutPriority(qreal priority) const;
    // Proposes the largest (fit) or smallest covering (fill) size of this width/height
    // ratio; a ratio that is not positive uses the content's own ideal ratio.
    View aspectRatio(qreal ratio, ContentMode mode = ContentMode::Fit) const;
    // Drawing-only transforms about a unit point of the view (layout is unchanged).
    View rotation(qreal degrees, QPointF anchor = QPointF(0.5, 0.5)) const;
    View scale(qreal factor, QPointF anchor = QPointF(0.5, 0.5)) const;
    View scale(qreal x, qreal y, QPointF anchor) const;
    // Adds `amount` (-1…1) to each colour channel of what the view paints.
    View brightness(qreal amount) const;
    // After layout, the view's rectangle is reported under this id.
    View id(const QString& id) const;

    // Text and symbol styling, inherited by everything inside. Chained on a
    // view just built (`Text(s).font(f).lineLimit(1)`), they share one node.
    View font(const Font& font) const&;
    View font(const Font& font) &&;
    View foreground(const Fill& fill) const&;
    View foreground(const Fill& fill) &&;
    // The same, but a gradient is laid once over this view's bounds, not over
    // each text or symbol inside it, so a row of texts reads as one.
    View foregroundAcross(const Fill& fill) const&;
    View foregroundAcross(const Fill& fill) &&;
    View lineLimit(int lines) const&;
    View lineLimit(int lines) &&;
    View minimumScaleFactor(qreal factor) const&;
    View minimumScaleFactor(qreal factor) &&;
    View multilineTextAlignment(TextAlign align) const&;
    View multilineTextAlignment(TextAlign align) &&;
    // Where the last line is cut when the text does not fit (default: its end).
    View truncationMode(Truncation mode) const&;
    View truncationMode(Truncation mode) &&;

    const std::shared_ptr<const Node>& node() const { return m_node; }
    static View fromNode(std::shared_ptr<const Node> node);
    explicit View(std::shared_ptr<const Node> node);

protected:
    std::shared_ptr<const Node> m_node;
    template<typename T>
    T& editable();

private:
    template<typename Fn>
    View styled(quint8 fields, Fn&& set) &&;
};

class StackView : public View {
public:
    using View::View;
    StackView spacing(qreal value) const&;
    StackView spacing(qreal value) &&;
    // VStack: horizontal alignment; HStack: vertical alignment; ZStack: both.
    StackView alignment(HAlign a) const&;
    StackView alignment(HAlign a) &&;
    StackView alignment(VAlign a) const&;
    StackView alignment(VAlign a) &&;
    StackView alignment(Alignment a) const&;
    StackView alignment(Alignment a) &&;
};

class ShapeView : public View {
public:
    using View::View;
    ShapeView fill(const Fill& fill) const&;
    ShapeView fill(const Fill& fill) &&;
    // Stroke centred on the outline.
    ShapeView stroke(const Fill& fill, qreal lineWidth = 1) const&;
    ShapeView stroke(const Fill& fill, qreal lineWidth = 1) &&;
    // Stroke drawn inside the outline.
    ShapeView strokeBorder(const Fill& fill, qreal lineWidth = 1) const&;
    ShapeView strokeBorder(const Fill& fill, qreal lineWidth = 1) &&;
    ShapeView inset(qreal amount) const&;
    ShapeView inset(qreal amount) &&;
    // Draws only the part of the outline between two fractions of its length
    // (circles and ellipses start at 3 o'clock and run clockwise).
    ShapeView trim(qreal from, qreal to) const&;
    ShapeView trim(qreal from, qreal to) &&;
};

class ImageView : public View {
public:
    using View::View;
    ImageView resizable() const&;
    ImageView resizable() &&;
    ImageView aspectRatio(ContentMode mode) const&;
    ImageView aspectRatio(ContentMode mode) &&;
    ImageView scaledToFit() const& { return aspectRatio(ContentMode::Fit); }
    ImageView scaledToFit() && { return std::move(*this).aspectRatio(ContentMode::Fit); }
    ImageView scaledToFill() const& { return aspectRatio(ContentMode::Fill); }
    ImageView scaledToFill() && { return std::move(*this).aspectRatio(ContentMode::Fill); }
    // A symbol in its own colours where it has a colour form (SymbolLibrary),
    // else in the foreground as usual.
    ImageView multicolor() const&;
    ImageView multicolor() &&;
};

using Views = std::vector<View>;
using CanvasPaint = std::function<void(QPainter&, const QRectF&)>;

StackView VStack(Views children);
StackView HStack(Views children);
StackView ZStack(Views children);
// A hairline across a column or down a row, in the foreground at 25 % opacity.
View Divider();
// Takes the space its stack leaves over, at least `minLength`.
View Spacer(qreal minLength = 8);
View Text(const QString& text);
// A symbol by its design name, sized by the font; see SymbolLibrary.
ImageView Symbol(const QString& name);
ShapeView Rect();
ShapeView RoundedRect(qreal radius, bool continuous = true);
ShapeView Capsule();
ShapeView Circle();
ShapeView Ellipse();
ShapeView ShapeOf(const Shape& shape);
// A flexible rectangle filled with `fill`.
ShapeView Color(const Fill& fill);
ImageView Image(const QImage& image);
// Paints itself through `paint` into its rectangle; as flexible as a shape.
View Canvas(CanvasPaint paint);
// The first child whose ideal size fits the proposal along `axes`, else the last.
View FirstThatFits(Views children, Axes axes = Axes::Both);

} // namespace qv::kit
