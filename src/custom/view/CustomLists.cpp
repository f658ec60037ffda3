/*
 * Draws a custom element's list, either as aligned columns or as single lines, and shows only the
 * window of entries that fits. `view` reads how far the element was scrolled, takes that slice of
 * entries, sizes the font and hands both to `table` or `plain`. `window`, `stepped` and
 * `thumbRect` do the arithmetic for both the picture and the scroll handler, so the thumb and the
 * steps agree on the same limits. Scroll offsets live behind the context's callbacks and chosen
 * entries in its memo; nothing is stored here. Tap and scroll regions are registered while the
 * view is built, and only for a live tile.
 */
#include "CustomLists.h"

#include "CustomActionRunner.h"
#include "CustomElementView.h"
#include "CustomRowsView.h"
#include "CustomTaps.h"
#include "CustomTileMetrics.h"
#include "custom/stores/CustomCollections.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace qv::CustomLists {

using namespace kit;
namespace M = CustomTileMetrics;

namespace {

// Scales the alpha the colour already has instead of replacing it: 0.5 faded by 0.45 gives 0.225.
QColor faded(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// Key of the element's region in the taps; `plain` appends ".line" and the row number for its own
// regions, so the two never collide.
QString elementKey(const CustomElement& e) { return e.id.toString(QUuid::WithoutBraces); }

View emptyMark(const CustomDrawContext& c, double elementSize)
{
    return Text(QStringLiteral("—")).font(Font::system(elementSize)).foreground(c.theme.textSecondary.toQColor());
}

QString cut(const QString& s)
{
    return s.size() > CustomRowsView::maxTextDrawn ? s.left(CustomRowsView::maxTextDrawn) : s;
}

// Builds the cells column by column, not row by row. The first column takes the spare width and
// pushes the others, which keep their natural width, to the trailing edge. Columns past the
// twelfth are not drawn.
View table(const CustomElement& e, const CustomDrawContext& c, const QList<CustomJSON>& shown, const Font& font,
           double size, double elementSize)
{
    const QList<CustomCollections::Row> rows = CustomCollections::table(e, c.values, shown, c.size, 0);
    if (rows.isEmpty())
        return emptyMark(c, elementSize).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
    const qsizetype columns = e.columns ? e.columns->size() : 0;
    // One stack per column keeps every column aligned; all cells are one line of one font, so rows line up.
    Views stacks;
    for (qsizetype col = 0; col < std::min<qsizetype>(columns, 12); ++col) {
        Views cells;
        for (const CustomCollections::Row& row : rows) {
            // A missing cell keeps its row's height.
            const QString text = col < row.cells.size() && !row.cells.at(col).isEmpty() ? cut(row.cells.at(col)) : QStringLiteral(" ");
            View cell = Text(text).font(font).lineLimit(1).truncationMode(Truncation::Tail)
                            .foreground(col == 0 ? CustomElementView::color(e, c, c.uniformColors)
                                                 : c.theme.textSecondary.toQColor());
            cells.push_back(cell);
        }
        const double rowGap = std::max(size * 0.18, 1.0);
        if (col == 0)
            stacks.push_back(VStack(std::move(cells)).spacing(rowGap).alignment(HAlign::Leading)
                                 .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}));
        else
            stacks.push_back(VStack(std::move(cells)).spacing(rowGap).alignment(HAlign::Trailing).fixedSize(Axes::Horizontal));
    }
    return HStack(std::move(stacks))
        .spacing(std::max(size * 0.7, 6.0))
        .alignment(VAlign::Top)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
}

// Draws one line per entry at one shared size, shrunk so the widest fits. With an action, each row
// of a live tile becomes a tap region that also carries the list's `scroll`, which is empty when
// there is nothing to scroll.
View plain(const CustomElement& e, const CustomDrawContext& c, const QList<CustomJSON>& shown, double size,
           Weight weight, Design design, double widthShare, double elementSize, const std::function<void(int)>& scroll)
{
    const QList<CustomCollections::Line> entries = CustomCollections::entries(e, c.values, shown, c.size, 0);
    if (entries.isEmpty())
        return emptyMark(c, elementSize).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
    QStringList lines;
    for (const CustomCollections::Line& l : entries)
        lines.append(cut(l.line));
    // The floor applies after shrinking: size 10 at scale 0.75 gives 7.5, but size 8 would give 6
    // and is held at 6.5. What is still too wide is cut at its tail.
    const double lineSize = std::max(size * lineScale(lines, size, weight, widthShare), 6.5);
    const Font font = Font::system(lineSize, weight, design);
    const QColor ink = CustomElementView::color(e, c, c.uniformColors);
    const bool live = !c.demo && c.taps && c.stores;
    Views rows;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        View line = Text(lines.at(i)).font(font).foreground(ink).lineLimit(1).truncationMode(Truncation::Tail);
        if (e.action) {
            // Widened in pictures too, so a row with an action is laid out the same whether or not
            // it is live.
            line = line.frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
            if (live) {
                CustomTaps::Tap tap;
                tap.tooltip = CustomAction::title(e.action->type);
                tap.label = lines.at(i);
                CustomValueBag values = c.values;
                // The action runs with this row's entry as its item, so each row needs its own
                // copy of the values.
                values.item = entries.at(i).item;
                const CustomAction action = *e.action;
                const CustomWidgetDefinition definition = c.definition;
                const CustomActionRunner::Services services{c.stores, c.runtime};
                // Everything is captured by value: the tap fires after this function has returned
                // and its locals are gone.
                tap.action = [action, values, definition, services] { CustomActionRunner::run(action, values, definition, services); };
                tap.scroll = scroll;
                line = line.id(c.taps->add(elementKey(e) + QStringLiteral(".line") + QString::number(i), std::move(tap)));
            }
        }
        rows.push_back(line);
    }
    return VStack(std::move(rows))
        .spacing(std::max(elementSize * 0.18, 1.0))
        .alignment(HAlign::Leading)
        .frame({.idealWidth = std::min(widthShare, 64.0)})
        .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
}

} // namespace

// Forces a count of at least 0 and a limit of at least 1, which `stepped` and `thumbRect` rely on.
Window window(qsizetype count, int limit, qsizetype scrolled)
{
    Window w;
    w.count = std::max<qsizetype>(count, 0);
    w.limit = std::max(limit, 1);
    w.offset = CustomCollections::windowStart(w.count, w.limit, scrolled);
    return w;
}

// The last offset still fills the window: with 12 entries and 5 shown it is 7, so 3 steps from 6
// end at 7. A list that fits stays at 0.
qsizetype stepped(const Window& w, int steps)
{
    const qsizetype last = std::max<qsizetype>(w.count - w.limit, 0);
    return std::clamp<qsizetype>(w.offset + steps, 0, last);
}

// No thumb while the list fits or stands at its top. Otherwise its height is the share shown, at
// least 8, and its travel is what remains: at height 100 with 5 of 20 shown it is 25 high, at y 25
// for offset 5 and at y 75, touching the bottom, for offset 15.
std::optional<QRectF> thumbRect(const QSizeF& size, const Window& w)
{
    if (!(w.limit < w.count) || w.offset < 1)
        return std::nullopt;
    const double h = std::max(size.height() * double(w.limit) / double(w.count), 8.0);
    const double y = (size.height() - h) * double(w.offset) / double(std::max<qsizetype>(w.count - w.limit, 1));
    return QRectF(size.width() - 2, y, 2, h);
}

// Rounds before applying `fit`, so the fit can yield fractional sizes. A NaN or infinite fit
// counts as 1.
double fontSize(const CustomElement& e, WidgetSize size, double fit)
{
    const double base = M::baseFontSize(e.style.value_or(CustomTextStyle::caption));
    const double f = std::isfinite(fit) ? fit : 1;
    return std::max(M::roundHalfAway(base * M::sizeFactor(size)) * f, 6.5);
}

// Factor that makes the widest line fit, never under 0.75: a 120 wide line in 100 gives 0.83, a
// 200 wide one 0.75. Returns 1 when there is nothing to measure, including a NaN width, which the
// negated test catches.
double lineScale(const QStringList& lines, double size, Weight weight, double width)
{
    if (!(width > 0) || lines.isEmpty())
        return 1;
    const Weight w = weight == Weight::Bold || weight == Weight::Semibold ? weight : Weight::Medium;
    const ResolvedFont rf = resolveFont(Font::system(size, w));
    if (!rf.valid)
        return 1;
    double widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, textAdvance(rf, line, false));
    if (width < widest)
        return std::max(width / widest, 0.75);
    return 1;
}

View view(const CustomElement& e, const CustomDrawContext& c, double fit, double widthShare, double elementSize)
{
    const bool live = !c.demo && c.taps && c.stores;
    // Pictures show the top; a live tile the entry it was scrolled to.
    const qsizetype scrolled = live && c.scrolled ? c.scrolled(e.id) : 0;
    const int limit = CustomCollections::lineLimit(e, c.size);
    // Only the shown entries are read when nothing filters or sorts them.
    CustomCollections::Slice slice;
    const bool ordered = e.filter || (e.sort && !e.sort->isEmpty());
    if (ordered && c.listMemo) {
        // Filtering and sorting read every entry: once per answer (or per layout with a filter), not per fit tried.
        const std::optional<CustomCollections::ListSource> source = CustomCollections::listSource(e, c.values);
        Memo::Kept& kept = c.listMemo->kept[e.id];
        // The kept choice holds only for the same document and an equal element; a filter also
        // ties it to the current layout. Without a source this is false, and the kept list is
        // emptied.
        const bool same = source && kept.document && kept.document->isSameDocument(source->document)
            && kept.element == e && (!e.filter || kept.layout == c.listMemo->layout);
        if (!same) {
            kept.element = e;
            kept.document = source ? std::optional<CustomJSON>(source->document) : std::nullopt;
            kept.layout = c.listMemo->layout;
            kept.chosen = source ? CustomCollections::chosen(e, c.values) : QList<CustomJSON>{};
        }
        slice.count = kept.chosen.size();
        slice.first = CustomCollections::windowStart(slice.count, limit, scrolled);
        slice.shown = kept.chosen.mid(slice.first, limit);
    } else {
        slice = CustomCollections::slice(e, c.values, limit, scrolled);
    }
    // Uses the same count, limit and offset as the slice, so the thumb matches the entries drawn.
    const Window w = window(slice.count, limit, scrolled);

    std::function<void(int)> scroll;
    if (live && c.scrollTo && c.scrolled && w.limit < w.count) {
        const auto scrollTo = c.scrollTo;
        const auto scrolledNow = c.scrolled;
        const QUuid id = e.id;
        const qsizetype count = w.count;
        const int shown = w.limit;
        // Holds copies, not the context, since it is called after this layout is built.
        scroll = [scrollTo, scrolledNow, id, count, shown](int steps) {
            // From where the list is now: steps before the next layout all count.
            const Window at = window(count, shown, scrolledNow(id));
            // A step at either end moves nothing and draws nothing.
            if (const qsizetype next = stepped(at, steps); next != at.offset)
                scrollTo(id, next);
        };
    }

    const double size = fontSize(e, c.size, fit);
    const Weight weight = CustomElementView::weightOf(e, e.style.value_or(CustomTextStyle::caption));
    const Design design = CustomElementView::design(e);
    View content = e.columns && !e.columns->isEmpty()
        ? table(e, c, slice.shown, Font::system(size, weight, design).monospacedDigit(), size, elementSize)
        : plain(e, c, slice.shown, size, weight, design, widthShare, elementSize, scroll);
    // Whether there is a thumb depends on the window alone, so any size serves for this test; the
    // real one is known only when the canvas paints.
    if (thumbRect(QSizeF(10, 10), w)) {
        const QColor ink = faded(c.theme.textSecondary.toQColor(), 0.45);
        content = content.overlay(Canvas([w, ink](QPainter& p, const QRectF& r) {
            const auto t = thumbRect(r.size(), w);
            if (!t)
                return;
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(ink);
            p.drawRoundedRect(t->translated(r.topLeft()), 1, 1);
        }));
    }
    // Registered last, so the region covers the finished content with its thumb. `scroll` is set
    // only when the tile is live, which also guarantees that `c.taps` is there.
    if (scroll)
        content = content.id(c.taps->addScroll(elementKey(e), scroll));
    return content;
}

} // namespace qv::CustomLists
