/*
 * Repairs, scores and restyles custom widget definitions, and lists the refinements a user can ask
 * for. A widget whose anatomy can be rearranged is read into options and rebuilt by build();
 * others only get changes in place, such as text colour or text style. findings() drives both the
 * score and the sizes that fixed() gives up. refine() turns a refinement into option changes
 * before one rebuild, or hands over to fixed(), bigger() or restyled(). Each path works on a copy,
 * and the schema is recomputed after edits made here.
 */
#include "CustomAIDesigner.h"

#include "custom/document/CustomColors.h"
#include "settings/Localization.h"

#include <algorithm>

namespace qv::CustomAIDesigner {

namespace repairRules {

using RT = CustomElementType;

// Works on its own copy and calls itself for nested rows, so the caller must assign the result
// back. Text without a colour, or with one that gives no hex value, stays as it is.
CustomRow recoloured(CustomRow row, const QString& bg, const QString& replacement)
{
    for (CustomElement& e : row.elements) {
        if ((e.type != RT::text && e.type != RT::value) || !e.color)
            continue;
        const auto h = CustomColors::hex(*e.color);
        if (!h)
            continue;
        // Only a known contrast below 2.6 triggers the swap: 2.5 is replaced, 2.6 is kept.
        const auto c = contrast(*h, bg);
        if (c && *c < 2.6)
            e.color = replacement;
    }
    if (row.rows)
        for (CustomRow& r : *row.rows)
            r = recoloured(r, bg, replacement);
    return row;
}

bool hasDesignHeader(const CustomWidgetDefinition& d)
{
    return std::any_of(d.rows.begin(), d.rows.end(), [](const CustomRow& r) { return isDesignHeader(r); });
}

// One place up the ladder micro … display; display grows its scale instead.
void stepUp(CustomElement& e)
{
    // Only text and value elements that carry data other than words grow, so labels keep their
    // size next to bigger numbers.
    if ((e.type != RT::text && e.type != RT::value) || !carriesData(e) || nature(e) == Nature::words)
        return;
    // A missing style counts as body and therefore becomes headline.
    switch (e.style.value_or(CustomTextStyle::body)) {
    case CustomTextStyle::micro: e.style = CustomTextStyle::caption; break;
    case CustomTextStyle::caption:
        // A secondary caption stays put. A secondary micro thus climbs to caption once and stops
        // there, however often this runs.
        if (e.color != QStringLiteral("secondary"))
            e.style = CustomTextStyle::body;
        break;
    case CustomTextStyle::body: e.style = CustomTextStyle::headline; break;
    case CustomTextStyle::headline: e.style = CustomTextStyle::title; break;
    case CustomTextStyle::title: e.style = CustomTextStyle::display; break;
    // Repeated steps give 1.15, 1.3225, about 1.52, about 1.75 and then the cap of 2.0.
    case CustomTextStyle::display: e.scale = e.scale ? std::min(*e.scale * 1.15, 2.0) : 1.15; break;
    }
}

CustomRow grow(const CustomRow& row, const std::optional<CustomRow>& header)
{
    // The header is recognised by value, not by position, so an equal row nested deeper is skipped
    // as well.
    if (header && row == *header)
        return row;
    CustomRow out = row;
    for (CustomElement& e : out.elements)
        stepUp(e);
    if (out.rows)
        for (CustomRow& r : *out.rows)
            r = grow(r, header);
    return out;
}

// Options for restyling a widget that is not rebuilt; just the palette varies, and fields not set
// here keep their defaults.
Options inPlace(Palette palette)
{
    Options o;
    o.detail = CustomDesignDetail::detailed;
    o.arrangement = Arrangement::cards;
    o.palette = palette;
    return o;
}

} // namespace repairRules

using namespace repairRules;

CustomWidgetDefinition fixed(const CustomWidgetDefinition& widget)
{
    // Too deep a nesting is handed back untouched, schema included, before any of the work below.
    if (depth(widget) > maximumDepth)
        return widget;
    CustomWidgetDefinition result = widget;
    const Anatomy a = anatomy(widget);
    if (a.rearrangeable && !a.parts.isEmpty()) {
        Options o = options(widget);
        // A simple widget is raised to detailed only if it has no design header and is not
        // compact; otherwise simple is kept.
        if (o.detail == CustomDesignDetail::simple && !hasDesignHeader(widget) && !o.compact)
            o.detail = CustomDesignDetail::detailed;
        result = build(widget, QString(), o, currentLook(widget));
    } else if (widget.background) {
        std::optional<QString> bg;
        // The first background entry that resolves to a hex colour stands for the whole background
        // in the contrast check.
        for (const QString& entry : *widget.background)
            if ((bg = CustomColors::hex(entry)))
                break;
        if (bg) {
            const auto l = luminance(*bg);
            // Dark backgrounds get white text. An unknown luminance falls to the near-black side.
            const QString replacement = (l && *l < 0.4) ? QStringLiteral("#FFFFFF") : QStringLiteral("#1C1C1E");
            for (CustomRow& r : result.rows)
                r = recoloured(r, *bg, replacement);
        }
    }

    QSet<WidgetSize> bad;
    for (const auto& [finding, sizes] : findings(result))
        if (finding == Finding::clipped || finding == Finding::emptySpace)
            for (WidgetSize s : sizes)
                bad.insert(s);
    // If every size is bad, none is dropped, since that would leave the list empty. With three
    // sizes and one bad, two are kept.
    const bool everyBad = std::all_of(result.sizes.begin(), result.sizes.end(), [&](WidgetSize s) { return bad.contains(s); });
    if (!bad.isEmpty() && !result.sizes.isEmpty() && !everyBad) {
        QList<WidgetSize> kept;
        for (WidgetSize s : result.sizes)
            if (!bad.contains(s))
                kept.append(s);
        const QSet<WidgetSize> keptSet(kept.begin(), kept.end());
        // The smaller version is built apart, so result stays whole if the check at the end
        // rejects it.
        CustomWidgetDefinition candidate = result;
        candidate.sizes = kept;
        candidate.rows.clear();
        for (CustomRow r : result.rows) {
            // Empty reads as every size, as the critic and the cleaning read it.
            if (!r.showIn || r.showIn->isEmpty()) {
                candidate.rows.append(r);
                continue;
            }
            QList<WidgetSize> shown;
            for (WidgetSize s : *r.showIn)
                if (keptSet.contains(s))
                    shown.append(s);
            // A row shown only in dropped sizes goes too; storing its empty list would make it
            // appear in every size.
            if (shown.isEmpty())
                continue;
            // Compared as sets, so order and duplicates don't matter. With A and B kept, a row for
            // B, A and C is left with B and A, and its limit is removed.
            if (QSet<WidgetSize>(shown.begin(), shown.end()) == keptSet)
                r.showIn.reset();
            else
                r.showIn = shown;
            candidate.rows.append(r);
        }
        // Measured against the original widget, not the rebuilt result, so content lost in either
        // step counts.
        if (keepsEverything(widget, candidate, false))
            result = candidate;
    }
    result.schema = result.requiredSchema();
    return result;
}

namespace {

// Each finding costs its weight plus 4 for every size after the first: one of weight w on three
// sizes costs w + 8. The total never falls below 0.
int scoreOf(const Findings& found)
{
    int penalty = 0;
    for (const auto& [finding, sizes] : found)
        penalty += weight(finding) + 4 * std::max<int>(0, int(sizes.size()) - 1);
    return std::max(0, 100 - penalty);
}

} // namespace

int score(const CustomWidgetDefinition& widget) { return scoreOf(findings(widget)); }

// givenScore must be the score of given. On a tie the new design wins.
CustomWidgetDefinition guarded(const CustomWidgetDefinition& given, int givenScore, CustomWidgetDefinition design)
{
    return score(design) < givenScore ? given : design;
}

CustomDesignReport inspect(const CustomWidgetDefinition& widget)
{
    CustomDesignReport report;
    const Findings found = findings(widget);
    if (found.isEmpty())
        return report;
    for (const auto& [finding, sizes] : found)
        report.findings.append(text(finding, sizes));
    report.score = scoreOf(found);
    // Runs the whole repair and compares, so fixable means that fixed() would change something,
    // not that the score would rise.
    report.fixable = !(fixed(widget) == widget);
    return report;
}

CustomWidgetDefinition bigger(const CustomWidgetDefinition& widget)
{
    if (depth(widget) > maximumDepth)
        return widget;
    // Only the first design header is spared. It is copied so that grow() can compare rows with it
    // while they are being replaced.
    std::optional<CustomRow> header;
    for (const CustomRow& r : widget.rows)
        if (isDesignHeader(r)) {
            header = r;
            break;
        }
    CustomWidgetDefinition out = widget;
    for (CustomRow& r : out.rows)
        r = grow(r, header);
    out.schema = out.requiredSchema();
    return out;
}

CustomWidgetDefinition refine(const CustomWidgetDefinition& widget, CustomRefinement refinement, const QString& wish)
{
    const Anatomy a = anatomy(widget);
    Options o = options(widget);
    std::optional<CustomLook> look = lookFor(widget, wish);
    using D = CustomDesignDetail;
    // Without parts to rearrange, or when nested too deeply, only the refinements that work in
    // place have an effect; the rest return the widget unchanged.
    if (!a.rearrangeable || a.parts.isEmpty() || depth(widget) > maximumDepth) {
        switch (refinement) {
        case CustomRefinement::nicer: return fixed(widget);
        case CustomRefinement::biggerNumbers: return bigger(widget);
        case CustomRefinement::colorful:
        case CustomRefinement::calm: {
            CustomWidgetDefinition out = restyled(
                widget, inPlace(refinement == CustomRefinement::calm ? Palette::calm : Palette::colorful));
            // requiredSchema() is called only within the depth limit; beyond it the schema stays
            // as restyled() left it.
            if (depth(out) <= maximumDepth)
                out.schema = out.requiredSchema();
            return out;
        }
        default: return widget;
        }
    }
    CustomWidgetDefinition source = widget;
    // A refinement changes how the widget looks, not where it may stand; only
    // "More compact" gives sizes up.
    o.keepSizes = refinement != CustomRefinement::compact;
    switch (refinement) {
    case CustomRefinement::nicer:
        if (o.detail == D::simple && !o.compact)
            o.detail = D::detailed;
        o.prune = false;
        // The rebuilt design passes through fixed() as well, so its findings are handled before it
        // is returned.
        return fixed(build(widget, wish, o, look));
    case CustomRefinement::moreDetail:
        if (o.detail == D::simple)
            o.detail = D::detailed;
        else if (o.detail == D::detailed)
            o.detail = D::rich;
        else {
            // There is no level above rich, so a further request turns on symbols and charts
            // instead.
            o.icons = true;
            o.charts = true;
        }
        o.compact = false;
        break;
    case CustomRefinement::lessDetail:
        if (o.detail == D::rich)
            o.detail = D::detailed;
        else if (o.detail == D::detailed)
            o.detail = D::simple;
        else
            o.icons = false;
        // Charts go at every level, while symbols are switched off only once the detail can't drop
        // further.
        o.charts = false;
        o.prune = true;
        break;
    case CustomRefinement::biggerNumbers: return bigger(widget);
    case CustomRefinement::addChart:
        o.charts = true;
        if (o.detail == D::simple)
            o.detail = D::detailed;
        o.compact = false;
        break;
    case CustomRefinement::addIcons: o.icons = true; break;
    case CustomRefinement::compact:
        o.compact = true;
        o.prune = true;
        break;
    case CustomRefinement::colorful:
        o.palette = Palette::colorful;
        // A background that belongs to a recognised look is removed along with it; any other
        // background stays in source.
        if (currentLook(widget))
            source.background.reset();
        look.reset();
        break;
    case CustomRefinement::calm:
        o.palette = Palette::calm;
        // These four looks are swapped for midnight; another look is kept, and no look stays none.
        if (look
            && (look->id == QLatin1String("neon") || look->id == QLatin1String("candy") || look->id == QLatin1String("sunset")
                || look->id == QLatin1String("aurora")))
            look = CustomLooks::named(QStringLiteral("midnight"));
        break;
    }
    return build(source, wish, o, look);
}

} // namespace qv::CustomAIDesigner

namespace qv::CustomRefinements {

namespace {

// The pointers refer to string literals, which live as long as the program. They are read as
// Latin-1, so new entries must fit that.
struct RefinementRow {
    CustomRefinement refinement;
    const char* id;
    const char* key;
    const char* english;
};

// Rows must stand in the order of the enum's values, counted from 0, because rawValue() and
// title() use the value as an index.
const QList<RefinementRow>& refinementTable()
{
    static const QList<RefinementRow> t{
        {CustomRefinement::nicer, "nicer", "custom.refine.nicer", "Make it nicer"},
        {CustomRefinement::moreDetail, "moreDetail", "custom.refine.more", "More details"},
        {CustomRefinement::lessDetail, "lessDetail", "custom.refine.less", "Fewer details"},
        {CustomRefinement::biggerNumbers, "biggerNumbers", "custom.refine.bigger", "Bigger numbers"},
        {CustomRefinement::addChart, "addChart", "custom.refine.chart", "Add a chart"},
        {CustomRefinement::addIcons, "addIcons", "custom.refine.icons", "Add symbols"},
        {CustomRefinement::compact, "compact", "custom.refine.compact", "More compact"},
        {CustomRefinement::colorful, "colorful", "custom.refine.colorful", "More colour"},
        {CustomRefinement::calm, "calm", "custom.refine.calm", "Calmer"},
    };
    return t;
}

} // namespace

const QList<CustomRefinement>& allCases()
{
    // Derived from the table, so a new row there appears here in the same place.
    static const QList<CustomRefinement> all = [] {
        QList<CustomRefinement> l;
        for (const RefinementRow& r : refinementTable())
            l.append(r.refinement);
        return l;
    }();
    return all;
}

QString rawValue(CustomRefinement refinement)
{
    return QString::fromLatin1(refinementTable()[int(refinement)].id);
}

std::optional<CustomRefinement> fromRaw(const QString& raw)
{
    // The match is exact and case-sensitive: "moreDetail" is found, "moredetail" gives nullopt.
    for (const RefinementRow& r : refinementTable())
        if (raw == QLatin1String(r.id))
            return r.refinement;
    return std::nullopt;
}

QString title(CustomRefinement refinement)
{
    const RefinementRow& r = refinementTable()[int(refinement)];
    return L(QString::fromLatin1(r.key), QString::fromLatin1(r.english));
}

} // namespace qv::CustomRefinements
