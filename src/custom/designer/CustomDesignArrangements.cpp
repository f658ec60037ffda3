/*
 * Builds the rows of a widget for one size from a kit, whose anatomy splits the content into
 * controls, bodies, metrics and header parts. Control flows through arrangement, which settles the
 * header question and then hands over to one layout: controls win over bodies, and bodies win over
 * metrics. Metric layouts are clock, list, cards or hero, picked from the options, the size and
 * the metrics themselves. The control and body layouts add the button row themselves, while for
 * the metric layouts arrangement adds it at the end. Every layout returns plain rows by value and
 * leaves the kit unchanged.
 */
#include "CustomDesignKit.h"
#include "CustomDesignRows.h"

#include <algorithm>

namespace qv::CustomAIDesigner {

using detail::isBig;
using detail::isNarrow;
using detail::madeContainer;
using detail::madeElement;
using detail::madeRow;

namespace arrangeRules {

using AT = CustomElementType;

bool isHigh(WidgetSize s) { return !isNarrow(s); }

// Horizontal and vertical inset of a card. listArrangement writes the same pair, 5 and 8, out by
// hand, so a change here has to be repeated there to keep cards alike.
double paddingOf(const Kit& kit) { return kit.options.compact ? 5 : 8; }

// Takes the rows by value and moves them in, so a caller may go on using its own list afterwards,
// as heroCard does with its text rows. Without a spacing the field stays unset, and the critic's
// estimate then counts a gap of 6.
CustomRow column(QList<CustomRow> rows, std::optional<double> spacing = std::nullopt)
{
    CustomRow c = madeContainer(CustomLayoutKind::column, std::move(rows));
    c.spacing = spacing;
    return c;
}

CustomRow sideBySide(QList<CustomRow> rows, std::optional<double> spacing)
{
    CustomRow c = madeContainer(CustomLayoutKind::row, std::move(rows));
    c.spacing = spacing;
    return c;
}

// Wraps one element in a row of its own. An align or height that is not given stays unset on the
// row rather than getting a default here.
CustomRow alone(const CustomElement& e, std::optional<CustomAlign> align = std::nullopt,
                std::optional<QString> height = std::nullopt)
{
    CustomRow r = madeRow({e});
    r.align = align;
    r.height = std::move(height);
    return r;
}

CustomRow dividerRow()
{
    CustomRow r = madeRow({madeElement(AT::divider)});
    r.height = QStringLiteral("fit");
    return r;
}

// Caption copy of a detail: the ink, else a plain ink by its colour rules.
CustomElement plainDetail(const CustomElement& d)
{
    // Works on a copy, so the detail in the anatomy keeps its own style. Only style, line count
    // and colour are replaced; the colour rules stay on the copy, and a detail that has some gets
    // the stronger "primary" ink.
    CustomElement c = d;
    c.style = CustomTextStyle::caption;
    c.maxLines = 1;
    c.color = (d.rules && !d.rules->isEmpty()) ? QStringLiteral("primary") : QStringLiteral("secondary");
    return c;
}

CustomElement symbolIcon(const Kit& kit)
{
    CustomElement icon = madeElement(AT::icon);
    icon.symbol = kit.widget.symbol;
    icon.color = kit.paletteInk();
    return icon;
}

CustomElement nameText(const Kit& kit)
{
    CustomElement t = madeElement(AT::text);
    t.text = kit.widget.name;
    t.style = CustomTextStyle::caption;
    t.color = QStringLiteral("secondary");
    t.weight = QStringLiteral("semibold");
    t.maxLines = 1;
    return t;
}

void appendButtons(const Kit& kit, QList<CustomRow>& rows)
{
    // The kit gives no row when there is nothing to show, so callers can call this without a check
    // of their own.
    if (auto b = kit.buttonRow())
        rows.append(*b);
}

// A header row that carries its symbol badge.
bool carriesBadge(const CustomRow& r)
{
    // The rows are tested for presence and emptiness before first() is called, because first() on
    // an empty list is not allowed.
    if (r.layout != CustomLayoutKind::row || r.height != QStringLiteral("fit") || !r.rows || r.rows->isEmpty())
        return false;
    // The first child counts as a badge when it has a non-empty background, holds exactly one
    // element, an icon, and is as wide as its content. cardsArrangement relies on this to learn
    // whether the header it built carries the symbol, so a change to how the kit builds its badge
    // must be matched here.
    const CustomRow& badge = r.rows->first();
    return badge.style && badge.style->background && !badge.style->background->isEmpty() && badge.elements.size() == 1
        && badge.elements.first().type == AT::icon && badge.width == QStringLiteral("fit");
}

// Layout for widgets with at least one control. It makes its own title row instead of using the
// kit's header, which is why arrangement does not pass its header decision along.
QList<CustomRow> controlLayout(const Kit& kit, WidgetSize size)
{
    const Options& o = kit.options;
    const QList<Part> controls = kit.anatomy.controls();
    QList<CustomRow> rows;
    // The title gives way when space is short: a size that is not high with two or more controls
    // has none, and compact drops it at every size.
    if (!o.compact && (controls.size() <= 1 || isHigh(size))) {
        QList<CustomElement> title;
        if (kit.showsSymbols())
            title.append(symbolIcon(kit));
        title.append(nameText(kit));
        rows.append(madeRow(title));
    }
    // In the two flat sizes several controls share one centred row, and just their main elements
    // are taken. Visuals and details of a control appear in the other branch, where the controls
    // are stacked.
    if (controls.size() >= 2 && (size == WidgetSize::wide || size == WidgetSize::banner)) {
        QList<CustomElement> mains;
        for (const Part& c : controls)
            mains.append(c.main);
        CustomRow together = madeRow(mains);
        together.align = CustomAlign::center;
        rows.append(together);
    } else {
        for (const Part& c : controls) {
            rows.append(alone(c.main, CustomAlign::center));
            const CustomElement& m = c.main;
            const bool hasSteps = std::any_of(c.visuals.begin(), c.visuals.end(),
                                              [](const CustomElement& v) { return v.type == AT::steps; });
            // Adds a step display under a counter that does not bring one. The tests for name and
            // max come before they are read, since both are optional. A counter named "water" with
            // a max of 8 gets the text "{count:water}" and 8 steps; a max of 1 or 13 falls outside
            // the range and gets none.
            if (o.detail == CustomDesignDetail::rich && size != WidgetSize::small && m.type == AT::counter && m.name
                && m.max && *m.max >= 2 && *m.max <= 12 && !hasSteps && !o.prune) {
                CustomElement steps = madeElement(AT::steps);
                steps.text = QStringLiteral("{count:") + *m.name + QLatin1Char('}');
                steps.color = QStringLiteral("accent");
                steps.max = m.max;
                rows.append(alone(steps, CustomAlign::center));
            }
            for (const CustomElement& v : c.visuals)
                rows.append(alone(v, CustomAlign::center));
            for (const CustomElement& d : c.details)
                rows.append(alone(plainDetail(d), CustomAlign::center));
        }
    }
    // Metrics and bodies that stand beside controls are reduced: a metric becomes one headline
    // line, and a body shows its main element alone.
    for (const Part& m : kit.anatomy.metrics())
        rows.append(kit.line(m, CustomTextStyle::headline));
    for (const Part& b : kit.anatomy.bodies())
        rows.append(madeRow({b.main}));
    appendButtons(kit, rows);
    return rows;
}

} // namespace arrangeRules

using namespace arrangeRules;

// Entry point for one size. The checks run from the most specific content to the most general, and
// the first match decides the layout, so their order is part of the behaviour.
QList<CustomRow> arrangement(const Kit& base, WidgetSize size)
{
    // The kit is copied because the size is written into it, and the kit's own methods are then
    // called on this copy. The references below point into the copy, which lives until the
    // function returns.
    Kit kit = base;
    kit.size = size;
    const Options& o = kit.options;
    const Anatomy& a = kit.anatomy;
    const QList<Part> metrics = a.metrics();
    const bool hasBodies = !a.bodies().isEmpty();
    const bool hasHeaderParts = !a.headerParts().isEmpty();

    // Decides on a header from top to bottom. Compact or small means none, a high size means yes,
    // and the remaining sizes depend on the detail level: rich has one, detailed needs bodies or
    // header parts, and anything simpler needs header parts.
    bool header = false;
    if (o.compact || size == WidgetSize::small)
        header = false;
    else if (isHigh(size))
        header = true;
    else if (o.detail == CustomDesignDetail::rich)
        header = true;
    else if (o.detail == CustomDesignDetail::detailed)
        header = hasBodies || hasHeaderParts;
    else
        header = hasHeaderParts;

    QList<CustomRow> rows;
    if (!a.controls().isEmpty())
        return controlLayout(kit, size);
    // A high size asks for the header here even when compact turned it off above, so a compact
    // tall body layout is still called with true.
    if (hasBodies)
        return bodyArrangement(kit, a.bodies().first(), size, header || isHigh(size));
    // all_of is true for an empty list, so without the emptiness test a widget with no metrics
    // would be taken for a set of clocks.
    const bool allZoned = !metrics.isEmpty()
        && std::all_of(metrics.begin(), metrics.end(), [](const Part& p) { return zone(p).has_value(); });
    // The clock test has to come first, since a single zoned metric goes to the clock layout
    // whatever arrangement is chosen. Next, compact at a high size forces the list over cards and
    // hero. Hero gets a header at high sizes only, while cards and list take the decision as it
    // stands.
    if (allZoned && (o.arrangement == Arrangement::cards || metrics.size() == 1))
        rows = clockArrangement(kit, size, header && isHigh(size));
    else if (o.compact && isHigh(size))
        rows = listArrangement(kit, size, false);
    else if (o.arrangement == Arrangement::cards)
        rows = cardsArrangement(kit, size, header);
    else if (o.arrangement == Arrangement::hero)
        rows = heroArrangement(kit, size, header && isHigh(size));
    else
        rows = listArrangement(kit, size, header);
    // Reached by the metric layouts alone, because the control and body branches have returned
    // with their buttons in place. Adding buttons inside a metric layout would show them twice.
    appendButtons(kit, rows);
    return rows;
}

// Puts all metrics as lines into one shared card, unlike the cards layout, which gives each its
// own. A high size that is not compact gets a header even if the caller passed false.
QList<CustomRow> listArrangement(const Kit& kit, WidgetSize size, bool header)
{
    const Options& o = kit.options;
    QList<CustomRow> rows;
    if (header || (isHigh(size) && !o.compact))
        rows.append(kit.header({}));
    const CustomTextStyle base = isHigh(size) ? CustomTextStyle::title : CustomTextStyle::headline;
    QList<CustomRow> lines;
    const QList<Part> metrics = kit.anatomy.metrics();
    for (qsizetype i = 0; i < metrics.size(); ++i) {
        // Dividers go between lines and not before the first: three metrics give three lines and
        // two dividers.
        if (i > 0 && (o.detail == CustomDesignDetail::rich || isHigh(size)))
            lines.append(dividerRow());
        lines.append(kit.line(metrics[i], base));
    }
    CustomRow card = column(lines, 3);
    card.padding = o.compact ? 5 : 8;
    card.valign = QStringLiteral("center");
    card.style = kit.cardStyle(0, false).style;
    rows.append(card);
    return rows;
}

// Layout for metrics that all have a time zone. One metric is left to single, which is told
// whether a header already stands above it; more become a grid of cards.
QList<CustomRow> clockArrangement(const Kit& kit, WidgetSize size, bool header)
{
    QList<CustomRow> rows;
    if (header)
        rows.append(kit.header({}));
    const QList<Part> metrics = kit.anatomy.metrics();
    if (metrics.size() == 1) {
        rows += single(kit, metrics.first(), size, header);
        return rows;
    }
    // Two clocks stay side by side. Three share one line except at large, where they use two
    // columns. From four on, a banner or big size gets four columns and the others two, so five
    // clocks in a banner are laid out four across.
    int columns = 2;
    if (metrics.size() == 3)
        columns = size == WidgetSize::large ? 2 : 3;
    else if (metrics.size() >= 4)
        columns = (size == WidgetSize::banner || isBig(size)) ? 4 : 2;
    QList<CustomRow> cards;
    for (qsizetype i = 0; i < metrics.size(); ++i)
        cards.append(kit.card(metrics[i], int(i), CustomTextStyle::headline, true, false));
    rows.append(kit.grid(cards, columns));
    return rows;
}

QList<CustomRow> cardsArrangement(const Kit& kit, WidgetSize size, bool header)
{
    const Options& o = kit.options;
    const QList<Part> metrics = kit.anatomy.metrics();
    QList<CustomRow> rows;
    // Header parts bring in a header even when the caller said no, except at small. What follows
    // must therefore look at the rows built, not at the header argument, to know whether one is
    // there.
    if (header || (!kit.anatomy.headerParts().isEmpty() && size != WidgetSize::small))
        rows.append(kit.header({}));
    const bool headed = !rows.isEmpty();
    if (metrics.isEmpty())
        return rows;
    if (metrics.size() == 1) {
        rows += single(kit, metrics.first(), size, headed);
        return rows;
    }
    // Small has room for one metric, so the first one stands for the whole list and the others are
    // left out.
    if (size == WidgetSize::small) {
        rows += single(kit, metrics.first(), WidgetSize::small, false);
        return rows;
    }
    const bool shortSize = size == WidgetSize::wide || size == WidgetSize::banner;
    // A metric made of words needs width that a narrow card would not give it, so a single such
    // metric turns the whole flat size into one card of lines.
    if (shortSize && std::any_of(metrics.begin(), metrics.end(), [](const Part& p) { return p.role == Role::words; })) {
        QList<CustomRow> lines;
        for (qsizetype i = 0; i < metrics.size(); ++i) {
            if (i > 0 && o.detail == CustomDesignDetail::rich)
                lines.append(dividerRow());
            lines.append(kit.line(metrics[i], CustomTextStyle::headline));
        }
        CustomRow card = column(lines, 4);
        card.padding = paddingOf(kit);
        card.valign = QStringLiteral("center");
        card.style = kit.cardStyle(0, false).style;
        rows.append(card);
        return rows;
    }
    // At large, two or three metrics are not treated as equals: the first becomes a hero card, and
    // the rest follow below as one card or as a pair. Compact skips this and uses the plain grid
    // further down.
    if (size == WidgetSize::large && !o.compact && (metrics.size() == 2 || metrics.size() == 3)) {
        // Read from the finished header rather than assumed. heroCard uses it to leave out a label
        // that would repeat the widget's name.
        const bool nameShown = std::any_of(rows.begin(), rows.end(), carriesBadge);
        rows.append(heroCard(kit, metrics[0], 0, size, nameShown));
        if (metrics.size() == 2) {
            rows.append(kit.card(metrics[1], 1, CustomTextStyle::title, false, false));
        } else {
            rows.append(kit.grid({kit.card(metrics[1], 1, CustomTextStyle::title, false, false),
                                  kit.card(metrics[2], 2, CustomTextStyle::title, false, false)},
                                 2));
        }
        return rows;
    }
    const qsizetype n = metrics.size();
    // At least two metrics are left here, as the shorter lists have returned. Two columns are the
    // default. For example, wideTall puts three in one line, splits four into two by two and uses
    // three columns from five on, while panorama keeps four in one line.
    int columns = 2;
    if (shortSize)
        columns = n == 3 ? 3 : 2;
    else if (size == WidgetSize::wideTall)
        columns = n == 2 ? 2 : n == 3 ? 3 : n == 4 ? 2 : 3;
    else if (size == WidgetSize::panorama)
        columns = n == 4 ? 4 : n >= 5 ? 3 : 2;
    // Rounds up, so a part-filled last row counts: five metrics in three columns give (5 + 2) / 3
    // = 2 rows. The count then lowers the text style as soon as there are more than two rows.
    const qsizetype gridRows = (n + columns - 1) / columns;
    CustomTextStyle base;
    if (shortSize)
        base = n == 2 ? CustomTextStyle::display : CustomTextStyle::headline;
    else
        base = (gridRows > 2 || columns > 3) ? CustomTextStyle::headline : CustomTextStyle::title;
    const bool roomy = !shortSize && gridRows <= 2;
    QList<CustomRow> cards;
    // The last flag is set for the first card of a pair only; with three or more metrics no card
    // is singled out.
    for (qsizetype i = 0; i < n; ++i)
        cards.append(kit.card(metrics[i], int(i), base, roomy, i == 0 && n == 2));
    rows.append(kit.grid(cards, columns));
    return rows;
}

// Gives the first metric the most space and lists the others after it. A lone metric, or any
// number of them at small, is handed to single with the first metric.
QList<CustomRow> heroArrangement(const Kit& kit, WidgetSize size, bool header)
{
    const Options& o = kit.options;
    const QList<Part> metrics = kit.anatomy.metrics();
    if (metrics.isEmpty())
        return {};
    const Part& hero = metrics.first();
    if (metrics.size() == 1)
        return single(kit, hero, size, false);
    if (size == WidgetSize::small)
        return single(kit, hero, WidgetSize::small, false);
    const QList<Part> others = metrics.mid(1);
    if (size == WidgetSize::wide || size == WidgetSize::banner) {
        // The card style and its ink are fetched together, and the ink goes to label, value and
        // details alike, so the writing matches the background it stands on.
        const Kit::CardStyle cs = kit.cardStyle(0, true);
        QList<CustomRow> heroRows;
        if (auto l = kit.labelRow(hero, cs.ink))
            heroRows.append(*l);
        QList<CustomElement> valueRow{kit.value(hero, CustomTextStyle::display, cs.ink)};
        valueRow += kit.marks(hero);
        heroRows.append(madeRow(valueRow));
        for (const CustomElement& d : hero.details)
            heroRows.append(alone(kit.detailCopy(d, cs.ink), std::nullopt, QStringLiteral("fit")));
        if (o.complete)
            for (const CustomElement& v : hero.visuals)
                heroRows.append(madeRow({v}));
        CustomRow block = column(heroRows, 2);
        // One remaining metric leaves the hero slightly more than half the width; several need an
        // even split.
        block.width = others.size() == 1 ? QStringLiteral("55%") : QStringLiteral("50%");
        block.padding = paddingOf(kit);
        block.valign = QStringLiteral("center");
        block.style = cs.style;
        QList<CustomRow> lines;
        for (const Part& m : others)
            lines.append(kit.line(m, CustomTextStyle::headline));
        CustomRow linesColumn = column(lines, 4);
        linesColumn.valign = QStringLiteral("center");
        return {sideBySide({block, linesColumn}, 10)};
    }
    QList<CustomRow> rows;
    if (header)
        rows.append(kit.header({}));
    rows.append(heroCard(kit, hero, 0, size, header));
    // Up to three others at a big size become cards in a single line, with as many columns as
    // cards. There is at least one, so the column count is never zero. Their index starts at 1
    // because the hero card took 0.
    if (others.size() <= 3 && isBig(size)) {
        QList<CustomRow> cards;
        for (qsizetype i = 0; i < others.size(); ++i)
            cards.append(kit.card(others[i], int(i + 1), CustomTextStyle::headline, false, false));
        rows.append(kit.grid(cards, int(others.size())));
    } else {
        QList<CustomRow> lines;
        for (const Part& m : others)
            lines.append(kit.line(m, CustomTextStyle::headline));
        rows.append(column(lines, 3));
    }
    return rows;
}

// Builds the large card for one metric: writing on one side, a visual on the other, and a chart
// underneath if it is not in the card yet. A part whose main element is itself a visual has no
// value to set apart, so the kit's ordinary card is used.
CustomRow heroCard(const Kit& kit, const Part& part, int index, WidgetSize, bool nameShown)
{
    const Options& o = kit.options;
    if (visualTypes().contains(part.main.type))
        return kit.card(part, index, CustomTextStyle::title, true, true);
    const Kit::CardStyle cs = kit.cardStyle(index, true);
    QList<CustomRow> text;
    if (auto l = kit.labelRow(part, cs.ink)) {
        const auto lab = kit.label(part);
        if (!(nameShown && lab && *lab == kit.widget.name))
            text.append(*l);
    }
    QList<CustomElement> valueRow{kit.value(part, CustomTextStyle::title, cs.ink)};
    valueRow += kit.marks(part);
    text.append(madeRow(valueRow));
    for (const CustomElement& d : part.details)
        text.append(alone(kit.detailCopy(d, cs.ink), std::nullopt, QStringLiteral("fit")));
    // Chosen before any forced visuals are collected, because the choice is part of what the card
    // already shows. With the complete option nothing is chosen, since all visuals are added
    // further down.
    std::optional<CustomElement> chosen;
    if (!o.complete) {
        chosen = kit.visual(part, true, true);
        if (!chosen)
            chosen = kit.clock(part);
    }
    // Gathers what the card holds so far and passes it to forcedVisuals. The list is finished
    // before the loop below adds to the text rows, so the loop does not change its own input.
    QList<CustomElement> shown;
    for (const CustomRow& r : text)
        shown += r.allElements();
    if (chosen)
        shown.append(*chosen);
    for (const CustomElement& f : kit.forcedVisuals(part, shown))
        text.append(alone(f, std::nullopt, QStringLiteral("fit")));

    // Takes a copy of the text rows, so this has to come after the last append to them; later rows
    // would be missing from the column.
    CustomRow textColumn = column(text, 2);
    textColumn.valign = QStringLiteral("center");
    QList<CustomRow> columns{textColumn};
    if (o.complete) {
        for (const CustomElement& v : part.visuals)
            columns.append(alone(v, CustomAlign::center));
    } else if (chosen) {
        CustomRow visualColumn = column({alone(*chosen, CustomAlign::center)});
        visualColumn.width = QStringLiteral("45%");
        columns.append(visualColumn);
    }
    // Without a visual beside it, the writing becomes the card itself instead of a row that holds
    // a single column.
    CustomRow card;
    if (columns.size() == 1) {
        card = column(text, 2);
    } else {
        card = madeContainer(CustomLayoutKind::row, columns);
        card.spacing = 8;
    }
    card.padding = paddingOf(kit);
    card.valign = QStringLiteral("center");
    card.style = cs.style;
    // The complete option has placed the visuals already. Otherwise the chart is compared with
    // every element in the columns, so that one picked as the visual is not drawn a second time
    // below.
    if (!o.complete)
        if (auto c = kit.chart(part)) {
            QList<CustomElement> inCard;
            for (const CustomRow& r : columns)
                inCard += r.allElements();
            if (!inCard.contains(*c)) {
                // Padding and style move from the inner card to the wrapper around card and chart.
                // Kept on both, the writing would be inset twice, 8 + 8 = 16 on each side, and a
                // card would be painted inside a card.
                CustomRow bare = card;
                bare.style.reset();
                bare.padding.reset();
                CustomRow wrapper = column({bare, madeRow({*c})}, 4);
                wrapper.padding = paddingOf(kit);
                wrapper.style = cs.style;
                return wrapper;
            }
        }
    return card;
}

// Lays out a widget around its first body, with metrics beside or below it. There are three paths:
// text has its own title row and returns early, other bodies go into a box on the leading side,
// and picture-like ones are centred.
QList<CustomRow> bodyArrangement(const Kit& kit, const Part& body, WidgetSize size, bool header)
{
    const Options& o = kit.options;
    const bool high = isHigh(size);
    const QList<Part> metrics = kit.anatomy.metrics();
    const QList<Part> otherBodies = kit.anatomy.bodies().mid(1);

    CustomElement e = body.main;
    if (e.type == AT::text) {
        e.style = high ? CustomTextStyle::title : CustomTextStyle::body;
        e.maxLines = high ? 6 : 3;
        if (!e.design)
            e.design = QStringLiteral("serif");
    } else if (e.type == AT::list) {
        // A list shows three entries in a size that is not high. In a high one it shows seven when
        // it has the widget to itself and five when metrics need room too. This replaces any limit
        // the element had.
        e.limit = !high ? 3 : metrics.isEmpty() ? 7 : 5;
        if (!e.style || *e.style == CustomTextStyle::caption)
            e.style = size == WidgetSize::wide ? CustomTextStyle::caption : CustomTextStyle::body;
    }
    static const QSet<AT> centred{AT::image, AT::donut, AT::rings, AT::clock, AT::calendar, AT::week};
    const bool isCentred = centred.contains(e.type);
    const bool shortWide = size == WidgetSize::wide || size == WidgetSize::banner;

    QList<CustomElement> trailing;
    // In the two flat sizes the first metric moves up into the header line to save height. Failing
    // that, the body's label goes there, unless it only repeats the widget's name.
    if (shortWide && !isCentred && !metrics.isEmpty()) {
        trailing.append(kit.value(metrics.first(), CustomTextStyle::headline, std::nullopt));
        trailing += kit.marks(metrics.first());
    } else if (const auto l = kit.label(body)) {
        // Compares without regard to case and spaces, so a label "My Notes" counts as equal to a
        // widget called "mynotes" and is not shown twice.
        const auto squash = [](QString t) { return t.toLower().remove(QLatin1Char(' ')); };
        if (squash(*l) != squash(kit.widget.name))
            trailing.append(kit.caption(*l, QStringLiteral("secondary")));
    }

    QList<CustomRow> rows;
    if (e.type == AT::text) {
        QList<CustomElement> title;
        if (kit.showsSymbols())
            title.append(symbolIcon(kit));
        title.append(nameText(kit));
        if (!trailing.isEmpty()) {
            title.append(madeElement(AT::spacer));
            title += trailing;
        }
        rows.append(madeRow(title));
        CustomRow bodyRow = alone(e, CustomAlign::leading);
        if (o.detail != CustomDesignDetail::simple && !o.compact)
            bodyRow.card = true;
        rows.append(bodyRow);
        for (const CustomElement& d : body.details)
            rows.append(alone(plainDetail(d), CustomAlign::leading));
        for (const Part& m : metrics)
            rows.append(kit.line(m, CustomTextStyle::body));
        appendButtons(kit, rows);
        return rows;
    }

    // Trailing elements need a row to sit in, so they bring a header with them even when none was
    // asked for.
    if (header || !trailing.isEmpty())
        rows.append(kit.header(trailing));
    if (!isCentred) {
        QList<CustomRow> inner{alone(e, CustomAlign::leading)};
        for (const CustomElement& d : body.details)
            inner.append(alone(plainDetail(d), std::nullopt, QStringLiteral("fit")));
        CustomRow box = column(inner, 3);
        if (!o.compact) {
            box.padding = 8;
            box.style = kit.cardStyle(1, false).style;
        }
        if (isNarrow(size)) {
            rows.append(box);
            QList<Part> extra;
            // At wide and banner the first metric already stands in the header, so the lines below
            // begin with the second one. The complete option asks for all of them here.
            if (o.complete)
                extra = metrics;
            else if (metrics.size() >= 2)
                extra = metrics.mid(1);
            for (const Part& m : extra)
                rows.append(kit.line(m, CustomTextStyle::body));
        } else if (size == WidgetSize::tall || size == WidgetSize::large) {
            if (!metrics.isEmpty()) {
                QList<CustomRow> cards;
                // The type is spelled out for std::min because the literal 3 is an int and the
                // list size is not, so the compiler could not deduce a common type. With five
                // metrics, three become cards and the last two become lines.
                for (qsizetype i = 0; i < std::min<qsizetype>(3, metrics.size()); ++i)
                    cards.append(kit.card(metrics[i], int(i), CustomTextStyle::headline, false, false));
                rows.append(kit.grid(cards, int(std::min<qsizetype>(metrics.size(), 3))));
                for (qsizetype i = 3; i < metrics.size(); ++i)
                    rows.append(kit.line(metrics[i], CustomTextStyle::body));
            }
            rows.append(box);
        } else if (!metrics.isEmpty()) {
            QList<CustomRow> cards;
            for (qsizetype i = 0; i < metrics.size(); ++i)
                cards.append(kit.card(metrics[i], int(i), CustomTextStyle::title, metrics.size() < 3, false));
            CustomRow side = column(cards, o.compact ? 4 : 6);
            side.width = QStringLiteral("36%");
            rows.append(sideBySide({box, side}, o.compact ? 6 : 8));
        } else {
            rows.append(box);
        }
    } else {
        QList<CustomRow> inner{alone(e, CustomAlign::center)};
        for (const CustomElement& d : body.details)
            inner.append(alone(plainDetail(d), CustomAlign::center, QStringLiteral("fit")));
        CustomRow box = column(inner);
        // The box is narrowed only when metrics will stand beside it. At small, or without
        // metrics, it is the sole item of its row and keeps its width unset.
        if (size != WidgetSize::small && !metrics.isEmpty())
            box.width = (size == WidgetSize::banner || isBig(size)) ? QStringLiteral("40%") : QStringLiteral("48%");
        if (!o.compact) {
            box.padding = 8;
            box.style = kit.cardStyle(1, false).style;
        }
        // Centred bodies at small take all the space and the metrics are left out. Elsewhere flat
        // sizes, or four and more metrics, get lines because cards would be too tall; up to three
        // get cards.
        if (size == WidgetSize::small || metrics.isEmpty()) {
            rows.append(box);
        } else if (shortWide || metrics.size() >= 4) {
            const CustomTextStyle base = shortWide ? CustomTextStyle::body : CustomTextStyle::headline;
            QList<CustomRow> lines;
            for (const Part& m : metrics)
                lines.append(kit.line(m, base));
            CustomRow linesColumn = column(lines, 3);
            linesColumn.valign = QStringLiteral("center");
            rows.append(sideBySide({box, linesColumn}, o.compact ? 6 : 8));
        } else {
            QList<CustomRow> cards;
            for (qsizetype i = 0; i < metrics.size(); ++i)
                cards.append(kit.card(metrics[i], int(i + 1), CustomTextStyle::headline, false, false));
            rows.append(sideBySide({box, column(cards, o.compact ? 4 : 6)}, o.compact ? 6 : 8));
        }
    }
    // Remaining bodies follow as bare rows, and the buttons come last so that they end up at the
    // bottom.
    for (const Part& b : otherBodies)
        rows.append(madeRow({b.main}));
    appendButtons(kit, rows);
    return rows;
}

} // namespace qv::CustomAIDesigner
