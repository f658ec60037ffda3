/*
 * Turns the planned lines into one widget definition with its rows, sizes, symbol, accent, data
 * sources and link. Lines are split into buttons, big pieces and small ones; at most three buttons
 * and one big piece are kept, and the mix picks the arrangement. Layouter builds the elements,
 * rows and cards and names a line's source by the position of its address in the list. The sources
 * written near the end use the same positions, so both sides must number them alike. Lines that
 * find no room go to leftOut, which has to be complete before the link is chosen.
 */
#include "CustomAIPlanLayout.h"

#include "CustomAIPlanWriting.h"

#include <QSet>

namespace qv::CustomAIPlan {
namespace {

using Sizes = QList<WidgetSize>;

// Keeps the addresses that get a source in their given order, because the index decides the source
// name. The uncut list comes in through setAll, which must run before readsKnownAddress: with
// m_all empty, that check would let every address through.
class Layouter {
public:
    explicit Layouter(const QList<Address>& addresses) : m_addresses(addresses.mid(0, largestAddresses)) {}

    // False only when one of the line's two addresses is in the full list but was cut from the
    // kept ones. A missing address passes, and so does one that is in neither list.
    bool readsKnownAddress(const Line& line) const
    {
        const auto reads = [this](const std::optional<Address>& a) {
            return !a || m_addresses.contains(*a) || !m_all.contains(*a);
        };
        return reads(line.address) && reads(line.second);
    }
    void setAll(const QList<Address>& all) { m_all = all; }

    // The first address is the widget's main source and has no name, so index 0 gives none, just
    // as an address that isn't found (-1) does. Index 1 gives "b".
    std::optional<QString> source(const Line& line) const
    {
        if (!line.address)
            return std::nullopt;
        const qsizetype at = m_addresses.indexOf(*line.address);
        if (at <= 0)
            return std::nullopt;
        return name(at);
    }

    QString second(const Line& line) const
    {
        if (!line.second)
            return QStringLiteral("second");
        const qsizetype at = m_addresses.indexOf(*line.second);
        return at < 0 ? QStringLiteral("second") : name(at);
    }

    // QList::value returns an empty string past the end instead of failing, so this list has to
    // reach as far as largestAddresses allows.
    static QString name(qsizetype at)
    {
        static const QStringList names = {QString(), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        return names.value(at);
    }

    CustomElement w(const Line& line, CustomTextStyle style, std::optional<int> limit = std::nullopt) const
    {
        return written(line, style, source(line), limit, second(line));
    }
    std::optional<CustomElement> d(const Line& line) const { return drawn(line, source(line)); }

    static CustomElement caption(const QString& text)
    {
        CustomElement e(CustomElementType::text, text);
        e.style = CustomTextStyle::caption;
        e.color = QStringLiteral("secondary");
        return e;
    }

    // The detail text is written for the main source, so for a line on another source its tokens
    // are redirected: with source "b", "{data:x}" becomes "{data.b:x}".
    std::optional<CustomElement> detail(const Line& line) const
    {
        if (!line.detail)
            return std::nullopt;
        QString text = *line.detail;
        if (const auto s = source(line))
            text.replace(QStringLiteral("{data:"), QStringLiteral("{data.") + *s + u':');
        return caption(text);
    }

    static CustomElement icon(const Line& line)
    {
        CustomElement e(CustomElementType::icon);
        e.symbol = line.symbol;
        e.color = QStringLiteral("accent");
        return e;
    }

    static CustomRow row(QList<CustomElement> elements, std::optional<CustomAlign> align = std::nullopt)
    {
        CustomRow r(std::move(elements));
        r.align = align;
        return r;
    }

    static CustomRow header(const Line& line)
    {
        QList<CustomElement> elements{icon(line)};
        if (!line.label.isEmpty())
            elements.append(caption(line.label));
        return row(elements, CustomAlign::leading);
    }

    CustomRow iconHead(const Line& line, std::optional<CustomElement> value) const
    {
        QList<CustomElement> elements{icon(line), caption(line.label), CustomElement(CustomElementType::spacer)};
        if (value)
            elements.append(*value);
        return row(elements);
    }

    static bool isTool(const Line& line) { return line.is<Shapes::Counter>() || line.is<Shapes::Timer>(); }

    // One line as a single row. Counters and timers stand alone in the centre, without their
    // label. With a drawing, the value shrinks to caption style whatever style was asked for, to
    // leave the drawing room. Otherwise a spacer pushes the value away from its label.
    CustomRow pair(const Line& line, CustomTextStyle style) const
    {
        if (isTool(line))
            return row({w(line, style)}, CustomAlign::center);
        if (const auto drawnElement = d(line))
            return row({caption(line.label), *drawnElement, w(line, CustomTextStyle::caption)});
        if (line.label.isEmpty())
            return row({w(line, style)});
        return row({caption(line.label), CustomElement(CustomElementType::spacer), w(line, style)});
    }

    // One line as a glass tile for the grid: header, value, then the drawing if there is one.
    // Counters and timers get no header.
    CustomRow card(const Line& line) const
    {
        QList<CustomRow> inner;
        if (!isTool(line))
            inner.append(header(line));
        inner.append(row({w(line, isTool(line) ? CustomTextStyle::title : CustomTextStyle::headline)},
                         CustomAlign::leading));
        if (const auto drawnElement = d(line)) {
            // A bar gets no alignment, unlike the other drawings, which are centred.
            inner.append(row({*drawnElement}, line.look == Look::bar ? std::nullopt
                                                                     : std::optional<CustomAlign>(CustomAlign::center)));
        }
        CustomStyle glass;
        glass.background = QStringList{QStringLiteral("glass")};
        glass.corner = 12;
        CustomRow out;
        // Only a counter or timer without a drawing has a single inner row; it is flattened into
        // the tile itself instead of being nested in a column.
        if (inner.size() == 1) {
            out = row(inner.first().elements, CustomAlign::center);
            out.padding = 6;
        } else {
            out.layout = CustomLayoutKind::column;
            out.rows = inner;
            out.padding = 7;
            out.valign = QStringLiteral("center");
        }
        out.style = glass;
        return out;
    }

private:
    QList<Address> m_addresses;
    QList<Address> m_all;
};

// Big pieces need the widget's main area, so layout keeps one of them. Text marked isLong counts
// as big whatever its shape.
bool isBig(const Line& line)
{
    return line.is<Shapes::Curve>() || line.is<Shapes::List>() || line.is<Shapes::Checklist>() ||
           line.is<Shapes::Picture>() || line.isLong;
}

// Takes the row by value and ties that copy to one size, so two versions of the same content can
// stand in one definition.
CustomRow shownOnly(CustomRow row, WidgetSize size)
{
    row.showIn = QList<WidgetSize>{size};
    return row;
}

} // namespace

Laid layout(const QList<Line>& lines, const QString& name, const QList<Address>& addresses)
{
    Laid out;
    CustomWidgetDefinition& def = out.widget;
    def.schema = 6;
    def.name = name;
    Layouter l(addresses);
    l.setAll(addresses);

    QList<Line> buttons, bigs, smalls;
    for (const Line& line : lines) {
        if (!l.readsKnownAddress(line)) {
            out.leftOut.append(line); // no source name is left for it
            continue;
        }
        if (line.is<Shapes::Button>())
            buttons.append(line);
        else if (isBig(line))
            bigs.append(line);
        else
            smalls.append(line);
    }
    // This return must come before the lead is picked, since buttons.first() needs a non-empty
    // list. The result has a name and sizes but no rows.
    if (buttons.isEmpty() && bigs.isEmpty() && smalls.isEmpty()) {
        def.sizes = {WidgetSize::small, WidgetSize::wide, WidgetSize::large};
        return out;
    }

    // mid() past the end gives an empty list, so shorter lists need no length check here or in the
    // cuts below.
    out.leftOut.append(buttons.mid(3));
    buttons = buttons.mid(0, 3);
    out.leftOut.append(bigs.mid(1));
    const std::optional<Line> big = bigs.isEmpty() ? std::nullopt : std::optional<Line>(bigs.first());

    // The lead gives the widget its symbol and accent: the big piece if there is one, else the
    // first small line, else the first button.
    const Line lead = big ? *big : (!smalls.isEmpty() ? smalls.first() : buttons.first());
    def.symbol = lead.symbol;
    if (!lead.accent.isEmpty())
        def.accent = lead.accent;

    Sizes sizes;
    QList<CustomRow>& rows = def.rows;
    const bool hasButtons = !buttons.isEmpty();
    using S = CustomTextStyle;

    if (!big) {
        if (smalls.isEmpty()) {
            rows = {l.header(buttons.first())};
            sizes = {WidgetSize::small, WidgetSize::wide};
        } else if (smalls.size() == 1) {
            const Line& one = smalls.first();
            const auto drawnElement = l.d(one);
            // Counters and timers are tested before the drawing, so they keep their own
            // arrangement even if the line could be drawn.
            if (one.is<Shapes::Counter>()) {
                rows = {l.header(one), l.pair(one, S::title)};
                sizes = {WidgetSize::small, WidgetSize::wide};
            } else if (one.is<Shapes::Timer>()) {
                rows = {l.pair(one, S::title)};
                sizes = {WidgetSize::wide};
            } else if (!drawnElement) {
                // Wordy text gets the smaller headline style and only the wide size; a short value
                // is shown in display style and fits the small size too.
                rows = {l.header(one), Layouter::row({l.w(one, one.wordy ? S::headline : S::display)}, CustomAlign::leading)};
                if (const auto detail = l.detail(one))
                    rows.append(Layouter::row({*detail}, CustomAlign::leading));
                sizes = one.wordy ? Sizes{WidgetSize::wide} : Sizes{WidgetSize::small, WidgetSize::wide};
            } else if (one.look == Look::ring) {
                rows = {l.header(one), Layouter::row({*drawnElement}, CustomAlign::center),
                        Layouter::row({l.w(one, S::caption)}, CustomAlign::center)};
                sizes = {WidgetSize::small};
            } else if (one.look == Look::bar) {
                rows = {l.header(one), Layouter::row({l.w(one, S::title)}, CustomAlign::leading),
                        Layouter::row({*drawnElement})};
                sizes = {WidgetSize::small, WidgetSize::wide};
            } else if (one.look == Look::dial) {
                rows = {l.header(one), Layouter::row({*drawnElement}, CustomAlign::center)};
                sizes = {WidgetSize::small};
            } else {
                rows = {l.iconHead(one, l.w(one, S::headline)), Layouter::row({*drawnElement})};
                sizes = {WidgetSize::wide};
            }
        } else {
            // A button row takes the place of one small line, so five are kept instead of six.
            const int limit = hasButtons ? 5 : 6;
            out.leftOut.append(smalls.mid(limit));
            QList<Line> kept = smalls.mid(0, limit);
            const qsizetype n = kept.size();
            // The button row counts as a line here: three lines without buttons stay wide, while
            // three with buttons make four and need the large size.
            sizes = (n + (hasButtons ? 1 : 0)) < 4 ? Sizes{WidgetSize::wide} : Sizes{WidgetSize::large};
            const auto round = [](const Line& line) { return line.look == Look::ring || line.look == Look::dial; };
            if (n >= 4) {
                CustomRow grid;
                grid.spacing = 6;
                grid.layout = CustomLayoutKind::grid;
                grid.columns = 2;
                QList<CustomRow> cards;
                for (const Line& line : std::as_const(kept))
                    cards.append(l.card(line));
                grid.rows = cards;
                rows = {grid};
            } else if (n == 2 && !hasButtons && round(kept[0]) && round(kept[1])) {
                // Two rings or dials without buttons share one row, each followed by its caption.
                QList<CustomElement> elements;
                for (const Line& line : std::as_const(kept)) {
                    if (const auto drawnElement = l.d(line))
                        elements.append(*drawnElement);
                    elements.append(Layouter::caption(line.label));
                }
                rows = {Layouter::row(elements, CustomAlign::center)};
            } else {
                // The loop works on a copy because the look is changed: a ring or dial is too tall
                // for a label row, so pair() draws it as a bar.
                for (Line line : std::as_const(kept)) {
                    if (round(line))
                        line.look = Look::bar;
                    rows.append(l.pair(line, n == 3 ? S::headline : S::title));
                }
            }
        }
    } else {
        const Line& b = *big;
        // Beside a big piece there is room for at most two small lines, and some of the branches
        // below drop those as well.
        out.leftOut.append(smalls.mid(2));
        const QList<Line> kept = smalls.mid(0, 2);
        if (const auto* list = b.as<Shapes::List>(); list && kept.isEmpty() && !hasButtons) {
            // A list on its own is written twice, with three entries for the wide size and seven
            // for the large one; the header is shared by both.
            rows = {l.header(b), shownOnly(Layouter::row({l.w(b, S::caption, 3)}, CustomAlign::leading), WidgetSize::wide),
                    shownOnly(Layouter::row({l.w(b, S::body, 7)}, CustomAlign::leading), WidgetSize::large)};
            sizes = {WidgetSize::wide, WidgetSize::large};
        } else if (list) {
            rows = {l.header(b)};
            for (const Line& line : kept)
                rows.append(l.pair(line, S::headline));
            // Each small line costs two entries and the button row one: two small lines with
            // buttons leave 7 - 4 - 1 = 2 entries.
            const int limit = 7 - 2 * int(kept.size()) - (hasButtons ? 1 : 0);
            rows.append(Layouter::row({l.w(b, S::body, limit)}, CustomAlign::leading));
            sizes = {WidgetSize::large};
        } else if (b.is<Shapes::Picture>()) {
            rows = {Layouter::row({l.w(b, S::body)})};
            out.leftOut.append(kept);
            sizes = {WidgetSize::small, WidgetSize::large};
        } else if (const auto* checklist = b.as<Shapes::Checklist>()) {
            // Up to four items fit the wide size in caption style. Exactly four leave no room for
            // the header, so it is dropped even when there is a label. Five or six items use
            // headline style and more use body, both in the large size.
            const qsizetype k = checklist->items.size();
            if (!b.label.isEmpty() && k != 4)
                rows.append(l.header(b));
            rows.append(Layouter::row({l.w(b, k < 5 ? S::caption : (k <= 6 ? S::headline : S::body))}, CustomAlign::leading));
            out.leftOut.append(kept);
            sizes = k < 5 ? Sizes{WidgetSize::wide} : Sizes{WidgetSize::large};
        } else if (b.is<Shapes::Curve>()) {
            // The first small line gives only its value to the curve's head row, beside the
            // curve's own label; a second one gets a full row under the curve.
            rows = {l.iconHead(b, kept.isEmpty() ? std::nullopt : std::optional<CustomElement>(l.w(kept[0], S::headline))),
                    Layouter::row({l.w(b, S::body)})};
            if (kept.size() > 1)
                rows.append(l.pair(kept[1], S::headline));
            sizes = {WidgetSize::wide, WidgetSize::large};
        } else {
            // What remains is long text, written once in body style for the wide size and once in
            // title style for the large one. The detail row carries no size limit and goes with
            // both.
            rows = {l.header(b), shownOnly(Layouter::row({l.w(b, S::body)}, CustomAlign::leading), WidgetSize::wide),
                    shownOnly(Layouter::row({l.w(b, S::title)}, CustomAlign::leading), WidgetSize::large)};
            if (const auto detail = l.detail(b))
                rows.append(Layouter::row({*detail}, CustomAlign::leading));
            out.leftOut.append(kept);
            sizes = {WidgetSize::wide, WidgetSize::large};
        }
    }

    if (hasButtons) {
        QList<CustomElement> elements;
        for (const Line& button : std::as_const(buttons))
            elements.append(l.w(button, S::caption));
        rows.append(Layouter::row(elements, CustomAlign::center));
        // A lone ring or dial was given the small size only, which the added button row would
        // overfill, so the widget becomes wide.
        if (sizes == Sizes{WidgetSize::small} && (big || !smalls.isEmpty()))
            sizes = {WidgetSize::wide};
    }
    def.sizes = sizes;

    // Same cut and same order as in Layouter's constructor, so that the name given to index i here
    // is the one the elements refer to.
    const QList<Address> used = addresses.mid(0, largestAddresses);
    for (qsizetype i = 0; i < used.size(); ++i) {
        const Address& a = used[i];
        CustomSource source(a.url, a.refresh, std::nullopt, i == 0 ? std::nullopt : std::optional<QString>(Layouter::name(i)),
                            a.rss ? std::optional<CustomFormat>(CustomFormat::rss) : std::nullopt);
        if (i == 0)
            def.source = source;
        else {
            // The list is created with the first extra source, so it stays unset when there is
            // just one address.
            if (!def.extraSources)
                def.extraSources = QList<CustomSource>{};
            def.extraSources->append(source);
        }
    }

    // A set, so several lines with the same link count as one. Left-out lines don't count, as the
    // widget should not open a page for something it doesn't show.
    QSet<QString> links;
    for (const Line& line : lines) {
        if (line.link && !out.leftOut.contains(line))
            links.insert(*line.link);
    }
    // The link covers the whole widget, so it is set only when the shown lines agree on one
    // target. Buttons rule it out, and so does a list as the lead.
    if (links.size() == 1 && !hasButtons && !lead.is<Shapes::List>())
        def.link = *links.begin();
    return out;
}

} // namespace qv::CustomAIPlan
