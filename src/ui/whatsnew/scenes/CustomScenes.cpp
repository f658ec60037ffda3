/*
 * Composes preview scenes for custom widgets, laying out still tiles with captions, badges and
 * mock controls as View trees. A widget definition comes from a named template, from a timer built
 * by hand, or from running the designer steps on a sample wish. Whatever its source, it becomes
 * visible through customTile, which multiplies the natural tile size by a scale and hands the tile
 * its own copy of the scene's environment. A template that yields nothing costs the scene that one
 * tile, and the rest is still laid out.
 */
#include "UpdatePreviewScene.h"

#include "custom/designer/CustomAIDesigner.h"
#include "custom/looks/CustomLooks.h"
#include "custom/templates/CustomWidgetTemplates.h"
#include "host/LiquidPreviewBackdrop.h"
#include "look/ThemeColor.h"
#include "settings/Localization.h"
#include "ui/custom/CustomDemoTile.h"
#include "ui/custom/CustomWidgetsPaneModel.h"

#include <QPainter>

namespace qv {

using namespace kit;

namespace {

// Channels and alpha run from 0 to 1, not 0 to 255. The casts match the float parameters of
// fromRgbF and avoid narrowing from double.
QColor customRgb(double r, double g, double b, double a = 1)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

const QColor kCustomViolet = customRgb(0.55, 0.42, 1.0);
const QColor kWishPink = customRgb(1.0, 0.36, 0.72);
const QColor kBuildLilac = customRgb(0.77, 0.71, 0.99);
const QColor kBuildGreen = customRgb(0.29, 0.82, 0.54);
const QColor kBuildTeal = customRgb(0.31, 0.82, 0.77);
const QColor kBuildPink = customRgb(0.96, 0.45, 0.71);
const QColor kBuildInk = customRgb(0.07, 0.06, 0.16);

// Takes the colour by value, so the shared constants stay as they are. The alpha is replaced, not
// multiplied: a colour that was already half transparent comes back with exactly the alpha passed
// in.
QColor customAlpha(QColor c, double a)
{
    c.setAlphaF(float(a));
    return c;
}

// An unknown id and a template without a make function both give nullopt, so callers have one case
// to test. The definition is made anew on each call, which lets a caller restyle its own copy.
std::optional<CustomWidgetDefinition> madeTemplate(const QString& id)
{
    const auto found = CustomWidgetTemplates::find(id);
    if (!found || !found->make)
        return std::nullopt;
    return found->make();
}

// A template's tile with its caption under it.
View captionedTile(const View& tile, const QString& caption, qreal captionSize, const QString& id)
{
    // The id lands on the outer stack, and the caption gets the same id with ".caption" added.
    // Callers must therefore pass an id that is unique within the scene, or both views clash with
    // those of another tile.
    return VStack({tile,
                   Text(caption)
                       .font(Font::system(captionSize, Weight::Semibold))
                       .foreground(Qt::white)
                       .lineLimit(1)
                       .minimumScaleFactor(0.8)
                       .shadow(customAlpha(Qt::black, 0.55), 4, 0, 1)
                       .id(id + QStringLiteral(".caption"))})
        .spacing(7)
        .id(id);
}

// The designer page's chips: they only show.
View designerChip(const QString& symbol, const QString& title, bool on)
{
    // The title is held to one line at its own width, so a longer translation widens the chip
    // instead of being cut. The on flag changes nothing but the fill and the strength of the rim.
    return HStack({Symbol(symbol), Text(title).lineLimit(1).fixedSize()})
        .spacing(5)
        .font(Font::system(11.5, Weight::Semibold))
        .foreground(Qt::white)
        .padding(Edge::Horizontal, 10)
        .padding(Edge::Vertical, 5)
        .background(Capsule().fill(on ? customAlpha(kCustomViolet, 0.75) : customAlpha(Qt::black, 0.45)))
        .overlay(Capsule().strokeBorder(customAlpha(Qt::white, on ? 0.45 : 0.18), 1));
}

} // namespace

QSizeF UpdatePreviewScene::customTileBase(WidgetSize size)
{
    // The scale a custom widget's instance would have at this size.
    return CustomWidgetsPaneModel::naturalTileSize(size);
}

// Turns a definition into a placed tile. The definition is copied into the spec, so any restyling
// has to be done before this call; later changes to the caller's object don't reach the tile.
View UpdatePreviewScene::customTile(const CustomWidgetDefinition& definition, WidgetSize size, qreal scale)
{
    // A scale that is NaN, infinite, zero or negative counts as 1, so a bad factor can't reach the
    // size multiplication below and the tile appears at its natural size.
    const qreal s = std::isfinite(scale) && scale > 0 ? scale : 1;
    // The definition as the desktop draws it, liquid, a still; never the stored widget of its id.
    CustomDemoTile::Spec spec;
    spec.definition = definition;
    spec.size = size;
    spec.sample = true;
    spec.liquid = true;
    // The reset works on a local copy. Clearing widgetInstance on m_environment itself would
    // change the environment for whatever else the scene builds from it.
    ViewEnvironment env = m_environment;
    env.widgetInstance.reset();
    // The spec is moved from here and must not be read afterwards, which is why the size below
    // comes from the parameter. The "tile.N" id takes the count of m_hosts as it stands before
    // placedTile runs, so ids differ between tiles only as far as that count does.
    auto* tile = new CustomDemoTile(std::move(spec), env, m_holder.get());
    // Wrapped, so that a caller's own id leaves the host's in place.
    return ZStack({placedTile(tile, customTileBase(size) * s, QStringLiteral("tile.%1").arg(m_hosts.size()))});
}

// The id is the same for every badge, so a scene should hold no more than one. The given colour is
// used twice, at 0.55 alpha for the capsule and at 0.5 for the glow around it.
View UpdatePreviewScene::sceneBadge(const QString& symbol, const QString& title, const QColor& color)
{
    return HStack({Symbol(symbol).font(Font::system(13, Weight::Bold)), Text(title).font(Font::system(14, Weight::Bold)).lineLimit(1).fixedSize()})
        .spacing(7)
        .foreground(Qt::white)
        .padding(Edge::Horizontal, 14)
        .padding(Edge::Vertical, 6)
        .background(Capsule().fill(customAlpha(color, 0.55)))
        .overlay(Capsule().strokeBorder(customAlpha(Qt::white, 0.28), 1))
        .shadow(customAlpha(color, 0.5), 10)
        .id(QStringLiteral("scene.badge"));
}

// Builds one captioned large tile per item, in list order, with an optional look laid over all of
// them. Items whose template can't be made are left out with their caption, so the row gets
// shorter instead of showing a gap.
View UpdatePreviewScene::customTrio(const QList<CaptionItem>& items, const std::optional<QString>& look)
{
    // Looked up once, before the loop. If no look is asked for, or the name gives none, restyle
    // stays empty and the tiles keep their templates' own look.
    const std::optional<CustomLook> restyle = look ? CustomLooks::named(*look) : std::nullopt;
    Views cells;
    for (const CaptionItem& item : items) {
        std::optional<CustomWidgetDefinition> definition = madeTemplate(item.templateID);
        if (!definition)
            continue;
        // Restyling replaces the definition before customTile copies it; done later it would have
        // no effect on the tile.
        if (restyle)
            definition = CustomLooks::apply(*restyle, *definition);
        cells.push_back(captionedTile(customTile(*definition, WidgetSize::large, 0.92), item.caption, 13,
                                      QStringLiteral("trio.") + item.templateID));
    }
    return HStack(cells).alignment(VAlign::Top).spacing(14);
}

View UpdatePreviewScene::custom224()
{
    // Template id and caption travel together in one item, so a template that can't be made takes
    // its own caption away and the others stay correctly paired.
    const QList<CaptionItem> items{
        {QStringLiteral("pages"), L(QStringLiteral("updatepreview.custom224.cap1"), QStringLiteral("Pages with a switch"))},
        {QStringLiteral("focus"), L(QStringLiteral("updatepreview.custom224.cap2"), QStringLiteral("Focus timer"))},
        {QStringLiteral("kitchen"), L(QStringLiteral("updatepreview.custom224.cap3"), QStringLiteral("Kitchen timer"))},
    };
    // Same tile and caption pattern as customTrio, but without a look and at 0.74 instead of 0.92,
    // with a badge stacked above the row.
    Views cells;
    for (const CaptionItem& item : items)
        if (const auto definition = madeTemplate(item.templateID))
            cells.push_back(captionedTile(customTile(*definition, WidgetSize::large, 0.74), item.caption, 12,
                                          QStringLiteral("custom224.") + item.templateID));
    return VStack({sceneBadge(QStringLiteral("puzzlepiece.extension"),
                              L(QStringLiteral("sidebar.custom.title"), QStringLiteral("Custom Widgets")), kCustomViolet),
                   HStack(cells).alignment(VAlign::Top).spacing(14)})
        .spacing(12);
}

View UpdatePreviewScene::customPlus()
{
    // Each column puts a large tile over a wide one at the same 0.78 scale, so their proportions
    // to one another hold. If one template is absent the column keeps the other tile. The ids set
    // here go on the wrapper that customTile returns, not on the hosted tile.
    const auto column = [this](const char* top, const char* bottom) {
        Views tiles;
        if (const auto d = madeTemplate(QString::fromLatin1(top)))
            tiles.push_back(customTile(*d, WidgetSize::large, 0.78).id(QStringLiteral("customPlus.") + QLatin1String(top)));
        if (const auto d = madeTemplate(QString::fromLatin1(bottom)))
            tiles.push_back(customTile(*d, WidgetSize::wide, 0.78).id(QStringLiteral("customPlus.") + QLatin1String(bottom)));
        return VStack(tiles).spacing(12);
    };
    // The first name in each pair is the large tile, the second the wide one; swapping them would
    // change the sizes as well as the order.
    return HStack({column("umbrella", "launcher"), column("water", "curve")}).spacing(14);
}

// Builds the widget that answers the wish shown in build224, without going through a template. The
// first row holds the icon and label, the second the centred timer. The result is raw; the caller
// runs sanitized() on it before making a tile.
CustomWidgetDefinition UpdatePreviewScene::teaTimerDefinition()
{
    // One translated word serves as the widget's name, its label and the timer's text, so the
    // three can't drift apart.
    const QString tea = L(QStringLiteral("custom.tpl.kitchen.tea"), QStringLiteral("Tea"));
    CustomWidgetDefinition d;
    d.schema = 6;
    d.name = tea;
    d.symbol = QStringLiteral("cup.and.saucer.fill");
    // The hex value stands here once. The icon and the timer refer to it by the word "accent", so
    // a change of colour is made in this line alone.
    d.accent = QStringLiteral("#F2A33C");
    d.sizes = {WidgetSize::large};
    CustomElement icon;
    icon.type = CustomElementType::icon;
    icon.symbol = QStringLiteral("cup.and.saucer.fill");
    icon.color = QStringLiteral("accent");
    CustomElement label;
    label.type = CustomElementType::text;
    label.text = tea;
    label.style = CustomTextStyle::caption;
    label.color = QStringLiteral("secondary");
    CustomRow first;
    first.elements = {icon, label};
    // Named like the timer store's entry; the tile takes no clicks, so it never starts.
    CustomElement timer;
    timer.type = CustomElementType::timer;
    timer.text = tea;
    timer.style = CustomTextStyle::display;
    timer.color = QStringLiteral("accent");
    timer.name = QStringLiteral("previewtea");
    // Has to agree with the wish text in build224, which asks for four minutes, and with its
    // translations.
    timer.minutes = 4;
    CustomRow second;
    second.align = CustomAlign::center;
    second.elements = {timer};
    d.rows = {first, second};
    return d;
}

// Tells a short story from left to right: badge, wish, finished steps and assistant names in one
// column, then the resulting tile. None of it is computed from the wish; the steps are fixed text
// and the tile comes from teaTimerDefinition, so wish and definition must be kept in line by hand.
View UpdatePreviewScene::build224()
{
    const View wishTag = HStack({Symbol(QStringLiteral("sparkle")),
                                 Text(L(QStringLiteral("updatepreview.build224.wishTag"), QStringLiteral("Your wish"))).lineLimit(1)})
                             .spacing(5)
                             .font(Font::system(11.5, Weight::Semibold))
                             .foreground(customAlpha(Qt::white, 0.75));
    // The order of the modifiers makes the gradient rim. The dark box is filled first, padding of
    // 2 is added around it, and the gradient box is then laid behind the larger area, leaving 2
    // units visible on every side. The outer radius is 13 + 2 = 15, which keeps the rim even at
    // the corners.
    const View wishText =
        Text(L(QStringLiteral("updatepreview.build224.wish"), QStringLiteral("A tea timer with four minutes")))
            .font(Font::system(17, Weight::Medium))
            .foreground(Qt::white)
            .lineLimit(2)
            .minimumScaleFactor(0.8)
            .frame({.maxWidth = kInfinity, .minHeight = 50, .alignment = Alignment::Leading})
            .padding(Edge::Horizontal, 15)
            .background(RoundedRect(13).fill(customAlpha(kBuildInk, 0.94)))
            .padding(2)
            .background(RoundedRect(15).fill(Fill::linear({kCustomViolet, kBuildTeal, kBuildPink}, Unit::Leading, Unit::Trailing)))
            .shadow(customAlpha(kCustomViolet, 0.45), 14)
            .id(QStringLiteral("build224.wish"));

    Views steps;
    const std::pair<const char*, const char*> stepTexts[] = {{"updatepreview.build224.step1", "Reading the wish"},
                                                             {"updatepreview.build224.step2", "Checking the sources"},
                                                             {"updatepreview.build224.checkValue", "Ready"}};
    // The id is formed before push_back adds the view, so the steps are numbered 0, 1 and 2. The
    // keys and fallbacks are read as Latin-1 and must stay within it.
    for (const auto& [key, fallback] : stepTexts)
        steps.push_back(HStack({Symbol(QStringLiteral("checkmark")).font(Font::system(9.5, Weight::Heavy)).foreground(kBuildGreen),
                                Text(L(QString::fromLatin1(key), QString::fromLatin1(fallback)))
                                    .font(Font::system(11.5, Weight::Semibold))
                                    .foreground(Qt::white)
                                    .lineLimit(1)
                                    .minimumScaleFactor(0.75)})
                            .spacing(5)
                            .padding(Edge::Horizontal, 9)
                            .padding(Edge::Vertical, 5)
                            .background(Capsule().fill(customAlpha(kBuildGreen, 0.16)))
                            .overlay(Capsule().strokeBorder(customAlpha(kBuildGreen, 0.55), 1))
                            .id(QStringLiteral("build224.step.%1").arg(steps.size())));

    // The model that runs here first: this program's own, not the other system's.
    Views assistants;
    const QColor ink = ThemeColor::mix(kBuildLilac, Qt::white, 0.45);
    // Only the first entry is translated; the others are proper names and read the same in every
    // language. Ids are numbered from 0 in list order, as for the steps.
    for (const QString& name : {L(QStringLiteral("updatepreview.build224.local"), QStringLiteral("Local model")),
                                QStringLiteral("ChatGPT"), QStringLiteral("Claude"), QStringLiteral("Gemini")})
        assistants.push_back(Text(name)
                                 .font(Font::system(11, Weight::Semibold))
                                 .foreground(ink)
                                 .lineLimit(1)
                                 .fixedSize()
                                 .padding(Edge::Horizontal, 9)
                                 .padding(Edge::Vertical, 4)
                                 .background(Capsule().fill(customAlpha(kBuildInk, 0.78)))
                                 .overlay(Capsule().strokeBorder(customAlpha(kBuildLilac, 0.35), 1))
                                 .id(QStringLiteral("build224.assistant.%1").arg(assistants.size())));

    const View column = VStack({sceneBadge(QStringLiteral("sparkles"), L(QStringLiteral("custom.page.assistant"), QStringLiteral("Build with AI")),
                                           kCustomViolet),
                                VStack({wishTag, wishText}).alignment(HAlign::Leading).spacing(6),
                                HStack(steps).spacing(6), HStack(assistants).spacing(6)})
                            .alignment(HAlign::Leading)
                            .spacing(11)
                            .frame({.width = 360, .alignment = Alignment::Leading});
    // The stops are fractions of the end radius 86: alpha 0.5 at the centre, 0.28 at about 47, and
    // 0 at 86. Ending on the same violet with zero alpha lets the glow fade out without changing
    // hue. The scale of 1.5 then enlarges the whole circle.
    const View glow = Circle()
                          .fill(Fill::radial({{0, customAlpha(kCustomViolet, 0.5)}, {0.55, customAlpha(kCustomViolet, 0.28)},
                                              {1, customAlpha(kCustomViolet, 0)}},
                                             Unit::Center, 0, 86))
                          .scale(1.5)
                          .id(QStringLiteral("build224.glow"));
    const View tile = customTile(teaTimerDefinition().sanitized(), WidgetSize::large, 0.84)
                          .background(glow)
                          .id(QStringLiteral("build224.tile"));
    return HStack({column, tile}).spacing(22);
}

// Binds the steps to the functions that do the work. Keeping them in a struct lets designWish run
// with other functions in their place, and a step may also be left empty, since designWish tests
// each one before calling it.
UpdatePreviewScene::DesignerSteps UpdatePreviewScene::DesignerSteps::real()
{
    DesignerSteps steps;
    steps.makeTemplate = madeTemplate;
    // Returns a copy of the first look whose id matches exactly, or nullopt, which designWish
    // takes as a request for no styling.
    steps.look = [](const QString& id) -> std::optional<CustomLook> {
        for (const CustomLook& look : CustomLooks::all())
            if (look.id == id)
                return look;
        return std::nullopt;
    };
    steps.applyLook = [](const CustomLook& look, const CustomWidgetDefinition& d) { return CustomLooks::apply(look, d); };
    steps.lookPhrase = [](const QString& wish) { return CustomAIDressing::lookPhrase(wish); };
    steps.variants = [](const CustomWidgetDefinition& d, const QString& wish, CustomDesignDetail detail) {
        return CustomAIDesigner::variants(d, wish, detail);
    };
    return steps;
}

// The wish names a look in words, and that phrase is what designWish tries to cut out. The look
// applied there is chosen by a fixed id, so a translation that names another look would not match
// the tile.
QString UpdatePreviewScene::designerWish()
{
    return L(QStringLiteral("updatepreview.ai225.wish"), QStringLiteral("My computer as a dashboard, in midnight look"));
}

// Cuts the look phrase out of the wish and tidies what is left. With no phrase, or an invalid
// range, the wish comes back untouched, not even trimmed. Start is checked against the size first,
// and length is then compared with the remainder, so start + length is never added up and can't
// overflow.
QString UpdatePreviewScene::stripLookPhrase(const QString& wish, const std::optional<CustomAIDressing::LookPhrase>& phrase)
{
    // A range that does not lie inside the wish is no phrase: never cut out of range.
    if (!phrase || phrase->start < 0 || phrase->length <= 0 || phrase->start > wish.size()
        || phrase->length > wish.size() - phrase->start)
        return wish;
    // For "My computer as a dashboard, in midnight look" and a phrase with start 28 and length 16,
    // this leaves "My computer as a dashboard, ". The trimming below takes off the space and the
    // comma, leaving 26 characters.
    QString rest = wish.left(phrase->start) + wish.mid(phrase->start + phrase->length);
    // Applied to the two ends only; commas and full stops inside the text stay.
    const auto trimmed = [](QChar c) {
        return c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char(';') || c == QLatin1Char('.');
    };
    // The range is half open. If everything is trimmable, from meets to, the second loop doesn't
    // run, and mid gives an empty string.
    qsizetype from = 0, to = rest.size();
    while (from < to && trimmed(rest.at(from)))
        ++from;
    while (to > from && trimmed(rest.at(to - 1)))
        --to;
    rest = rest.mid(from, to - from);
    // One pass from left to right: "a   b" keeps two spaces.
    QString out;
    out.reserve(rest.size());
    // Cutting a phrase from the middle leaves the space before it next to the space after it; this
    // turns such a pair into one.
    for (qsizetype i = 0; i < rest.size(); ++i) {
        if (rest.at(i) == QLatin1Char(' ') && i + 1 < rest.size() && rest.at(i + 1) == QLatin1Char(' ')) {
            out += QLatin1Char(' ');
            // Skips the second space of the pair, and the loop's own step then moves past it.
            // Without this the second space would be looked at again, and "a   b" would end up
            // with one space instead of two.
            ++i;
            continue;
        }
        out += rest.at(i);
    }
    return out;
}

// Runs the design in a fixed order: make the dashboard, dress it in the midnight look, cut the
// look phrase from the wish, then ask for variants. The variants thus start from a styled widget
// and a wish without that phrase. The wish and its stripped form are filled in even when no widget
// results.
UpdatePreviewScene::DesignedWish UpdatePreviewScene::designWish(const QString& wish, const DesignerSteps& steps)
{
    DesignedWish out;
    out.wish = wish;
    const std::optional<CustomWidgetDefinition> base =
        steps.makeTemplate ? steps.makeTemplate(QStringLiteral("dashboard")) : std::nullopt;
    const std::optional<CustomLook> look = steps.look ? steps.look(QStringLiteral("midnight")) : std::nullopt;
    // Stays empty only when there is no base. If the look or the step that applies it is absent,
    // the plain dashboard is used.
    std::optional<CustomWidgetDefinition> styled;
    if (base)
        styled = look && steps.applyLook ? steps.applyLook(*look, *base) : *base;
    out.stripped = stripLookPhrase(wish, steps.lookPhrase ? steps.lookPhrase(wish) : std::nullopt);
    // Without a definition there is nothing to vary, so widget stays empty and ai225 leaves out
    // the tile.
    if (!styled)
        return out;
    const QList<CustomDesignVariant> variants =
        steps.variants ? steps.variants(*styled, out.stripped, CustomDesignDetail::detailed) : QList<CustomDesignVariant>{};
    // The first variant wins; with no variants step or an empty list, the styled dashboard itself
    // is shown.
    out.widget = variants.isEmpty() ? *styled : variants.first().widget;
    return out;
}

// Shows the wish, six chips and the designed tile. The card prints the full wish, not the stripped
// one that went to the variants step, so the reader still sees the look being asked for.
View UpdatePreviewScene::ai225()
{
    const DesignedWish designed = designWish(designerWish());
    const View card = HStack({Symbol(QStringLiteral("sparkle")).foreground(kWishPink),
                              Text(designed.wish)
                                  .font(Font::system(13.5, Weight::Semibold))
                                  .foreground(Qt::white)
                                  .lineLimit(2)
                                  .id(QStringLiteral("ai225.wish"))})
                          .spacing(8)
                          .padding(Edge::Horizontal, 12)
                          .padding(Edge::Vertical, 10)
                          .frame({.width = 300, .alignment = Alignment::Leading})
                          .background(RoundedRect(12).fill(customAlpha(Qt::black, 0.5)))
                          .overlay(RoundedRect(12).strokeBorder(Fill::linear({kCustomViolet, kWishPink}, Unit::Leading, Unit::Trailing), 1.2));
    struct ChipRow {
        const char* symbol;
        const char* key;
        const char* fallback;
        bool on;
    };
    // Listed in reading order, two to a row. The position also becomes the number in the chip's
    // id, so moving an entry changes its id.
    const ChipRow chips[] = {
        {"square.grid.2x2", "updatepreview.ai225.chip.designs", "3 designs", true},
        {"slider.horizontal.3", "custom.design.detailed", "Detailed", false},
        {"wand.and.stars", "custom.refine.nicer", "Make it nicer", false},
        {"textformat.size.larger", "custom.refine.bigger", "Bigger numbers", false},
        {"chart.xyaxis.line", "custom.refine.chart", "Add a chart", false},
        {"paintpalette", "custom.refine.colorful", "More colour", false},
    };
    Views column{sceneBadge(QStringLiteral("sparkles"), L(QStringLiteral("custom.page.assistant"), QStringLiteral("Build with AI")),
                            kCustomViolet),
                 card};
    // Rows 0, 1 and 2 read entries 0–1, 2–3 and 4–5. The bounds are written out, not taken from
    // the array, so chips must hold at least six entries; a seventh would not be shown unless the
    // row count grows too.
    for (int row = 0; row < 3; ++row) {
        Views pair;
        for (int i = row * 2; i < row * 2 + 2; ++i)
            pair.push_back(designerChip(QString::fromLatin1(chips[i].symbol), L(QString::fromLatin1(chips[i].key), QString::fromLatin1(chips[i].fallback)),
                                        chips[i].on)
                               .id(QStringLiteral("ai225.chip.%1").arg(i)));
        column.push_back(HStack(pair).spacing(6));
    }
    // The tile joins only if the design gave a widget; otherwise the row holds the text column
    // alone.
    Views row{VStack(column).alignment(HAlign::Leading).spacing(10)};
    if (designed.widget)
        row.push_back(customTile(*designed.widget, WidgetSize::large, 1.2).id(QStringLiteral("ai225.tile")));
    return HStack(row).spacing(22);
}

} // namespace qv
