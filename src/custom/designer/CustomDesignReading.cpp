/*
 * Takes a widget's rows apart into parts: a main element with its label, symbol, visuals, marks
 * and details. Small classifiers decide what an element shows and which data it refers to, and the
 * reader uses those refs to bring a figure and its gauge together even when they stand in
 * different rows. The reader first walks the rows in order and then runs passes over the collected
 * parts, whose order matters. Signatures and ref sets give comparable keys for an element's data,
 * apart from its styling.
 */
#include "CustomAIDesigner.h"
#include "CustomDesignRows.h"

#include "custom/document/CustomCoding.h"
#include "custom/values/CustomTokens.h"
#include "settings/Graphemes.h"

#include <QTimeZone>

#include <map>
#include <vector>

namespace qv::CustomAIDesigner {

using RT = CustomElementType;
using detail::walkRows;

namespace {

QSet<QString> readingSet(std::initializer_list<const char*> words)
{
    QSet<QString> s;
    for (const char* w : words)
        s.insert(QString::fromUtf8(w));
    return s;
}

QStringList readingList(std::initializer_list<const char*> words)
{
    QStringList l;
    for (const char* w : words)
        l.append(QString::fromUtf8(w));
    return l;
}

// Matched as whole names against the first ref, which is why each form, such as "ram" and
// "ram.used", has its own entry.
const QSet<QString>& numberBases()
{
    static const QSet<QString> s = readingSet(
        {"cpu", "ram", "battery", "disk", "gpu", "ram.used", "ram.free", "ram.total", "disk.free", "disk.used",
         "disk.total", "weather.temp", "weather.high", "weather.low", "weather.feels", "moon.percent", "moon.age",
         "net.down", "net.up", "fan", "fan.percent", "power", "week", "dayofyear", "quarter", "temp.chip",
         "temp.battery", "temp.storage", "temp.max", "weather.wind"});
    return s;
}

const QStringList& numberMoneySigns()
{
    static const QStringList l = readingList({"€", "$", "£", "¥", "₿", "CHF"});
    return l;
}
// Shorter than the list for number elements: "CHF" or "₿" in a text does not by itself make it
// money.
const QStringList& textMoneySigns()
{
    static const QStringList l = readingList({"€", "$", "£", "¥"});
    return l;
}
// Searched for inside the lowercased path, so "market.priceUsd" matches on both "price" and "usd".
const QStringList& moneyPathWords()
{
    static const QStringList l = readingList({"usd", "eur", "price", "rate", "gbp", "jpy"});
    return l;
}
const QStringList& percentBases()
{
    static const QStringList l = readingList({"cpu", "ram", "battery", "disk", "gpu", "fan.percent", "moon.percent"});
    return l;
}
const QStringList& wordBases()
{
    static const QStringList l = readingList(
        {"title", "name", "phase", "condition", "city", "quote", "author", "tag", "host", "user", "front", "greeting",
         "ip", "state", "summary", "calendar", "album", "artist", "item", "text", "label", "description", "headline",
         "localname", "race", "circuit", "location", "place", "country"});
    return l;
}
const QStringList& longTextWords()
{
    static const QStringList l = readingList({"quote", "summary", "description", "text", "extract", "joke", "fact"});
    return l;
}
// Prefixes, not whole names: "net." covers net.down and net.up, and "fan" covers fan.percent.
const QStringList& liveBases()
{
    static const QStringList l =
        readingList({"cpu", "ram", "gpu", "net.", "temp.", "fan", "power", "battery", "weather.temp", "weather.wind"});
    return l;
}
const QStringList& liveServices()
{
    static const QStringList l = readingList({"coingecko", "finance", "yahoo", "gold-api", "binance", "coinbase",
                                              "kraken", "open-meteo", "frankfurter", "exchangerate", "stooq"});
    return l;
}

bool startsWithAny(const QString& s, const QStringList& prefixes)
{
    for (const QString& p : prefixes)
        if (s.startsWith(p))
            return true;
    return false;
}

bool containsAny(const QString& s, const QStringList& words)
{
    for (const QString& w : words)
        if (s.contains(w))
            return true;
    return false;
}

bool isTextOrValue(const CustomElement& e) { return e.type == RT::text || e.type == RT::value; }

} // namespace

// A row without children has depth 1. For a container, the row itself adds one to the level
// reported for its children.
int depth(const CustomRow& row)
{
    int deepest = 1;
    if (row.rows)
        walkRows(*row.rows, [&](const CustomRow&, int level) {
            deepest = std::max(deepest, level + 1);
            return true;
        });
    return deepest;
}

// A widget without rows has depth 0.
int depth(const CustomWidgetDefinition& definition)
{
    int deepest = 0;
    walkRows(definition.rows, [&](const CustomRow&, int level) {
        deepest = std::max(deepest, level);
        return true;
    });
    return deepest;
}

const QSet<CustomElementType>& visualTypes()
{
    static const QSet<CustomElementType> s{RT::gauge, RT::bar, RT::halfgauge, RT::sparkline, RT::steps, RT::clock, RT::rings};
    return s;
}

bool isVisual(const CustomElement& element) { return visualTypes().contains(element.type); }

// Gives the base name of each token leaf without its filters. Repeats are kept, and callers treat
// the first entry as the leading ref, so the order matters.
QStringList tokenRefs(const std::optional<QString>& text)
{
    QStringList out;
    if (!text)
        return out;
    for (const QString& leaf : CustomTokens::leaves(*text))
        out.append(CustomTokens::split(leaf).base);
    return out;
}

// Writes a path in the same form as a data token's ref, so an element bound by path can be matched
// with one bound by token. Path "price" gives "data:price", or "data.btc:price" when the source is
// btc.
QString pathRef(const QString& path)
{
    const CustomPath::Split s = CustomPath::split(path);
    if (s.source)
        return QStringLiteral("data.") + *s.source + u':' + s.path;
    return QStringLiteral("data:") + path;
}

// The first matching test decides, so the order of the checks is the rule. A bar on cpu is a
// percentage by its base name, whereas a text on cpu is one only with a "%" beside it and
// otherwise a plain number.
Nature nature(const CustomElement& e)
{
    const QString text = e.text.value_or(QString());
    const QStringList refs = tokenRefs(e.text);
    const QString first = refs.isEmpty() ? QString() : refs.first();
    QStringList filters;
    for (const CustomTokens::Found& f : CustomTokens::scan(text))
        filters += CustomTokens::split(f.token).filters;
    // A unit counts wherever it is written: in the text, the suffix or the prefix.
    const auto has = [&](const QString& s) {
        return text.contains(s) || e.suffix.value_or(QString()).contains(s) || e.prefix.value_or(QString()).contains(s);
    };
    const auto hasAny = [&](const QStringList& list) {
        for (const QString& s : list)
            if (has(s))
                return true;
        return false;
    };
    const QString percent = QStringLiteral("%");
    const QString degree = QStringLiteral("°");
    switch (e.type) {
    case RT::value:
    case RT::gauge:
    case RT::bar:
    case RT::sparkline:
    case RT::halfgauge:
    case RT::steps:
        if (has(percent))
            return Nature::percent;
        if (has(degree))
            return Nature::temperature;
        if (hasAny(numberMoneySigns()))
            return Nature::money;
        if (containsAny(e.path.value_or(QString()).toLower(), moneyPathWords()))
            return Nature::money;
        // Without tokens, for example when only a path is bound, there is no name left to judge
        // by, so it counts as a number.
        if (refs.isEmpty())
            return Nature::number;
        if (first.startsWith(QLatin1String("progress.")))
            return Nature::percent;
        return percentBases().contains(first) ? Nature::percent : Nature::number;
    case RT::clock:
        return Nature::time;
    case RT::text: {
        if (refs.isEmpty())
            return Nature::words;
        // Days are tested ahead of time and the signs, so a countdown mixed with a clock token
        // still reads as days.
        for (const QString& r : refs)
            if (r.startsWith(QLatin1String("days:")))
                return Nature::days;
        // The "time" prefix also takes in zoned refs such as "time@Europe/Paris", and "timer:"
        // refs as well.
        for (const QString& r : refs)
            if (r.startsWith(QLatin1String("time")) || r.startsWith(QLatin1String("date"))
                || r.startsWith(QLatin1String("sun.")) || r == QLatin1String("weekday")
                || r == QLatin1String("event.time") || r == QLatin1String("uptime"))
                return Nature::time;
        for (const QString& f : filters)
            if (f.startsWith(QLatin1String("date")) || f == QLatin1String("relative") || f == QLatin1String("clock")
                || f == QLatin1String("duration"))
                return Nature::time;
        if (has(percent))
            return Nature::percent;
        if (has(degree))
            return Nature::temperature;
        for (const QString& f : filters)
            if (f.startsWith(QLatin1String("currency")))
                return Nature::money;
        if (hasAny(textMoneySigns()))
            return Nature::money;
        if (first.startsWith(QLatin1String("calc:")) || first.startsWith(QLatin1String("count:")))
            return Nature::number;
        if (numberBases().contains(first) || first.startsWith(QLatin1String("progress.")))
            return Nature::number;
        for (const QString& f : filters)
            if (f.startsWith(QLatin1String("round")) || f == QLatin1String("compact") || f == QLatin1String("bytes")
                || f == QLatin1String("percent"))
                return Nature::number;
        // The word must end the ref or be followed by '.' or ':'. Both "data:user.name" and
        // "data:city.id" match, while "data:cityscore" does not.
        const QString lower = first.toLower();
        for (const QString& w : wordBases())
            if (lower.endsWith(w) || lower.contains(w + u'.') || lower.contains(w + u':'))
                return Nature::words;
        // Much wording around the tokens makes it a sentence. With refs of 10 characters in total,
        // a text of 19 is words and one of 18 is not; the tokens' own delimiters and filters count
        // towards the text.
        if (Graphemes::count(text) > Graphemes::count(refs.join(QString())) + 8)
            return Nature::words;
        // Last resort: an unrecognised data ref is taken as words, any other token as a number.
        return first.startsWith(QLatin1String("data")) ? Nature::words : Nature::number;
    }
    default:
        return Nature::words;
    }
}

// Most types have a fixed role; text, value and the rest follow their nature. A value element
// always ends up as a metric, because nature never calls it words or time, and an icon ends up as
// words.
Role role(const CustomElement& e)
{
    switch (e.type) {
    case RT::gauge:
    case RT::bar:
    case RT::sparkline:
    case RT::halfgauge:
    case RT::steps:
        return Role::metric;
    case RT::image:
    case RT::list:
    case RT::bars:
    case RT::curve:
    case RT::donut:
    case RT::rings:
    case RT::calendar:
    case RT::week:
    case RT::heatmap:
        return Role::body;
    case RT::button:
        return Role::button;
    case RT::counter:
    case RT::checklist:
    case RT::choice:
    case RT::timer:
        return Role::control;
    case RT::clock:
        return Role::time;
    default:
        switch (nature(e)) {
        case Nature::words:
            return Role::words;
        case Nature::time:
            return Role::time;
        default:
            return Role::metric;
        }
    }
}

// Decides what must survive a redesign. A binding, token, action, name or condition is enough for
// any type; after that, some types count even when empty. Fixed text and plain icons do not count
// and are read as labels and symbols instead.
bool carriesData(const CustomElement& e)
{
    if (e.path && !e.path->isEmpty())
        return true;
    if (e.text && !CustomTokens::scan(*e.text).isEmpty())
        return true;
    if (e.symbol && !CustomTokens::scan(*e.symbol).isEmpty())
        return true;
    if (e.action || e.name || e.showIf)
        return true;
    switch (e.type) {
    case RT::image:
    case RT::list:
    case RT::bars:
    case RT::curve:
    case RT::button:
    case RT::counter:
    case RT::checklist:
    case RT::choice:
    case RT::timer:
    case RT::heatmap:
        return true;
    // A donut or rings without items has nothing to show, so it does not count by type alone.
    case RT::donut:
    case RT::rings:
        return e.items && !e.items->isEmpty();
    case RT::clock:
        return !e.text.value_or(QString()).trimmed().isEmpty();
    default:
        return false;
    }
}

// The single ref by which elements are paired. The path comes first, then type-specific names,
// then the first text token.
std::optional<QString> primaryRef(const CustomElement& e)
{
    if (e.path && !e.path->isEmpty())
        return pathRef(*e.path);
    if (e.type == RT::counter && e.name)
        return QStringLiteral("count:") + *e.name;
    if (e.type == RT::timer && e.name)
        return QStringLiteral("timer:") + *e.name;
    // Only a chart with exactly one item stands for one figure. With several items it falls
    // through to its text, so it is not paired by one item alone.
    if ((e.type == RT::donut || e.type == RT::rings) && e.items && e.items->size() == 1) {
        const QStringList r = tokenRefs(e.items->first());
        return r.isEmpty() ? std::nullopt : std::optional<QString>(r.first());
    }
    // Same form as a zoned time token, so a clock face for Europe/Paris pairs with a text showing
    // time@Europe/Paris.
    if (e.type == RT::clock && e.text && !e.text->isEmpty())
        return QStringLiteral("time@") + *e.text;
    const QStringList r = tokenRefs(e.text);
    return r.isEmpty() ? std::nullopt : std::optional<QString>(r.first());
}

bool isKnownZone(const QString& id)
{
    // A set built once: no zone, and so no zoneinfo path, is made from an unchecked id.
    static const QSet<QString> zones = [] {
        QSet<QString> s;
        for (const QByteArray& z : QTimeZone::availableTimeZoneIds())
            s.insert(QString::fromLatin1(z));
        // Added explicitly so that UTC is accepted even where the platform's list leaves it out.
        s.insert(QStringLiteral("UTC"));
        return s;
    }();
    return !id.isEmpty() && zones.contains(id);
}

// Returns the first known zone among the time tokens; an unknown one is passed over and the search
// goes on. The text of a clock face is tried last, as a bare zone id.
std::optional<QString> zone(const Part& part)
{
    for (const QString& r : tokenRefs(part.main.text)) {
        if (!r.startsWith(QLatin1String("time")) || !r.contains(u'@'))
            continue;
        const QString candidate = r.mid(r.lastIndexOf(u'@') + 1);
        if (isKnownZone(candidate))
            return candidate;
    }
    if (part.main.type == RT::clock && part.main.text && isKnownZone(*part.main.text))
        return *part.main.text;
    return std::nullopt;
}

// Long text is recognised by an allowance of three or more lines, or by a ref containing one of
// the long-text words.
bool isLongText(const CustomElement& e)
{
    if (e.type != RT::text)
        return false;
    if (e.maxLines && *e.maxLines >= 3)
        return true;
    for (const QString& r : tokenRefs(e.text))
        if (containsAny(r.toLower(), longTextWords()))
            return true;
    return false;
}

// Marks a signed change: it needs both a negative colour below 0 and a positive colour above 0.
// Rules with another threshold are ignored, so a battery warning below 20 does not count.
bool isChange(const CustomElement& e)
{
    bool below = false, above = false;
    for (const CustomColorRule& r : e.rules.value_or(QList<CustomColorRule>())) {
        if (r.value != 0)
            continue;
        if (r.when == CustomColorRule::When::below && r.color == QLatin1String("negative"))
            below = true;
        if (r.when == CustomColorRule::When::above && r.color == QLatin1String("positive"))
            above = true;
    }
    return below && above;
}

// Only metrics can be live. Built-in readings are known by prefix; fetched data is live when the
// address of its source contains one of the listed services.
bool isLive(const Part& part, const CustomWidgetDefinition& definition)
{
    if (part.role != Role::metric || part.nature == Nature::days || part.nature == Nature::time)
        return false;
    const QString ref = primaryRef(part.main).value_or(QString());
    if (startsWithAny(ref, liveBases()))
        return true;
    if (!ref.startsWith(QLatin1String("data")))
        return false;
    // Starts with the main source and swaps in the extra source that the ref names. A name without
    // a match leaves the main source in place.
    std::optional<CustomSource> source = definition.source;
    if (const auto name = CustomTokens::namedSource(ref); name && definition.extraSources) {
        for (const CustomSource& s : *definition.extraSources)
            if (s.name == *name) {
                source = s;
                break;
            }
    }
    return source && containsAny(source->url.toLower(), liveServices());
}

// Identifies an element by its data alone: everything cleared here is appearance. The reader uses
// it to spot repeats and the build to spot losses, so a new purely visual field should be cleared
// here too, or a mere restyle would look like lost data.
QString signature(const CustomElement& element)
{
    CustomElement c = element;
    c.style.reset();
    c.color.reset();
    c.design.reset();
    c.weight.reset();
    c.scale.reset();
    c.opacity.reset();
    c.colors.reset();
    c.tracking.reset();
    c.outline.reset();
    c.maxLines.reset();
    c.limit.reset();
    // A symbol is kept when it holds a token, because then it shows data, or when it belongs to a
    // shape. Any other symbol is decoration.
    if (!(c.symbol && !CustomTokens::scan(*c.symbol).isEmpty()) && c.type != RT::shape)
        c.symbol.reset();
    // Sorted keys; the dump replaces bad text and writes non-finite numbers as
    // null, so it never fails and never falls back to a shared name.
    const nlohmann::json sorted(CustomCoding::write(c));
    const std::string bytes = sorted.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

// Recognises the header by its structure: a "fit" row whose first child is a "fit" badge with a
// background and a single icon. The code that reads options back relies on rows being non-empty
// after this returns true.
bool isDesignHeader(const CustomRow& row)
{
    if (row.layout != CustomLayoutKind::row || row.height != QStringLiteral("fit") || !row.rows || row.rows->isEmpty())
        return false;
    const CustomRow& badge = row.rows->first();
    return badge.style && badge.style->background && !badge.style->background->isEmpty()
        && badge.elements.size() == 1 && badge.elements.first().type == RT::icon && badge.width == QStringLiteral("fit");
}

// Collects whatever an element depends on, including conditions, filters, columns and actions,
// where primaryRef picks a single ref.
QSet<QString> refs(const CustomElement& e)
{
    QSet<QString> out;
    const auto add = [&](const QStringList& l) {
        for (const QString& s : l)
            out.insert(s);
    };
    if (e.path && !e.path->isEmpty())
        out.insert(pathRef(*e.path));
    // A clock's text is a zone id and not a template, so it is added as a time ref instead of
    // being scanned for tokens.
    if (e.type == RT::clock) {
        const QString z = e.text.value_or(QString()).trimmed();
        if (!z.isEmpty())
            out.insert(QStringLiteral("time@") + z);
    } else if (e.type != RT::checklist && e.type != RT::choice) {
        add(tokenRefs(e.text));
    }
    add(tokenRefs(e.symbol));
    if (e.showIf)
        add(tokenRefs(e.showIf->value));
    if (e.filter)
        add(tokenRefs(e.filter->value));
    for (const QString& c : e.columns.value_or(QStringList()))
        add(tokenRefs(c));
    // The prefix keeps names of different kinds apart: a counter and a timer both called "tea"
    // give "count:tea" and "timer:tea".
    if (e.name) {
        const QString n = *e.name;
        switch (e.type) {
        case RT::counter: out.insert(QStringLiteral("count:") + n); break;
        case RT::timer: out.insert(QStringLiteral("timer:") + n); break;
        case RT::checklist: out.insert(QStringLiteral("checked:") + n); break;
        case RT::choice: out.insert(QStringLiteral("choice:") + n); break;
        default: out.insert(QStringLiteral("name:") + n); break;
        }
    }
    if (e.type == RT::donut || e.type == RT::rings)
        for (const QString& i : e.items.value_or(QStringList()))
            add(tokenRefs(i));
    // The items are joined in order into one entry, so renaming or reordering them changes the
    // set.
    if (e.type == RT::checklist || e.type == RT::choice)
        out.insert(QStringLiteral("items:") + e.items.value_or(QStringList()).join(u'|'));
    if (e.action)
        out.insert(QStringLiteral("action:") + CustomAction::rawValue(e.action->type) + u':'
                   + e.action->target.value_or(QString()));
    return out;
}

QSet<QString> refs(const CustomWidgetDefinition& definition)
{
    QSet<QString> out;
    // Conditions on rows are gathered as well, since they refer to data without belonging to any
    // element.
    walkRows(definition.rows, [&](const CustomRow& row, int) {
        if (row.showIf)
            for (const QString& r : tokenRefs(row.showIf->value))
                out.insert(r);
        for (const CustomElement& e : row.elements)
            out.unite(refs(e));
        return true;
    });
    return out;
}

namespace {

// Recognises a stack of two plain rows whose first holds nothing but rings, with the second row
// laid over it.
bool isRingOverlay(const CustomRow& row)
{
    if (!row.rows || row.rows->size() != 2)
        return false;
    for (const CustomRow& r : *row.rows)
        if (r.isContainer())
            return false;
    const CustomRow& first = row.rows->first();
    return first.elements.size() == 1 && first.elements.first().type == RT::rings;
}

} // namespace

// Refuses layouts whose meaning lies in their arrangement: row conditions, free placement, stacks
// other than a ring overlay, data-bound shapes and choices. Excess depth is refused too, and a
// widget without data has nothing to rearrange.
bool isRearrangeable(const CustomWidgetDefinition& definition)
{
    bool refused = false, data = false, image = false;
    qsizetype elements = 0;
    walkRows(definition.rows, [&](const CustomRow& row, int level) {
        if (level > maximumDepth) {
            refused = true;
            return false;
        }
        if (row.showIf || row.layout == CustomLayoutKind::free
            || (row.layout == CustomLayoutKind::stack && !isRingOverlay(row)))
            refused = true;
        for (const CustomElement& e : row.elements) {
            // Spacers and dividers are counted too. An image with two texts makes 3 and passes;
            // one more divider makes 4 and the widget is refused.
            ++elements;
            const bool carries = carriesData(e);
            data = data || carries;
            if ((e.type == RT::shape && carries) || e.type == RT::choice)
                refused = true;
            image = image || e.type == RT::image;
        }
        return !refused;
    });
    if (refused || (image && elements > 3))
        return false;
    return data;
}

// ---------------------------------------------------------------- anatomy

QList<Part> Anatomy::content() const
{
    QList<Part> out;
    for (const Part& p : parts)
        if (!p.inHeader)
            out.append(p);
    return out;
}

QList<Part> Anatomy::headerParts() const
{
    QList<Part> out;
    for (const Part& p : parts)
        if (p.inHeader)
            out.append(p);
    return out;
}

namespace {

// Keeps the order of the parts in the widget, whatever order the roles are listed in.
QList<Part> contentWith(const Anatomy& a, std::initializer_list<Role> roles)
{
    QList<Part> out;
    for (const Part& p : a.parts)
        if (!p.inHeader && std::find(roles.begin(), roles.end(), p.role) != roles.end())
            out.append(p);
    return out;
}

bool isMeasure(const Part& p)
{
    return !p.inHeader && (p.role == Role::metric || p.role == Role::words || p.role == Role::time);
}

// Reads one widget once: the parts, seen signatures and pending captions pile up in the members,
// so a second read() would start from leftovers. It keeps a reference to the definition and its
// tokens point into it, but the resulting anatomy holds copies.
class AnatomyReader {
public:
    explicit AnatomyReader(const CustomWidgetDefinition& d) : m_definition(d) {}

    Anatomy read()
    {
        Anatomy a;
        a.rearrangeable = isRearrangeable(m_definition);
        // The order of passes matters. Visuals are paired across the whole widget first. A label
        // shared by all measures is then lifted off, which leaves value and change unlabelled so
        // that foldChanges can join them. Long text becomes a body last, so liftPlace still counts
        // it as a measure.
        walk(m_definition.rows, true, false, 0, 1);
        mergeVisuals(0);
        liftPlace(a);
        foldChanges();
        for (Part& p : m_parts)
            if (p.role == Role::words && !p.inHeader && isLongText(p.main))
                p.role = Role::body;
        a.parts = m_parts;
        a.headerLabel = m_headerLabel;
        a.headerSymbol = m_headerSymbol;
        return a;
    }

private:
    enum class Kind { label, symbol, data };
    struct Token {
        Kind kind;
        QString text;
        const CustomElement* element = nullptr;
    };

    // scopeStart is the index of the first part read from the enclosing container. It keeps a
    // caption from labelling parts outside that container.
    void walk(const QList<CustomRow>& rows, bool top, bool inDesignHeader, int scopeStart, int level)
    {
        for (qsizetype k = 0; k < rows.size(); ++k) {
            const CustomRow& row = rows[k];
            // Only a top-level row can open a design header; everything beneath it inherits the
            // flag.
            const bool flag = (top && !inDesignHeader) ? isDesignHeader(row) : inDesignHeader;
            if (row.isContainer()) {
                // Rows below the designer's depth limit are not read at all.
                if (level >= maximumDepth)
                    continue;
                const int start = int(m_parts.size());
                walk(*row.rows, false, flag, start, level + 1);
                // Pairs within the container first, so a gauge joins the figure beside it before
                // the final pass looks through the whole widget.
                mergeVisuals(start);
                // A caption above a container may label the first part inside, but it must not
                // carry over to rows after the container.
                if (!flag) {
                    m_pendingLabel.reset();
                    m_pendingSymbol.reset();
                }
            } else {
                leaf(row, top, k == 0, flag, scopeStart);
            }
        }
    }

    // Handles a row without data, whose text and icon describe a neighbour. Inside a container it
    // goes to the nearest earlier part still without a label, as with a caption under a figure.
    // Otherwise it waits for the next row that creates a part.
    void captionRow(const QList<const CustomElement*>& items, bool top, bool first, bool inDesignHeader,
                    int scopeStart)
    {
        if (inDesignHeader)
            return;
        QStringList texts;
        std::optional<QString> symbol;
        bool sawIcon = false;
        for (const CustomElement* e : items) {
            if (e->type == RT::text && e->text && !e->text->isEmpty())
                texts.append(*e->text);
            if (e->type == RT::icon && !sawIcon) {
                sawIcon = true;
                symbol = e->symbol;
            }
        }
        if (texts.isEmpty() && !symbol)
            return;
        std::optional<QString> label;
        // The widget's own name is a poor label, so the first differing text is preferred; the
        // name is used only when there is nothing else.
        for (const QString& t : texts)
            if (t != m_definition.name) {
                label = t;
                break;
            }
        if (!label && !texts.isEmpty())
            label = texts.first();
        if (!top) {
            for (int i = int(m_parts.size()) - 1; i >= scopeStart; --i) {
                Part& p = m_parts[i];
                if (!p.label && !p.inHeader) {
                    p.label = label;
                    if (!p.symbol)
                        p.symbol = symbol;
                    return;
                }
            }
        }
        // The first top row supplies the header's label and symbol, and both also stay pending for
        // the row below.
        if (top && first && !m_headerLabel) {
            m_headerLabel = label;
            m_headerSymbol = symbol;
        }
        if (label)
            m_pendingLabel = label;
        if (symbol)
            m_pendingSymbol = symbol;
    }

    // Makes a text or value the main element of a part that a visual started. The visual moves to
    // the front of the visuals, and role and nature are computed again because they described the
    // old main element.
    static void swapMain(Part& p, const CustomElement& e)
    {
        p.visuals.prepend(p.main);
        p.main = e;
        p.role = role(e);
        p.nature = nature(e);
    }

    void leaf(const CustomRow& row, bool top, bool first, bool inDesignHeader, int scopeStart)
    {
        QList<const CustomElement*> items, dataItems;
        for (const CustomElement& e : row.elements) {
            if (e.type == RT::divider || e.type == RT::spacer)
                continue;
            items.append(&e);
            if (carriesData(e))
                dataItems.append(&e);
        }
        if (dataItems.isEmpty()) {
            captionRow(items, top, first, inDesignHeader, scopeStart);
            return;
        }
        bool head = inDesignHeader;
        // A first row counts as a heading without being a design header if it has an icon, more
        // rows follow, and its data consists of texts or icons showing words or time. One figure
        // such as a percentage makes it ordinary content.
        if (!inDesignHeader && top && first) {
            bool icon = false, allHeadish = true;
            for (const CustomElement* e : items)
                icon = icon || e->type == RT::icon;
            for (const CustomElement* e : dataItems) {
                const Nature n = nature(*e);
                if (!((e->type == RT::text || e->type == RT::icon) && (n == Nature::time || n == Nature::words)))
                    allHeadish = false;
            }
            head = icon && m_definition.rows.size() >= 2 && allHeadish;
        }

        // Keeps the row's elements in order, because labels are matched to data by position. The
        // name repeated in a design header is left out, so it does not become a label.
        QList<Token> tokens;
        for (const CustomElement* e : items) {
            if (carriesData(*e))
                tokens.append({Kind::data, QString(), e});
            else if (e->type == RT::icon && e->symbol)
                tokens.append({Kind::symbol, *e->symbol, e});
            else if (e->type == RT::text && e->text && !e->text->isEmpty()
                     && !(inDesignHeader && *e->text == m_definition.name))
                tokens.append({Kind::label, *e->text, e});
        }
        // Tells which side the labels stand on: a row that opens with data is read as "72% CPU",
        // any other as "CPU 72%".
        const bool startsWithData = !tokens.isEmpty() && tokens.first().kind == Kind::data;
        bool labelFlag = head;
        for (const Token& t : tokens)
            labelFlag = labelFlag || t.kind == Kind::label;

        QList<int> rowParts;
        QList<CustomElement> pendingMarks;
        // Maps a data token's position to the index of its part. The map is sorted, which the
        // neighbour search below needs, and the indices hold because no part is removed while a
        // row is read.
        std::map<int, int> owners;

        for (int t = 0; t < tokens.size(); ++t) {
            if (tokens[t].kind != Kind::data)
                continue;
            const CustomElement& e = *tokens[t].element;
            const QString sig = signature(e);
            // The same data shown a second time anywhere in the widget is skipped, even if styled
            // differently.
            if (m_seen.contains(sig))
                continue;
            m_seen.insert(sig);
            const std::optional<QString> r = primaryRef(e);
            // An icon that carries data never becomes a part. It marks the last part made in this
            // row, or waits for the next one.
            if (e.type == RT::icon) {
                if (!rowParts.isEmpty())
                    m_parts[rowParts.last()].marks.append(e);
                else
                    pendingMarks.append(e);
                continue;
            }
            bool placed = false;
            if (r && !rowParts.isEmpty()) {
                // Looks for a part of this row with the same ref. A visual joins it, and a text or
                // value takes over from a visual main. Two texts of the same ref match neither
                // case, so the second becomes a part of its own.
                for (int m : rowParts) {
                    Part& p = m_parts[m];
                    bool match = primaryRef(p.main) == r;
                    for (const CustomElement& v : p.visuals)
                        match = match || primaryRef(v) == r;
                    if (!match)
                        continue;
                    if (isVisual(e)) {
                        p.visuals.append(e);
                        owners[t] = m;
                        placed = true;
                    } else if (isVisual(p.main) && isTextOrValue(e)) {
                        swapMain(p, e);
                        owners[t] = m;
                        placed = true;
                    }
                    break;
                }
            } else if (rowParts.isEmpty() && !m_parts.isEmpty()) {
                const int lastIndex = int(m_parts.size()) - 1;
                Part& last = m_parts[lastIndex];
                if (r && isVisual(e) && primaryRef(last.main) == r && !isVisual(last.main)) {
                    last.visuals.append(e);
                    owners[t] = lastIndex;
                    placed = true;
                } else if (r && isTextOrValue(e) && isVisual(last.main) && primaryRef(last.main) == r) {
                    swapMain(last, e);
                    owners[t] = lastIndex;
                    placed = true;
                } else if (e.type == RT::text) {
                    const CustomTextStyle st = e.style.value_or(CustomTextStyle::body);
                    // Small print under a figure becomes its detail, unless the row has a label or
                    // one is pending, since it is then a measure in its own right. The comparison
                    // relies on metric, words, time and body being declared before control and
                    // button.
                    if ((st == CustomTextStyle::caption || st == CustomTextStyle::micro) && !labelFlag
                        && !m_pendingLabel && !last.inHeader && last.role <= Role::body) {
                        last.details.append(e);
                        placed = true;
                    }
                }
            }
            if (placed)
                continue;
            Part p;
            p.main = e;
            p.marks = pendingMarks;
            p.role = role(e);
            p.nature = nature(e);
            p.inHeader = e.type == RT::text && head && (p.nature == Nature::time || p.nature == Nature::words);
            m_parts.append(p);
            const int index = int(m_parts.size()) - 1;
            rowParts.append(index);
            owners[t] = index;
            pendingMarks.clear();
        }
        // Marks with no part after them in the row go to the last part read, which may come from
        // an earlier row.
        if (!pendingMarks.isEmpty() && !m_parts.isEmpty())
            m_parts.last().marks += pendingMarks;

        // With after set, finds the nearest data token before position t, meaning the label
        // follows its data; otherwise the nearest one behind it. Skipped repeats and details have
        // no entry and are passed over.
        const auto owner = [&](int t, bool after) -> std::optional<int> {
            if (after) {
                auto it = owners.lower_bound(t);
                if (it == owners.begin())
                    return std::nullopt;
                return std::prev(it)->second;
            }
            auto it = owners.upper_bound(t);
            if (it == owners.end())
                return std::nullopt;
            return it->second;
        };
        for (int t = 0; t < tokens.size(); ++t) {
            const Token& token = tokens[t];
            if (token.kind == Kind::data)
                continue;
            const bool isLabel = token.kind == Kind::label;
            const auto free = [&](std::optional<int> o) {
                if (!o || *o < 0 || *o >= m_parts.size())
                    return false;
                return isLabel ? !m_parts[*o].label : !m_parts[*o].symbol;
            };
            // Tries the row's usual side first, then the other, and drops the text if both
            // neighbours are taken. For label, data, label, data at positions 0 to 3, label 0 goes
            // to data 1 and label 2 to data 3.
            std::optional<int> o = owner(t, startsWithData);
            if (!free(o))
                o = owner(t, !startsWithData);
            if (!free(o))
                continue;
            if (isLabel)
                m_parts[*o].label = token.text;
            else
                m_parts[*o].symbol = token.text;
        }

        // A waiting caption goes to the first part this row made and gives way to a label or
        // symbol found in the row itself. It is used up even when that part is in the header, but
        // a row that only added to earlier parts leaves it waiting.
        if (!rowParts.isEmpty()) {
            Part& p = m_parts[rowParts.first()];
            if (!p.inHeader) {
                if (!p.label)
                    p.label = m_pendingLabel;
                if (!p.symbol)
                    p.symbol = m_pendingSymbol;
            }
            m_pendingLabel.reset();
            m_pendingSymbol.reset();
        }
    }

    // Joins a part led by a visual to the text, value, counter or timer with the same ref,
    // wherever it stands from start onwards. None of those types is a visual, so a part that
    // receives is never moved itself.
    void mergeVisuals(int start)
    {
        int a = start;
        while (a < m_parts.size()) {
            const std::optional<QString> r = isVisual(m_parts[a].main) ? primaryRef(m_parts[a].main) : std::nullopt;
            int found = -1;
            if (r) {
                for (int j = start; j < m_parts.size(); ++j) {
                    if (j == a)
                        continue;
                    const RT type = m_parts[j].main.type;
                    if ((type == RT::text || type == RT::value || type == RT::counter || type == RT::timer)
                        && primaryRef(m_parts[j].main) == r) {
                        found = j;
                        break;
                    }
                }
            }
            if (found < 0) {
                ++a;
                continue;
            }
            const Part from = m_parts[a];
            Part& to = m_parts[found];
            to.visuals.append(from.main);
            to.visuals += from.visuals;
            to.details += from.details;
            to.marks += from.marks;
            if (!to.label)
                if (from.label)
                to.label = from.label;
            if (!to.symbol)
                to.symbol = from.symbol;
            // The index stays put, because the next part has moved into this place. Each round
            // either shortens the list or advances, so the loop ends.
            m_parts.removeAt(a);
        }
    }

    // When two or more measures all carry the same label, it names the subject and not the
    // figures: "Paris" on both temperature and wind becomes the place. It also serves as the
    // header label if there is none yet.
    void liftPlace(Anatomy& a)
    {
        QList<const Part*> measures;
        for (const Part& p : m_parts)
            if (isMeasure(p))
                measures.append(&p);
        if (measures.size() < 2 || !measures.first()->label)
            return;
        // Copied, because the loop below clears the very label it is compared with.
        const QString common = *measures.first()->label;
        for (const Part* p : measures)
            if (p->label != common)
                return;
        for (Part& p : m_parts)
            if (p.label == common)
                p.label.reset();
        if (!m_headerLabel)
            m_headerLabel = common;
        a.place = common;
    }

    // Makes a change figure a detail of the value it belongs to, found by a shared path. Only the
    // path field is compared, so changes written as text tokens stay separate.
    void foldChanges()
    {
        int i = 0;
        while (i < m_parts.size()) {
            const CustomElement& main = m_parts[i].main;
            const QString path = main.path.value_or(QString());
            if (!isChange(main) || !path.contains(u'.')) {
                ++i;
                continue;
            }
            // The prefix keeps its final dot: "coin.usd_change" gives "coin.", which matches
            // "coin.usd" but not "coins.usd".
            const QString prefix = path.left(path.lastIndexOf(u'.')) + u'.';
            int found = -1;
            for (int j = 0; j < m_parts.size(); ++j) {
                const Part& p = m_parts[j];
                // A change figure belongs to its value when at most one of them is labelled:
                // under a labelled value it is that value's small print, not a measure of its own.
                if (j != i && !isChange(p.main) && (!p.label || !m_parts[i].label) && p.role == Role::metric
                    && p.main.path.value_or(QString()).startsWith(prefix)) {
                    found = j;
                    break;
                }
            }
            if (found < 0) {
                ++i;
                continue;
            }
            const Part from = m_parts[i];
            Part& to = m_parts[found];
            // At most one of the two has a label, so taking over the change's label overwrites
            // nothing.
            if (from.label)
                to.label = from.label;
            if (!to.symbol)
                to.symbol = from.symbol;
            to.details.append(from.main);
            to.details += from.details;
            to.visuals += from.visuals;
            to.marks += from.marks;
            m_parts.removeAt(i);
        }
    }

    const CustomWidgetDefinition& m_definition;
    QList<Part> m_parts;
    // The pending pair outlives a single row: it waits until a row makes a part or a container
    // outside the header ends.
    std::optional<QString> m_headerLabel, m_headerSymbol, m_pendingLabel, m_pendingSymbol;
    QSet<QString> m_seen;
};

} // namespace

// Despite the name, words and times are included. Like the three lists below, it leaves out parts
// that stand in the header.
QList<Part> Anatomy::metrics() const { return contentWith(*this, {Role::metric, Role::words, Role::time}); }
QList<Part> Anatomy::buttons() const { return contentWith(*this, {Role::button}); }
QList<Part> Anatomy::controls() const { return contentWith(*this, {Role::control}); }
QList<Part> Anatomy::bodies() const { return contentWith(*this, {Role::body}); }

Anatomy anatomy(const CustomWidgetDefinition& definition) { return AnatomyReader(definition).read(); }

} // namespace qv::CustomAIDesigner
