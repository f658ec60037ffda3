/*
 * Brings a widget definition into the ranges the rest of the program may rely on.
 * CustomWidgetDefinition::sanitized cleans its own fields and hands one row budget down through
 * the tree; each row cleans its elements, nested rows and style. The work is done on copies, so
 * the original stays untouched. Numbers out of range are mostly clamped, while unknown words and
 * emptied lists become absent, so that "not set" has one form.
 */
#include "CustomColors.h"
#include "CustomHistory.h"
#include "CustomWidgetDefinition.h"
#include "settings/Graphemes.h"
#include "settings/Localization.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

using CleanKind = CustomElementType;

// Clamped to lo...hi; not a number becomes lo.
double clampedTo(double v, double lo, double hi) { return std::isnan(v) ? lo : std::clamp(v, lo, hi); }

// Strips spaces and tabs only; unlike trimmed(), it leaves line breaks.
QString trimBlanks(const QString& s)
{
    qsizetype a = 0, b = s.size();
    while (a < b && (s[a] == QLatin1Char(' ') || s[a] == QLatin1Char('\t')))
        ++a;
    while (b > a && (s[b - 1] == QLatin1Char(' ') || s[b - 1] == QLatin1Char('\t')))
        --b;
    return s.mid(a, b - a);
}

std::optional<QString> oneOf(const std::optional<QString>& v, const QStringList& allowed)
{
    return v && allowed.contains(*v) ? v : std::nullopt;
}

std::optional<QStringList> nonEmpty(QStringList list)
{
    return list.isEmpty() ? std::nullopt : std::optional<QStringList>(std::move(list));
}

// Items survive for these four kinds and are dropped for others. Blank ones go before the limit is
// counted, so they take no place.
std::optional<QStringList> cleanItems(const CustomElement& e)
{
    if (!e.items)
        return std::nullopt;
    QStringList out;
    switch (e.type) {
    case CleanKind::donut:
    case CleanKind::rings:
        for (const QString& item : *e.items)
            if (const QString t = item.trimmed(); !t.isEmpty() && out.size() < CustomElement::maximumChartParts)
                out.append(t);
        break;
    case CleanKind::choice: {
        QStringList seen;
        for (const QString& item : *e.items) {
            QString t = item.trimmed();
            // Without braces an option can't carry a "{…}" reference.
            t.remove(QLatin1Char('{'));
            t.remove(QLatin1Char('}'));
            // Options that differ only in case count as one, and the first stays: "On", "on",
            // "Off" gives "On", "Off". A checklist, below, keeps its repeats.
            if (t.isEmpty() || seen.contains(t.toLower()))
                continue;
            seen.append(t.toLower());
            out.append(Graphemes::prefix(t, 24));
            if (out.size() == CustomElement::maximumChoiceOptions)
                break;
        }
        break;
    }
    case CleanKind::checklist:
        for (const QString& item : *e.items) {
            const QString t = item.trimmed();
            if (t.isEmpty())
                continue;
            out.append(Graphemes::prefix(t, 60));
            if (out.size() == CustomElement::maximumChecklistItems)
                break;
        }
        break;
    default:
        return std::nullopt;
    }
    return nonEmpty(out);
}

} // namespace

CustomElement CustomElement::sanitized() const
{
    CustomElement e = *this;
    if (e.type == CleanKind::icon && (!e.symbol || e.symbol->isEmpty()))
        e.symbol = QStringLiteral("star.fill");
    if (e.decimals)
        e.decimals = std::clamp<qint64>(*e.decimals, 0, 6);
    if (e.limit)
        e.limit = std::clamp<qint64>(*e.limit, 1, 12);
    if (e.rules)
        e.rules = e.rules->mid(0, 4);
    if (e.name)
        e.name = Graphemes::prefix(e.name->toLower(), 16);
    e.reset = oneOf(e.reset, {QStringLiteral("day"), QStringLiteral("week"), QStringLiteral("never")});
    e.design = oneOf(e.design, designs());
    e.weight = oneOf(e.weight, weights());
    if (e.maxLines)
        e.maxLines = std::clamp<qint64>(*e.maxLines, 1, 8);
    if (e.sort) {
        const QString s = trimBlanks(*e.sort);
        e.sort = s.isEmpty() ? std::nullopt : std::optional<QString>(s);
    }
    // A list takes its entries from data, so it keeps filter, sort and columns and loses typed
    // items; for other kinds it is the reverse.
    if (e.type == CleanKind::list) {
        e.items.reset();
    } else {
        e.filter.reset();
        e.sort.reset();
        e.descending.reset();
        e.columns.reset();
        e.items = cleanItems(*this);
    }
    if (e.colors)
        e.colors = nonEmpty(e.colors->mid(0, 6));
    // Tested first because std::clamp would let a NaN through.
    if (e.tracking)
        e.tracking = std::isfinite(*e.tracking) ? std::optional<double>(std::clamp(*e.tracking, -2.0, 10.0)) : std::nullopt;
    // Rounded before clamping: 2.4 becomes 2 and then 3. Kinds other than choice lose the value.
    if (e.every && e.type == CleanKind::choice && std::isfinite(*e.every))
        e.every = std::clamp(std::round(*e.every), 3.0, 3600.0);
    else
        e.every.reset();
    if (!(e.type == CleanKind::sparkline && e.span && CustomHistory::spanFromRaw(*e.span)))
        e.span.reset();
    if (e.outline && e.outline->isEmpty())
        e.outline.reset();
    // Zero and negative times are dropped, not raised; 0.05 becomes 0.1.
    if (e.minutes && e.type == CleanKind::timer && std::isfinite(*e.minutes) && *e.minutes > 0)
        e.minutes = std::clamp(*e.minutes, 0.1, maximumTimerMinutes);
    else
        e.minutes.reset();
    // A scale within 0.01 of 1 changes nothing visible and is stored as absent; 3 becomes 2.
    if (e.scale) {
        if (!std::isfinite(*e.scale) || std::abs(*e.scale - 1) <= 0.01)
            e.scale.reset();
        else
            e.scale = std::clamp(*e.scale, 0.5, 2.0);
    }
    // Nearly full opacity is stored as absent. The lower bound keeps an element from vanishing: 0
    // becomes 0.2.
    if (e.opacity) {
        if (!std::isfinite(*e.opacity) || *e.opacity >= 0.995)
            e.opacity.reset();
        else
            e.opacity = std::clamp(*e.opacity, 0.2, 1.0);
    }
    if (e.columns) {
        QStringList kept;
        for (const QString& c : *e.columns)
            if (const QString t = trimBlanks(c); !t.isEmpty() && kept.size() < 4)
                kept.append(t);
        e.columns = nonEmpty(kept);
    }
    // A direction means nothing without a sort. This comes after the cleaning of `sort`, which may
    // have removed a blank one.
    if (!(e.type == CleanKind::list && e.sort))
        e.descending.reset();
    return e;
}

CustomRow CustomRow::sanitized(int depth) const
{
    int budget = maximumRows;
    return sanitized(depth, budget);
}

// `budget` is shared by reference across the whole tree, so rows cleaned earlier leave less for
// later ones.
CustomRow CustomRow::sanitized(int depth, int& budget) const
{
    // This row's own place comes first; it is given back if the row turns out empty.
    --budget;
    CustomRow r = *this;
    r.id = QUuid::createUuid();
    for (CustomElement& e : r.elements)
        e = e.sanitized();
    if (r.showIn && r.showIn->isEmpty())
        r.showIn.reset();
    if (!r.card.value_or(false))
        r.card.reset();
    if (r.rows) {
        // Callers start at depth 1, so a row at depth 6 loses its nested rows and the tree never
        // gets deeper than that.
        if (depth >= maximumDepth) {
            r.rows.reset();
        } else {
            QList<CustomRow> kept;
            for (const CustomRow& nested : *r.rows) {
                if (budget <= 0)
                    break;
                CustomRow clean = nested.sanitized(depth + 1, budget);
                // A row left without elements and nested rows is dropped and returns its place.
                // One place is enough, as its own empty rows have already returned theirs. With
                // one place left and two nested rows, an empty first row still lets the second in.
                if (!clean.elements.isEmpty() || clean.isContainer())
                    kept.append(std::move(clean));
                else
                    ++budget;
            }
            r.rows = kept.isEmpty() ? std::nullopt : std::optional<QList<CustomRow>>(std::move(kept));
        }
    }
    if (r.columns)
        r.columns = std::clamp<qint64>(*r.columns, 1, 6);
    r.width = cleanLength(r.width);
    r.height = cleanLength(r.height);
    // clampedTo turns a NaN into the lower bound, so layout never meets one from these fields.
    if (r.padding)
        r.padding = clampedTo(*r.padding, 0, 40);
    r.valign = oneOf(r.valign, {QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")});
    if (r.x)
        r.x = clampedTo(*r.x, 0, 100);
    if (r.y)
        r.y = clampedTo(*r.y, 0, 100);
    // Width and height start at 1, not 0, so a placed row can't shrink to nothing.
    if (r.w)
        r.w = clampedTo(*r.w, 1, 100);
    if (r.h)
        r.h = clampedTo(*r.h, 1, 100);
    if (r.style) {
        const CustomStyle clean = r.style->sanitized();
        r.style = clean.isEmpty() ? std::nullopt : std::optional<CustomStyle>(clean);
    }
    return r;
}

CustomWidgetDefinition CustomWidgetDefinition::sanitized() const
{
    CustomWidgetDefinition d = *this;
    const QString trimmedName = name.trimmed();
    d.name = trimmedName.isEmpty() ? L(QStringLiteral("custom.untitled"), QStringLiteral("Untitled widget"))
                                   : Graphemes::prefix(trimmedName, 48);
    if (trimBlanks(symbol).isEmpty())
        d.symbol = QStringLiteral("square.dashed");
    d.sizes.clear();
    // Walking the standard sizes puts them in a fixed order and drops repeats and other sizes. If
    // none is left, three defaults are set.
    for (WidgetSize s : WidgetSizes::standardSizes())
        if (sizes.contains(s))
            d.sizes.append(s);
    if (d.sizes.isEmpty())
        d.sizes = {WidgetSize::small, WidgetSize::wide, WidgetSize::large};
    d.rows.clear();
    // The first rows in document order, nested ones counted: no view, store
    // or runtime ever holds more.
    int budget = CustomRow::maximumRows;
    // With three rows of 39 nested rows each, the first two use up the 80 places and the third is
    // dropped.
    for (const CustomRow& r : rows) {
        if (budget <= 0)
            break;
        CustomRow clean = r.sanitized(1, budget);
        if (!clean.elements.isEmpty() || clean.isContainer())
            d.rows.append(std::move(clean));
        else
            ++budget;
    }
    if (alerts) {
        QList<CustomAlert> kept;
        // Alerts that can't be cleaned are skipped without using up the limit.
        for (const CustomAlert& a : *alerts)
            if (auto clean = a.sanitized(); clean && kept.size() < maximumAlerts)
                kept.append(*clean);
        d.alerts = kept.isEmpty() ? std::nullopt : std::optional<QList<CustomAlert>>(std::move(kept));
    }
    if (d.source)
        d.source = d.source->sanitized();
    if (extraSources) {
        QList<CustomSource> kept;
        QStringList names;
        for (const CustomSource& s : *extraSources) {
            // Extra sources are reached by name, so one without a valid name is dropped, and of
            // two with the same name the first stays.
            if (!s.name || !CustomSource::isValidName(*s.name) || names.contains(*s.name))
                continue;
            names.append(*s.name);
            kept.append(s.sanitized());
            if (kept.size() == maximumExtraSources)
                break;
        }
        d.extraSources = kept.isEmpty() ? std::nullopt : std::optional<QList<CustomSource>>(std::move(kept));
    }
    if (link) {
        const QString t = link->trimmed();
        d.link = t.isEmpty() ? std::nullopt : std::optional<QString>(Graphemes::prefix(t, 500));
    }
    if (background) {
        QStringList kept;
        // Colours that can't be read are skipped before counting to three; the rest are stored in
        // the form CustomColors::hex returns.
        for (const QString& c : *background)
            if (const auto hex = CustomColors::hex(c); hex && kept.size() < 3)
                kept.append(*hex);
        d.background = nonEmpty(kept);
    }
    // Worked out last, from the cleaned fields, so that content dropped above doesn't raise it. A
    // schema newer than this program knows is left as it is.
    if (schema <= currentSchema)
        d.schema = d.requiredSchema();
    return d;
}

} // namespace qv
