/*
 * Redesigns a widget by reading it into parts, choosing a recipe for its topic and laying the
 * parts out for each size. A candidate is accepted only if the original content is still there;
 * otherwise the next attempt forces in what was lost, and after the last one the widget's own rows
 * are merely restyled. The variants are made by running this same build with different
 * arrangements and looks, then dropping results that repeat an earlier one.
 */
#include "CustomDesignKit.h"

#include "custom/document/CustomColors.h"
#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"


namespace qv::CustomAIDesigner {

namespace passRules {

// Two absent refs count as equal, so pruning also drops a conditional mark without a ref when the
// main element has none either.
bool sameRef(const std::optional<QString>& a, const std::optional<QString>& b) { return a == b; }

// Looks at path and text alone. An icon whose tokens sit only in its symbol therefore has no ref
// here.
std::optional<QString> ownRef(const CustomElement& e)
{
    if (e.path)
        return pathRef(*e.path);
    const QStringList t = tokenRefs(e.text);
    if (t.isEmpty())
        return std::nullopt;
    return t.first();
}

bool conditionalSymbol(const CustomElement& e)
{
    for (const CustomTokens::Found& found : CustomTokens::scan(e.symbol.value_or(QString())))
        if (found.token.contains(QLatin1String("|if:")))
            return true;
    return false;
}

// Works on its own copy. Where the main element is already text or a value, a visual of the same
// ref repeats that figure and is removed. Parts led by a gauge, image or other type are left as
// they are.
Anatomy pruned(Anatomy a)
{
    for (Part& part : a.parts) {
        const auto ref = primaryRef(part.main);
        const bool textual = part.main.type == CustomElementType::text || part.main.type == CustomElementType::value;
        if (!textual)
            continue;
        if (ref)
            part.visuals.removeIf([&](const CustomElement& v) { return primaryRef(v) == ref; });
        part.marks.removeIf([&](const CustomElement& m) { return conditionalSymbol(m) && sameRef(ownRef(m), ref); });
    }
    return a;
}

std::optional<CustomLook> builtIn(const QString& id)
{
    for (const CustomLook& look : CustomLooks::all())
        if (look.id == id)
            return look;
    return std::nullopt;
}

} // namespace passRules

using namespace passRules;

CustomWidgetDefinition build(const CustomWidgetDefinition& widget, const QString& wish, const Options& options,
                             const std::optional<CustomLook>& look)
{
    // Too deep to take apart: settled as it stands, never walked.
    if (depth(widget) > maximumDepth)
        return widget;
    const Anatomy anatomyRead = anatomy(widget);
    const Recipe chosen = recipe(topic(widget, anatomyRead, wish));

    CustomWidgetDefinition base = widget;
    // An accent is kept when it parses as a colour and is not one of the plain ones; otherwise the
    // recipe's accent replaces it. Either way base.accent is set, which the dereference for the
    // kit below depends on.
    const auto h = widget.accent ? CustomColors::hex(*widget.accent) : std::nullopt;
    // Compared normalised: " #0a84ff " is the plain blue too.
    base.accent = (h && !plainAccents().contains(*h)) ? *h : chosen.accent;
    if (base.symbol.isEmpty() || base.symbol == QLatin1String("square.dashed"))
        base.symbol = chosen.symbol;

    // Without parts that can be moved, the rows keep their arrangement and only the styling
    // changes.
    if (!anatomyRead.rearrangeable || anatomyRead.parts.isEmpty())
        return finished(restyled(base, options), look);

    const Anatomy parts = options.prune ? pruned(anatomyRead) : anatomyRead;
    // Signatures lost so far. The set grows from attempt to attempt, so an element forced in on
    // the second try is still forced on the third.
    QSet<QString> missing;
    // The first try runs with nothing forced, the second forces the missing elements, and the
    // third also sets complete.
    for (int attempt = 0; attempt < 3; ++attempt) {
        Options o = options;
        o.complete = attempt == 2;
        o.forced = missing;
        Kit kit{base, parts, chosen, o, *base.accent, WidgetSize::large};
        QList<WidgetSize> sizeList = sizes(kit);
        CustomWidgetDefinition candidate = base;
        // Drops sizes from the end of the list until the merged rows fit maximumRows. The last
        // remaining size is kept even if it is still over the limit.
        while (true) {
            QList<std::pair<WidgetSize, QList<CustomRow>>> layouts;
            for (WidgetSize s : sizeList)
                layouts.append({s, arrangement(kit, s)});
            candidate.rows = merged(layouts);
            candidate.sizes = sizeList;
            if (candidate.allRows().size() <= CustomRow::maximumRows || sizeList.size() < 2)
                break;
            sizeList.removeLast();
        }
        // Computed only once rows and sizes have settled, because it is derived from the
        // candidate's content.
        candidate.schema = candidate.requiredSchema();
        // The comparison is with the untouched widget rather than the pruned parts, so it has to
        // be told whether pruning was on.
        if (keepsEverything(widget, candidate, options.prune))
            return finished(candidate, look);
        QSet<QString> have;
        // Signatures leave out styling, so an element that merely got a new size or colour counts
        // as present.
        for (const CustomElement& e : candidate.allElements())
            have.insert(signature(e));
        for (const CustomElement& e : widget.allElements())
            if (carriesData(e)) {
                const QString s = signature(e);
                if (!have.contains(s))
                    missing.insert(s);
            }
    }
    return finished(restyled(base, options), look);
}

// A look named in the wish comes first. If its id matches no built-in look, the look the widget
// already wears is used.
std::optional<CustomLook> lookFor(const CustomWidgetDefinition& definition, const QString& wish)
{
    if (const auto id = namedLook(wish))
        if (auto look = builtIn(*id))
            return look;
    return currentLook(definition);
}

QList<CustomDesignVariant> variants(const CustomWidgetDefinition& widget, const QString& wish, CustomDesignDetail detail)
{
    const Anatomy a = anatomy(widget);
    const Recipe r = recipe(topic(widget, a, wish));
    const auto id = namedLook(wish);
    const std::optional<CustomLook> named = id ? builtIn(*id) : std::nullopt;
    // A look named in the wish applies to every variant; the recipe's hero and list looks are only
    // fallbacks.
    const auto lookOr = [&](const QString& fallback) { return named ? named : builtIn(fallback); };

    Options o;
    o.detail = detail;
    struct Plan {
        const char* id;
        Arrangement arrangement;
        std::optional<CustomLook> look;
        const char* key;
        const char* fallback;
    };
    const QList<Plan> plans{
        {"cards", Arrangement::cards, lookFor(widget, wish), "custom.design.variant.cards", "Cards"},
        {"hero", Arrangement::hero, lookOr(r.heroLook), "custom.design.variant.hero", "Highlight"},
        {"list", Arrangement::list, lookOr(r.listLook), "custom.design.variant.list", "List"},
    };
    QList<CustomDesignVariant> out;
    const int given = score(widget);
    for (const Plan& plan : plans) {
        o.arrangement = plan.arrangement;
        CustomWidgetDefinition built = guarded(widget, given, build(widget, wish, o, plan.look));
        // Compares with the variants already accepted, so of two equal results the earlier plan
        // stays, in the order cards, hero, list. The returned list may thus be shorter than the
        // plans.
        const bool repeated = std::any_of(out.begin(), out.end(), [&](const CustomDesignVariant& v) {
            return v.widget.rows == built.rows && v.widget.background == built.background && v.widget.sizes == built.sizes;
        });
        if (repeated)
            continue;
        QString title;
        // An arrangement name would mislead for a widget whose rows were not rearranged, so the
        // title names the look it wears instead, with "Glass" when none is recognised.
        if (a.rearrangeable) {
            title = L(QString::fromLatin1(plan.key), QString::fromLatin1(plan.fallback));
        } else if (const auto worn = currentLook(built)) {
            title = worn->title;
        } else {
            title = L(QStringLiteral("custom.look.glass"), QStringLiteral("Glass"));
        }
        out.append({QString::fromLatin1(plan.id), title, std::move(built)});
    }
    return out;
}

} // namespace qv::CustomAIDesigner
