/*
 * Lays out a widget that shows a single part, for one size per call. It first picks at most one
 * feature, a picture to go with the value, and then takes the first branch that fits: a main
 * element that is itself a visual, small or tall, wide or banner, and last the big card. The
 * branches share the lambdas for the label line, the value row and the forced visuals, which read
 * the part, the options and the chosen feature by reference. Each branch returns its own finished
 * rows.
 */
#include "CustomDesignKit.h"
#include "CustomDesignRows.h"

namespace qv::CustomAIDesigner {

using detail::isNarrow;
using detail::madeContainer;
using detail::madeElement;
using detail::madeRow;

namespace {

using ST = CustomElementType;

// False for an empty optional, so a true result also proves that there is an element to
// dereference; the dial layout of the big card relies on this.
bool isDial(const std::optional<CustomElement>& v)
{
    return v && (v->type == ST::gauge || v->type == ST::halfgauge || v->type == ST::rings);
}

CustomRow column(QList<CustomRow> rows, std::optional<double> spacing = std::nullopt)
{
    CustomRow c = madeContainer(CustomLayoutKind::column, std::move(rows));
    c.spacing = spacing;
    return c;
}

CustomRow centred(const CustomElement& e, bool fit = false)
{
    CustomRow r = madeRow({e});
    r.align = CustomAlign::center;
    if (fit)
        r.height = QStringLiteral("fit");
    return r;
}

CustomRow fitted(const CustomElement& e)
{
    CustomRow r = madeRow({e});
    r.height = QStringLiteral("fit");
    return r;
}

// A tinted tile with the part's symbol, filling the place of a missing visual.
CustomRow symbolTile(const Kit& kit, const Part& part, const QString& width, const CustomStyle& style)
{
    CustomElement icon = madeElement(ST::icon);
    // The part's own symbol comes first, and the recipe's symbol stands in when the part yields
    // none, so the tile has a symbol set in both cases.
    icon.symbol = symbol(part, kit.recipe.topic).value_or(kit.recipe.symbol);
    icon.color = QStringLiteral("#FFFFFF");
    icon.scale = 2;
    CustomRow tile = column({centred(icon)});
    tile.width = width;
    tile.valign = QStringLiteral("center");
    tile.style = style;
    return tile;
}

CustomStyle tintedStyle(const Kit& kit, double corner)
{
    CustomStyle s;
    // Two background entries: the accent itself, and a shade made from the accent after turning it
    // by -24.
    s.background = QStringList{kit.accent, shade(turned(kit.accent, -24), -0.35)};
    s.corner = corner;
    return s;
}

} // namespace

QList<CustomRow> single(const Kit& kit, const Part& part, WidgetSize size, bool headed)
{
    const Options& o = kit.options;
    // Tall does not count as narrow, so it picks its feature the way the large sizes do, although
    // it shares its layout with small further down.
    const bool shortSize = isNarrow(size);
    const double cardPadding = o.compact ? 5 : 8;

    std::optional<CustomElement> feature;
    if (shortSize) {
        feature = kit.visual(part, true, size != WidgetSize::small);
    } else {
        // A percent part tries the ring first unless everything must be shown; a ring that comes
        // back empty falls through to the general visual, and the clock is the last resort for
        // every size. The feature may still be empty after that, and the branches below test for
        // it.
        if (part.nature == Nature::percent && !o.complete)
            feature = kit.ring(part);
        if (!feature)
            feature = kit.visual(part, true, true);
    }
    if (!feature)
        feature = kit.clock(part);
    const std::optional<QString> partSymbol = kit.showsSymbols() ? symbol(part, kit.recipe.topic) : std::nullopt;
    const std::optional<QString> label = kit.label(part);
    const bool dial = isDial(feature);

    // Gives no row when there is neither symbol nor label, so callers append nothing instead of an
    // empty row.
    const auto labelLine = [&](bool center) -> std::optional<CustomRow> {
        QList<CustomElement> elements;
        if (partSymbol) {
            CustomElement icon = madeElement(ST::icon);
            icon.symbol = *partSymbol;
            icon.color = kit.paletteInk();
            elements.append(icon);
        }
        if (label)
            elements.append(kit.caption(*label, QStringLiteral("secondary")));
        if (elements.isEmpty())
            return std::nullopt;
        CustomRow r = madeRow(elements);
        if (center)
            r.align = CustomAlign::center;
        r.height = QStringLiteral("fit");
        return r;
    };
    const auto valueRow = [&](CustomTextStyle style, const std::optional<QString>& ink) {
        return madeRow(QList<CustomElement>{kit.value(part, style, ink)} + kit.marks(part));
    };
    const CustomTextStyle bigStyle = part.role == Role::words ? CustomTextStyle::title : CustomTextStyle::display;
    // Counts the feature as already present even though it is not yet among the rows passed in, so
    // call this with the text rows before the feature is placed. The kit then gets the full list
    // of what stands beside the forced visuals.
    const auto forcedRows = [&](const QList<CustomRow>& shown) {
        QList<CustomElement> besides;
        for (const CustomRow& r : shown)
            besides += r.allElements();
        if (feature)
            besides.append(*feature);
        QList<CustomRow> out;
        for (const CustomElement& e : kit.forcedVisuals(part, besides))
            out.append(fitted(e));
        return out;
    };

    QList<CustomRow> result;

    // The main element is itself a picture of the value.
    if (isVisual(part.main) && !(o.complete && !part.visuals.isEmpty())) {
        // The header needs a size that is not narrow, no header from the caller, and a layout that
        // is not compact. Tall meets the size test here, while the small and tall branch below
        // adds no header.
        if (!shortSize && !headed && !o.compact)
            result.append(kit.header({}));
        QList<CustomRow> inner;
        if (auto l = labelLine(true))
            inner.append(*l);
        inner.append(centred(part.main));
        for (const QList<CustomElement>* list : {&part.visuals, &part.marks})
            for (const CustomElement& e : *list)
                inner.append(centred(e, true));
        for (const CustomElement& d : part.details)
            inner.append(centred(kit.detailCopy(d, std::nullopt), true));
        CustomRow c = column(inner, 3);
        // Small gets the bare column, without padding or card style.
        if (size != WidgetSize::small) {
            c.padding = cardPadding;
            c.style = kit.cardStyle(0, false).style;
        }
        result.append(c);
        return result;
    }

    if (size == WidgetSize::small || size == WidgetSize::tall) {
        // A ring face holds the value itself, so this path returns without a value row and without
        // using the feature.
        if (const auto face = kit.ringFace(part, std::nullopt, CustomTextStyle::title)) {
            QList<CustomRow> inner;
            if (auto l = labelLine(true))
                inner.append(*l);
            inner.append(*face);
            for (const CustomElement& d : part.details)
                inner.append(centred(kit.detailCopy(d, std::nullopt), true));
            return {column(inner, 4)};
        }
        QList<CustomRow> inner;
        if (auto l = labelLine(false))
            inner.append(*l);
        CustomRow v = valueRow(part.role == Role::words ? CustomTextStyle::headline : CustomTextStyle::display,
                               std::nullopt);
        if (feature)
            v.height = QStringLiteral("fit");
        inner.append(v);
        for (const CustomElement& d : part.details)
            inner.append(fitted(kit.detailCopy(d, std::nullopt)));
        if (feature && o.detail != CustomDesignDetail::simple) {
            CustomRow r = madeRow({*feature});
            if (dial)
                r.align = CustomAlign::center;
            inner.append(r);
        }
        // Starts at index 1: with three visuals this adds the second and third, and with none or
        // one it adds nothing.
        if (o.complete)
            for (qsizetype i = 1; i < part.visuals.size(); ++i)
                inner.append(madeRow({part.visuals[i]}));
        CustomRow c = column(inner, 3);
        c.valign = QStringLiteral("center");
        return {c};
    }

    if (size == WidgetSize::wide || size == WidgetSize::banner) {
        QList<CustomRow> left;
        if (auto l = labelLine(false))
            left.append(*l);
        left.append(valueRow(bigStyle, std::nullopt));
        for (const CustomElement& d : part.details)
            left.append(fitted(kit.detailCopy(d, std::nullopt)));
        left += forcedRows(left);

        // The right side is settled in order: all visuals when complete, else the feature, else a
        // symbol tile. Words, and simple detail without a feature, can leave it empty, and the
        // text then fills one card alone.
        std::optional<CustomRow> right;
        if (o.complete && !part.visuals.isEmpty()) {
            QList<CustomRow> rows;
            for (const CustomElement& v : part.visuals)
                rows.append(centred(v));
            right = column(rows, 4);
            right->width = QStringLiteral("42%");
        } else if (feature) {
            CustomRow r = madeRow({*feature});
            if (dial || feature->type == ST::clock)
                r.align = CustomAlign::center;
            right = column({r});
            right->width = QStringLiteral("42%");
            right->padding = cardPadding;
            right->valign = QStringLiteral("center");
            right->style = kit.cardStyle(1, false).style;
        } else if (part.role != Role::words && o.detail != CustomDesignDetail::simple) {
            const Kit::CardStyle hero = kit.cardStyle(0, true);
            // The tile follows the hero style under the calm palette or when that style brings its
            // own ink; otherwise it is tinted and borrows just the corner, 14 if none is set.
            CustomStyle tile = (o.palette == Palette::calm || hero.ink)
                ? hero.style
                : tintedStyle(kit, hero.style.corner.value_or(14));
            right = symbolTile(kit, part, QStringLiteral("34%"), tile);
        }
        if (right) {
            CustomRow l = column(left, 2);
            l.valign = QStringLiteral("center");
            CustomRow side = madeContainer(CustomLayoutKind::row, {l, *right});
            side.spacing = 10;
            return {side};
        }
        CustomRow c = column(left, 2);
        c.padding = cardPadding;
        c.valign = QStringLiteral("center");
        c.style = kit.cardStyle(0, false).style;
        return {c};
    }

    // Large and every larger size: the big card.
    if (!headed && !o.compact)
        result.append(kit.header({}));
    const Kit::CardStyle hero = kit.cardStyle(0, true);
    QList<CustomRow> inner;
    // A name is on show if the caller placed a header or the lines above just did. A part labelled
    // "Battery" in a widget named "Battery" then gets no label row; in a compact layout without a
    // header it keeps one.
    const bool nameShown = headed || !o.compact;
    if (!(nameShown && part.label == kit.widget.name))
        if (auto l = kit.labelRow(part, hero.ink))
            inner.append(*l);
    // Label, value and details all take the hero ink, because they are drawn on the hero card's
    // background.
    inner.append(valueRow(bigStyle, hero.ink));
    for (const CustomElement& d : part.details)
        inner.append(fitted(kit.detailCopy(d, hero.ink)));
    inner += forcedRows(inner);
    const double p = o.compact ? 7 : 10;

    if (dial) {
        CustomRow text = column(inner, 3);
        text.valign = QStringLiteral("center");
        CustomRow dialColumn = column({centred(*feature)});
        dialColumn.width = QStringLiteral("50%");
        // Padding and style go on the outer row, not on the two columns, so text and dial share
        // one card.
        CustomRow side = madeContainer(CustomLayoutKind::row, {text, dialColumn});
        side.spacing = 10;
        side.padding = p;
        side.valign = QStringLiteral("center");
        side.style = hero.style;
        result.append(side);
        return result;
    }
    CustomRow card = column(inner, 3);
    card.padding = p;
    card.valign = QStringLiteral("center");
    card.style = hero.style;
    // A feature that is no dial goes into a second card under the value, styled with index 1 where
    // the hero uses 0.
    if (feature) {
        result.append(card);
        CustomRow r = madeRow({*feature});
        if (feature->type == ST::clock)
            r.align = CustomAlign::center;
        CustomRow below = column({r});
        below.padding = cardPadding;
        below.style = kit.cardStyle(1, false).style;
        result.append(below);
        return result;
    }
    // From here on there is no feature. These cases end with the card, and complete adds every
    // visual as a row of its own.
    if (o.complete || part.role == Role::words || o.detail == CustomDesignDetail::simple) {
        result.append(card);
        if (o.complete)
            for (const CustomElement& v : part.visuals)
                result.append(madeRow({v}));
        return result;
    }
    // These topics get a calendar element under the card where others get the symbol tile beside
    // it.
    if (kit.recipe.topic == Topic::countdown || kit.recipe.topic == Topic::calendar) {
        result.append(card);
        result.append(centred(madeElement(ST::calendar)));
        return result;
    }
    CustomStyle tile;
    if (o.palette == Palette::calm) {
        tile.background = QStringList{QStringLiteral("glass")};
        tile.corner = 14;
    } else {
        tile = tintedStyle(kit, 14);
    }
    CustomRow side = madeContainer(CustomLayoutKind::row, {card, symbolTile(kit, part, QStringLiteral("38%"), tile)});
    side.spacing = 8;
    result.append(side);
    return result;
}

} // namespace qv::CustomAIDesigner
