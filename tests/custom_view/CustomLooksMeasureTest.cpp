/*
 * Applies named looks to one small widget definition and measures other definitions against the
 * widget sizes. The look tests start from the same three rows, and because apply hands back a new
 * definition, its results can be chained from look to look or compared with their source. The
 * measuring test works on preview values for a fixed date and time, and asks which sizes a
 * definition fits, fills or sits in comfortably.
 */
#include "CustomViewFixture.h"

#include "custom/view/CustomLooks.h"
#include "custom/view/CustomWidgetMeasure.h"

using namespace qv;
using namespace qv::customview;

namespace {

// The id has to be one that named knows, because its result is dereferenced with no check.
CustomLook look(const char* id) { return *CustomLooks::named(QString::fromUtf8(id)); }

// The tests address these rows and elements by index, so their order matters. Row 0 mixes an
// element with no colour, a named colour, a gauge, a serif text and a text with its own colour;
// row 1 is a grid with one cell, row 2 a card with its own corner.
CustomWidgetDefinition styled()
{
    return widget(QStringLiteral(R"({"schema": 6, "id": "BBBBBBBB-0000-0000-0000-000000000001", "name": "L", "sizes": ["small", "large"],
      "rows": [{"elements": [{"type": "text", "text": "a"}, {"type": "value", "text": "1", "color": "Secondary"},
                             {"type": "gauge", "text": "5", "color": "#123456"}, {"type": "text", "text": "s", "design": "serif"},
                             {"type": "text", "text": "h", "color": "#FF9F0A"}]},
               {"layout": "grid", "rows": [{"elements": [{"type": "text", "text": "cell"}]}]},
               {"card": true, "style": {"corner": 20}, "elements": [{"type": "text", "text": "c"}]}]})"));
}

} // namespace

TEST(CustomLooks, RestyleAndFollowOneAnother)
{
    // Pins the number of looks, so adding or removing one has to change this line as well.
    ASSERT_EQ(CustomLooks::all().size(), 10);
    const CustomWidgetDefinition d = styled();
    const CustomWidgetDefinition mid = CustomLooks::apply(look("midnight"), d);
    const auto& els = mid.rows[0].elements;
    EXPECT_EQ(els[0].color, QStringLiteral("#FFFFFF"));
    EXPECT_EQ(els[0].design, QStringLiteral("rounded"));
    // Written as "Secondary" with a capital, it still takes the look's second ink.
    EXPECT_EQ(els[1].color, QStringLiteral("#AEB8E6"));
    EXPECT_EQ(els[2].color, QStringLiteral("#123456")); // a gauge keeps its colour
    // The element's own serif gives way to the look's design.
    EXPECT_EQ(els[3].design, QStringLiteral("rounded"));
    EXPECT_EQ(els[4].color, QStringLiteral("#FF9F0A")); // no look writes it as ink
    EXPECT_EQ(mid.background, (QStringList{QStringLiteral("#0B1026"), QStringLiteral("#1F2B66")}));

    // Applied to the midnight result, not to the plain definition: mono has to recognise #AEB8E6
    // as another look's second ink to turn it into #9A9A9A.
    const CustomWidgetDefinition mono = CustomLooks::apply(look("mono"), mid);
    EXPECT_EQ(mono.rows[0].elements[1].color, QStringLiteral("#9A9A9A"));
    const CustomWidgetDefinition glass = CustomLooks::apply(look("glass"), mono);
    EXPECT_EQ(glass.rows[0].elements[1].color, QStringLiteral("secondary"));
    // Glass writes no ink or design here but clears what the earlier looks left, so the element is
    // unset again, as it began.
    EXPECT_FALSE(glass.rows[0].elements[0].color);
    EXPECT_FALSE(glass.rows[0].elements[0].design);

    for (const CustomLook& l : CustomLooks::all()) {
        const CustomWidgetDefinition once = CustomLooks::apply(l, d);
        // Applying a look a second time must change nothing, compared over the whole definition.
        EXPECT_EQ(CustomLooks::apply(l, once), once) << l.id.toStdString();
    }
}

TEST(CustomLooks, GridRowsAndCardsBecomeCards)
{
    const CustomWidgetDefinition neon = CustomLooks::apply(look("neon"), styled());
    // Row 1 only holds the grid; the styled cell is the row nested inside it.
    const CustomRow& cell = neon.rows[1].rows->first();
    ASSERT_TRUE(cell.style);
    EXPECT_FALSE(cell.style->background);
    EXPECT_EQ(cell.style->border, QStringLiteral("#FF2BD6"));
    EXPECT_EQ(cell.style->borderWidth, 1);
    // The cell has no corner of its own and gets 12, while the card further down keeps the 20 it
    // was written with.
    EXPECT_EQ(cell.style->corner, 12);
    EXPECT_FALSE(neon.rows[0].style); // a plain row stays plain
    EXPECT_EQ(neon.rows[2].style->corner, 20);
    // The card flag is cleared once the look has given the row an explicit style.
    EXPECT_FALSE(neon.rows[2].card);
    const CustomWidgetDefinition ocean = CustomLooks::apply(look("ocean"), styled());
    EXPECT_EQ(ocean.rows[1].rows->first().style->background, QStringList{QStringLiteral("glass")});
    EXPECT_EQ(CustomLooks::apply(look("graphite"), styled()).rows[2].style->background, QStringList{QStringLiteral("#2C2C2E")});
}

TEST(CustomWidgetMeasure, RoomsFacesAndSizes)
{
    // Brackets the limit from both sides: the width that still fits a wide tile ends between 184.4
    // and 184.6.
    EXPECT_TRUE(CustomWidgetMeasure::fitsRoom(QSizeF(184.4, 10), WidgetSize::wide));
    EXPECT_FALSE(CustomWidgetMeasure::fitsRoom(QSizeF(184.6, 10), WidgetSize::wide));
    EXPECT_TRUE(CustomWidgetMeasure::fitsRoom(QSizeF(400, 292), WidgetSize::extraLarge));

    const Theme theme = Theme::appChromeDark();
    const CustomValueBag now = CustomValueBag::preview(QDateTime(QDate(2026, 3, 14), QTime(9, 41)));
    const auto faces = CustomWidgetMeasure::faces(
        widget(QStringLiteral(R"({"schema": 6, "id": "BBBBBBBB-0000-0000-0000-000000000002", "name": "F", "sizes": ["small"],
          "rows": [{"elements": [{"type": "choice", "name": "one", "items": ["a", "b", "c"]}, {"type": "choice", "name": "two", "items": ["x"]}]}]})")),
        now);
    // Lists of three and one items give three faces, not four: face 0 picks "a" and face 2 picks
    // "c" from the first list.
    ASSERT_EQ(faces.size(), 3);
    EXPECT_EQ(faces[0].app.choices.value(QStringLiteral("one")), QStringLiteral("a"));
    EXPECT_EQ(faces[2].app.choices.value(QStringLiteral("one")), QStringLiteral("c"));

    const auto shortText = widget(QStringLiteral(R"({"schema": 6, "id": "BBBBBBBB-0000-0000-0000-000000000003", "name": "S",
      "sizes": ["small", "wide", "large"], "rows": [{"elements": [{"type": "text", "text": "hi", "style": "caption"}]}]})"));
    // One short caption fills none of its three sizes, yet is comfortable in all of them: sparse
    // content counts only against filling.
    EXPECT_TRUE(CustomWidgetMeasure::filledSizes(shortText, now, theme, 0.42).isEmpty());
    EXPECT_EQ(CustomWidgetMeasure::comfortableSizes(shortText, now, theme, 0.66).size(), 3);

    auto withLine = shortText;
    withLine.rows.append(CustomRow({CustomElement(CustomElementType::sparkline)}));
    EXPECT_EQ(CustomWidgetMeasure::filledSizes(withLine, now, theme, 0.42).size(), 3);
    // 0 is never above 1, so the sparkline stays hidden, and a hidden element must not count as
    // filling the tile.
    withLine.rows.last().elements.first().showIf = CustomCondition{QStringLiteral("0"), CustomCondition::When::above, QStringLiteral("1")};
    EXPECT_TRUE(CustomWidgetMeasure::filledSizes(withLine, now, theme, 0.42).isEmpty());

    // Far too much for any size: never an empty answer.
    auto crowded = shortText;
    for (int i = 0; i < 40; ++i)
        crowded.rows.append(CustomRow({CustomElement(CustomElementType::text, QStringLiteral("a line of text"))}));
    // With 40 extra rows the answer falls back to a single entry, the definition's own largest
    // size.
    EXPECT_EQ(CustomWidgetMeasure::comfortableSizes(crowded, now, theme, 0.66), QList<WidgetSize>{crowded.largestSize()});
}
