/*
 * Builds the view tree of a custom widget's rows and picks the size at which it fits the tile. The
 * body offers one candidate per fit level, largest first; a candidate lays out the shown rows,
 * each either as a line of elements or as an arrangement of child rows, which recurses through its
 * cells. Outside a free canvas, a top-level container searches a second series of scales within
 * the space it is given. All of this reads one shared state, filled in the constructor and held by
 * the deferred builders too. The flat row index ties a drawn row to its history, its place name
 * and its editor id.
 */
#include "CustomRowsView.h"

#include "CustomElementView.h"
#include "CustomPalette.h"
#include "CustomTileMetrics.h"
#include "custom/runtime/CustomWidgetRuntime.h"
#include "custom/values/CustomTokens.h"
#include "kit/Arrange.h"
#include "kit/Kit.h"
#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;
namespace M = CustomTileMetrics;

// The state behind a rows view, with the builders that read it. It has to live in a shared_ptr,
// because container() calls shared_from_this() to keep it alive inside the tree.
struct CustomRowsView::Shared : std::enable_shared_from_this<CustomRowsView::Shared> {
    CustomDrawContext c;
    QHash<QUuid, int> flat;
    bool containers = false;
    bool stretches = false;

    // The builders call each other downwards: rowsAt() goes to leaf(), arrangement() or
    // container(), container() to arrangement(), and arrangement() to cell() or, on a free canvas,
    // straight to leaf() and itself. `fit` is the factor on points, `room` the space a row may
    // count on, and `depth` the nesting reached.
    View rowsAt(double fit) const;
    View leaf(const CustomRow& row, int rowIndex, double fit, bool uniform, const std::optional<QSizeF>& room) const;
    View decorated(const CustomRow& row, View content, double fit) const;
    View sized(const CustomRow& row, View content, QSizeF total, double fit) const;
    View arrangement(const CustomRow& row, double fit, int depth, bool uniform, QSizeF room, bool exact) const;
    View container(const CustomRow& row, double fit, int depth, bool uniform) const;
    View cell(const CustomRow& child, bool onlyChild, double fit, int depth, bool uniform, QSizeF cellSize, QSizeF inner) const;
    std::optional<View> background(const CustomStyle& style, double fit) const;
    bool uniformOf(const CustomRow& row, bool parent) const;
    // Both tests must pass: the row is meant for this widget size, and its condition holds for the
    // present values.
    bool shown(const CustomRow& row) const { return row.isShown(c.size) && holds(row.showIf, c.values); }
    int indexOf(const CustomRow& row) const { return flat.value(row.id, -1); }
};

namespace {

HAlign hAlign(const std::optional<CustomAlign>& a)
{
    if (!a)
        return HAlign::Leading;
    switch (*a) {
    case CustomAlign::center: return HAlign::Center;
    case CustomAlign::trailing: return HAlign::Trailing;
    default: return HAlign::Leading;
    }
}

// Words other than "top" and "bottom", and no word at all, give the centre.
VAlign vertical(const std::optional<QString>& text)
{
    if (text && *text == QLatin1String("top"))
        return VAlign::Top;
    if (text && *text == QLatin1String("bottom"))
        return VAlign::Bottom;
    return VAlign::Center;
}

bool isStretching(CustomElementType t)
{
    return t == CustomElementType::sparkline || t == CustomElementType::bars || t == CustomElementType::curve
        || t == CustomElementType::counter || t == CustomElementType::heatmap;
}

FrameSpec fill(Alignment a = Alignment::Center) { return FrameSpec{.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = a}; }

} // namespace

// Factors on top of the tile's fit, largest first, because the first candidate that fits is taken.
// At a tile fit of 0.5 the first try draws at 0.5 × 1.8 = 0.9, the last at 0.5 × 0.36 = 0.18.
const QList<double>& CustomRowsView::containerScales()
{
    static const QList<double> s{1.8, 1.55, 1.35, 1.18, 1.0, 0.88, 0.77, 0.67, 0.58, 0.5, 0.43, 0.36};
    return s;
}

CustomRowsView::CustomRowsView(CustomDrawContext context)
{
    auto s = std::make_shared<Shared>();
    s->c = std::move(context);
    s->flat = flatIndex(s->c.definition);
    // Looks at the top-level rows alone: a nested container lies inside one of them, so the flag
    // is set already.
    for (const CustomRow& r : s->c.definition.rows)
        s->containers = s->containers || r.isContainer();
    // A list counts as stretching here although isStretching() leaves it out; both kinds keep
    // levels() from trying sizes above 1.
    for (const CustomElement& e : s->c.definition.allElements())
        s->stretches = s->stretches || e.type == CustomElementType::list || isStretching(e.type);
    d = std::move(s);
}

QHash<QUuid, int> CustomRowsView::flatIndex(const CustomWidgetDefinition& definition)
{
    QHash<QUuid, int> map;
    const QList<CustomRow> all = definition.allRows();
    for (int i = 0; i < all.size(); ++i)
        if (!map.contains(all[i].id))
            map.insert(all[i].id, i); // a repeated id keeps its first place
    return map;
}

bool CustomRowsView::hasContainers() const { return d->containers; }

QString CustomRowsView::rowId(int flatIndex) { return QStringLiteral("custom.row.%1").arg(flatIndex); }

// Fits above 1 are tried only for plain rows. Containers enlarge themselves by containerScales(),
// and stretching elements are left at 1.0 or less. The order must stay descending, as body() takes
// the first level that fits.
QList<double> CustomRowsView::levels() const
{
    if (!d->containers && !d->stretches)
        return {1.5, 1.35, 1.2, 1.1, 1.0, 0.88, 0.77, 0.67, 0.58, 0.5, 0.43};
    return {1.0, 0.88, 0.77, 0.67, 0.58, 0.5, 0.43};
}

// A condition compares a text and, where there is one, a number. The number comes from the first
// token in the condition's value; failing that, from the rendered text as a whole. An absent
// condition holds.
bool CustomRowsView::holds(const std::optional<CustomCondition>& condition, const CustomValueBag& values)
{
    if (!condition)
        return true;
    const QString text = CustomTokens::render(condition->value, values);
    std::optional<double> number;
    const auto found = CustomTokens::scan(condition->value);
    if (!found.isEmpty())
        number = CustomTokens::number(found.first().token, values);
    if (!number) {
        bool ok = false;
        const double n = QString(text.trimmed()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (ok && std::isfinite(n))
            number = n;
    }
    return CustomCondition::holds(condition->when, text, number, condition->than);
}

// Reads "fill", "fit", a percentage or points. A percentage is of `total` and ignores the fit:
// "50%" of 300 is 150 at any fit. Points shrink with it: "40" at a fit of 0.5 is 20. Negative
// lengths become 0; words that do not parse and numbers out of range give the same result as
// "fill".
CustomRowsView::Length CustomRowsView::length(const std::optional<QString>& text, double total, double fit)
{
    if (!text || *text == QLatin1String("fill"))
        return {};
    if (*text == QLatin1String("fit"))
        return {Length::Kind::fit, 0};
    bool ok = false;
    if (text->endsWith(QLatin1Char('%'))) {
        const double n = text->chopped(1).toDouble(&ok);
        if (ok && std::isfinite(n) && std::abs(n) <= 1000)
            return {Length::Kind::points, std::max(0.0, n * total / 100)};
    }
    const double n = text->toDouble(&ok);
    if (ok && std::isfinite(n) && std::abs(n) <= 10000)
        return {Length::Kind::points, std::max(0.0, n * fit)};
    return {};
}

// The width one element may count on, at least 30. The even split is the start; in a cell, texts
// and values may get more, namely what is left once each other element has taken its allowance.
// With a width of 200, three elements of which one is a text, a fit of 1 and an allowance of 20,
// the even split is 66.7 and the text gets 200 − 1.6 × 20 × 2 = 136.
double CustomRowsView::widthShare(const CustomRow& row, WidgetSize size, double fit, const std::optional<QSizeF>& room,
                                  const CustomValueBag& values)
{
    const Line l = line(row, size, fit, room, values);
    double share = std::max(30.0, l.width / std::max(l.elements, 1));
    if (room && l.texts > 0)
        share = std::max(share, (l.width - 1.6 * fit * M::slotAllowance(size) * (l.elements - l.texts)) / l.texts);
    return share;
}

// Gives the width left for the elements themselves, once padding and gaps are off, with the number
// of elements and how many of them are texts or values. Hidden elements and spacers are not
// counted as elements.
CustomRowsView::Line CustomRowsView::line(const CustomRow& row, WidgetSize size, double fit, const std::optional<QSizeF>& room,
                                          const CustomValueBag& values)
{
    const double g = M::sane(row.spacing, 1000).value_or(M::elementGap(size));
    int n = 0, t = 0, spacers = 0;
    for (const CustomElement& e : row.elements) {
        if (!holds(e.showIf, values))
            continue;
        if (e.type == CustomElementType::spacer) {
            ++spacers;
            continue;
        }
        ++n;
        t += e.type == CustomElementType::text || e.type == CustomElementType::value;
    }
    // The line's flexible spaces stand a gap from their neighbours too: a text
    // wrapped to the share leaves them their room and never pushes the line
    // past the tile.
    const auto align = row.align.value_or(CustomAlign::leading);
    // Must mirror the spacers leaf() puts into the line: one in front when centred or trailing,
    // one behind unless trailing or a spacer is present. Three centred elements without a spacer
    // thus lie among two flexible spaces, and the line loses 2 + 2 = 4 gaps.
    const int spaces = spacers + (align == CustomAlign::center || align == CustomAlign::trailing ? 1 : 0)
        + (align != CustomAlign::trailing && spacers == 0 ? 1 : 0);
    double W = 0;
    // Without a room the row stands directly in the tile. In a cell the padding comes off both
    // sides; the 12 for a styled row is twice the 6 that decorated() uses when no padding is
    // given.
    if (!room) {
        W = M::tileRoom(size).width() - 2;
    } else {
        const auto pad = M::sane(row.padding, 1000);
        const double P = pad ? 2 * *pad : (row.style ? 12 : 0);
        W = room->width() - fit * P;
    }
    if (n > 0)
        W -= fit * g * spaces;
    return {W - (n > 0 ? fit * g * (n - 1) : 0), n, t};
}

int CustomRowsView::gridColumns(const std::optional<qint64>& columns)
{
    return columns ? int(std::clamp<qint64>(*columns, 1, 6)) : 2;
}

// Sizes by line, for `count` cells in order. A short last line shares the full width: five cells
// in three columns, 320 × 210 with a gap of 10, give three of (320 − 20) ÷ 3 = 100 and two of (320
// − 10) ÷ 2 = 155, all (210 − 10) ÷ 2 = 100 high. No cells give an empty list, and the height
// avoids a division by zero.
QList<QList<QSizeF>> CustomRowsView::gridCells(int count, int columns, QSizeF inner, double gap)
{
    QList<QList<QSizeF>> out;
    const int c = std::clamp(columns, 1, 6);
    const int r = (count + c - 1) / c;
    const double ch = r == 0 ? inner.height() : (inner.height() - gap * (r - 1)) / r;
    for (int i = 0; i < count; i += c) {
        const int m = std::min(c, count - i);
        QList<QSizeF> line;
        for (int k = 0; k < m; ++k)
            line.append(QSizeF((inner.width() - gap * (m - 1)) / m, ch));
        out.append(line);
    }
    return out;
}

// Uniform colours pass from parent to child until a row brings a background of its own other than
// "glass". From there down the flag is off, since a false parent is answered with false at once.
bool CustomRowsView::Shared::uniformOf(const CustomRow& row, bool parent) const
{
    if (!parent)
        return false;
    if (!row.style || !row.style->background || row.style->background->isEmpty())
        return true;
    return *row.style->background == QStringList{QStringLiteral("glass")};
}

std::optional<View> CustomRowsView::Shared::background(const CustomStyle& style, double) const
{
    if (!style.background || style.background->isEmpty())
        return std::nullopt;
    // "glass" counts only as the sole word of the list.
    if (*style.background == QStringList{QStringLiteral("glass")}) {
        // No blur here: a faint white and a trace of the text colour stand in for the material.
        QColor white(255, 255, 255);
        white.setAlphaF(0.10f);
        QColor ink = c.theme.textPrimary.toQColor();
        ink.setAlphaF(0.04f);
        // Apart from the pane it lies on, whatever the glass behind it.
        const QColor pane = c.theme.surface.toQColor();
        const QColor card = CustomPalette::cardOn(white, pane);
        // cardOn() hands the layer back unchanged when it already stands apart or the pane is not
        // opaque; comparing the two tells whether it had to step in. If it did, its colour is used
        // alone, without the trace of ink.
        if (card != white)
            return View(Color(card));
        return ZStack({Color(white), Color(ink)});
    }
    // Unknown words are dropped before the count, so two words with one unknown make a plain fill,
    // not a gradient. At least two colours reach the stops, which keeps size() − 1 above zero;
    // three colours stand at 0, 0.5 and 1.
    const QList<QColor> colors = CustomPalette::colors(*style.background, c.accent, c.theme);
    if (colors.isEmpty())
        return std::nullopt;
    if (colors.size() == 1)
        return View(Color(colors.first()));
    QGradientStops stops;
    for (qsizetype i = 0; i < colors.size(); ++i)
        stops.append({double(i) / double(colors.size() - 1), colors[i]});
    return View(Color(Fill::linear(stops, Unit::TopLeading, Unit::BottomTrailing)));
}

View CustomRowsView::Shared::decorated(const CustomRow& row, View content, double fit) const
{
    const auto pad = M::sane(row.padding, 1000);
    if (!row.style)
        return pad ? content.padding(fit * std::max(0.0, *pad)) : content;
    const CustomStyle& s = *row.style;
    // A style in which nothing is set leaves the row bare. As soon as one property is set, the
    // defaults come with it: 6 of padding and a corner of 10, even if only the opacity was given.
    const bool set = (s.background && !s.background->isEmpty()) || s.corner || s.border || s.borderWidth
        || s.shadow.value_or(false) || s.opacity || s.rotation || pad;
    if (!set)
        return content;
    const double corner = fit * std::max(0.0, M::sane(s.corner, 1000).value_or(10));
    const Shape shape = Shape::roundedRect(corner);
    View v = content.padding(fit * std::max(0.0, pad.value_or(6)));
    if (const auto bg = background(s, fit))
        v = v.background(bg->clipShape(shape, true));
    if (const auto border = CustomPalette::color(s.border, c.accent, c.theme, c.uniformColors))
        v = v.overlay(ShapeOf(shape).strokeBorder(*border, fit * std::max(0.0, M::sane(s.borderWidth, 100).value_or(1))));
    // The clip comes before the shadow, which would otherwise be cut off at the row's edge.
    // Opacity follows the shadow, so that both fade together, and the rotation turns the finished
    // row.
    v = v.clipShape(shape, true);
    if (s.shadow.value_or(false))
        v = v.shadow(QColor(0, 0, 0, 71), fit * 6, 0, fit * 2);
    if (const auto o = M::sane(s.opacity, 1000))
        v = v.opacity(std::clamp(*o, 0.0, 1.0));
    if (const auto r = M::sane(s.rotation, 100000); r && *r != 0)
        v = v.rotation(*r);
    return v;
}

// Applies the row's own width and height, with percentages taken of `total`. Points and "fill" act
// through the frame, while "fit" fixes the size on its axis afterwards, around that frame, so that
// the row keeps the size of its content there.
View CustomRowsView::Shared::sized(const CustomRow& row, View content, QSizeF total, double fit) const
{
    const Length w = length(row.width, total.width(), fit), h = length(row.height, total.height(), fit);
    if (w.kind == Length::Kind::points)
        content = CustomCellFit::make(content, w.points, true);
    FrameSpec f{.alignment = Alignment{hAlign(row.align), vertical(row.valign)}};
    if (h.kind == Length::Kind::points)
        f.height = h.points;
    if (w.kind == Length::Kind::fill)
        f.maxWidth = kInfinity;
    if (h.kind == Length::Kind::fill && !f.height)
        f.maxHeight = kInfinity;
    content = content.frame(f);
    if (w.kind == Length::Kind::fit && h.kind == Length::Kind::fit)
        return content.fixedSize(Axes::Both);
    if (w.kind == Length::Kind::fit)
        return content.fixedSize(Axes::Horizontal);
    if (h.kind == Length::Kind::fit)
        return content.fixedSize(Axes::Vertical);
    return content;
}

View CustomRowsView::Shared::leaf(const CustomRow& row, int rowIndex, double fit, bool uniform, const std::optional<QSizeF>& room) const
{
    const double g = M::sane(row.spacing, 1000).value_or(M::elementGap(c.size));
    const double share = widthShare(row, c.size, fit, room, c.values);
    int n = 0;
    bool hasSpacer = false;
    for (const CustomElement& e : row.elements) {
        hasSpacer = hasSpacer || e.type == CustomElementType::spacer;
        n += e.type != CustomElementType::spacer && holds(e.showIf, c.values);
    }
    // A single shown element in a cell has the cell to itself, and its view is told so.
    const bool roomy = room && n == 1;
    Views line;
    // A text that may be built a second time. Its position in the line and its index in the row
    // differ as soon as a leading spacer was put in or a hidden element skipped, so both are kept.
    struct Placed {
        size_t at;
        int element;
        CustomElementView::Inputs in;
    };
    std::vector<Placed> texts;
    const auto align = row.align.value_or(CustomAlign::leading);
    if (align == CustomAlign::center || align == CustomAlign::trailing)
        line.push_back(Spacer(0));
    // Very long rows are cut: at the smallest share no tile shows more than this many.
    const int count = std::min<int>(int(row.elements.size()), maxElementsDrawn);
    for (int i = 0; i < count; ++i) {
        const CustomElement& e = row.elements[i];
        if (!holds(e.showIf, c.values))
            continue;
        CustomElementView::Inputs in;
        in.fit = fit;
        in.widthShare = share;
        in.roomy = roomy;
        in.uniformColors = uniform;
        // Row index and element index, such as "3.0". It uses the element's index in the
        // definition, not its position among those shown, so a neighbour that appears or hides
        // does not rename it.
        in.place = QString::number(rowIndex) + QLatin1Char('.') + QString::number(i);
        static const QList<double> demoHistory{18, 22, 19, 31, 44, 38, 29, 26, 35, 52, 61, 48,
                                               37, 33, 41, 39, 28, 24, 30, 46, 57, 43, 34, 27};
        if (c.demo)
            in.history = demoHistory;
        else if (c.history)
            in.history = c.history(CustomWidgetRuntime::historyKey(c.definition, rowIndex, i), e.span);
        if (c.built)
            c.built->insert(in.place, {e, rowIndex, i});
        View v = CustomElementView::view(e, c, in);
        const bool texty = e.type == CustomElementType::text || e.type == CustomElementType::value;
        if (e.type == CustomElementType::text)
            texts.push_back({line.size(), i, in});
        // Texts and values go first when the line shares out its width.
        line.push_back(v.layoutPriority(texty ? 1 : 0));
    }
    // A text wraps to what the line's other elements leave it, measured: a
    // value or button wider than its allowance never pushes the line past the tile.
    if (!texts.empty() && texts.size() < size_t(n)) {
        // Only needed where texts stand beside something else; a line of texts alone keeps the
        // even share. Everything that is not a text is laid out at its own size in a space too
        // large to limit it, and the widths are added up.
        double others = 0;
        for (size_t k = 0; k < line.size(); ++k)
            if (std::none_of(texts.begin(), texts.end(), [k](const Placed& t) { return t.at == k; })) {
                kit::Layout measured;
                measured.run(line[k].fixedSize(), QSizeF(20000, 20000));
                others += measured.rootRect().width();
            }
        const double left = (CustomRowsView::line(row, c.size, fit, room, c.values).width - others) / double(texts.size());
        // The measured width can only narrow a text. In a 200 wide line directly in the tile, a
        // value and a text share 100 each; if the value measures 150, the text is built again at
        // 50. If it measures 180, the 20 left are below the minimum of 30 and the text keeps its
        // 100.
        if (left >= 30 && left < share - 0.01)
            for (Placed& t : texts) {
                t.in.widthShare = left;
                line[t.at] = CustomElementView::view(row.elements[t.element], c, t.in).layoutPriority(1);
            }
    }
    if (align != CustomAlign::trailing && !hasSpacer)
        line.push_back(Spacer(0));
    View v = HStack(std::move(line)).spacing(fit * g).alignment(VAlign::Center);
    // The card is drawn around the finished line, spacers included, so it spans the width the line
    // takes. Its paddings and corner scale with the fit; the 0.7 border does not.
    if (row.card.value_or(false)) {
        QColor b = c.theme.textPrimary.toQColor();
        b.setAlphaF(0.08f);
        const QColor f = CustomPalette::cardLayer(c.theme);
        const double r = 9 * fit;
        v = v.padding(Edge::Horizontal, fit * 7)
                .padding(Edge::Vertical, fit * 3)
                .background(View(RoundedRect(r).fill(f)).overlay(RoundedRect(r).strokeBorder(b, 0.7)));
    }
    return v;
}

View CustomRowsView::Shared::cell(const CustomRow& child0, bool onlyChild, double fit, int depth, bool uniform,
                                  QSizeF cellSize, QSizeF inner) const
{
    // A copy, because the lengths of an only child are changed for this drawing and the definition
    // must stay as it is.
    CustomRow child = child0;
    // An only child of a row or column fills it: a width in points or percent is dropped, "fit" is
    // kept. A child with "50%" therefore still takes the whole width as long as its siblings are
    // hidden.
    if (onlyChild) {
        if (child.width != QStringLiteral("fit"))
            child.width.reset();
        if (child.height != QStringLiteral("fit"))
            child.height.reset();
    }
    const bool u = uniformOf(child, uniform);
    // Past the depth limit a container is drawn as a line of its own elements, which ends the
    // recursion. A row that the index does not know is drawn under index 0.
    View content = !child.isContainer() || depth + 1 > depthLimit
        ? leaf(child, std::max(indexOf(child), 0), fit, u, cellSize)
        : arrangement(child, fit, depth + 1, u, cellSize, false);
    FrameSpec f;
    if (child.width != QStringLiteral("fit"))
        f.maxWidth = kInfinity;
    if (child.height != QStringLiteral("fit"))
        f.maxHeight = kInfinity;
    content = decorated(child, content.frame(f), fit);
    // The id is set before sized() adds the outer frame, so it marks the decorated row rather than
    // the space around it.
    if (c.editorCanvas && indexOf(child) >= 0)
        content = content.id(rowId(indexOf(child)));
    // Percentages refer to the parent's inner space, not to the cell: "50%" in a row of three is
    // half the row, not half a third.
    return sized(child, content, inner, fit);
}

View CustomRowsView::Shared::arrangement(const CustomRow& row, double fit, int depth, bool uniform, QSizeF room, bool exact) const
{
    // Hidden children are dropped before anything is counted, so the others share out their space
    // and a grid closes the hole.
    QList<CustomRow> kids;
    if (row.rows)
        for (const CustomRow& r : *row.rows)
            if (shown(r))
                kids.append(r);
    const double g = fit * M::sane(row.spacing, 1000).value_or(M::elementGap(c.size));
    const HAlign h = hAlign(row.align);
    const VAlign v = vertical(row.valign);
    const auto pad = M::sane(row.padding, 1000);
    const double p = pad ? 2 * std::max(0.0, *pad) : 0;
    // Padding wider than the room still leaves 10 in each direction, so the cell sizes stay
    // positive.
    const QSizeF inner(std::max(room.width() - p, 10.0), std::max(room.height() - p, 10.0));
    // At least 1, as the cell sizes below divide by it even when no child is shown.
    const int n = std::max<int>(int(kids.size()), 1);
    const CustomLayoutKind layout = row.layout.value_or(CustomLayoutKind::column);
    const bool only = kids.size() == 1 && (layout == CustomLayoutKind::row || layout == CustomLayoutKind::column);
    Views children;
    switch (layout) {
    case CustomLayoutKind::row:
        for (const CustomRow& k : kids)
            children.push_back(cell(k, only, fit, depth, uniform, QSizeF(inner.width() / n, inner.height()), inner));
        return HStack(std::move(children)).spacing(g).alignment(v).frame(fill(Alignment{h, v}));
    case CustomLayoutKind::column:
        for (const CustomRow& k : kids)
            children.push_back(cell(k, only, fit, depth, uniform, QSizeF(inner.width(), inner.height() / n), inner));
        return VStack(std::move(children)).spacing(g).alignment(h).frame(fill(Alignment{h, v}));
    case CustomLayoutKind::stack:
        for (const CustomRow& k : kids)
            children.push_back(cell(k, false, fit, depth, uniform, inner, inner));
        return ZStack(std::move(children)).alignment(Alignment{h, v}).frame(fill());
    case CustomLayoutKind::grid: {
        const int cols = gridColumns(row.columns);
        const QList<QList<QSizeF>> cells = gridCells(int(kids.size()), cols, inner, g);
        Views lines;
        int at = 0;
        for (const QList<QSizeF>& lineCells : cells) {
            Views line;
            for (const QSizeF& s : lineCells) {
                // gridCells() returns exactly one size per child, so the running index stays
                // within the list.
                CustomRow k = kids[at++];
                // In a grid, a plain row without an alignment is centred in its cell; a container
                // keeps its own default.
                if (!k.align && !k.isContainer())
                    k.align = CustomAlign::center;
                View built = cell(k, false, fit, depth, uniform, s, inner);
                // With `exact` a cell is held to its computed width, for the candidates
                // container() tries one after another. Otherwise the cells are flexible and the
                // stack divides the width.
                line.push_back(exact ? CustomCellFit::make(built, s.width(), true).frame({.maxHeight = kInfinity})
                                     : built.frame(fill()));
            }
            lines.push_back(HStack(std::move(line)).spacing(g).alignment(VAlign::Center).frame({.maxHeight = kInfinity}));
        }
        return VStack(std::move(lines)).spacing(g).alignment(HAlign::Center).frame(fill());
    }
    case CustomLayoutKind::free: {
        std::vector<CustomFreeSpot> spots;
        for (const CustomRow& k : kids) {
            const auto w = M::sane(k.w, 1000), hh = M::sane(k.h, 1000);
            // Children of a free canvas are measured in percent of the whole room, padding
            // included. Half the room is assumed for a missing width or height, but just for
            // wrapping: the spot below receives the missing value as missing. The row's own width
            // and height words play no part here.
            const QSizeF q(room.width() * w.value_or(50) / 100, room.height() * hh.value_or(50) / 100);
            const bool u = uniformOf(k, uniform);
            View content = !k.isContainer() || depth + 1 > depthLimit
                ? leaf(k, std::max(indexOf(k), 0), fit, u, q)
                : arrangement(k, fit, depth + 1, u, q, false);
            FrameSpec f;
            if (w)
                f.maxWidth = kInfinity;
            if (hh)
                f.maxHeight = kInfinity;
            View child = decorated(k, content.frame(f), fit);
            if (c.editorCanvas && indexOf(k) >= 0)
                child = child.id(rowId(indexOf(k)));
            children.push_back(child);
            spots.push_back(CustomFreeSpot{M::sane(k.x, 1000).value_or(50), M::sane(k.y, 1000).value_or(50), w, hh});
        }
        View canvas = CustomFreeCanvas::make(std::move(children), std::move(spots)).frame(fill());
        // The area the children's percent positions refer to, for the editor's canvas.
        if (c.editorCanvas && indexOf(row) >= 0)
            canvas = canvas.id(QStringLiteral("custom.canvas.%1").arg(indexOf(row)));
        return canvas;
    }
    }
    return View();
}

View CustomRowsView::Shared::container(const CustomRow& row, double fit, int depth, bool uniform) const
{
    // The tree holds the shared state, so it may outlive this rows view.
    auto self = shared_from_this();
    // The row is captured by value because the closure runs later, during layout, when the
    // reference may be gone. The size read there is both the space the cells divide and the limit
    // the candidates are tried against.
    return SizeReader([self, row, fit, depth, uniform](QSizeF P) {
        Views candidates;
        for (double k : containerScales())
            candidates.push_back(Deferred([self, row, fit, depth, uniform, P, k] {
                return CustomCellFit::make(self->arrangement(row, fit * k, depth, uniform, P, true), P.width(), false);
            }));
        // The chosen candidate is usually smaller than the space, so the frame takes all of it and
        // the row's alignment decides where the content sits.
        return FirstThatFits(std::move(candidates)).frame(P.width(), P.height(), Alignment{hAlign(row.align), vertical(row.valign)});
    });
}

View CustomRowsView::Shared::rowsAt(double fit) const
{
    Views entries;
    const QSizeF room = M::tileRoom(c.size);
    int drawn = 0;
    for (const CustomRow& r : c.definition.rows) {
        if (!shown(r))
            continue;
        // Counts shown rows, so hidden ones do not use up the limit.
        if (++drawn > CustomRow::maximumRows)
            break;
        const bool u = uniformOf(r, c.uniformColors);
        const int index = indexOf(r);
        View content;
        if (!r.isContainer())
            content = leaf(r, std::max(index, 0), fit, u, std::nullopt);
        else if (r.layout == CustomLayoutKind::free)
            content = arrangement(r, fit, 1, u, room, false);
        else
            content = container(r, fit, 1, u);
        FrameSpec f{};
        if (r.width != QStringLiteral("fit"))
            f.maxWidth = kInfinity;
        if (r.height != QStringLiteral("fit"))
            f.maxHeight = kInfinity;
        content = decorated(r, content.frame(f), fit);
        if (c.editorCanvas && index >= 0)
            content = content.id(rowId(index));
        // One explicit length is enough to send the row through sized(); the other axis, left
        // unset, then fills.
        if (r.width || r.height) {
            content = sized(r, content, room, fit);
        } else {
            // Beside containers a plain row keeps its natural height, and the containers divide
            // what remains. In a tile without containers the rows share the height among
            // themselves.
            const bool L = containers && !r.isContainer();
            FrameSpec g{.maxWidth = kInfinity};
            if (!L)
                g.maxHeight = kInfinity;
            content = content.frame(g);
            if (L)
                content = content.fixedSize(Axes::Vertical);
        }
        bool prio = false;
        for (const CustomElement& e : r.allElements())
            prio = prio || e.type == CustomElementType::counter || e.type == CustomElementType::curve;
        // Rows with a counter or curve, nested ones included, are served before the others when
        // the height is shared out.
        if (prio)
            content = content.layoutPriority(1);
        if (c.filmRows) {
            // Rows not yet reached are made transparent instead of left out, so the layout stays
            // still as more of them appear. The comparison uses the flat index, not the position
            // among the shown rows.
            const bool visible = index >= 0 ? index < *c.filmRows : *c.filmRows > 0;
            content = content.opacity(visible ? 1 : 0);
        }
        entries.push_back(content);
    }
    return VStack(std::move(entries)).spacing(fit * M::rowGap(c.size)).alignment(HAlign::Center).frame(fill());
}

View CustomRowsView::rows(double fit) const { return d->rowsAt(fit); }

View CustomRowsView::body() const
{
    // Each fit is built only when the choice gets to it: those after the one
    // that fits never are (the layout they would cost is most of a tile's).
    Views candidates;
    // The closure holds a copy of this view, and with it the shared state, since it may run after
    // this object is gone.
    for (double f : levels())
        candidates.push_back(Deferred([self = *this, f] { return self.rows(f); }));
    View v = FirstThatFits(std::move(candidates)).frame(fill());
    if (d->c.stale) {
        QColor badge = d->c.theme.textSecondary.toQColor();
        badge.setAlphaF(0.7f);
        // The badge is laid over the chosen candidate, so it takes no space and has no say in
        // which fit is picked.
        v = v.overlay(Symbol(QStringLiteral("exclamationmark.triangle.fill")).font(Font::system(8)).foreground(badge)
                          .id(QStringLiteral("custom.stale")),
                      Alignment::TopTrailing);
    }
    return v;
}

} // namespace qv
