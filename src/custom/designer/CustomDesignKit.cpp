/*
 * Builds the rows and elements from which a widget design is put together. The Kit methods read
 * the analysed parts in `anatomy` and the choices in `options`, and turn a part into a card(), a
 * compact line() or a piece of the header(). card() tries its shapes in a fixed order and asks
 * clock(), ringFace(), visual() and chart() what to draw. Those return an empty optional when
 * nothing suits, and the caller then leaves that piece out. The methods are const; rows are newly
 * made, while elements copied from a part keep their ids.
 */
#include "CustomDesignKit.h"
#include "CustomDesignRows.h"

#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"

#include <algorithm>

namespace qv::CustomAIDesigner {

namespace detail {

CustomElement madeElement(CustomElementType type)
{
    CustomElement e(type);
    e.id = newId();
    return e;
}

CustomRow madeRow(QList<CustomElement> elements)
{
    CustomRow r(std::move(elements));
    r.id = newId();
    return r;
}

// The container itself holds no elements; its content sits in the child rows.
CustomRow madeContainer(CustomLayoutKind layout, QList<CustomRow> rows)
{
    CustomRow r = madeRow();
    r.layout = layout;
    r.rows = std::move(rows);
    return r;
}

} // namespace detail

using detail::isBig;
using detail::isNarrow;
using detail::madeContainer;
using detail::madeElement;
using detail::madeRow;

namespace {

using KT = CustomElementType;

// Ordered from smallest to largest. Kit::style() counts positions in this list and clamps them to
// 0 to 5, so adding a step means changing that upper bound as well.
const QList<CustomTextStyle>& ladder()
{
    static const QList<CustomTextStyle> l{CustomTextStyle::micro, CustomTextStyle::caption, CustomTextStyle::body,
                                          CustomTextStyle::headline, CustomTextStyle::title, CustomTextStyle::display};
    return l;
}

bool textOrValue(const CustomElement& e) { return e.type == KT::text || e.type == KT::value; }

// Points into `list`, so the result is valid only while that list lives and stays unchanged. Null
// when the type is absent.
const CustomElement* firstOfType(const QList<CustomElement>& list, KT type)
{
    for (const CustomElement& e : list)
        if (e.type == type)
            return &e;
    return nullptr;
}

QList<CustomElement> allElementsOf(const QList<CustomRow>& rows)
{
    QList<CustomElement> out;
    for (const CustomRow& r : rows)
        out += r.allElements();
    return out;
}

// The element as data for a new bar or sparkline: its path for a value, else the token.
bool carryValue(CustomElement& made, const CustomElement& main, const std::optional<QString>& token)
{
    if (main.type == KT::value) {
        // False tells the caller to drop `made`, which has no data to show at this point.
        if (!main.path)
            return false;
        made.path = main.path;
        return true;
    }
    if (!token)
        return false;
    made.text = token;
    return true;
}

} // namespace

// Colours made-up visuals and the header badge, so calm keeps all of these off the accent.
QString Kit::paletteInk() const
{
    return options.palette == Palette::calm ? QStringLiteral("secondary") : QStringLiteral("accent");
}

// An explicit icons choice wins either way; the detail level decides only when none was made.
bool Kit::showsSymbols() const { return options.icons ? *options.icons : options.detail != CustomDesignDetail::simple; }

CustomElement Kit::caption(const QString& text, const QString& color) const
{
    CustomElement e = madeElement(KT::text);
    e.text = text;
    e.style = CustomTextStyle::caption;
    e.color = color;
    e.maxLines = 1;
    if (options.detail == CustomDesignDetail::rich)
        e.tracking = 0.3;
    return e;
}

// Sources are tried in order: the part's own label, the name of the whole design for a lone part,
// then a known data reference. If none fits, the part goes unlabelled.
std::optional<QString> Kit::label(const Part& part) const
{
    if (part.label && !part.label->isEmpty()) {
        const QString& l = *part.label;
        // A label with any capital is taken as written, so "GPU load" stays. "cpu load" becomes
        // "Cpu load", and "5 min" stays because its first character is not a letter.
        if (l != l.toLower())
            return l;
        if (l.at(0).isLetter())
            return l.left(1).toUpper() + l.mid(1);
        return l;
    }
    // A lone part has no siblings to be told apart from, so it can carry the header label or the
    // widget's name.
    if (anatomy.content().size() == 1 && anatomy.headerParts().isEmpty())
        return anatomy.headerLabel.value_or(widget.name);
    std::optional<QString> ref = primaryRef(part.main);
    // The visuals are a fallback for a main element that yields no reference; the loop stops at
    // the first hit.
    for (qsizetype i = 0; !ref && i < part.visuals.size(); ++i)
        ref = primaryRef(part.visuals[i]);
    if (!ref)
        return std::nullopt;
    const QString& r = *ref;
    if (r == QLatin1String("cpu"))
        return L(QStringLiteral("custom.tpl.dashboard.cpu"), QStringLiteral("Processor"));
    if (r == QLatin1String("ram") || r == QLatin1String("ram.used") || r == QLatin1String("ram.free"))
        return L(QStringLiteral("custom.tpl.dashboard.ram"), QStringLiteral("Memory"));
    if (r == QLatin1String("battery"))
        return L(QStringLiteral("widget.battery.name"), QStringLiteral("Battery"));
    if (r == QLatin1String("disk") || r == QLatin1String("disk.free") || r == QLatin1String("disk.used"))
        return L(QStringLiteral("system.disk"), QStringLiteral("Disk"));
    return std::nullopt;
}

CustomTextStyle Kit::style(CustomTextStyle style, int up) const
{
    // `body` is position 2: with `up` 0 and a boost of 2 it becomes 4, `title`. A boost of 5 gives
    // 7, which is clamped to 5, `display`. The sum runs in 64 bits so that large inputs cannot
    // overflow before the clamp.
    const qint64 position = qint64(ladder().indexOf(style)) + up + options.numberBoost;
    return ladder()[qsizetype(std::clamp<qint64>(position, 0, 5))];
}

// Restyles a copy of the main element. Types other than text and value, such as a gauge, come back
// as they are.
CustomElement Kit::value(const Part& part, CustomTextStyle base, const std::optional<QString>& ink) const
{
    CustomElement e = part.main;
    if (!textOrValue(e))
        return e;
    CustomTextStyle st;
    // Display size is granted only to a part that is not words and shows fewer than 10 characters.
    // Others asking for it get title, which is fixed here and not lifted by numberBoost.
    if (base != CustomTextStyle::display)
        st = style(base, 0);
    else if (part.role != Role::words && shownLength(part.main) < 10)
        st = style(CustomTextStyle::display, 0);
    else
        st = CustomTextStyle::title;
    e.style = st;
    if (part.role == Role::words) {
        e.maxLines = isLongText(part.main) ? 5 : 2;
    } else {
        e.weight = (st == CustomTextStyle::display || st == CustomTextStyle::title) ? QStringLiteral("bold")
                                                                                    : QStringLiteral("semibold");
        if (!e.design)
            e.design = QStringLiteral("rounded");
        e.maxLines = 1;
        // Display is already the top step, so there a boost shows through the scale alone: 2 gives
        // 1.24, while 9 would give 2.08 and is held at 2.
        if (options.numberBoost > 0)
            e.scale = std::min(1 + 0.12 * options.numberBoost, 2.0);
    }
    const QString c = e.color.value_or(QString());
    // Status colours, accent and hex colours stay. White does not count among them, so it yields
    // to the ink of the new card, or to primary where there is none.
    const bool keep = c == QLatin1String("positive") || c == QLatin1String("negative") || c == QLatin1String("warning")
        || c == QLatin1String("accent") || (c.startsWith(u'#') && c.toUpper() != QLatin1String("#FFFFFF"));
    if (!keep)
        e.color = ink.value_or(QStringLiteral("primary"));
    return e;
}

// Gives a braced reference that a made visual can hold as its text or item. When a text has
// several leaves, the first is used and the rest are ignored.
std::optional<QString> Kit::token(const Part& part) const
{
    if (part.main.type == KT::value) {
        if (!part.main.path)
            return std::nullopt;
        return u'{' + pathRef(*part.main.path) + u'}';
    }
    const QStringList leaves = CustomTokens::leaves(part.main.text.value_or(QString()));
    if (leaves.isEmpty())
        return std::nullopt;
    return u'{' + leaves.first() + u'}';
}

std::optional<CustomElement> Kit::ring(const Part& part) const
{
    // The part's own ring comes first, but only with exactly one item. Otherwise a new one is
    // built for a percent metric that is not a change, above simple detail.
    for (const CustomElement& v : part.visuals)
        if (v.type == KT::rings && v.items && v.items->size() == 1)
            return v;
    if (part.role != Role::metric || part.nature != Nature::percent || isChange(part.main)
        || options.detail == CustomDesignDetail::simple)
        return std::nullopt;
    // Under prune a new ring may only stand in for rings the part already has, for example one
    // with three items. It never adds a ring to a part without any.
    if (options.prune && !firstOfType(part.visuals, KT::rings))
        return std::nullopt;
    if (!textOrValue(part.main))
        return std::nullopt;
    const auto t = token(part);
    if (!t)
        return std::nullopt;
    CustomElement e = madeElement(KT::rings);
    e.items = QStringList{*t};
    e.max = 100;
    e.color = paletteInk();
    // The search covers the whole design, not just this part: one gauge as a main element anywhere
    // shrinks the made ring to 0.6.
    for (const Part& p : anatomy.parts)
        if (p.main.type == KT::gauge) {
            e.scale = 0.6;
            break;
        }
    return e;
}

// Picks the one visual to go with the main element. The part's own visuals win; a made one is
// tried in the order chart, ring or bar, sparkline. Since `roomy` also selects the preference
// list, a part with a bar and a gauge shows the gauge with room and the bar without.
std::optional<CustomElement> Kit::visual(const Part& part, bool roomy, bool lead) const
{
    if (!part.visuals.isEmpty()) {
        static const QList<KT> roomyOrder{KT::rings, KT::gauge, KT::halfgauge, KT::sparkline, KT::clock, KT::steps, KT::bar};
        static const QList<KT> tightOrder{KT::bar, KT::sparkline, KT::halfgauge, KT::gauge, KT::steps, KT::rings, KT::clock};
        for (KT t : roomy ? roomyOrder : tightOrder)
            if (const CustomElement* e = firstOfType(part.visuals, t))
                return *e;
        // Reached when none of the part's visuals has a type named in the lists above.
        return part.visuals.first();
    }
    if (zone(part) || part.role != Role::metric || !textOrValue(part.main))
        return std::nullopt;
    const bool change = isChange(part.main);
    const bool steady = roomy && !change;
    const bool live = isLive(part, widget);
    // Comes before the percent case, so a live percent metric in a roomy place with charts on gets
    // a sparkline rather than a ring.
    if (steady && !options.prune && options.charts && live)
        if (auto c = chart(part))
            return c;
    if (!change && options.detail != CustomDesignDetail::simple && part.nature == Nature::percent && !options.prune) {
        if (roomy)
            if (auto r = ring(part))
                return r;
        const auto t = token(part);
        if (!t)
            return std::nullopt;
        CustomElement bar = madeElement(KT::bar);
        // A percent value fixes the range at 0 to 100. The rules are copied so that the bar reacts
        // like the main element.
        bar.min = 0;
        bar.max = 100;
        bar.color = paletteInk();
        bar.rules = part.main.rules;
        if (!carryValue(bar, part.main, t))
            return std::nullopt;
        return bar;
    }
    if (options.prune || !live)
        return std::nullopt;
    // By now the data is live and prune is off. With room and a value that is not a change, rich
    // adds a sparkline, detailed adds one only for the lead or with charts on, and simple adds
    // none.
    bool wanted = false;
    switch (options.detail) {
    case CustomDesignDetail::rich: wanted = steady; break;
    case CustomDesignDetail::detailed: wanted = steady && (lead || options.charts); break;
    case CustomDesignDetail::simple: wanted = false; break;
    }
    if (!wanted)
        return std::nullopt;
    CustomElement spark = madeElement(KT::sparkline);
    spark.color = paletteInk();
    if (!carryValue(spark, part.main, token(part)))
        return std::nullopt;
    return spark;
}

std::optional<CustomElement> Kit::chart(const Part& part) const
{
    if (!options.charts || options.prune || part.role != Role::metric || !textOrValue(part.main)
        || isChange(part.main) || !isLive(part, widget))
        return std::nullopt;
    // Tested before the part's own sparkline is looked up, so a main element without a token gets
    // no chart even when that sparkline exists.
    const auto t = token(part);
    if (!t)
        return std::nullopt;
    if (const CustomElement* s = firstOfType(part.visuals, KT::sparkline))
        return *s;
    CustomElement spark = madeElement(KT::sparkline);
    spark.color = paletteInk();
    if (!carryValue(spark, part.main, t))
        return std::nullopt;
    return spark;
}

// Returns the visuals and marks that options.forced demands by signature. `besides` holds what the
// caller already shows, and matches are skipped so that they are not drawn twice.
QList<CustomElement> Kit::forcedVisuals(const Part& part, const QList<CustomElement>& besides) const
{
    QList<CustomElement> out;
    if (options.forced.isEmpty())
        return out;
    QSet<QString> shown;
    for (const CustomElement& b : besides)
        shown.insert(signature(b));
    for (const QList<CustomElement>* list : {&part.visuals, &part.marks})
        for (const CustomElement& e : *list) {
            const QString s = signature(e);
            if (options.forced.contains(s) && !shown.contains(s))
                out.append(e);
        }
    return out;
}

std::optional<CustomRow> Kit::ringFace(const Part& part, const std::optional<QString>& ink, CustomTextStyle base) const
{
    // The face has room for one ring and the value. It therefore gives up when all visuals must be
    // shown, when the part has one that is neither rings nor bar, and when a live chart is wanted.
    if (options.complete)
        return std::nullopt;
    for (const CustomElement& v : part.visuals)
        if (v.type != KT::rings && v.type != KT::bar)
            return std::nullopt;
    if (options.charts && isLive(part, widget))
        return std::nullopt;
    const auto r = ring(part);
    if (!r)
        return std::nullopt;
    CustomRow ringRow = madeRow({*r});
    ringRow.align = CustomAlign::center;
    CustomElement v = value(part, base, ink);
    // value() allows words 2 or 5 lines, too many for the middle of a ring.
    v.maxLines = 1;
    CustomRow valueRow = madeRow({v});
    valueRow.align = CustomAlign::center;
    CustomRow face = madeContainer(CustomLayoutKind::stack, {ringRow, valueRow});
    face.align = CustomAlign::center;
    face.valign = QStringLiteral("center");
    return face;
}

std::optional<CustomElement> Kit::clock(const Part& part) const
{
    if (const CustomElement* c = firstOfType(part.visuals, KT::clock))
        return *c;
    // The card draws the main element itself, so a second clock would repeat it.
    if (part.main.type == KT::clock)
        return std::nullopt;
    // At simple detail one metric without a zone is enough to stop new faces from being made. They
    // appear only if every metric has a zone.
    if (options.detail == CustomDesignDetail::simple)
        for (const Part& m : anatomy.metrics())
            if (!zone(m))
                return std::nullopt;
    const auto z = zone(part);
    if (!z)
        return std::nullopt;
    CustomElement e = madeElement(KT::clock);
    e.text = *z;
    e.color = paletteInk();
    return e;
}

// Adds a direction arrow to a change that has no marks of its own. In other cases, and when no
// data reference is found, the part's marks are returned as they are.
QList<CustomElement> Kit::marks(const Part& part) const
{
    QList<CustomElement> out = part.marks;
    if (options.detail == CustomDesignDetail::simple || options.prune || !isChange(part.main) || !part.marks.isEmpty())
        return out;
    QString ref;
    if (part.main.type == KT::value) {
        if (!part.main.path)
            return out;
        ref = pathRef(*part.main.path);
    } else {
        const QStringList leaves = CustomTokens::leaves(part.main.text.value_or(QString()));
        if (leaves.isEmpty())
            return out;
        // Only the base of the leaf goes on, so that the condition added below does not mix with a
        // format already attached to it.
        ref = CustomTokens::split(leaves.first()).base;
    }
    CustomElement arrow = madeElement(KT::icon);
    // The symbol is itself a token that depends on the value: 3 and 0 give the up arrow, -2 the
    // down arrow.
    arrow.symbol = u'{' + ref + QStringLiteral("|if:>=0?arrow.up.right:arrow.down.right}");
    arrow.color = QStringLiteral("secondary");
    arrow.rules = part.main.rules;
    if (part.main.type == KT::value)
        arrow.path = part.main.path;
    else
        arrow.text = u'{' + ref + u'}';
    out.append(arrow);
    return out;
}

CustomRow Kit::grid(const QList<CustomRow>& rows, int columns) const
{
    CustomRow g = madeContainer(CustomLayoutKind::grid, rows);
    g.columns = columns;
    g.spacing = options.compact ? 4 : 6;
    return g;
}

// An empty `ink` in the result leaves the callers to their own default colours; the two gradient
// cases set white.
Kit::CardStyle Kit::cardStyle(int number, bool hero) const
{
    CardStyle out;
    out.style.corner = options.compact ? 10 : 14;
    if (options.palette == Palette::colorful) {
        // Card 0 turns the accent by 0 and card 2 by 76. The step and both shades equal those in
        // Painter::paint(), so change them together to keep cards from both routes alike.
        const QString c = turned(accent, 38.0 * number);
        out.style.background = QStringList{shade(c, -0.05), shade(c, -0.38)};
        out.ink = QStringLiteral("#FFFFFF");
    } else if (options.palette == Palette::normal && hero && options.detail == CustomDesignDetail::rich) {
        out.style.background = QStringList{shade(accent, -0.05), shade(turned(accent, -24), -0.35)};
        out.style.shadow = true;
        out.ink = QStringLiteral("#FFFFFF");
    } else {
        out.style.background = QStringList{QStringLiteral("glass")};
    }
    return out;
}

// Symbol and label are independent: either one alone makes a row, and without both there is no
// row.
std::optional<CustomRow> Kit::labelRow(const Part& part, const std::optional<QString>& ink) const
{
    QList<CustomElement> elements;
    if (showsSymbols())
        if (const auto s = symbol(part, recipe.topic)) {
            CustomElement icon = madeElement(KT::icon);
            icon.symbol = *s;
            QString color = ink.value_or(QStringLiteral("accent"));
            // Calm replaces only the accent default; the white ink of a gradient card passes
            // through.
            if (color == QLatin1String("accent") && options.palette == Palette::calm)
                color = QStringLiteral("secondary");
            icon.color = color;
            elements.append(icon);
        }
    if (const auto l = label(part))
        elements.append(caption(*l, ink.value_or(QStringLiteral("secondary"))));
    if (elements.isEmpty())
        return std::nullopt;
    CustomRow r = madeRow(elements);
    r.height = QStringLiteral("fit");
    return r;
}

CustomElement Kit::detailCopy(const CustomElement& detail, const std::optional<QString>& ink) const
{
    CustomElement c = detail;
    c.style = CustomTextStyle::caption;
    c.maxLines = 1;
    // Card ink goes first so that the text stays readable on a gradient. Without it, a detail with
    // rules gets the stronger primary and a plain one secondary.
    if (ink)
        c.color = ink;
    else
        c.color = (detail.rules && !detail.rules->isEmpty()) ? QStringLiteral("primary") : QStringLiteral("secondary");
    return c;
}

// ---------------------------------------------------------------- cards, header, lines

CustomRow Kit::card(const Part& part, int index, CustomTextStyle base, bool roomy, bool hero) const
{
    const CardStyle cs = cardStyle(index, hero);
    const std::optional<QString>& ink = cs.ink;
    const bool compact = options.compact;
    // Both lambdas capture `inner` by reference, and finish() copies it into the card. Rows
    // therefore have to be appended before finish() is called, in the order they should appear.
    QList<CustomRow> inner;
    const auto detailRows = [&](bool centred) {
        for (const CustomElement& d : part.details) {
            CustomRow r = madeRow({detailCopy(d, ink)});
            r.height = QStringLiteral("fit");
            if (centred)
                r.align = CustomAlign::center;
            inner.append(r);
        }
    };
    const auto finish = [&](std::optional<CustomAlign> align, double spacing, double padding,
                            std::optional<QString> valign) {
        CustomRow c = madeContainer(CustomLayoutKind::column, inner);
        c.style = cs.style;
        c.align = align;
        c.spacing = spacing;
        c.padding = padding;
        c.valign = std::move(valign);
        return c;
    };

    // Body and control parts keep their main element untouched; value() and visual() are not
    // consulted.
    if (part.role == Role::body || part.role == Role::control) {
        if (auto l = labelRow(part, ink))
            inner.append(*l);
        inner.append(madeRow({part.main}));
        detailRows(false);
        return finish(std::nullopt, 3, compact ? 5 : 8, std::nullopt);
    }

    const std::optional<CustomElement> face = clock(part);
    // Needs room or `complete`. In a tight card a part with a clock face goes on to the metric
    // shape below.
    if (face && (roomy || options.complete)) {
        CustomRow faceRow = madeRow({*face});
        faceRow.align = CustomAlign::center;
        inner.append(faceRow);
        CustomRow valueRow = madeRow(QList<CustomElement>{value(part, CustomTextStyle::headline, ink)} + marks(part));
        valueRow.align = CustomAlign::center;
        valueRow.height = QStringLiteral("fit");
        inner.append(valueRow);
        if (const auto l = label(part)) {
            CustomRow c = madeRow({caption(*l, ink.value_or(QStringLiteral("secondary")))});
            c.align = CustomAlign::center;
            c.height = QStringLiteral("fit");
            inner.append(c);
        }
        detailRows(true);
        return finish(CustomAlign::center, 2, compact ? 3 : 6, std::nullopt);
    }

    // The ring face is open only to roomy parts without a clock. If ringFace() declines, `inner`
    // is still empty and the metric shape can start afresh.
    const bool triedFace = !face && roomy;
    if (triedFace)
        if (const auto ringRow = ringFace(part, ink, CustomTextStyle::title)) {
            if (auto l = labelRow(part, ink))
                inner.append(*l);
            inner.append(*ringRow);
            // The face shows a single ring, so a forced bar or mark that it left out is added back
            // here.
            for (const CustomElement& f : forcedVisuals(part, ringRow->allElements()))
                inner.append(madeRow({f}));
            if (const auto c = chart(part))
                inner.append(madeRow({*c}));
            detailRows(true);
            return finish(std::nullopt, 3, compact ? 5 : 8, std::nullopt);
        }

    // Metric shape.
    const bool lead = triedFace ? (hero || isBig(size)) : hero;
    // Without room visual() makes up nothing but a percent bar, so `lead` has an effect only in a
    // roomy card.
    const std::optional<CustomElement> chosen = visual(part, roomy, lead);
    if (auto l = labelRow(part, ink))
        inner.append(*l);
    CustomRow valueRow = madeRow(QList<CustomElement>{value(part, base, ink)} + marks(part));
    if (isVisual(part.main))
        valueRow.align = CustomAlign::center;
    // With a visual or details below it, the value row is held to the height of its content.
    if (chosen || !part.details.isEmpty())
        valueRow.height = QStringLiteral("fit");
    inner.append(valueRow);
    // `complete` puts the part's own visuals one per row, in their given order, instead of the
    // single chosen one.
    if (options.complete) {
        for (const CustomElement& v : part.visuals) {
            CustomRow r = madeRow({v});
            if (v.type == KT::gauge || v.type == KT::halfgauge || v.type == KT::clock)
                r.align = CustomAlign::center;
            inner.append(r);
        }
    } else if (chosen) {
        CustomRow r = madeRow({*chosen});
        if (chosen->type == KT::gauge || chosen->type == KT::rings || chosen->type == KT::halfgauge)
            r.align = CustomAlign::center;
        if (chosen->type == KT::bar)
            r.height = QStringLiteral("fit");
        inner.append(r);
    }
    // Gathers what the card already holds, so that a forced visual in it is not added again.
    QList<CustomElement> shown = allElementsOf(inner);
    if (chosen)
        shown.append(*chosen);
    for (const CustomElement& f : forcedVisuals(part, shown))
        inner.append(madeRow({f}));
    // A chosen sparkline rules out a second one, while a chosen bar or ring can still get a chart
    // below it. A card without room gets none at a narrow size.
    if (!options.complete && (roomy || !isNarrow(size)))
        if (const auto c = chart(part); c && (!chosen || chosen->type != c->type))
            inner.append(madeRow({*c}));
    detailRows(false);
    return finish(std::nullopt, chosen && chosen->type == KT::bar ? 6 : 3, compact ? 5 : 8, QStringLiteral("center"));
}

CustomRow Kit::header(const QList<CustomElement>& trailing) const
{
    // A header symbol that holds a token is passed over, and the widget's own symbol takes its
    // place.
    const QString badgeSymbol = (anatomy.headerSymbol && CustomTokens::scan(*anatomy.headerSymbol).isEmpty())
        ? *anatomy.headerSymbol
        : widget.symbol;
    CustomElement icon = madeElement(KT::icon);
    icon.symbol = badgeSymbol;
    icon.color = QStringLiteral("#FFFFFF");
    icon.scale = 0.9;
    CustomRow badge = madeRow({icon});
    badge.align = CustomAlign::center;
    badge.width = QStringLiteral("fit");
    badge.padding = 4;
    CustomStyle badgeStyle;
    badgeStyle.background = QStringList{paletteInk()};
    badgeStyle.corner = 7;
    badge.style = badgeStyle;

    const QList<Part> heads = anatomy.headerParts();
    QList<CustomElement> title;
    // The first header part becomes the title, together with its marks; without header parts the
    // widget's name is used.
    if (!heads.isEmpty()) {
        CustomElement t = heads.first().main;
        t.style = CustomTextStyle::headline;
        t.weight = QStringLiteral("semibold");
        t.maxLines = 1;
        // A colour such as positive stays on the title, while secondary is lifted to primary.
        if (!t.color || *t.color == QLatin1String("primary") || *t.color == QLatin1String("secondary"))
            t.color = QStringLiteral("primary");
        title.append(t);
        title += heads.first().marks;
    } else {
        CustomElement t = madeElement(KT::text);
        t.text = widget.name;
        t.style = CustomTextStyle::headline;
        t.color = QStringLiteral("primary");
        t.weight = QStringLiteral("semibold");
        t.maxLines = 1;
        title.append(t);
    }

    QList<CustomElement> group = trailing;
    // Starts at 1 because part 0 is already the title. The others become captions after the
    // caller's trailing elements.
    for (qsizetype i = 1; i < heads.size(); ++i) {
        CustomElement c = heads[i].main;
        c.style = CustomTextStyle::caption;
        c.color = QStringLiteral("secondary");
        c.maxLines = 1;
        group.append(c);
        group += heads[i].marks;
    }
    // Fillers come in only when nothing else claims the side: the place first, then the recipe's
    // context, and that only at rich detail without header parts.
    if (group.isEmpty()) {
        if (anatomy.place)
            group.append(caption(*anatomy.place, QStringLiteral("secondary")));
        else if (options.detail == CustomDesignDetail::rich && heads.isEmpty() && recipe.context)
            group.append(caption(*recipe.context, QStringLiteral("secondary")));
    }

    QList<CustomElement> textElements = title;
    if (!group.isEmpty()) {
        // The spacer pushes the group to the far end of the row, so it is added only when there is
        // a group.
        textElements.append(madeElement(KT::spacer));
        textElements += group;
    }
    CustomRow textRow = madeRow(textElements);
    textRow.align = CustomAlign::leading;

    const bool withBadge = options.icons.value_or(false) || options.detail != CustomDesignDetail::simple;
    // The badge has to come first, since finishRow() restyles the first child row of a header as
    // its badge.
    CustomRow h = madeContainer(CustomLayoutKind::row,
                                withBadge ? QList<CustomRow>{badge, textRow} : QList<CustomRow>{textRow});
    h.spacing = 7;
    h.height = QStringLiteral("fit");
    h.valign = QStringLiteral("center");
    return h;
}

// Gathers the main elements of the button parts, unchanged, into one centred row. Without buttons
// there is no row.
std::optional<CustomRow> Kit::buttonRow() const
{
    const QList<Part> buttons = anatomy.buttons();
    if (buttons.isEmpty())
        return std::nullopt;
    QList<CustomElement> elements;
    for (const Part& b : buttons)
        elements.append(b.main);
    CustomRow r = madeRow(elements);
    r.align = CustomAlign::center;
    r.height = QStringLiteral("fit");
    return r;
}

// Puts symbol and label before a spacer and the data after it, so they sit at opposite ends of one
// row. Details turn the result into a column.
CustomRow Kit::line(const Part& part, CustomTextStyle base) const
{
    QList<CustomElement> elements;
    if (showsSymbols())
        if (const auto s = symbol(part, recipe.topic)) {
            CustomElement icon = madeElement(KT::icon);
            icon.symbol = *s;
            icon.color = paletteInk();
            elements.append(icon);
        }
    if (const auto l = label(part))
        elements.append(caption(*l, QStringLiteral("secondary")));
    elements.append(madeElement(KT::spacer));
    // These roles keep their main element as it is and get no visual or marks; their details are
    // still added further down.
    if (part.role == Role::body || part.role == Role::control || part.role == Role::button) {
        elements.append(part.main);
    } else {
        std::optional<CustomElement> lineVisual;
        for (const CustomElement& v : part.visuals)
            if (v.type == KT::bar || v.type == KT::sparkline) {
                lineVisual = v;
                break;
            }
        // The result can be one of the part's own visuals of another type, for example a gauge, so
        // the type is tested again before it goes into the row. A gauge is then left out.
        if (!lineVisual && !options.complete)
            lineVisual = visual(part, false, false);
        if (lineVisual && (lineVisual->type == KT::bar || lineVisual->type == KT::sparkline))
            elements.append(*lineVisual);
        elements.append(value(part, base, std::nullopt));
        elements += marks(part);
        if (options.complete)
            for (const CustomElement& v : part.visuals)
                if (v.type != KT::bar && v.type != KT::sparkline)
                    elements.append(v);
    }
    CustomRow lineRow = madeRow(elements);
    if (part.details.isEmpty())
        return lineRow;
    // The line stays the first child, with one caption row for each detail under it.
    QList<CustomRow> rows{lineRow};
    for (const CustomElement& d : part.details) {
        CustomRow r = madeRow({detailCopy(d, std::nullopt)});
        r.height = QStringLiteral("fit");
        rows.append(r);
    }
    CustomRow column = madeContainer(CustomLayoutKind::column, rows);
    column.spacing = 1;
    return column;
}

} // namespace qv::CustomAIDesigner
