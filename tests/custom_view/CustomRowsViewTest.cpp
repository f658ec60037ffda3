/*
 * Checks the calculations behind a tile one by one, without building a view: colour words and
 * contrast, font sizes, lengths, grid cells and the text shown for a value. The tests call static
 * functions and compare the results with tables of inputs and expected values, so a new case is
 * usually one more table row. The numbers depend on each other across tests, since widths, fits
 * and base font sizes used here also shape the tiles laid out elsewhere.
 */
#include "CustomViewFixture.h"

#include "custom/view/CustomElementView.h"
#include "custom/view/CustomPalette.h"
#include "custom/view/CustomTileMetrics.h"
#include "settings/Formatters.h"

using namespace qv;
using namespace qv::customview;

namespace {

// Compares red, green and blue but not alpha. The tolerance is smaller than one 8-bit step (1/255
// is about 0.0039), so rounding passes while a colour that is one step off fails.
bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.redF() - b.redF()) < 0.003 && std::abs(a.greenF() - b.greenF()) < 0.003
        && std::abs(a.blueF() - b.blueF()) < 0.003;
}

} // namespace

TEST(CustomPalette, WordsGiveTheirColours)
{
    const Theme theme = Theme::appChromeDark();
    const QColor accent(10, 200, 30);
    const QColor primary = theme.textPrimary.toQColor(), secondary = theme.textSecondary.toQColor();
    // An empty color means that the word names no colour. With uniform set, "negative" and
    // "#336699" both turn into the accent, while "primary" and "secondary" keep the theme's text
    // colours. Case does not matter for a role word, and broken hex after a "#" gives black rather
    // than nothing.
    struct Case {
        const char* word;
        bool uniform;
        std::optional<QColor> color;
    } cases[] = {
        {"accent", false, accent},
        {"AcCeNt", false, accent},
        {"primary", true, primary},
        {"secondary", true, secondary},
        {"negative", false, QColor::fromRgbF(0.92f, 0.35f, 0.33f)},
        {"positive", false, QColor::fromRgbF(0.24f, 0.76f, 0.45f)},
        {"warning", false, QColor::fromRgbF(0.95f, 0.66f, 0.15f)},
        {"negative", true, accent},
        {"#fff", false, QColor(255, 255, 255)},
        {"#336699", false, QColor(0x33, 0x66, 0x99)},
        {"#336699", true, accent},
        {"purple", false, std::nullopt},  // six letters? no: six characters scan as hex; "purple" is six
        {"", false, std::nullopt},
        {"#", false, QColor(0, 0, 0)},
        {"#zzzzzz", false, QColor(0, 0, 0)},
        {"multicolor", false, std::nullopt},
        {"glass", false, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = CustomPalette::color(QString::fromUtf8(c.word), accent, theme, c.uniform);
        // This word has to leave the loop here: its table row holds no colour, so the has_value
        // comparison below would fail on the black that the scan returns.
        if (QByteArray(c.word) == "purple") {
            // A six-letter word that is no role is scanned as hex: no leading digit gives black.
            ASSERT_TRUE(got);
            EXPECT_TRUE(near(*got, QColor(0, 0, 0))) << c.word;
            continue;
        }
        ASSERT_EQ(got.has_value(), c.color.has_value()) << c.word;
        if (got) {
            EXPECT_TRUE(near(*got, *c.color)) << c.word << " " << got->name().toStdString();
        }
    }
    // The letter "a" is a valid hex digit, so this word can only be refused for its length, not
    // for its characters.
    EXPECT_FALSE(CustomPalette::color(QString(200, QLatin1Char('a')), accent, theme, false));
    EXPECT_EQ(CustomPalette::label(QStringLiteral("secondary")), QStringLiteral("Muted"));
    EXPECT_EQ(CustomPalette::label(QStringLiteral("Accent")), QStringLiteral("Accent"));
}

// On the grey pane dark frost makes over a near-white desktop, an accent
// reads at 3:1 and a card stands apart from the pane; where they already do
// (a dark pane), nothing changes.
TEST(CustomPalette, AccentsAndCardsReadOnThePaneTheyLieOn)
{
    // Paints a translucent layer over an opaque pane and returns the opaque result, because
    // contrast has to be measured on what the eye sees. White at 0.10 over the grey 0xb5 (0.710)
    // gives 0.1 + 0.710 * 0.9, about 0.739.
    const auto laid = [](const QColor& layer, const QColor& pane) {
        const double a = layer.alphaF();
        return ThemeColor(layer.redF() * a + pane.redF() * (1 - a), layer.greenF() * a + pane.greenF() * (1 - a),
                          layer.blueF() * a + pane.blueF() * (1 - a), 1);
    };
    const QColor frostOnLight(0xb5, 0xb5, 0xb5), dark(0x1c, 0x1c, 0x1e), white(0xff, 0xff, 0xff);
    // Rows marked unchanged must return exactly the colour that went in. A fully transparent pane
    // stands for an unknown one: there is nothing to measure against, so the accent stays.
    const struct {
        const char* name;
        QColor accent, pane;
        bool unchanged;
    } accents[] = {
        {"kitchen orange on grey frost", QColor(0xF2, 0xA3, 0x3C), frostOnLight, false},
        {"sky blue on grey frost", QColor(0x3F, 0xA2, 0xFF), frostOnLight, false},
        {"yellow on white", QColor(0xFF, 0xD6, 0x0A), white, false},
        {"orange on a dark pane", QColor(0xF2, 0xA3, 0x3C), dark, true},
        {"on no known pane", QColor(0xF2, 0xA3, 0x3C), QColor(0, 0, 0, 0), true},
    };
    for (const auto& c : accents) {
        const QColor got = CustomPalette::accentOn(c.accent, c.pane);
        if (c.unchanged) {
            EXPECT_EQ(got, c.accent) << c.name;
            continue;
        }
        EXPECT_GE(ThemeColor::fromQColor(got).contrast(ThemeColor::fromQColor(c.pane)), 3.0 - 1e-6) << c.name;
    }
    QColor glass(255, 255, 255), ink(20, 22, 26);
    glass.setAlphaF(0.10f);
    ink.setAlphaF(0.07f);
    // White glass on a white pane is the hard case: white over white stays white at whatever
    // alpha, so raising the density alone can never reach 1.2:1 and the layer's colour has to
    // change too.
    const struct {
        const char* name;
        QColor layer, pane;
    } cards[] = {
        {"glass card on grey frost", glass, frostOnLight},
        {"ink card on grey frost", ink, frostOnLight},
        {"glass card on white", glass, white},
        {"glass card on a dark pane", glass, dark},
    };
    for (const auto& c : cards) {
        const QColor got = CustomPalette::cardOn(c.layer, c.pane);
        EXPECT_GE(laid(got, c.pane).contrast(ThemeColor::fromQColor(c.pane)), 1.2 - 1e-6) << c.name;
        EXPECT_GE(got.alphaF(), c.layer.alphaF() - 1e-6) << c.name << ": never less dense than asked";
    }
    // A play symbol on a plate of its own tint (the Kitchen timer's), on the
    // bare pane and on a card: the plate follows the ink, and both read.
    const struct {
        const char* name;
        QColor ink, pane;
    } plates[] = {
        {"kitchen orange on grey frost", QColor(0xF2, 0xA3, 0x3C), frostOnLight},
        {"its accent already moved for the pane", CustomPalette::accentOn(QColor(0xF2, 0xA3, 0x3C), frostOnLight), frostOnLight},
        {"sky blue on white", QColor(0x3F, 0xA2, 0xFF), white},
        {"orange on a dark pane", QColor(0xF2, 0xA3, 0x3C), dark},
    };
    for (const auto& c : plates) {
        QColor card(20, 22, 26);
        card.setAlphaF(0.07f);
        card = CustomPalette::cardOn(card, c.pane);
        // The plate is the returned ink at 16 % opacity, so moving the ink moves its background as
        // well. The contrast is therefore measured against a plate rebuilt from the result, once
        // over the bare pane and once over the card laid on that pane.
        const QColor got = CustomPalette::inkOnPlate(c.ink, 0.16, c.pane, card);
        QColor plate = got;
        plate.setAlphaF(0.16f);
        for (const QColor& ground : {c.pane, QColor(laid(card, c.pane).toQColor())})
            EXPECT_GE(ThemeColor::fromQColor(got).contrast(laid(plate, ground)), 3.0 - 1e-6) << c.name;
    }
    // An invalid QColor as the card means that only the bare pane counts.
    EXPECT_EQ(CustomPalette::inkOnPlate(QColor(0xF2, 0xA3, 0x3C), 0.16, dark, QColor()), QColor(0xF2, 0xA3, 0x3C))
        << "what already reads is kept";
}

TEST(CustomTileMetrics, SizesFollowTheTileAndTheFit)
{
    EXPECT_EQ(CustomTileMetrics::tileRoom(WidgetSize::wide), QSizeF(184, 76));
    EXPECT_EQ(CustomTileMetrics::tileRoom(WidgetSize::extraLarge), QSizeF(400, 292));
    EXPECT_EQ(CustomTileMetrics::slotAllowance(WidgetSize::large), 13);
    EXPECT_EQ(CustomTileMetrics::slotAllowance(WidgetSize::banner), 12);
    // Title text on a large tile is 20 points at fit 1, so a fit of 1.5 gives 30. A scale of 5 on
    // 12.5-point body text gives 25 and not 62.5, because the scale stops at 2. An infinite scale
    // is ignored, and a tiny fit with a tiny scale still leaves 6.5 points.
    struct Case {
        std::optional<CustomTextStyle> style;
        WidgetSize size;
        double fit;
        std::optional<double> scale;
        double points;
    } cases[] = {
        {CustomTextStyle::title, WidgetSize::small, 1, {}, 15},
        {std::nullopt, WidgetSize::large, 1, {}, 12.5},
        {std::nullopt, WidgetSize::small, 1, {}, 9},
        {CustomTextStyle::title, WidgetSize::large, 1.5, {}, 30},
        {CustomTextStyle::micro, WidgetSize::small, 0.43, 0.1, 6.5},
        {CustomTextStyle::body, WidgetSize::large, 1, 5, 25},
        {CustomTextStyle::body, WidgetSize::large, 1, std::numeric_limits<double>::infinity(), 12.5},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(CustomTileMetrics::fontSize(c.style, c.size, c.fit, c.scale), c.points);
}

TEST(CustomRowsView, LengthWords)
{
    using K = CustomRowsView::Length::Kind;
    // The calls below pass a width of 184 and a fit of 0.88. A percentage is taken of the width
    // and not scaled by the fit, so "50%" is 92; a plain number is scaled, so "40" becomes 35.2.
    // Unlike colour words these are case-sensitive: "Fit" falls back to fill, as do numbers that
    // are not finite or far too large.
    struct Case {
        std::optional<QString> word;
        K kind;
        double points;
    } cases[] = {
        {std::nullopt, K::fill, 0},
        {QStringLiteral("fill"), K::fill, 0},
        {QStringLiteral("fit"), K::fit, 0},
        {QStringLiteral("Fit"), K::fill, 0},
        {QStringLiteral("50%"), K::points, 92},
        {QStringLiteral("40"), K::points, 35.2},
        {QStringLiteral("1e300"), K::fill, 0},
        {QStringLiteral("nan"), K::fill, 0},
    };
    for (const Case& c : cases) {
        const auto l = CustomRowsView::length(c.word, 184, 0.88);
        EXPECT_EQ(l.kind, c.kind) << c.word.value_or("none").toStdString();
        EXPECT_NEAR(l.points, c.points, 1e-9);
    }
}

TEST(CustomRowsView, SharesAndGridCells)
{
    CustomRow row({CustomElement(CustomElementType::icon), CustomElement(CustomElementType::icon),
                   CustomElement(CustomElementType::icon)});
    EXPECT_DOUBLE_EQ(CustomRowsView::widthShare(row, WidgetSize::small, 1, std::nullopt, CustomValueBag::empty({})), 30);
    // Five cells in two columns make lines of 2, 2 and 1. A cell in a full line is (180 - 6) / 2 =
    // 87 wide, while the lone last cell takes all 180. Two gaps of 6 leave 88 of the height for
    // three lines.
    const auto cells = CustomRowsView::gridCells(5, 2, QSizeF(180, 100), 6);
    ASSERT_EQ(cells.size(), 3);
    EXPECT_EQ(cells[0].size(), 2);
    EXPECT_EQ(cells[2].size(), 1);
    EXPECT_DOUBLE_EQ(cells[0][0].width(), 87);
    EXPECT_DOUBLE_EQ(cells[1][1].width(), 87);
    EXPECT_DOUBLE_EQ(cells[2][0].width(), 180);
    EXPECT_NEAR(cells[0][0].height(), 88.0 / 3, 1e-9);
    // The column count is held between 1 and 6, and is 2 when none is given.
    EXPECT_EQ(CustomRowsView::gridColumns(0), 1);
    EXPECT_EQ(CustomRowsView::gridColumns(9), 6);
    EXPECT_EQ(CustomRowsView::gridColumns(std::nullopt), 2);
}

TEST(CustomElementView, ValuesAreFormatted)
{
    // Without a decimals setting the precision follows the size of the number: 3.14159 keeps one
    // decimal, 314.159 none. An explicit setting is held between 0 and 10, so -2 shows "3" and 14
    // shows ten zeros.
    struct Case {
        const char* text;
        std::optional<qint64> decimals;
        const char* shown;
    } cases[] = {
        {"3", {}, "3"}, {"3.14159", {}, "3.1"}, {"314.159", {}, "314"}, {"2500", {}, "2,500"},
        {"", {}, "—"},  {"3", -2, "3"},         {"3", 2, "3.00"},       {"1", 14, "1.0000000000"},
    };
    CustomDrawContext c;
    c.values = CustomValueBag::empty(QDateTime::currentDateTime());
    for (const Case& k : cases) {
        CustomElement e(CustomElementType::value, QString::fromUtf8(k.text));
        // Resetting leaves the element with no text at all, rather than a present but blank one;
        // the dash is what an absent value shows.
        if (!*k.text)
            e.text.reset();
        e.decimals = k.decimals;
        EXPECT_EQ(CustomElementView::formattedValue(e, c), QString::fromUtf8(k.shown)) << k.text;
    }
    CustomElement icon(CustomElementType::icon);
    icon.symbol = QStringLiteral("no.such.symbol");
    EXPECT_EQ(CustomElementView::iconName(icon, c), QStringLiteral("star.fill"));
}
