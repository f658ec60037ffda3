/*
 * Turns button, counter, checklist, choice and timer elements into views and attaches the clicks
 * that work them. State comes from one of three places: sample values in a demo, the stores when
 * the context has them, and otherwise the value bag. The sizes in a control derive from one base
 * size, which follows the element's style, the tile and the caller's fit. On a live tile the
 * clickable parts are then registered with the context's taps under a key made of element id and
 * part name. A click changes a store or runs an action, never the view itself, so new state
 * appears when the element is drawn again.
 */
#include "CustomControls.h"

#include "CustomActionRunner.h"
#include "CustomElementView.h"
#include "CustomRowsView.h"
#include "CustomTaps.h"
#include "CustomTileMetrics.h"
#include "custom/stores/CustomChoices.h"
#include "custom/stores/CustomCounters.h"
#include "custom/stores/CustomStores.h"
#include "custom/stores/CustomTimers.h"
#include "custom/values/CustomFilters.h"
#include "custom/values/CustomTokens.h"
#include "kit/SymbolLibrary.h"
#include "look/ThemeColor.h"
#include "settings/Localization.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv::CustomControls {

using namespace kit;
namespace M = CustomTileMetrics;

namespace {

// Scales the colour's own alpha instead of replacing it, so a tint that is already half
// transparent stays fainter: 0.5 with a = 0.16 gives 0.08.
QColor alpha(QColor c, double a)
{
    c.setAlphaF(float(c.alphaF() * a));
    return c;
}

// The bag's time goes first, so store reads agree with the other values drawn from that bag; the
// system clock steps in only when the bag carries no valid time.
QDateTime nowOf(const CustomDrawContext& c)
{
    return c.values.now.isValid() ? c.values.now : QDateTime::currentDateTime();
}

// Click actions below use the stores pointer without a check of their own in checklist, choice and
// timer; they may do so only because they are built behind this test.
bool live(const CustomDrawContext& c) { return !c.demo && c.taps && c.stores; }

// The part must be unique within its element, since the id alone is shared by all its controls:
// minus and plus of one counter differ only in this suffix.
QString partKey(const CustomElement& e, const QString& part)
{
    return e.id.toString(QUuid::WithoutBraces) + QLatin1Char('.') + part;
}

// The element's own text size for checklists, choices and timers: style points
// (none: `fallback`) by the tile's factor, rounded, then fitted.
double baseSize(const CustomElement& e, const CustomDrawContext& c, double fit, double fallback, bool scaled, double floor)
{
    const double points = e.style ? M::baseFontSize(*e.style) : fallback;
    // Rounding comes before the fit, so the fit can shrink the text in fine steps: 10.5 points at
    // factor 1 become 11, and a fit of 0.9 then gives 9.9.
    double s = M::roundHalfAway(points * M::sizeFactor(c.size)) * fit;
    if (scaled)
        s *= M::scaleFactor(e.scale);
    // The floor is applied last, so neither a small fit nor a small element scale can push the
    // text below it.
    return std::max(s, floor);
}

// The fallback counts only when the element names no design. A name that matches none of the three
// gives Default, so a timer, whose fallback is Rounded, loses the rounded digits with an
// unrecognised name.
Design designFor(const CustomElement& e, Design fallback)
{
    if (!e.design)
        return fallback;
    if (*e.design == QLatin1String("mono"))
        return Design::Monospaced;
    if (*e.design == QLatin1String("serif"))
        return Design::Serif;
    if (*e.design == QLatin1String("rounded"))
        return Design::Rounded;
    return Design::Default;
}

// The fallback is returned without being looked up, so a caller unsure of it nests a second call,
// as button does.
QString known(const QString& name, const QString& fallback)
{
    return SymbolLibrary::instance().contains(name) ? name : fallback;
}

// Taps hands back the id that ties the view to its click, so the returned view must be the one
// that goes into the layout. Without taps the view passes through unchanged.
View mark(View v, const CustomDrawContext& c, const QString& key, CustomTaps::Tap tap)
{
    if (!c.taps)
        return v;
    return v.id(c.taps->add(key, std::move(tap)));
}

// A round step button: the symbol on a tinted plate; disabled at 0.4 and no click.
View stepButton(const CustomElement& e, const CustomDrawContext& c, const QString& symbol, const QString& label,
                double d, bool enabled, std::function<void()> action, const QString& part)
{
    const QColor tintColor = tint(e, c);
    View v = ZStack({Circle().fill(alpha(tintColor, 0.16)), Circle().strokeBorder(alpha(tintColor, 0.25), 0.7),
                     Symbol(symbol).font(Font::system(d * 0.42, Weight::Bold)).foreground(tintColor)})
                 .frame(d, d);
    if (!enabled)
        v = v.opacity(0.4);
    // Leaves only after the dimming, so a picture shows a disabled button just as a live tile
    // does.
    if (!live(c))
        return v;
    CustomTaps::Tap tap;
    tap.label = label;
    tap.tooltip = label;
    // A disabled control still takes its click, so the press never reaches the tile.
    tap.action = enabled ? std::move(action) : std::function<void()>([] {});
    return mark(v, c, partKey(e, part), std::move(tap));
}

View arc(double frac, QColor fill, QColor track, double lineWidth)
{
    return Canvas([frac, fill, track, lineWidth](QPainter& p, const QRectF& r) {
        const double s = std::min(r.width(), r.height());
        // The pen paints half its width on either side of the path, so the box is inset by half a
        // line to keep the ring inside the view: in a 100 by 100 area with a line of 8 it runs
        // from 4 to 96.
        const QRectF box(r.center().x() - s / 2 + lineWidth / 2, r.center().y() - s / 2 + lineWidth / 2, s - lineWidth,
                         s - lineWidth);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(track, lineWidth));
        p.drawEllipse(box);
        const double f = std::clamp(frac, 0.0, 1.0);
        // At zero or below only the track is left, without even the round cap of an empty arc.
        if (f <= 0)
            return;
        p.setPen(QPen(fill, lineWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arc angles in sixteenths of a degree, from three o'clock and counterclockwise.
        // Starting at 90 * 16 puts the start at the top, and the negative span runs clockwise: a
        // fraction of 0.25 gives -1440, a quarter turn.
        p.drawArc(box, 90 * 16, -int(std::lround(f * 360 * 16)));
    });
}

} // namespace

// The comparison is by colour value, so an element that explicitly picks the primary text colour
// gets the accent too.
QColor tint(const CustomElement& e, const CustomDrawContext& c)
{
    const QColor own = CustomElementView::color(e, c, c.uniformColors);
    return own == c.theme.textPrimary.toQColor() ? c.accent : own;
}

std::optional<qint64> goal(const CustomElement& e)
{
    if (!e.max || !std::isfinite(*e.max))
        return std::nullopt;
    // Cuts towards zero: 7.9 becomes 7 and -0.5 becomes 0. Zero and negative goals are returned as
    // goals, so callers must not divide by the result unguarded.
    const double t = std::trunc(*e.max);
    // Beyond what 64 bits hold there is no whole goal.
    if (t >= 9.2233720368547758e18 || t < -9.2233720368547758e18)
        return std::nullopt;
    // The cast is defined only within the range checked above. The upper bound is 2^63, one more
    // than the largest qint64, so it is excluded; the lower bound, -2^63, fits and is allowed.
    return qint64(t);
}

QString counterName(const CustomElement& e) { return e.name.value_or(QStringLiteral("count")); }
QString checklistName(const CustomElement& e) { return e.name.value_or(QStringLiteral("list")); }
QString choiceName(const CustomElement& e) { return e.name.value_or(QStringLiteral("choice")); }
QString timerName(const CustomElement& e) { return CustomTimers::nameOf(e); }

std::optional<double> timerMinutes(const CustomElement& e) { return CustomTimers::minutesOf(e); }

// A checklist keeps its ticks as a bit mask in the same counter store, under the list's name, so a
// counter and a checklist with equal names share one value. The picture default applies only in a
// demo whose bag lacks the name; outside a demo, a name missing from the bag reads as 0.
qint64 counterValue(const CustomElement& e, const CustomDrawContext& c, qint64 pictureDefault)
{
    const QString name = e.type == CustomElementType::checklist ? checklistName(e) : counterName(e);
    if (c.demo)
        return c.values.app.counters.value(name, pictureDefault);
    if (c.stores)
        return c.stores->counters().value(name, nowOf(c));
    return c.values.app.counters.value(name, 0);
}

// Both the drawn segments and the current pick go through this cut, so an option past the limit
// can be neither shown nor advanced to.
QStringList choiceOptions(const CustomElement& e)
{
    return e.items.value_or(QStringList()).mid(0, optionsUsed);
}

QString choicePick(const CustomElement& e, const CustomDrawContext& c)
{
    const QStringList options = choiceOptions(e);
    const QString name = choiceName(e);
    if (c.demo || !c.stores) {
        // A demo shows the bag's pick even when it is not among the options, in which case no
        // segment is highlighted. Outside a demo such a pick gives way to the first option, and an
        // empty list gives an empty string.
        if (const auto it = c.values.app.choices.constFind(name); it != c.values.app.choices.constEnd())
            return c.demo || options.contains(*it) ? *it : options.value(0);
        return options.value(0);
    }
    return c.stores->choices().value(name, options);
}

// Elapsed time is the common measure: the store and bag branches both fill it, and the shown
// seconds and the ended flag are worked out from it at the end.
TimerState timerState(const CustomElement& e, const CustomDrawContext& c)
{
    TimerState s;
    const auto minutes = timerMinutes(e);
    const double length = minutes ? *minutes * 60 : 0;
    const QString name = timerName(e);
    if (c.demo) {
        s.running = true;
        // A sample countdown has about two thirds left: 10 minutes give 600 * 0.66 = 396 seconds.
        // A timer in the bag replaces only the seconds; the sample still counts as running, with
        // elapsed at 0.
        s.seconds = minutes ? std::round(length * 0.66) : 754;
        if (const auto it = c.values.app.timers.constFind(name); it != c.values.app.timers.constEnd())
            s.seconds = it->seconds;
        return s;
    }
    if (c.stores) {
        s.elapsed = c.stores->timers().elapsed(name, nowOf(c));
        s.running = c.stores->timers().isRunning(name);
    } else if (const auto it = c.values.app.timers.constFind(name); it != c.values.app.timers.constEnd()) {
        // The runtime's value is what the timer reads: the time left of a
        // timer with a length, the time run of one without.
        s.elapsed = minutes ? std::max(length - it->seconds, 0.0) : it->seconds;
        s.running = it->running;
    }
    if (minutes) {
        // The remaining time stops at zero while elapsed may run on past the length. Ended is true
        // from the exact moment the two are equal and says nothing about running, which keeps its
        // own value.
        s.seconds = std::max(length - s.elapsed, 0.0);
        s.ended = length <= s.elapsed;
    } else {
        s.seconds = s.elapsed;
    }
    return s;
}

QString buttonLabelId(const CustomElement& e) { return QStringLiteral("custom.buttonLabel.") + e.id.toString(QUuid::WithoutBraces); }

View button(const CustomElement& e, const CustomDrawContext& c, double fit)
{
    const double f = M::fontSize(e.style, c.size, fit, e.scale);
    const double b = f * 1.9;
    const QString title = CustomTokens::render(e.text.value_or(QString()), c.values);
    // The element's own symbol wins, then that of its action, then a plain tap sign. The lookup
    // afterwards covers names the symbol library lacks, whichever of these they came from.
    QString symbol = e.symbol ? CustomTokens::render(*e.symbol, c.values)
                              : (e.action ? CustomAction::symbol(e.action->type) : QStringLiteral("hand.tap"));
    symbol = known(symbol, known(QStringLiteral("hand.tap"), QStringLiteral("star.fill")));
    const QColor t = tint(e, c);
    const QGradientStops stops{{0, ThemeColor::mix(t, Qt::white, 0.18)}, {1, t}};
    Views parts;
    parts.push_back(Symbol(symbol)
                        .font(Font::system(b * 0.5, Weight::Semibold))
                        .foreground(QColor(Qt::white))
                        .frame(b, b)
                        .background(View(RoundedRect(b * 0.28).fill(Fill::linear(stops, Unit::Top, Unit::Bottom)))));
    if (!title.isEmpty())
        parts.push_back(Text(title.left(CustomRowsView::maxTextDrawn))
                            .font(Font::system(f, Weight::Semibold))
                            .foreground(c.theme.textPrimary.toQColor())
                            .lineLimit(1)
                            .minimumScaleFactor(0.7)
                            .id(buttonLabelId(e)));
    // A text beside the button wraps before the button's title shrinks: the
    // button keeps the width of its whole title, or of 70 % of a title that
    // would take more than half the tile.
    double least = b + f * 0.3 + (title.isEmpty() ? f * 0.3 : f * 0.8);
    if (!title.isEmpty()) {
        const ResolvedFont rf = resolveFont(Font::system(f, Weight::Semibold));
        // Measured with the same font and the same cut as the drawn title. If the font cannot be
        // resolved the title counts as zero wide, and only plate, padding and gap are reserved.
        const double whole = rf.valid ? textAdvance(rf, title.left(CustomRowsView::maxTextDrawn), false) : 0;
        const double full = least + f * 0.55 + whole;
        // With f = 10 the plate and padding take 30 and the gap 5.5. In a room 200 wide, a title
        // of 60 needs 95.5, under half, and is kept whole; a title of 100 would need 135.5, so
        // only 35.5 + 70 = 105.5 is reserved.
        least = full <= 0.5 * M::tileRoom(c.size).width() ? full : least + f * 0.55 + 0.7 * whole;
    }
    View v = HStack(std::move(parts))
                 .spacing(f * 0.55)
                 .padding(EdgeInsets{f * 0.3, f * 0.3, f * 0.3, title.isEmpty() ? f * 0.3 : f * 0.8})
                 .frame({.minWidth = least, .maxWidth = kInfinity, .alignment = Alignment::Leading})
                 .background(View(RoundedRect(b * 0.4).fill(alpha(QColor(Qt::white), 0.08))))
                 .overlay(View(RoundedRect(b * 0.4).strokeBorder(alpha(QColor(Qt::white), 0.12), 0.7)));
    if (!live(c))
        return v;
    CustomTaps::Tap tap;
    const QString kindTitle = e.action ? CustomAction::title(e.action->type) : QString();
    tap.tooltip = kindTitle;
    tap.label = title.isEmpty() ? kindTitle : title;
    if (e.action) {
        const CustomAction action = *e.action;
        // The action runs long after this call returns, so it holds its own copies of the bag and
        // the definition: a click works with the values the button was drawn with.
        const CustomValueBag values = c.values;
        const CustomWidgetDefinition definition = c.definition;
        const CustomActionRunner::Services services{c.stores, c.runtime};
        tap.action = [action, values, definition, services] { CustomActionRunner::run(action, values, definition, services); };
    } else {
        // A button without an action still gets a tap, so it takes its click like a disabled step
        // button.
        tap.action = [] {};
    }
    return mark(v, c, partKey(e, QStringLiteral("button")), std::move(tap));
}

View counter(const CustomElement& e, const CustomDrawContext& c, double fit, double width)
{
    const double f = M::fontSize(e.style, c.size, fit, e.scale);
    const qint64 value = counterValue(e, c, 3);
    const auto g = goal(e);
    const bool reached = g && value >= *g;
    // The two step buttons and gaps take about 1.04 of the dial beside it.
    const double d = std::max(std::min(f * 6.5, std::max(width, 1.0) / 2.1), 12.0);
    const QColor t = tint(e, c);
    const QString label = CustomTokens::render(e.text.value_or(QString()), c.values);
    const QString name = counterName(e);
    const std::optional<QString> reset = e.reset;
    CustomStores* stores = c.stores;
    // Makes one action per direction. It captures the pointer, name and reset rule by value, not
    // the element or context, which need not outlive the drawing. The null check matters because
    // the actions are built for pictures too.
    auto step = [stores, name, reset](qint64 delta) {
        return [stores, name, reset, delta] {
            if (stores)
                stores->counters().add(name, delta, reset);
        };
    };
    Views dial;
    if (g) {
        // The lower bound of 1 keeps a zero or negative goal from dividing badly. A value of 3
        // with a goal of 8 fills 0.375 of the ring; 12 of 8 fills it once, while the number still
        // reads 12/8.
        const double frac = std::min(double(value) / double(std::max<qint64>(*g, 1)), 1.0);
        dial.push_back(arc(frac, t, alpha(c.theme.textSecondary.toQColor(), 0.18), d * 0.085));
    }
    Views number;
    number.push_back(Text(QString::number(value))
                         .font(Font::system(d * 0.34, Weight::Bold, Design::Rounded).monospacedDigit())
                         .foreground(c.theme.textPrimary.toQColor())
                         .lineLimit(1)
                         .minimumScaleFactor(0.4));
    if (g)
        number.push_back(Text(QStringLiteral("/") + QString::number(*g))
                             .font(Font::system(d * 0.15, Weight::Semibold, Design::Rounded))
                             .foreground(c.theme.textSecondary.toQColor())
                             .lineLimit(1));
    Views column;
    column.push_back(HStack(std::move(number)).spacing(1).alignment(VAlign::FirstTextBaseline));
    if (!label.isEmpty())
        column.push_back(Text(label.left(CustomRowsView::maxTextDrawn))
                             .font(Font::system(std::max(d * 0.12, 8.0), Weight::Medium))
                             .foreground(reached ? t : c.theme.textSecondary.toQColor())
                             .lineLimit(1)
                             .minimumScaleFactor(0.6)
                             .frame({.maxWidth = d * 0.78}));
    dial.push_back(VStack(std::move(column)).spacing(0).frame({.maxWidth = d * 0.9}));
    const QString decrease = L(QStringLiteral("controls.decrease"), QStringLiteral("Decrease"));
    const QString increase = L(QStringLiteral("controls.increase"), QStringLiteral("Increase"));
    // Minus works only from 1 upwards, so a step down from the drawn value does not go below zero;
    // plus has no upper limit, not even the goal.
    View v = HStack({stepButton(e, c, QStringLiteral("minus"), decrease, d * 0.36, value >= 1, step(-1), QStringLiteral("minus")),
                     ZStack(std::move(dial)).frame(d, d),
                     stepButton(e, c, QStringLiteral("plus"), increase, d * 0.36, true, step(1), QStringLiteral("plus"))})
                 .spacing(std::max(d * 0.16, 6.0))
                 .frame({.maxWidth = kInfinity, .minHeight = f * 2.6});
    return v;
}

View checklist(const CustomElement& e, const CustomDrawContext& c, double fit)
{
    const double s = baseSize(e, c, fit, 10.5, false, 6.5);
    // The picture default is a mask here, not a count: 1 sets the lowest bit, so a sample list
    // shows its first item ticked.
    const qint64 mask = counterValue(e, c, 1);
    const CustomTextStyle style = e.style.value_or(CustomTextStyle::caption);
    const QColor t = tint(e, c);
    const QColor primary = c.theme.textPrimary.toQColor(), secondary = c.theme.textSecondary.toQColor();
    // An item's tick belongs to its position, not its text, so reordering the items in the
    // definition moves the ticks to other texts. The cut also keeps the shift below within the
    // mask's width.
    const QStringList items = e.items.value_or(QStringList()).mid(0, checklistShown);
    const QString name = checklistName(e);
    const std::optional<QString> reset = e.reset;
    CustomStores* stores = c.stores;
    Views rows;
    for (qsizetype i = 0; i < items.size(); ++i) {
        // A mask of 5, binary 101, ticks the first and third items.
        const bool checked = (mask >> i) & 1;
        const QString text = CustomTokens::render(items[i], c.values).left(CustomRowsView::maxTextDrawn);
        View label = Text(text)
                         .font(Font::system(s, CustomElementView::weightOf(e, style), designFor(e, Design::Default)))
                         .foreground(checked ? secondary : primary)
                         .lineLimit(1);
        if (checked)
            // The struck line of a done item.
            label = label.overlay(View(Rect().fill(alpha(secondary, 0.7)).frame({.height = std::max(s * 0.08, 1.0), .maxWidth = kInfinity})));
        View row = HStack({Symbol(checked ? QStringLiteral("checkmark.circle.fill") : QStringLiteral("circle"))
                               .font(Font::system(s * 1.05, Weight::Semibold))
                               .foreground(checked ? t : alpha(secondary, 0.75)),
                           label})
                       .spacing(std::max(s * 0.45, 4.0))
                       .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
        if (live(c)) {
            CustomTaps::Tap tap;
            tap.label = text;
            tap.chosen = checked;
            // The action toggles this one bit by its index, leaving the other items to the store's
            // current mask rather than the one drawn here.
            const int item = int(i);
            tap.action = [stores, name, item, reset] { stores->counters().toggle(name, item, reset); };
            row = mark(row, c, partKey(e, QStringLiteral("item%1").arg(i)), std::move(tap));
        }
        rows.push_back(row);
    }
    return VStack(std::move(rows)).spacing(std::max(s * 0.32, 2.0)).alignment(HAlign::Leading).frame({.maxWidth = kInfinity, .alignment = Alignment::Leading});
}

View choice(const CustomElement& e, const CustomDrawContext& c, double fit)
{
    const double s = baseSize(e, c, fit, 10.5, true, 6.5);
    const QStringList options = choiceOptions(e);
    const QString pick = choicePick(e, c);
    const QString name = choiceName(e);
    const QColor t = tint(e, c);
    const Font font = Font::system(s, Weight::Semibold, designFor(e, Design::Default));
    CustomStores* stores = c.stores;
    Views segments;
    for (const QString& o : options) {
        // The pick is matched by its full text, so two options with the same text light up
        // together.
        const bool picked = o == pick;
        View seg = Text(o.left(200))
                       .font(font)
                       .foreground(picked ? QColor(Qt::white) : c.theme.textSecondary.toQColor())
                       .lineLimit(1)
                       .padding(EdgeInsets{s * 0.3, s * 0.72, s * 0.3, s * 0.72})
                       .background(View(Capsule().fill(picked ? t : QColor(Qt::transparent))));
        if (live(c)) {
            CustomTaps::Tap tap;
            tap.label = o;
            tap.chosen = picked;
            // Stores the whole option although the segment draws at most 200 characters; storing
            // the cut text would no longer match the option on the next drawing.
            tap.action = [stores, name, o] { stores->choices().set(o, name); };
            // The segment is appended only afterwards, so the size is still this option's index:
            // option.0 for the first.
            seg = mark(seg, c, partKey(e, QStringLiteral("option.") + QString::number(segments.size())), std::move(tap));
        }
        segments.push_back(seg);
    }
    // With no options a clear 4 by 4 patch stands in for the segments, so the bar keeps a small
    // body.
    View bar = options.isEmpty() ? View(Rect().fill(QColor(Qt::transparent)).frame(4, 4)) : View(HStack(std::move(segments)).spacing(2));
    // The bar is held at its natural width, so that a lack of room leads to the compact form below
    // instead of squeezed segments.
    bar = bar.padding(2).background(View(Capsule().fill(alpha(c.theme.textPrimary.toQColor(), 0.08)))).fixedSize();
    View compact = HStack({Text(pick.left(200)).font(font).lineLimit(1).minimumScaleFactor(0.7),
                           Symbol(known(QStringLiteral("chevron.up.chevron.down"), QStringLiteral("chevron.down")))
                               .font(Font::system(s * 0.7, Weight::Bold))})
                       .spacing(s * 0.35)
                       .foreground(QColor(Qt::white))
                       .padding(EdgeInsets{s * 0.32, s * 0.75, s * 0.32, s * 0.75})
                       .background(View(Capsule().fill(t)));
    // Without options there is nothing to advance to, so the compact form then takes no click.
    if (live(c) && !options.isEmpty()) {
        CustomTaps::Tap tap;
        tap.label = CustomTokens::render(e.text.value_or(QString()), c.values);
        tap.value = pick;
        tap.tooltip = pick;
        tap.action = [stores, name, options] { stores->choices().advance(name, options); };
        compact = mark(compact, c, partKey(e, QStringLiteral("compact")), std::move(tap));
    }
    // Both forms have registered their taps by now, although only one is shown; their part names
    // differ, so the keys do not collide.
    return FirstThatFits({bar, compact}, Axes::Horizontal);
}

View timer(const CustomElement& e, const CustomDrawContext& c, double fit)
{
    const double b = baseSize(e, c, fit, 20, true, 8);
    const TimerState st = timerState(e, c);
    const QColor t = tint(e, c);
    const QString name = timerName(e);
    const auto minutes = timerMinutes(e);
    const QString label = CustomTokens::render(e.text.value_or(QString()), c.values).left(CustomRowsView::maxTextDrawn);
    const QString time = CustomFilters::clock(st.seconds);
    const CustomTextStyle style = e.style.value_or(CustomTextStyle::title);
    Views texts;
    texts.push_back(Text(time)
                        .font(Font::system(b, CustomElementView::weightOf(e, style), designFor(e, Design::Rounded)).monospacedDigit())
                        .foreground(st.ended ? t : c.theme.textPrimary.toQColor())
                        .lineLimit(1)
                        .minimumScaleFactor(0.6));
    if (!label.isEmpty())
        texts.push_back(Text(label)
                            .font(Font::system(std::max(b * 0.36, 6.5), Weight::Medium))
                            .foreground(c.theme.textSecondary.toQColor())
                            .lineLimit(1)
                            .minimumScaleFactor(0.7));
    // The symbol shows what a click will do, not the present state: pause while running, play
    // while stopped.
    View control = Symbol(st.running ? QStringLiteral("pause.fill") : QStringLiteral("play.fill"))
                       .font(Font::system(b * 0.42, Weight::Bold))
                       .foreground(t)
                       .frame(b * 0.9, b * 0.9)
                       .background(View(Circle().fill(alpha(t, 0.16))));
    View main = HStack({control, VStack(std::move(texts)).spacing(0).alignment(HAlign::Leading)}).spacing(b * 0.28);
    CustomStores* stores = c.stores;
    Views parts;
    if (live(c)) {
        CustomTaps::Tap tap;
        tap.label = tap.tooltip = st.running ? L(QStringLiteral("custom.timer.stop"), QStringLiteral("Stop"))
                                             : L(QStringLiteral("custom.timer.start"), QStringLiteral("Start"));
        tap.value = label.isEmpty() ? time : label + QStringLiteral(", ") + time;
        // Reads the clock when the click happens. The time used for drawing would be stale by then
        // and would shift the start or stop by the age of the drawing.
        tap.action = [stores, name, minutes] { stores->timers().toggle(name, minutes, QDateTime::currentDateTime()); };
        main = mark(main, c, partKey(e, QStringLiteral("main")), std::move(tap));
    }
    parts.push_back(main);
    // Reset is offered only for a stopped timer that has run, so a running one must be stopped
    // first. Outside a live tile the symbol may still be drawn, but without a click.
    if (!c.demo && !st.running && st.elapsed > 0) {
        View reset = Symbol(known(QStringLiteral("arrow.counterclockwise"), QStringLiteral("arrow.clockwise")))
                         .font(Font::system(b * 0.36, Weight::Bold))
                         .foreground(c.theme.textSecondary.toQColor())
                         .frame(b * 0.78, b * 0.78)
                         .background(View(Circle().fill(alpha(c.theme.textPrimary.toQColor(), 0.08))));
        if (live(c)) {
            CustomTaps::Tap tap;
            tap.label = tap.tooltip = L(QStringLiteral("custom.timer.reset"), QStringLiteral("Reset"));
            tap.action = [stores, name] { stores->timers().reset(name); };
            reset = mark(reset, c, partKey(e, QStringLiteral("reset")), std::move(tap));
        }
        parts.push_back(reset);
    }
    return HStack(std::move(parts)).spacing(b * 0.3);
}

} // namespace qv::CustomControls
