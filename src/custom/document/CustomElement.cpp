/*
 * Holds the fixed tables behind element kinds and text styles, and answers questions about a
 * single element: how to sum it up in one line, which named sources it refers to and whether it
 * needs source data. Names, titles and symbols come from rows picked by enum value, while reading
 * a raw name searches the same rows. The source questions look at both `path` and the tokens
 * inside `text`, since either can refer to a source.
 */
#include "CustomElement.h"

#include "CustomSource.h"
#include "custom/values/CustomTokens.h"
#include "settings/Localization.h"

#include <QFileInfo>
#include <cmath>

namespace qv {

namespace {

// One element kind: raw is its name in the document and part of its translation keys, english and
// about are the English texts handed to L(), and symbol is the name of its picture.
struct ElementTypeRow {
    CustomElementType type;
    const char* raw;
    const char* english;
    const char* about;
    const char* symbol;
};

// Rows must stand in the order of CustomElementType, because typeRow() uses the enum value as the
// index. A kind inserted in one place but not the other shifts the names of those after it.
const ElementTypeRow kElementTypes[] = {
    {CustomElementType::text, "text", "Text", "Words and values, for example “CPU {cpu} %”.", "textformat"},
    {CustomElementType::value, "value", "Number", "One number from a source, rounded and with a unit.", "number"},
    {CustomElementType::icon, "icon", "Symbol", "A symbol, also one that changes with a value.", "star"},
    {CustomElementType::gauge, "gauge", "Ring", "A ring that fills between a lowest and a highest value.", "circle.dashed"},
    {CustomElementType::bar, "bar", "Bar", "The same as a straight bar.", "chart.bar.fill"},
    {CustomElementType::sparkline, "sparkline", "Chart", "How a value changed over the last minutes.", "waveform.path.ecg"},
    {CustomElementType::image, "image", "Picture", "A picture from this computer or from the web.", "photo"},
    {CustomElementType::divider, "divider", "Divider", "A line between rows.", "minus"},
    {CustomElementType::spacer, "spacer", "Space", "Pushes the parts of a row apart.", "arrow.left.and.right"},
    {CustomElementType::list, "list", "List", "Entries of a source as lines or as a table, filtered and sorted. The scroll wheel moves through them.", "list.bullet"},
    {CustomElementType::bars, "bars", "Bars", "A bar chart of a list of numbers.", "chart.bar.xaxis"},
    {CustomElementType::curve, "curve", "Curve", "The same numbers as a smooth curve.", "chart.xyaxis.line"},
    {CustomElementType::button, "button", "Button", "Opens a page or an app, runs a shortcut or copies text.", "button.horizontal.top.press"},
    {CustomElementType::counter, "counter", "Counter", "Counts up and down with a click, with a goal for the day.", "plusminus.circle"},
    {CustomElementType::checklist, "checklist", "Checklist", "Lines to tick off, new every day or every week.", "checklist"},
    {CustomElementType::choice, "choice", "Switch", "Switches between options. A row can belong to one option, so a widget gets pages.", "switch.2"},
    {CustomElementType::timer, "timer", "Timer", "A stopwatch, or a countdown when it has minutes.", "stopwatch"},
    {CustomElementType::shape, "shape", "Shape", "A circle, rectangle, capsule, star, hexagon, ring or line, in your colours, with words inside if you like.", "star.square.on.square"},
    {CustomElementType::donut, "donut", "Ring chart", "A ring chart: one value of a range, or several values as slices.", "chart.pie.fill"},
    {CustomElementType::rings, "rings", "Rings", "Rings inside each other, one per value, like the activity rings.", "circle.circle"},
    {CustomElementType::halfgauge, "halfgauge", "Dial", "A half circle with a needle, like a speedometer.", "gauge.with.needle"},
    {CustomElementType::steps, "steps", "Steps", "Progress in steps: dots filled up to the value.", "circle.grid.3x3.fill"},
    {CustomElementType::clock, "clock", "Clock", "An analogue clock, also for another time zone.", "clock"},
    {CustomElementType::calendar, "calendar", "Month", "This month with today marked.", "calendar"},
    {CustomElementType::week, "week", "Week", "This week as a strip of days.", "calendar.day.timeline.left"},
    {CustomElementType::heatmap, "heatmap", "Heatmap", "A list of numbers as a grid of squares, stronger for bigger numbers.", "square.grid.3x3.fill"},
};

// No range check: the value must be a real enumerator with a row in the table.
const ElementTypeRow& typeRow(CustomElementType t) { return kElementTypes[int(t)]; }

struct TextStyleRow {
    CustomTextStyle style;
    const char* raw;
    const char* english;
};
// Same rule as above: rawValue() and label() index by the enum value, so the order must match
// CustomTextStyle.
const TextStyleRow kTextStyles[] = {
    {CustomTextStyle::display, "display", "Display"}, {CustomTextStyle::title, "title", "Title"},
    {CustomTextStyle::headline, "headline", "Headline"}, {CustomTextStyle::body, "body", "Body"},
    {CustomTextStyle::caption, "caption", "Caption"}, {CustomTextStyle::micro, "micro", "Small"},
};

} // namespace

const QList<CustomElementType>& CustomElementTypes::allCases()
{
    // Built from the table, so a new row shows up here without further work.
    static const QList<CustomElementType> all = [] {
        QList<CustomElementType> l;
        for (const ElementTypeRow& r : kElementTypes)
            l.append(r.type);
        return l;
    }();
    return all;
}

QString CustomElementTypes::rawValue(CustomElementType type) { return QString::fromLatin1(typeRow(type).raw); }

std::optional<CustomElementType> CustomElementTypes::fromRaw(const QString& raw)
{
    for (const ElementTypeRow& r : kElementTypes)
        if (raw == QLatin1String(r.raw))
            return r.type;
    return std::nullopt;
}

QString CustomElementTypes::title(CustomElementType type)
{
    // The key contains the raw name, for example "custom.el.gauge" with the English "Ring".
    // Renaming a raw name therefore also changes the translation key.
    return L(QStringLiteral("custom.el.") + rawValue(type), QString::fromUtf8(typeRow(type).english));
}

QString CustomElementTypes::explanation(CustomElementType type)
{
    // The about texts hold curly quotes, so they must be read as UTF-8; Latin-1 would garble them.
    return L(QStringLiteral("custom.el.") + rawValue(type) + QStringLiteral(".about"), QString::fromUtf8(typeRow(type).about));
}

QString CustomElementTypes::symbol(CustomElementType type) { return QString::fromLatin1(typeRow(type).symbol); }

const QList<CustomTextStyle>& CustomTextStyles::allCases()
{
    // Written out by hand, unlike the list of element kinds: a new style has to be added here as
    // well as to kTextStyles.
    static const QList<CustomTextStyle> all = {CustomTextStyle::display, CustomTextStyle::title, CustomTextStyle::headline,
                                               CustomTextStyle::body,    CustomTextStyle::caption, CustomTextStyle::micro};
    return all;
}

QString CustomTextStyles::rawValue(CustomTextStyle style) { return QString::fromLatin1(kTextStyles[int(style)].raw); }

std::optional<CustomTextStyle> CustomTextStyles::fromRaw(const QString& raw)
{
    for (const TextStyleRow& r : kTextStyles)
        if (raw == QLatin1String(r.raw))
            return r.style;
    return std::nullopt;
}

QString CustomTextStyles::label(CustomTextStyle style)
{
    return L(QStringLiteral("custom.style.") + rawValue(style), QString::fromLatin1(kTextStyles[int(style)].english));
}

const QStringList& CustomElement::designs()
{
    static const QStringList d = {QStringLiteral("rounded"), QStringLiteral("mono"), QStringLiteral("serif")};
    return d;
}

const QStringList& CustomElement::weights()
{
    // Ordered from lightest to heaviest.
    static const QStringList w = {QStringLiteral("light"),    QStringLiteral("regular"), QStringLiteral("medium"),
                                  QStringLiteral("semibold"), QStringLiteral("bold"),    QStringLiteral("heavy")};
    return w;
}

const QSet<CustomElementType>& CustomElement::schema6Types()
{
    using T = CustomElementType;
    // Listed by hand, so a kind added to the enum does not join this set by itself.
    static const QSet<T> s = {T::shape, T::donut, T::rings, T::halfgauge, T::steps, T::clock, T::calendar, T::week, T::heatmap};
    return s;
}

// Compares every field except id, so two elements with the same settings are equal even though
// each got its own id. A new field must be added here, or changes to it will go unnoticed. An
// absent text and an empty one count as different.
bool CustomElement::operator==(const CustomElement& o) const
{
    return type == o.type && text == o.text && path == o.path && symbol == o.symbol && style == o.style
        && color == o.color && decimals == o.decimals && prefix == o.prefix && suffix == o.suffix && min == o.min
        && max == o.max && limit == o.limit && rules == o.rules && action == o.action && showIf == o.showIf
        && name == o.name && reset == o.reset && filter == o.filter && sort == o.sort && descending == o.descending
        && columns == o.columns && design == o.design && weight == o.weight && maxLines == o.maxLines
        && items == o.items && minutes == o.minutes && scale == o.scale && opacity == o.opacity && colors == o.colors
        && tracking == o.tracking && outline == o.outline && span == o.span && every == o.every;
}

// One line that tells elements of the same kind apart, taken from the setting that says most about
// the kind. Empty when the kind has nothing to tell or the setting is absent.
QString CustomElement::summary() const
{
    using T = CustomElementType;
    const QString t = text.value_or(QString());
    const QString p = path.value_or(QString());
    const QString dot = QStringLiteral(" · ");
    // There is no default branch, so the compiler can warn when a new kind is not handled.
    switch (type) {
    case T::value:
        // The path is put in braces like a token in a text: "cpu" becomes "{cpu}".
        return path ? QLatin1Char('{') + p + QLatin1Char('}') : t;
    case T::icon:
        return symbol.value_or(QStringLiteral("star"));
    case T::image:
        // Just the part after the last slash: "/pictures/cat.png" gives "cat.png".
        return QFileInfo(t).fileName();
    case T::divider:
    case T::spacer:
    case T::calendar:
    case T::week:
        return {};
    case T::list:
    case T::bars:
    case T::curve:
    case T::heatmap:
        return p;
    case T::checklist:
        // The first line to tick off says more than the name, which steps in when there are no
        // items.
        return items && !items->isEmpty() ? items->first() : name.value_or(QString());
    case T::counter:
    case T::timer:
        return name.value_or(QString());
    case T::choice:
        return items ? items->join(dot) : QString();
    case T::shape:
        return symbol.value_or(QStringLiteral("circle"));
    case T::donut:
    case T::rings: {
        const QString joined = items ? items->join(dot) : QString();
        // Items stand for several values and come first. Without them text goes before path, the
        // reverse of the gauge group below.
        if (!joined.isEmpty())
            return joined;
        return text ? t : p;
    }
    case T::gauge:
    case T::bar:
    case T::sparkline:
    case T::halfgauge:
    case T::steps:
        return path ? p : t;
    case T::text:
    case T::button:
    case T::clock:
        return t;
    }
    return t;
}

// Names of the sources this element refers to, the one from path first, then those from text in
// the order of its tokens. A source used twice appears twice, so callers that need a set must
// remove duplicates.
QStringList CustomElement::namedSourceReferences() const
{
    QStringList out;
    if (path) {
        if (const auto name = CustomPath::split(*path).source)
            out.append(*name);
    }
    if (text) {
        for (const QString& leaf : CustomTokens::leaves(*text)) {
            const QString base = CustomTokens::split(leaf).base;
            // A token names a source in the part before its first colon. "data.weather:temp" has
            // the colon at 12, leaving "data.weather", and without the five characters of "data."
            // the name is "weather". Tokens without a colon are skipped.
            const qsizetype colon = base.indexOf(QLatin1Char(':'));
            if (colon < 0)
                continue;
            const QString before = base.left(colon);
            // The name is checked as well as the prefix, so "data." followed by something that is
            // no valid source name is not reported.
            if (before.startsWith(QLatin1String("data.")) && CustomSource::isValidName(QStringView(before).sliced(5)))
                out.append(before.mid(5));
        }
    }
    return out;
}

bool CustomElement::readsSourceData() const
{
    // `source` is optional, and an absent one differs from "events", so a path without a named
    // source counts as source data. A path into "events" does not settle the answer; the text is
    // still looked at.
    if (path && !path->isEmpty() && CustomPath::split(*path).source != QStringLiteral("events"))
        return true;
    return CustomTokens::referencesSourceData(text);
}

std::optional<qint64> CustomElement::wholeMax() const
{
    if (!max || !std::isfinite(*max))
        return std::nullopt;
    // Rounds halves away from zero: 2.5 becomes 3 and -2.5 becomes -3.
    const double r = std::round(*max);
    // The literal is 2^63 as a double, one more than the largest qint64, which a double cannot
    // hold exactly. Converting a value outside the range is undefined, so the limits are returned
    // before the cast, and >= is needed to catch 2^63 itself.
    if (r >= 9.2233720368547758e18)
        return std::numeric_limits<qint64>::max();
    if (r <= -9.2233720368547758e18)
        return std::numeric_limits<qint64>::min();
    return qint64(r);
}

} // namespace qv
