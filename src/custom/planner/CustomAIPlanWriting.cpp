/*
 * Turns a resolved display line into the element the widget stores. `written` gives the textual
 * form of any shape, while `drawn` gives a gauge, bar or sparkline for numbers and readings whose
 * look asks for one. Both prefix paths with the source name through `qualified` and take
 * thresholds from `rules`; tokens inside free text are renamed by `rewritten` instead. Nothing
 * here fetches or keeps state, so the result depends on the arguments alone.
 */
#include "CustomAIPlanWriting.h"

namespace qv::CustomAIPlan {
namespace {

// With source "b", the path "rate.usd" becomes "b:rate.usd". Without a source the path stays bare.
QString qualified(const QString& path, const std::optional<QString>& source)
{
    return source ? *source + u':' + path : path;
}

// Turns an empty text into an absent value, so the element's field stays unset.
std::optional<QString> nonEmpty(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// Points the data tokens in a text at the sources the widget ends up with. With source "b",
// "{data:price}" becomes "{data.b:price}". The opening bracket is part of the search, so tokens
// that already name a source are not touched by this step.
QString rewritten(const QString& text, const std::optional<QString>& source, const QString& second)
{
    QString out = text;
    if (source) {
        out.replace(QStringLiteral("{data:"), QStringLiteral("{data.") + *source + u':');
        out.replace(QStringLiteral("[data:"), QStringLiteral("[data.") + *source + u':');
    }
    // Has to run after the step above. An empty `second` turns "{data.second:x}" into "{data:x}",
    // and in the reverse order the source step would then claim that token for `source`.
    if (second != u"second") {
        out.replace(QStringLiteral("data.second:"),
                    second.isEmpty() ? QStringLiteral("data:") : QStringLiteral("data.") + second + u':');
    }
    return out;
}

QString buttonSymbol(CustomAction::Kind kind)
{
    switch (kind) {
    case CustomAction::Kind::open: return QStringLiteral("safari");
    case CustomAction::Kind::app: return QStringLiteral("app.dashed");
    case CustomAction::Kind::shortcut: return QStringLiteral("square.2.layers.3d");
    case CustomAction::Kind::copy: return QStringLiteral("doc.on.doc");
    case CustomAction::Kind::refresh: return QStringLiteral("arrow.clockwise");
    case CustomAction::Kind::count: return QStringLiteral("plus.circle");
    case CustomAction::Kind::choose: return QStringLiteral("switch.2");
    case CustomAction::Kind::timer: return QStringLiteral("stopwatch");
    case CustomAction::Kind::set: return QStringLiteral("square.and.pencil");
    }
    // Reached only by a value outside the listed kinds; it gets the same symbol as `open`.
    return QStringLiteral("safari");
}

std::optional<QList<CustomColorRule>> rules(const Line& line, bool isSigned)
{
    QList<CustomColorRule> out;
    // The sign rules come before the thresholds. A signed line with `warnAbove` 5 gets three rules
    // in this order: below 0 negative, above 0 positive, above 5 negative.
    if (isSigned) {
        out.append({CustomColorRule::When::below, 0, QStringLiteral("negative")});
        out.append({CustomColorRule::When::above, 0, QStringLiteral("positive")});
    }
    if (line.warnAbove)
        out.append({CustomColorRule::When::above, *line.warnAbove, QStringLiteral("negative")});
    if (line.warnBelow)
        out.append({CustomColorRule::When::below, *line.warnBelow, QStringLiteral("warning")});
    // No rules is reported as an absent value, not as an empty list.
    if (out.isEmpty())
        return std::nullopt;
    return out;
}

// Each branch fills only the fields its shape needs and may replace the default colour. `style`
// and `limit` are requests: shapes that have no use for them ignore them.
CustomElement written(const Line& line, CustomTextStyle style, const std::optional<QString>& source,
                      std::optional<int> limit, const QString& second)
{
    CustomElement e;
    QString color = QStringLiteral("primary");
    bool colored = true;
    std::visit(
        [&](const auto& s) {
            using S = std::decay_t<decltype(s)>;
            if constexpr (std::is_same_v<S, Shapes::Text>) {
                e.type = CustomElementType::text;
                e.text = rewritten(s.text, source, second);
                e.style = style;
            } else if constexpr (std::is_same_v<S, Shapes::Number>) {
                e.type = CustomElementType::value;
                e.path = qualified(s.path, source);
                e.style = style;
                e.decimals = s.digits.decimals();
                e.prefix = s.prefix;
                e.suffix = s.suffix;
                e.rules = rules(line, s.isSigned);
            } else if constexpr (std::is_same_v<S, Shapes::Reading>) {
                // Unlike plain text, a reading is copied as it stands, so its tokens must already
                // name the right source.
                e.type = CustomElementType::text;
                e.text = s.text;
                e.style = style;
                e.rules = rules(line, false);
            } else if constexpr (std::is_same_v<S, Shapes::Button>) {
                e.type = CustomElementType::button;
                e.text = s.title;
                e.symbol = buttonSymbol(s.action.type);
                e.action = s.action;
                color = QStringLiteral("accent");
            } else if constexpr (std::is_same_v<S, Shapes::Curve>) {
                e.type = CustomElementType::curve;
                e.path = qualified(s.path, source);
                color = QStringLiteral("accent");
            } else if constexpr (std::is_same_v<S, Shapes::List>) {
                e.type = CustomElementType::list;
                e.text = s.line;
                e.path = qualified(s.path, source);
                e.style = style;
                // Without a limit the element keeps its own default.
                if (limit)
                    e.limit = *limit;
                if (s.link)
                    e.action = CustomAction{CustomAction::Kind::open, *s.link};
                e.filter = line.keep;
                e.sort = line.orderBy;
                // The direction has a meaning only together with a sort key, so `largestFirst`
                // alone changes nothing.
                if (line.orderBy && line.largestFirst)
                    e.descending = true;
            } else if constexpr (std::is_same_v<S, Shapes::Counter>) {
                e.type = CustomElementType::counter;
                e.text = nonEmpty(s.unit);
                e.name = s.name;
                e.reset = s.reset;
                e.max = s.goal;
                color = QStringLiteral("accent");
            } else if constexpr (std::is_same_v<S, Shapes::Checklist>) {
                e.type = CustomElementType::checklist;
                e.style = style;
                e.name = s.name;
                e.items = s.items;
                e.reset = s.reset;
                color = QStringLiteral("accent");
            } else if constexpr (std::is_same_v<S, Shapes::Timer>) {
                e.type = CustomElementType::timer;
                e.text = nonEmpty(line.label);
                // A timer always gets the title style, whatever style the caller passed.
                e.style = CustomTextStyle::title;
                e.name = s.name;
                e.minutes = s.minutes;
                color = QStringLiteral("accent");
            } else {
                // Takes every shape not named above. A new shape needs its own branch before this
                // one, or it is treated as an image and must have an `address` to compile.
                e.type = CustomElementType::image;
                e.text = rewritten(s.address, source, second);
                colored = false;
            }
        },
        line.shape);
    // The line's own tint wins over the colour chosen by shape. Images get neither, as `colored`
    // is false for them.
    if (colored)
        e.color = line.tint ? *line.tint : color;
    return e;
}

// Gives none for a line that has no drawn form, which is any shape other than a number or reading,
// and any line with the plain look.
std::optional<CustomElement> drawn(const Line& line, const std::optional<QString>& source)
{
    const auto* number = line.as<Shapes::Number>();
    const auto* reading = line.as<Shapes::Reading>();
    if ((!number && !reading) || line.look == Look::plain)
        return std::nullopt;
    CustomElement e;
    switch (line.look) {
    case Look::ring: e.type = CustomElementType::gauge; break;
    case Look::bar: e.type = CustomElementType::bar; break;
    case Look::line: e.type = CustomElementType::sparkline; break;
    case Look::dial: e.type = CustomElementType::halfgauge; break;
    // Already ruled out above; the case is here so that the switch names every look it handles.
    case Look::plain: return std::nullopt;
    }
    // The check at the top leaves exactly two cases, so without a number `reading` is set. Its
    // token is used here, not the text that `written` shows.
    if (number)
        e.path = qualified(number->path, source);
    else
        e.text = reading->token;
    e.color = line.tint ? *line.tint : QStringLiteral("accent");
    // A sparkline gets no fixed range and no rules. The others run from 0 to `top`, or to 100
    // without one: with a top of 250, a value of 125 sits at the middle. Sign colours are left out
    // even for signed numbers, so only the warning thresholds apply.
    if (line.look != Look::line) {
        e.min = 0;
        e.max = line.top ? *line.top : 100.0;
        e.rules = rules(line, false);
    }
    return e;
}

} // namespace qv::CustomAIPlan
