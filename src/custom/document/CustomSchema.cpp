/*
 * Works out the lowest schema level, 1 to 6, that a widget definition needs. requiredSchema tests
 * the highest level first and returns at the first feature that demands it, so a level is only
 * reached once those above it are ruled out. For that it asks the elements through the usesSchema
 * methods, which look at fields first and then search their texts for tokens. Each of those
 * methods answers for its own level alone: a false from one says nothing about the others. Nothing
 * is stored, so the answer follows the definition as it stands at the call.
 */
#include "CustomElement.h"
#include "CustomWidgetDefinition.h"
#include "custom/values/CustomTokens.h"
#include "custom/values/CustomZones.h"

#include <functional>

namespace qv {

namespace {

using SchemaKind = CustomElementType;

bool typeIn(SchemaKind type, std::initializer_list<SchemaKind> types)
{
    for (SchemaKind t : types)
        if (t == type)
            return true;
    return false;
}

// The texts of an element that a level looks at, the absent ones left out.
QStringList presentTexts(std::initializer_list<const std::optional<QString>*> fields)
{
    QStringList out;
    for (const auto* f : fields)
        if (*f)
            out.append(**f);
    return out;
}

std::optional<QString> targetOf(const CustomElement& e)
{
    return e.action ? e.action->target : std::nullopt;
}

std::optional<QString> valueOf(const std::optional<CustomCondition>& c)
{
    return c ? std::optional<QString>(c->value) : std::nullopt;
}

// Goes through CustomTokens::leaves, where anyToken goes through CustomTokens::scan. The test gets
// each leaf both split and whole, and the search ends at the first hit.
bool anyLeaf(const QStringList& texts, const std::function<bool(const CustomTokens::Parts&, const QString&)>& test)
{
    for (const QString& text : texts)
        for (const QString& leaf : CustomTokens::leaves(text))
            if (test(CustomTokens::split(leaf), leaf))
                return true;
    return false;
}

bool anyToken(const QStringList& texts, const std::function<bool(const CustomTokens::Parts&, const QString&)>& test)
{
    for (const QString& text : texts)
        for (const CustomTokens::Found& f : CustomTokens::scan(text))
            if (test(CustomTokens::split(f.token), f.token))
                return true;
    return false;
}

// The part before the first colon: "data.web:temp" gives "data.web". A base without a colon gives
// an empty string, and so does one that starts with a colon.
QString prefixOf(const QString& base)
{
    const qsizetype colon = base.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : base.left(colon);
}

// The exact opposite of CustomStyle::isEmpty, so a new style field has to go into both. A shadow
// set to false counts as absent, while a corner or rotation of 0 counts as set.
bool isStyleContent(const CustomStyle& s)
{
    return (s.background && !s.background->isEmpty()) || s.corner || s.border || s.borderWidth
        || s.shadow.value_or(false) || s.opacity || s.rotation;
}

} // namespace

bool CustomElement::usesSchema2() const
{
    // An empty rule list asks for nothing, so only a filled one counts.
    if (typeIn(type, {SchemaKind::list, SchemaKind::bars, SchemaKind::curve, SchemaKind::heatmap}) || limit || (rules && !rules->isEmpty()))
        return true;
    // A path such as "web:a.b" names a source; a plain "a.b" does not.
    if (path && CustomPath::split(*path).source)
        return true;
    return anyToken(presentTexts({&text}), [](const CustomTokens::Parts& p, const QString&) {
        if (p.base == QLatin1String("item") || p.base.startsWith(QLatin1String("item:")))
            return true;
        const QString before = prefixOf(p.base);
        // The startsWith test must come first, because sliced(5) needs at least five characters.
        // For "data.web:temp" the prefix is "data.web" and the name tested is "web".
        return before.startsWith(QLatin1String("data.")) && CustomSource::isValidName(QStringView(before).sliced(5));
    });
}

bool CustomElement::usesSchema3() const
{
    // Some of these types are also claimed by another level. A curve counts for 2 and 3, and
    // requiredSchema settles on 3 because it asks the higher level first.
    if (typeIn(type, {SchemaKind::curve, SchemaKind::button, SchemaKind::counter, SchemaKind::checklist, SchemaKind::choice, SchemaKind::timer}) || action || showIf || name
        || reset)
        return true;
    return anyToken(presentTexts({&text, &symbol, &path}), [](const CustomTokens::Parts& p, const QString&) {
        if (!p.filters.isEmpty() || CustomTokens::appNames().contains(p.base) || CustomZones::split(p.base))
            return true;
        // The colon is tested first, since prefixOf gives the same empty string for a missing
        // prefix as for an empty one.
        return p.base.contains(QLatin1Char(':')) && CustomTokens::appPrefixed().contains(prefixOf(p.base));
    });
}

bool CustomElement::usesSchema4() const
{
    if ((path && path->contains(QLatin1Char('@'))) || type == SchemaKind::checklist || filter || sort || columns || design
        || weight || maxLines)
        return true;
    // Both helpers return by value and presentTexts takes addresses, so the results need names
    // that live until the call is done.
    const auto target = targetOf(*this);
    const auto condition = valueOf(showIf);
    const QStringList texts = presentTexts({&text, &symbol, &target, &condition});
    if (anyToken(texts, [](const CustomTokens::Parts&, const QString& token) { return CustomTokens::isSchema4Token(token); }))
        return true;
    return anyLeaf(texts, [](const CustomTokens::Parts&, const QString& leaf) {
        return CustomTokens::isSchema4Token(leaf) || leaf.contains(QLatin1String(".@"));
    });
}

bool CustomElement::usesSchema5() const
{
    if (typeIn(type, {SchemaKind::choice, SchemaKind::timer}) || minutes || scale || opacity)
        return true;
    if (action && (action->type == CustomAction::Kind::choose || action->type == CustomAction::Kind::timer))
        return true;
    const auto target = targetOf(*this);
    const auto condition = valueOf(showIf);
    const auto where = valueOf(filter);
    QStringList texts = presentTexts({&text, &symbol, &path, &target, &condition, &where});
    // Columns are a list of their own and can't pass through presentTexts, so they are added
    // afterwards.
    if (columns)
        texts += *columns;
    return anyLeaf(texts, [](const CustomTokens::Parts& p, const QString&) {
        if (CustomTokens::schema5Names().contains(p.base) || p.base.startsWith(QLatin1String("choice:"))
            || p.base.startsWith(QLatin1String("timer:")) || p.base.startsWith(QLatin1String("running:")))
            return true;
        // The whole filter must read "clock"; level 6 looks for filters by their "if:" prefix
        // instead.
        return p.filters.contains(QStringLiteral("clock"));
    });
}

bool CustomElement::usesSchema6() const
{
    if (schema6Types().contains(type) || (colors && !colors->isEmpty()) || tracking || outline || span || every)
        return true;
    if (action && action->type == CustomAction::Kind::set)
        return true;
    const auto target = targetOf(*this);
    const auto condition = valueOf(showIf);
    const auto where = valueOf(filter);
    QStringList texts = presentTexts({&text, &symbol, &path, &target, &condition, &where});
    if (columns)
        texts += *columns;
    // Only this level searches the items for tokens; levels 2 to 5 leave them out.
    if (items)
        texts += *items;
    return anyLeaf(texts, [](const CustomTokens::Parts& p, const QString&) {
        if (p.base.startsWith(QLatin1String("var:")) || p.base.startsWith(QLatin1String("pick:")))
            return true;
        for (const QString& f : p.filters)
            if (f.startsWith(QLatin1String("if:")))
                return true;
        return false;
    });
}

// The order of the blocks is the rule: highest level first, first hit wins. A top-level row with a
// curve, in a definition that also has extra sources, passes 6, 5 and 4 without a hit and returns
// 3, although level 2 would match as well.
qint64 CustomWidgetDefinition::requiredSchema() const
{
    const QList<CustomSource> all = allSources();
    const QList<CustomRow> flat = allRows();
    const QList<CustomElement> elements = allElements();

    // Level 6.
    if ((alerts && !alerts->isEmpty()) || readsCalendarList())
        return 6;
    for (const CustomSource& s : all)
        if (s.file)
            return 6;
    for (const CustomRow& r : flat) {
        // A row style raises the level only when it holds something to draw; an empty style object
        // does not.
        if (r.layout || r.isContainer() || r.columns || r.width || r.height || r.padding || r.valign || r.x || r.y
            || r.w || r.h || (r.style && isStyleContent(*r.style)))
            return 6;
    }
    for (const CustomElement& e : elements)
        if (e.usesSchema6())
            return 6;

    // Levels 2 to 5 look at top-level rows only: nested rows are level 6 already.
    const auto topElements = [&](bool (CustomElement::*test)() const) {
        for (const CustomRow& r : rows)
            for (const CustomElement& e : r.elements)
                if ((e.*test)())
                    return true;
        return false;
    };

    // A card set to false is the same as no card.
    for (const CustomRow& r : rows)
        if (r.card.value_or(false) || r.showIf)
            return 5;
    if (topElements(&CustomElement::usesSchema5))
        return 5;
    for (const CustomSource& s : all)
        if (s.url.contains(QLatin1String("{choice:")))
            return 5;

    if ((background && !background->isEmpty()) || topElements(&CustomElement::usesSchema4))
        return 4;

    // An explicit json is the same as no format and doesn't raise the level.
    for (const CustomSource& s : all)
        if (s.format && *s.format != CustomFormat::json)
            return 3;
    for (const CustomRow& r : rows)
        if (r.showIn && !r.showIn->isEmpty())
            return 3;
    if (topElements(&CustomElement::usesSchema3))
        return 3;

    if ((extraSources && !extraSources->isEmpty()) || (link && !link->isEmpty())
        || topElements(&CustomElement::usesSchema2))
        return 2;
    return 1;
}

} // namespace qv
