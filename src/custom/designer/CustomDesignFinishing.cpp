/*
 * Recolours and checks widget designs whose rows already exist. restyled() sends a copy of the
 * design through one Painter and may then put a whole look on top; finished() applies a given look
 * and afterwards sets header badges and leftover white text through finishRow(). keepsEverything()
 * compares a candidate with its input and answers whether data, sources and links came through.
 * Definitions come in by const reference and go out by value, so the caller's design is untouched.
 * The two restyling functions hand back a design deeper than maximumDepth unchanged.
 */
#include "CustomAIDesigner.h"
#include "CustomDesignRows.h"

#include "custom/document/CustomColors.h"
#include "custom/values/CustomTokens.h"

#include <QHash>

namespace qv::CustomAIDesigner {

namespace finishRules {

using FT = CustomElementType;

// Must stay in upper case: the comparisons below call toUpper() on the other side, so a lower-case
// value here would match nothing.
const QString& white()
{
    static const QString w = QStringLiteral("#FFFFFF");
    return w;
}

bool isTextOrValue(const CustomElement& e) { return e.type == FT::text || e.type == FT::value; }

// One instance has to serve a whole definition, since the card counter carries over from one
// top-level row to the next.
struct Painter {
    QString accent;
    Palette palette;
    int cards = 0;

    void colourfulInk(CustomElement& e) const
    {
        // Only unset colours and the three theme names turn white. A hex colour or a name such as
        // positive stays, so meaning given by colour survives on the gradient.
        if (e.type != FT::text && e.type != FT::value && e.type != FT::icon)
            return;
        if (!e.color || *e.color == QLatin1String("primary") || *e.color == QLatin1String("secondary")
            || *e.color == QLatin1String("accent"))
            e.color = white();
    }

    static void calmInk(CustomElement& e)
    {
        if (isTextOrValue(e)) {
            // White text returns to primary because paint() swaps the gradient behind it for
            // glass. Icons whose symbol holds a token are left out below and keep their colour.
            if (e.color && e.color->toUpper() == white())
                e.color = QStringLiteral("primary");
        } else if (e.type == FT::icon && e.color
                   && (*e.color == QLatin1String("accent") || e.color->startsWith(QLatin1Char('#')))
                   && CustomTokens::scan(e.symbol.value_or(QString())).isEmpty()) {
            e.color = QStringLiteral("secondary");
        }
    }

    // Works from the outside in. `inside` tells child rows that a gradient lies behind them and is
    // never reset on the way down, so text nested several rows deep in a card turns white too.
    CustomRow paint(CustomRow row, bool inside)
    {
        if (palette == Palette::colorful) {
            if (row.style && row.style->background && *row.style->background == QStringList{QStringLiteral("glass")}) {
                // The first card uses a turn of 0, the second 38, the third 76. Counting happens
                // before the recursion, so a glass row nested in a card takes the next number.
                const QString c = turned(accent, cards * 38.0);
                ++cards;
                row.style->background = QStringList{shade(c, -0.05), shade(c, -0.38)};
                inside = true;
            }
            if (inside)
                for (CustomElement& e : row.elements)
                    colourfulInk(e);
        } else if (palette == Palette::calm) {
            if (row.style && row.style->background) {
                const QStringList& b = *row.style->background;
                // A single named background such as accent is left alone, which keeps a header
                // badge visible. Gradients and single hex colours become glass.
                if (b.size() >= 2 || (b.size() == 1 && b.first().startsWith(QLatin1Char('#'))))
                    row.style->background = QStringList{QStringLiteral("glass")};
            }
            for (CustomElement& e : row.elements)
                calmInk(e);
        }
        if (row.rows)
            for (CustomRow& r : *row.rows)
                r = paint(r, inside);
        return row;
    }
};

bool hasTwoColourRow(const CustomWidgetDefinition& d)
{
    bool found = false;
    detail::walkRows(d.rows, [&](const CustomRow& r, int) {
        if (r.style && r.style->background && r.style->background->size() >= 2)
            found = true;
        return !found;
    });
    return found;
}

// `corner`: the badge's own corner before the look was applied, whose
// restyling gives every card one.
CustomRow finishRow(CustomRow row, bool header, std::optional<double> corner, const QString& ink, const CustomLook& look)
{
    bool badgeDone = false;
    if (header && row.rows && !row.rows->isEmpty()) {
        CustomRow& badge = row.rows->first();
        // The style is replaced as a whole, so anything else the look gave the badge goes with it.
        CustomStyle s;
        s.background = QStringList{QStringLiteral("accent")};
        s.corner = corner.value_or(7.0);
        badge.style = s;
        for (CustomElement& e : badge.elements)
            e.color = ink;
        badgeDone = true;
    } else if (!look.ink) {
        // Runs only when the look names no ink of its own; white then falls back to theme colours.
        for (CustomElement& e : row.elements)
            if (e.color && e.color->toUpper() == white()) {
                if (isTextOrValue(e))
                    e.color = QStringLiteral("primary");
                else if (e.type == FT::icon)
                    e.color = QStringLiteral("accent");
            }
    }
    if (row.rows)
        for (qsizetype i = 0; i < row.rows->size(); ++i) {
            // The inked badge keeps its ink: white on the accent stays readable.
            if (badgeDone && i == 0)
                continue;
            (*row.rows)[i] = finishRow((*row.rows)[i], false, std::nullopt, ink, look);
        }
    return row;
}

bool hasBlocking(const CustomWidgetDefinition& d)
{
    for (const CustomWidgetIssue& issue : d.issues())
        if (issue.isBlocking())
            return true;
    return false;
}

} // namespace finishRules

using namespace finishRules;

CustomWidgetDefinition restyled(const CustomWidgetDefinition& definition, const Options& options)
{
    if (options.palette == Palette::normal || depth(definition) > maximumDepth)
        return definition;
    CustomWidgetDefinition out = definition;
    Painter painter{CustomColors::hex(definition.accent.value_or(QString())).value_or(QStringLiteral("#5B8DEF")),
                    options.palette};
    for (CustomRow& r : out.rows)
        r = painter.paint(r, false);
    if (options.palette == Palette::colorful) {
        // Checked after painting, when glass cards have already become two-colour rows. This
        // branch therefore serves designs without cards and without a background, and builds a
        // look for them from the accent.
        if (!hasTwoColourRow(out) && !out.background) {
            const QString a = painter.accent;
            CustomLook look;
            look.id = QStringLiteral("designer");
            look.background = QStringList{shade(a, -0.1), shade(turned(a, 40), -0.5)};
            look.accent = shade(a, 0.35);
            look.ink = white();
            look.muted = QStringLiteral("#B0B0B5");
            look.card = QStringList{QStringLiteral("glass")};
            out = CustomLooks::apply(look, out);
        }
    } else if (out.background) {
        for (const CustomLook& look : CustomLooks::all()) {
            const bool loud = look.id == QLatin1String("neon") || look.id == QLatin1String("candy")
                || look.id == QLatin1String("sunset");
            // The look in use is recognised by its background alone, so a background that differs
            // in one entry is kept.
            if (loud && look.background && *look.background == *out.background) {
                if (auto midnight = CustomLooks::named(QStringLiteral("midnight")))
                    out = CustomLooks::apply(*midnight, out);
                break;
            }
        }
    }
    return out;
}

CustomWidgetDefinition finished(const CustomWidgetDefinition& definition, const std::optional<CustomLook>& look)
{
    if (!look || depth(definition) > maximumDepth)
        return definition;
    QHash<int, std::optional<double>> headers; // position → the badge's corner
    for (int i = 0; i < definition.rows.size(); ++i)
        if (isDesignHeader(definition.rows[i])) {
            const CustomRow& badge = definition.rows[i].rows->first();
            headers.insert(i, badge.style ? badge.style->corner : std::nullopt);
        }
    // The badge corners are looked up by row index later, which relies on apply() keeping the
    // number and order of the top-level rows.
    CustomWidgetDefinition dressed = CustomLooks::apply(*look, definition);
    const auto c = contrast(look->accent, white());
    // An accent with a contrast of 1.5 against white gets dark ink. At 1.8 or more, or when no
    // contrast can be computed, the ink is white.
    const QString ink = (c && *c < 1.8) ? QStringLiteral("#1C1C1E") : white();
    for (int i = 0; i < dressed.rows.size(); ++i)
        dressed.rows[i] = finishRow(dressed.rows[i], headers.contains(i), headers.value(i), ink, *look);
    // Computed last, so that it covers both the look and the row changes above.
    dressed.schema = dressed.requiredSchema();
    return dressed;
}

bool keepsEverything(const CustomWidgetDefinition& input, const CustomWidgetDefinition& candidate, bool dropping)
{
    // Too deep to walk safely, or deeper than a design may be.
    if (depth(candidate) > CustomRow::maximumDepth || depth(input) > maximumDepth)
        return false;
    if (refs(input) != refs(candidate))
        return false;
    if (input.source != candidate.source || input.extraSources != candidate.extraSources || input.alerts != candidate.alerts
        || input.link != candidate.link)
        return false;
    // Being a set, it counts repeats once: two input elements with the same signature are
    // satisfied by one in the candidate.
    QSet<QString> have;
    for (const CustomElement& e : candidate.allElements())
        have.insert(signature(e));
    for (const CustomElement& e : input.allElements()) {
        if (!carriesData(e))
            continue;
        // `dropping` lets visuals and icons vanish, but refs() had to be equal in both designs
        // before this point.
        if (dropping && (visualTypes().contains(e.type) || e.type == CustomElementType::icon))
            continue;
        if (!have.contains(signature(e)))
            return false;
    }
    if (candidate.allRows().size() > CustomRow::maximumRows)
        return false;
    // A blocking issue is tolerated only if the input already had one.
    if (hasBlocking(candidate))
        return hasBlocking(input);
    return true;
}

} // namespace qv::CustomAIDesigner
