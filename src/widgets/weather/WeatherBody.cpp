/*
 * Builds the weather tile as a tree of views from a WeatherTileModel and a Theme. view() empties
 * the hover and figure records, picks one layout for the tile's size, adds the dry-window button
 * and the precise-location chip, and lays the result over sky(). The layouts share smaller blocks,
 * and those that can be scrubbed note themselves in m_parts while they are being built, so the
 * records describe the tree made last. Canvas painters run later than the code that creates them
 * and capture their values by copy. An animated scene reaches sky() through a per-thread slot, so
 * a SceneScope has to be alive while the tree is built.
 */
#include "widgets/weather/WeatherBody.h"

#include "kit/Drawing.h"
#include "kit/Fill.h"
#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "parts/GradientRamp.h"
#include "parts/PlateMaterial.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "settings/Localization.h"
#include "widgets/weather/WeatherDryWindow.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;
using TileTheme::withOpacity;

namespace {

Font weatherRounded(double size, Weight weight = Weight::Semibold)
{
    return Font::system(size, weight, Design::Rounded);
}

using kit::rgb;

QLinearGradient rampAcross(const QRectF& r, const QList<QColor>& colors)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    for (qsizetype i = 0; i < colors.size(); ++i)
        g.setColorAt(colors.size() > 1 ? double(i) / double(colors.size() - 1) : 0, colors[i]);
    return g;
}

// Whether a drawing in `r` lies wholly outside what is being repainted (a
// focus change repaints only the parts that show it).
bool outsideRepaint(const QPainter& p, const QRectF& r)
{
    // The 8 units added on each side count the shadow or glow that spills past `r`, so a drawing
    // isn't skipped when just its spill needs repainting.
    return kit::outsidePainted(p, r.adjusted(-8, -8, 8, 8));
}

// A big layout's content in its insets, filling the tile from the top leading corner.
View insetFromTop(const View& content, double horizontal, double top, double bottom)
{
    // The paddings come first and the unbounded frame last, so the insets lie inside the tile. The
    // other way round, they would be added outside a frame that already fills it.
    return content.padding(Edge::Horizontal, horizontal)
        .padding(Edge::Top, top)
        .padding(Edge::Bottom, bottom)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
}

// A capsule plate in `r`, raised or sunken.
void capsuleIn(QPainter& p, const QRectF& r, const QBrush& fill, bool raised)
{
    // A bar can shrink to nothing in a narrow layout; an empty rectangle paints no plate at all.
    if (r.width() <= 0 || r.height() <= 0)
        return;
    p.save();
    // The plate is given a size and no position, so the painter's origin is moved to the
    // rectangle's corner first and put back by restore().
    p.translate(r.topLeft());
    PlateMaterial{InsettableShape::capsule(), fill, raised, raised ? 1.0 : 0.0, 1, pictureScale(p)}.paint(
        p, r.size());
    p.restore();
}

} // namespace

// m_ink is the colour of the main figures: white over a coloured sky, the theme's primary text
// colour on a solid white tile, where white would vanish.
WeatherBody::WeatherBody(const WeatherTileModel& model, const Theme& theme, bool solidWhiteTile, bool uniform,
                         double corner)
    : m_model(model)
    , m_theme(theme)
    , m_white(solidWhiteTile)
    , m_uniform(uniform)
    , m_corner(corner)
    , m_ink(solidWhiteTile ? theme.textPrimary.toQColor() : QColor(Qt::white))
{
}

// Picks a colour by searching the symbol's name, so the order of the tests matters.
// "cloud.sun.rain.fill" holds both "rain" and "sun" and comes out blue, because rain is tested
// first.
QColor WeatherBody::glyphColor(const QString& s, bool solidWhiteTile)
{
    // A plain cloud is one with no sun, moon or bolt in its name. On a white tile "cloud.fill"
    // becomes slate grey and "cloud.rain.fill" a deeper blue, while "cloud.bolt.fill" isn't plain
    // and goes on to the family colours below.
    const bool plainCloud = (s.startsWith(QLatin1String("cloud.")) || s == QLatin1String("snowflake"))
        && !s.contains(QLatin1String(".sun")) && !s.contains(QLatin1String(".moon"))
        && !s.contains(QLatin1String(".bolt"));
    const bool wet = s.contains(QLatin1String("rain")) || s.contains(QLatin1String("drizzle"))
        || s.contains(QLatin1String("snow"));
    if (solidWhiteTile && plainCloud)
        return wet ? rgb(0.24, 0.46, 0.65) : rgb(0.33, 0.42, 0.54);
    // One colour per family: rain blue, snow ice, moon pale, sun yellow, cloud white.
    if (s.contains(QLatin1String("rain")) || s.contains(QLatin1String("drizzle"))
        || s.contains(QLatin1String("bolt")))
        return rgb(0.45, 0.72, 1.0);
    if (s.contains(QLatin1String("snow")))
        return rgb(0.86, 0.93, 1.0);
    if (s.contains(QLatin1String("moon")))
        return rgb(0.95, 0.93, 0.78);
    if (s.contains(QLatin1String("sun")))
        return rgb(1.0, 0.80, 0.22);
    // Names of no family end here. On a white tile they get the same slate grey as a dry cloud,
    // since white would not show.
    return solidWhiteTile ? rgb(0.33, 0.42, 0.54) : QColor(Qt::white);
}

// Returns the left offset and width of one day's bar on a track `w` wide that spans the whole
// list. With a list from 5 to 25, a day from 10 to 20 and w = 100, the bar starts at 25 and is 50
// wide.
std::pair<double, double> WeatherBody::dayFill(int lo, int hi, int listLo, int listHi, double w)
{
    // At least 1, so a list whose lowest and highest values are equal doesn't divide by zero.
    const int span = std::max(listHi - listLo, 1);
    const double x0 = w * double(lo - listLo) / span;
    const double x1 = w * double(hi - listLo) / span;
    // A day with little or no spread still gets a bar 6 wide, unless the track itself is narrower.
    const double width = std::min(std::max(x1 - x0, 6.0), w);
    // The start is held back to w - 6 so that the shortest bar stays on the track. With w = 100
    // and a day lying wholly at the top of the list, x0 is 100 and the bar is moved to 94. On
    // tracks under 6 wide the start is 0.
    return {std::max(std::min(w - 6, x0), 0.0), std::max(width, 0.0)};
}

// Where `value` lies between `lo` and `hi`, as 0 to 1: 14 between 10 and 20 gives 0.4. Values
// outside are pulled to the nearer end. When both ends are equal the divisor is 1, so `value` at
// that temperature gives 0 and anything higher gives 1.
double WeatherBody::rangeFraction(int lo, int hi, int value)
{
    return std::min(std::max(double(value - lo) / std::max(hi - lo, 1), 0.0), 1.0);
}

namespace {
// The slot through which a scene reaches sky() without being passed through every builder. Each
// thread has its own, empty until a SceneScope fills it, so trees built on different threads don't
// see each other's scene.
kit::CanvasPaint& sceneInScope()
{
    thread_local kit::CanvasPaint scene;
    return scene;
}
} // namespace

// Puts the new scene in the slot and keeps the former one in the same step. Scopes can therefore
// be nested, as long as they end in the reverse order of their creation.
WeatherBody::SceneScope::SceneScope(kit::CanvasPaint scene)
    : m_before(std::exchange(sceneInScope(), std::move(scene)))
{
}

// Restores what was there before, which may be an outer scope's scene or nothing.
WeatherBody::SceneScope::~SceneScope() { sceneInScope() = std::move(m_before); }

// The backdrop: an optional gradient with the optional animated scene above it. It can come back
// empty, when there is neither, and the callers test for that before stacking anything on it.
View WeatherBody::sky() const
{
    const kit::CanvasPaint& scene = sceneInScope();
    // The sky fills the content area and so takes its rounding: square, it
    // would poke its corners at the tile's rounded edge. A plain clip, as a
    // masked layer every frame of the scene would cost too much.
    const double corner = m_corner;
    // The scene is copied into the painter, because the slot may hold something else, or nothing,
    // by the time the canvas is painted. The clip intersects with the one already set, so a
    // partial repaint stays within its region.
    const View animated = scene ? Canvas([scene, corner](QPainter& p, const QRectF& r) {
                                      p.save();
                                      p.setClipPath(continuousRoundedRect(r, corner), Qt::IntersectClip);
                                      scene(p, r);
                                      p.restore();
                                  })
                                      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
                                : View();
    // With no fill wanted, what is left is the scene alone or an empty view.
    if (!m_model.skyFill())
        return animated;
    // One row per condition, each with the red, green and blue of the top followed by those of the
    // bottom. The rows are picked by the condition's integer value, so their order must match the
    // enum and its values must stay within 0 to 3. The night table follows the same layout.
    static const double day[4][6] = {{0.20, 0.50, 0.92, 0.50, 0.74, 0.98},
                                     {0.36, 0.49, 0.66, 0.62, 0.72, 0.84},
                                     {0.22, 0.28, 0.40, 0.40, 0.47, 0.57},
                                     {0.40, 0.50, 0.64, 0.64, 0.73, 0.84}};
    static const double night[4][6] = {{0.03, 0.06, 0.18, 0.12, 0.17, 0.38},
                                       {0.07, 0.09, 0.17, 0.20, 0.23, 0.33},
                                       {0.05, 0.07, 0.12, 0.15, 0.18, 0.25},
                                       {0.11, 0.15, 0.25, 0.27, 0.32, 0.44}};
    const bool isNight = m_model.isNight();
    const double* c = (isNight ? night : day)[int(m_model.shownCondition())];
    QColor top = rgb(c[0], c[1], c[2]);
    QColor bottom = rgb(c[3], c[4], c[5]);
    // Both colours read from the table are replaced here. The top is mixed with more black than
    // the bottom, so the gradient still lightens downwards.
    if (m_uniform) {
        // One sky for every condition, the accent darkened; night darker still.
        const QColor accent = m_theme.accent.toQColor();
        top = TileTheme::mix(accent, Qt::black, isNight ? 0.88 : 0.70);
        bottom = TileTheme::mix(accent, Qt::black, isNight ? 0.67 : 0.47);
    }
    // The gradient fills a rounded path instead of being clipped to one, which lets antialiasing
    // smooth the corners.
    const View fill = Canvas([top, bottom, corner](QPainter& p, const QRectF& r) {
        QLinearGradient g(r.topLeft(), r.bottomLeft());
        g.setColorAt(0, top);
        g.setColorAt(1, bottom);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.fillPath(continuousRoundedRect(r, corner), g);
        p.restore();
    })
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    // The stack is listed from back to front, so the scene is painted over the gradient.
    return animated.isEmpty() ? fill : ZStack({fill, animated});
}

// The colours for the temperature bars in hiLoBar() and dailyList(). The uniform pair has two
// entries, which rampAcross() places at the two ends of a bar.
QList<QColor> WeatherBody::rangeRamp() const
{
    if (!m_uniform)
        return GradientRamp::temperature().colors;
    const QColor accent = m_theme.accent.toQColor();
    return {TileTheme::mix(accent, Qt::white, 0.29), accent};
}

View WeatherBody::conditionIcon(const QString& symbol, double size) const
{
    // In the symbol's own colours; on a solid white tile one colour a family
    // keeps a white cloud readable.
    if (m_white)
        return Symbol3D(symbol, size).foreground(glyphColor(symbol, true));
    return Symbol3D(symbol, size, true).foreground(glyphColor(symbol, false));
}

// The place name with its pin, or an empty view when the model has no name. small() tests the name
// itself first because it puts the condition in that spot instead.
View WeatherBody::cityRow(double fontSize) const
{
    const QString city = m_model.city();
    if (city.isEmpty())
        return View();
    // An approximate place is marked twice, by the sign before its name and by the hollow pin.
    const bool approx = m_model.approximate();
    // Place names are shown as plain text, one line.
    const QString text = approx ? QStringLiteral("\u2248 ") + city : city;
    // The pin is drawn 3 smaller than the text, so text of 9.5 gets a pin of 6.5, and the floor of
    // 1 keeps tiny sizes positive. The name shrinks to 0.7 of its size before it is cut.
    Views row{
        Symbol3D(approx ? QStringLiteral("location") : QStringLiteral("location.fill"), std::max(fontSize - 3, 1.0))
            .foreground(m_theme.accent.toQColor()),
        Text(text).font(Font::system(fontSize, Weight::Semibold)).foreground(m_theme.textPrimary.toQColor())
            .lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("city")),
    };
    if (m_model.showsPrecisePill())
        row.push_back(precisePill(fontSize));
    return HStack(std::move(row)).spacing(3);
}

// The marker for an exact location, with every measure derived from the font size of the row it
// sits in. Its fixed size means that a tight row squeezes the name and not the pill.
View WeatherBody::precisePill(double s) const
{
    const QColor accent = m_theme.accent.toQColor();
    // Rows under 10.5 have no space for the word. banner() passes 10 and gets the symbol alone;
    // wide() without rain passes 10.5 and gets both.
    const bool symbolOnly = s < 10.5;
    Views parts{Symbol(QStringLiteral("location.fill")).font(Font::system(s * 0.72, Weight::Bold))};
    if (!symbolOnly)
        parts.push_back(Text(L(QStringLiteral("weather.precise.pill"), QStringLiteral("Exact")))
                            .font(Font::system(s * 0.78, Weight::Bold))
                            .lineLimit(1));
    return HStack(std::move(parts))
        .spacing(2)
        .foreground(Qt::white)
        .padding(Edge::Horizontal, s * (symbolOnly ? 0.3 : 0.45))
        .padding(Edge::Vertical, s * 0.14)
        .background(Capsule().fill(accent))
        .overlay(Capsule().strokeBorder(withOpacity(Qt::white, 0.35), 0.6))
        .shadow(withOpacity(accent, 0.55), 3)
        .fixedSize()
        .id(QStringLiteral("pill"));
}

// Builds the pill that leads to the dry-window card. Compact tiles show a bare walking figure,
// which says nothing unless it can be pressed, so there it is dropped when not interactive. The
// roomy form stays as a line of information even when it can't be pressed.
View WeatherBody::dryWindowButton(bool compact) const
{
    const WeatherTileModel& m = m_model;
    const bool interactive = m.dryWindowInteractive();
    if (!m.dryWindowEnabled() || (compact && !interactive))
        return View();
    const WeatherDryWindow outlook = m.dryWindowOutlook();
    const QTimeZone zone = m.reading().timeZone;
    const QColor walk = m_theme.labelInk(m_theme.accent, false).toQColor();
    Views label{Symbol(QStringLiteral("figure.walk")).font(Font::system(compact ? 11.5 : 10.5, Weight::Semibold))
                    .foreground(walk)};
    if (!compact) {
        const QString summary = outlook.summary(zone);
        // Candidates from the fullest to the most forgiving: the whole summary at its natural
        // width, then the bare time range if there is a dry window, and last the summary allowed
        // to shrink to 0.74. The first two have a fixed size, so they can't pass as fitting by
        // being squeezed.
        Views choices{Text(summary).lineLimit(1).fixedSize()};
        if (outlook.kind == WeatherDryWindow::Kind::window)
            choices.push_back(Text(WeatherDryWindow::timeRange(outlook.start, zone)).lineLimit(1).fixedSize());
        choices.push_back(Text(summary).lineLimit(1).minimumScaleFactor(0.74));
        label.push_back(FirstThatFits(std::move(choices), Axes::Horizontal)
                            .font(Font::system(10.5, Weight::Semibold))
                            .foreground(m_theme.textPrimary.toQColor())
                            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}));
        if (interactive)
            label.push_back(Symbol(QStringLiteral("chevron.right")).font(Font::system(7, Weight::Semibold))
                                .foreground(m_theme.textSecondary.toQColor()));
    }
    // The capsule is painted at the height of the first frame, 22 or 20. The last frame comes
    // after the background, so the 2 units it adds enlarge the row and leave the capsule as it is.
    View pill = HStack(std::move(label))
                    .spacing(4)
                    .padding(Edge::Horizontal, compact ? 5 : 7)
                    .frame({.height = compact ? 22.0 : 20.0, .minWidth = compact ? std::optional<qreal>(22) : std::nullopt})
                    .background(Capsule().fill(withOpacity(m_theme.surface.toQColor(), compact ? 0.7 : 0.58)))
                    .overlay(Capsule().strokeBorder(withOpacity(m_theme.textPrimary.toQColor(), 0.19), 0.75))
                    .frame({.minHeight = compact ? 24.0 : 22.0});
    // The id goes on the pill alone, before the outer padding, and is left off when the pill can't
    // be pressed.
    if (interactive)
        pill = pill.id(QStringLiteral("drybutton"));
    // This comes down to no side padding for a compact pill and 6 for a roomy one, pressable or
    // not.
    return pill.padding(Edge::Horizontal, compact || !interactive ? (compact ? 0 : 6) : 6);
}

// The opened dry-window panel. view() shows it in place of the whole layout, so it fills the tile
// and brings its own close mark. `compact` shortens the texts and shrinks fonts and gaps for the
// four small sizes.
View WeatherBody::dryWindowCard(bool compact) const
{
    const WeatherDryWindow outlook = m_model.dryWindowOutlook();
    const QTimeZone zone = m_model.reading().timeZone;
    const QColor primary = m_theme.textPrimary.toQColor();
    const QString title = compact ? QStringLiteral("20 min") // the abbreviated duration
                                  : L(QStringLiteral("weather.dry.title"), QStringLiteral("Dry for 20 minutes?"));
    // The close mark's frame is larger than its 9-point glyph, and the id is set on the frame, so
    // "dryclose" covers 20 by 20 units, or 15 by 16 when compact.
    Views rows{HStack({Symbol(QStringLiteral("figure.walk")).font(Font::system(compact ? 9 : 13))
                           .foreground(m_theme.labelInk(m_theme.accent, false).toQColor()),
                       Text(title).font(Font::system(compact ? 9 : 12, Weight::Semibold)).lineLimit(1)
                           .minimumScaleFactor(0.7),
                       Spacer(1),
                       Symbol(QStringLiteral("xmark")).font(Font::system(9, Weight::Bold))
                           .frame(compact ? 15 : 20, compact ? 16 : 20)
                           .id(QStringLiteral("dryclose"))})
                   .spacing(3)};
    // A time range exists just for the `window` kind; the other outlooks are told as a sentence.
    // Both forms carry the id "dryrange", so the answer is found under one name whichever is
    // shown.
    if (outlook.kind == WeatherDryWindow::Kind::window)
        rows.push_back(VStack({Text(L(QStringLiteral("weather.dry.likely"), QStringLiteral("Likely dry")))
                                   .font(Font::system(compact ? 9 : 11, Weight::Medium))
                                   .foreground(m_theme.textSecondary.toQColor()).lineLimit(2),
                               Text(WeatherDryWindow::timeRange(outlook.start, zone))
                                   .font(weatherRounded(compact ? 13 : 22).monospacedDigit()).lineLimit(1)
                                   .minimumScaleFactor(0.55).id(QStringLiteral("dryrange"))})
                           .alignment(HAlign::Leading)
                           .spacing(compact ? 1 : 2));
    else
        rows.push_back(Text(outlook.summary(zone)).font(weatherRounded(compact ? 11 : 16)).lineLimit(compact ? 4 : 3)
                           .minimumScaleFactor(0.67).id(QStringLiteral("dryrange")));
    // The small sizes have no height to spare for this paragraph.
    if (!compact)
        rows.push_back(Text(L(QStringLiteral("weather.dry.explanation"),
                              QStringLiteral("Local precipitation forecast in 15-minute steps. Some regions use "
                                             "estimates from hourly data.")))
                           .font(Font::system(10)).foreground(m_theme.textSecondary.toQColor()));
    return VStack(std::move(rows))
        .alignment(HAlign::Leading)
        .spacing(compact ? 2 : 7)
        .foreground(primary)
        .padding(Edge::All, compact ? 4 : 9)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .background(RoundedRect(compact ? 9 : 14).fill(withOpacity(m_theme.surface.toQColor(), 0.94)))
        .id(QStringLiteral("drycard"));
}

// The round location mark for the tile's top trailing corner, or an empty view. The id is set
// before the outer padding, so "chip" names the 20 by 20 ball without the 6 units that hold it off
// the corner.
View WeatherBody::preciseChip() const
{
    if (!m_model.showsPreciseChip())
        return View();
    const QColor accent = m_theme.accent.toQColor();
    return Symbol3D(QStringLiteral("location.fill"), 9).foreground(Qt::white)
        .frame(20, 20)
        .background(Canvas([accent](QPainter& p, const QRectF& r) { Sphere3D::paint(p, r, QBrush(accent)); }))
        .shadow(withOpacity(Qt::black, 0.25), 2, 0, 1)
        .id(QStringLiteral("chip"))
        .padding(Edge::All, 6);
}

// The low and high of the focused range with a bar between them and a ball at the focused
// temperature. `barWidth` is the most the bar may take, and a `minWidth` of 0 sets no lower limit.
View WeatherBody::hiLoBar(double barWidth, double minWidth) const
{
    const auto [lo, hi] = m_model.focusRange();
    const double f = rangeFraction(lo, hi, m_model.focusTemperature());
    const Font font = Font::system(9, Weight::Semibold);
    return HStack({
                      Text(WeatherTileModel::temperatureText(lo)).font(font)
                          .foreground(m_theme.textSecondary.toQColor()).lineLimit(1).fixedSize(),
                      Canvas([f, ramp = rangeRamp()](QPainter& p, const QRectF& area) {
                          // The bar is 4 high and the ball 7, both centred on the same line, which
                          // is why the canvas is 7 high.
                          const QRectF bar(area.left(), area.center().y() - 2, area.width(), 4);
                          capsuleIn(p, bar, QBrush(rampAcross(bar, ramp)), true);
                          // The ball travels over the bar's width less its own 7. On a bar 32
                          // wide, f = 0.5 puts its left edge at 12.5 and f = 1 at 25, so it ends
                          // flush with the bar.
                          const QRectF ball(bar.left() + f * std::max(bar.width() - 7, 0.0), bar.center().y() - 3.5,
                                            7, 7);
                          Sphere3D::paint(p, ball, QBrush(Qt::white));
                      }).frame({.minWidth = minWidth > 0 ? std::optional<qreal>(minWidth) : std::nullopt, .maxWidth = barWidth, .minHeight = 7, .maxHeight = 7}).id(QStringLiteral("rangebar")),
                      Text(WeatherTileModel::temperatureText(hi)).font(font).foreground(m_ink).lineLimit(1)
                          .fixedSize(),
                  })
        .spacing(5);
}

// A row of up to `count` hours on a shared plate. `k` scales fonts, gaps and corner radii
// together: grand() passes 1.18 and the compact dashboard 0.85.
View WeatherBody::hourlyStrip(int count, double k) const
{
    const QList<WxHourEntry>& hours = m_model.reading().hourly;
    Views cells;
    const QColor secondary = m_theme.textSecondary.toQColor();
    const QColor accent = m_theme.accent.toQColor();
    const QColor selectedFill = TileTheme::chipFill(m_theme, accent, 0.22, false);
    const bool dayFocused = m_model.scrubbedDay().has_value();
    const std::optional<int> scrub = m_model.scrubIndex();
    // A forecast shorter than `count` gives fewer cells, so the index below stays inside the list.
    const int n = std::min<int>(count, int(hours.size()));
    for (int i = 0; i < n; ++i) {
        const WxHourEntry& h = hours[i];
        // The scrubbed hour is highlighted, or the first one when nothing is scrubbed. While a day
        // is in focus no hour is, since the figures shown then belong to that day. A scrub index
        // past the last cell leaves the strip without a highlight.
        const bool selected = !dayFocused && (scrub ? *scrub == i : i == 0);
        // The hour reads on its cell's plate, over the strip's.
        const QColor hourInk = selected ? TileTheme::inkOn(m_theme, m_ink, selectedFill, false)
                                        : TileTheme::inkOn(m_theme, secondary, withOpacity(Qt::white, 0.07), false);
        View cell = VStack({
                               Text(h.hour).font(Font::system(8.5 * k, selected ? Weight::Bold : Weight::Medium))
                                   .foreground(hourInk).lineLimit(1).minimumScaleFactor(0.7),
                               conditionIcon(h.symbol, 11 * k),
                               Text(WeatherTileModel::temperatureText(h.temp)).font(weatherRounded(10.5 * k))
                                   .foreground(m_ink).lineLimit(1).minimumScaleFactor(0.7),
                           })
                        .spacing(3 * k)
                        .padding(Edge::Vertical, 5 * k)
                        .frame({.maxWidth = kInfinity});
        // The background is painted behind the whole cell, which has already been widened to its
        // share of the row, so the plate covers more than the text.
        if (selected)
            cell = cell.background(Canvas([selectedFill, k](QPainter& p, const QRectF& r) {
                p.save();
                p.translate(r.topLeft());
                PlateMaterial{InsettableShape::rounded(9 * k), QBrush(selectedFill), true, 2, 1,
                              pictureScale(p)}
                    .paint(p, r.size());
                p.restore();
            }));
        cells.push_back(cell.id(QStringLiteral("hour%1").arg(i)));
    }
    const QString row = QStringLiteral("hourrow");
    // Notes the row for hover handling under the id it gets just below, with its number of cells.
    // Across the calls that fill m_parts, the fourth value is true for lists running downwards and
    // false for those running sideways, and the fifth is true just for a curve.
    m_parts.push_back({row, ForecastFocus::Kind::hour, n, false, false});
    // The inner id marks the cells themselves, before the padding and the plate are added. "hours"
    // marks the strip with both, so the two names cover different areas and can't be swapped.
    return HStack(std::move(cells))
        .spacing(2 * k)
        .id(row)
        .padding(Edge::All, 3 * k)
        .background(Canvas([k](QPainter& p, const QRectF& r) {
            if (outsideRepaint(p, r))
                return;
            p.save();
            p.translate(r.topLeft());
            PlateMaterial{InsettableShape::rounded(12 * k), QBrush(withOpacity(Qt::white, 0.07)), true, 2, 1,
                          pictureScale(p)}
                .paint(p, r.size());
            p.restore();
        }))
        .id(QStringLiteral("hours"));
}

// The days as rows with a bar each, on one common temperature scale. The scale is taken from the
// rows shown, so a list of four days and one of seven can place the same day's bar differently.
View WeatherBody::dailyList(int count) const
{
    const QList<WxDayEntry>& all = m_model.reading().daily;
    const int n = std::min<int>(count, int(all.size()));
    int listLo = 0, listHi = 1;
    for (int i = 0; i < n; ++i) {
        // The first day sets both ends. Starting from the 0 and 1 above would be wrong: lows of 12
        // and 9 must give 9, whereas a minimum that began at 0 would stay there.
        listLo = i == 0 ? all[i].lo : std::min(listLo, all[i].lo);
        listHi = i == 0 ? all[i].hi : std::max(listHi, all[i].hi);
    }
    Views rows;
    const std::optional<WxDayEntry> focused = m_model.scrubbedDay();
    for (int i = 0; i < n; ++i) {
        const WxDayEntry& d = all[i];
        // The tinted background exists on every row and has zero opacity when the day isn't in
        // focus, so moving the focus changes a colour and not the layout. The row's id is built
        // from the day's own id, not from its position.
        rows.push_back(
            HStack({
                       Text(d.day).font(Font::system(9, Weight::Semibold)).foreground(m_theme.textPrimary.toQColor())
                           .lineLimit(1).minimumScaleFactor(0.7).frame({.width = 26, .alignment = Alignment::Leading}),
                       conditionIcon(d.symbol, 9).frame({.width = 13}),
                       Text(WeatherTileModel::temperatureText(d.lo)).font(Font::system(8, Weight::Medium))
                           .foreground(m_theme.textSecondary.toQColor()).lineLimit(1).minimumScaleFactor(0.7)
                           .frame({.width = 15, .alignment = Alignment::Trailing}),
                       Canvas([lo = d.lo, hi = d.hi, listLo, listHi, ramp = rangeRamp()](QPainter& p, const QRectF& area) {
                           // The sunken track is 7 high and the raised bar 11, so the bar stands
                           // out by 2 above and below.
                           const QRectF track(area.left(), area.center().y() - 3.5, area.width(), 7);
                           capsuleIn(p, track, QBrush(withOpacity(Qt::white, 0.18)), false);
                           // dayFill() returns an offset from the track's start, which is why the
                           // area's left edge is added afterwards.
                           const auto [x, w] = dayFill(lo, hi, listLo, listHi, area.width());
                           const QRectF fill(area.left() + x, track.top() - 2, w, 11);
                           // The colour ramp is stretched over this day's bar, not over the track,
                           // so it runs from end to end within the day's own low and high.
                           capsuleIn(p, fill, QBrush(rampAcross(fill, ramp)), true);
                       }).frame({.maxWidth = kInfinity, .minHeight = 7, .maxHeight = 11}),
                       Text(WeatherTileModel::temperatureText(d.hi)).font(Font::system(8, Weight::Semibold))
                           .foreground(m_ink).lineLimit(1).minimumScaleFactor(0.7)
                           .frame({.width = 15, .alignment = Alignment::Leading}),
                   })
                .spacing(4)
                .frame({.maxHeight = kInfinity})
                .background(RoundedRect(4).fill(withOpacity(m_theme.accent.toQColor(),
                                                            focused && focused->id == d.id ? 0.16 : 0)))
                .id(QStringLiteral("day%1").arg(d.id)));
    }
    const QString rowsId = QStringLiteral("dayrows");
    // The id is that of the inner stack of rows. The title above them isn't part of it and so
    // doesn't count as a day.
    m_parts.push_back({rowsId, ForecastFocus::Kind::day, n, true, false});
    return VStack({
                      Text(L(QStringLiteral("weather.forecast"), QStringLiteral("FORECAST")))
                          .font(Font::system(8, Weight::Semibold).tracking(0.8))
                          .foreground(m_theme.textSecondary.toQColor()).lineLimit(1).padding(Edge::Bottom, 2),
                      VStack(std::move(rows)).spacing(0).id(rowsId),
                  })
        .alignment(HAlign::Leading)
        .spacing(0)
        .id(QStringLiteral("daily"));
}

// How far the sun, or at night the moon, has come along its arc, as a share from 0 to 1, and
// whether it is day. With sunrise at 06:00 and sunset at 18:00, 09:00 gives 0.25 by day.
std::pair<double, bool> WeatherBody::sunProgress(const QDateTime& now, const QDateTime& sunrise,
                                                 const QDateTime& sunset)
{
    const double day = double(sunrise.msecsTo(sunset)) / 1000.0;
    // Equal or reversed times give no length to divide by, so the marker rests in the middle of a
    // day arc. The negated test would catch a value that is not a number too.
    if (!(day > 0))
        return {0.5, true};
    if (sunrise <= now && now <= sunset)
        return {double(sunrise.msecsTo(now)) / 1000.0 / day, true};
    // The night is taken as whatever the day leaves of 24 hours. Before sunrise the count starts
    // at yesterday's sunset, assumed to be today's moved back by 86400 seconds: in the example
    // above, 03:00 is 9 hours into a night of 12 and gives 0.75.
    const double night = 86400 - day;
    const double elapsed = now > sunset ? double(sunset.msecsTo(now)) / 1000.0
                                        : double(sunset.addSecs(-86400).msecsTo(now)) / 1000.0;
    // Capped at the night's length so that a reading from an earlier date rests at the end of the
    // arc. The divisor is at least 1 for days that last all 24 hours.
    return {std::max(std::min(elapsed, night), 0.0) / std::max(night, 1.0), false};
}

// The sun's path with a marker for the present moment and the two times beneath it. Without both
// times there is no arc to draw, so the view is empty; the layouts also test them first, to leave
// out the divider that goes with it.
View WeatherBody::sunArc() const
{
    const WxReading& r = m_model.reading();
    if (!r.sunrise || !r.sunset)
        return View();
    const auto [t, isDay] = sunProgress(m_model.inputs().now, *r.sunrise, *r.sunset);
    // The times are shown in the place's own zone; a reading without a valid one falls back to the
    // computer's.
    const QTimeZone zone = r.timeZone.isValid() ? r.timeZone : QTimeZone::systemTimeZone();
    auto label = [&](const QDateTime& at, const char* symbol) {
        const QColor c = m_theme.textSecondary.toQColor();
        return HStack({Symbol(QString::fromLatin1(symbol)).font(Font::system(7)).foreground(c),
                       Text(at.toTimeZone(zone).toString(QStringLiteral("HH:mm"))).font(Font::system(8, Weight::Medium))
                           .foreground(c).lineLimit(1).minimumScaleFactor(0.8)})
            .spacing(2);
    };
    // With uniform colours every colour of the path and the marker comes from the accent.
    const QColor accent = m_theme.accent.toQColor();
    const QColor light = TileTheme::mix(accent, Qt::white, 0.4);
    const QColor dayFrom = m_uniform ? accent : rgb(1, 0.62, 0.32);
    const QColor dayTo = m_uniform ? light : rgb(1, 0.85, 0.45);
    const QColor nightPath = withOpacity(m_uniform ? accent : rgb(0.72, 0.78, 0.95), 0.55);
    const QColor sun = m_uniform ? light : rgb(1, 0.88, 0.55);
    const QColor sunGlow = withOpacity(m_uniform ? accent : rgb(1, 0.8, 0.4), 0.9);
    const QColor moon = m_uniform ? light : rgb(0.85, 0.88, 1);
    const QColor moonGlow = withOpacity(m_uniform ? accent : rgb(0.7, 0.75, 1), 0.7);
    View arc = Canvas([t = t, isDay = isDay, dayFrom, dayTo, nightPath, sun, sunGlow, moon, moonGlow](QPainter& p,
                                                                                                     const QRectF& a) {
        if (outsideRepaint(p, a))
            return;
        const double w = a.width(), h = a.height();
        // The ends sit on the horizon line and the control point far above the canvas, because a
        // quadratic curve rises just halfway to it. With h = 40 the ends are at 38 and the control
        // point at -24.8, so the top of the arc lies at 6.6 and leaves space for the marker.
        const QPointF p0(a.left() + 4, a.top() + h - 2), p2(a.left() + w - 4, a.top() + h - 2),
            p1(a.left() + w * 0.5, a.top() + h * -0.62);
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(withOpacity(Qt::white, 0.14), 1, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(a.left(), a.top() + h - 2), QPointF(a.right(), a.top() + h - 2));
        QPainterPath path(p0);
        path.quadTo(p1, p2);
        QPen track(withOpacity(Qt::white, 0.20), 1.1, Qt::CustomDashLine, Qt::RoundCap);
        // Dash lengths are counted in pen widths, so dividing by the pen's 1.1 gives dashes of 2
        // and gaps of 3 units.
        track.setDashPattern({2 / 1.1, 3 / 1.1});
        p.setPen(track);
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
        // The point of the same curve at parameter `s`. The control point is midway between the
        // ends, so the x position grows evenly with `s`: a quarter of the day stands at a quarter
        // of the width.
        auto at = [&](double s) {
            return (1 - s) * (1 - s) * p0 + 2 * s * (1 - s) * p1 + s * s * p2;
        };
        // The part already travelled is traced in 32 short straight pieces that end at at(t),
        // exactly where the marker is placed.
        QPainterPath done(p0);
        for (int i = 1; i <= 32; ++i)
            done.lineTo(at(t * i / 32.0));
        if (isDay) {
            // The gradient runs between the arc's two ends and not along the travelled part, so a
            // given spot on the arc keeps its colour as the line grows.
            QLinearGradient g(p0, p2);
            g.setColorAt(0, dayFrom);
            g.setColorAt(1, dayTo);
            p.setPen(QPen(QBrush(g), 1.6, Qt::SolidLine, Qt::RoundCap));
        } else {
            p.setPen(QPen(nightPath, 1.6, Qt::SolidLine, Qt::RoundCap));
        }
        // At t = 0 all the points coincide, so there is no travelled part to stroke.
        if (t > 0)
            p.drawPath(done);
        const QPointF m = at(t);
        // By day a small glowing sun ball, by night the moon glyph with its glow.
        const QRectF moonAt(m.x() - 4, m.y() - 4, 8, 8);
        const QString moonName = QStringLiteral("moon.fill");
        // If the symbol library lacks the moon glyph, the night marker falls back to a ball in the
        // moon's colours.
        if (!isDay && SymbolLibrary::instance().contains(moonName)) {
            drawContentShadow(
                p, moonAt.adjusted(-1, -1, 1, 1),
                [&](QPainter& mask) { SymbolLibrary::instance().draw(mask, moonName, moonAt, QBrush(Qt::black)); },
                moonGlow, 3, {}, 0x6d6f6f6e, true); // the same glyph at one size
            SymbolLibrary::instance().draw(p, moonName, moonAt, QBrush(moon));
        } else {
            const QRectF ball(m.x() - 3.5, m.y() - 3.5, 7, 7);
            QPainterPath round;
            round.addEllipse(ball);
            drawShapeShadow(p, round, isDay ? sunGlow : moonGlow, isDay ? 4 : 3, {}, 0x73756e);
            Sphere3D::paint(p, ball, QBrush(isDay ? sun : moon));
        }
        p.restore();
    });
    // The arc takes whatever height the row of times leaves, so the height set by the caller
    // covers both.
    return VStack({arc.frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                   HStack({label(*r.sunrise, "sunrise.fill"), Spacer(4), label(*r.sunset, "sunset.fill")})})
        .spacing(1)
        .id(QStringLiteral("sunarc"));
}

// One line on air quality, or an empty view without a reading. The compact form stops after the
// band's name; the full one adds the index and, where known, the fine dust value. The coloured dot
// follows the band unless the tile uses uniform colours.
View WeatherBody::airRow(bool compact) const
{
    const auto& air = m_model.reading().air;
    if (!air)
        return View();
    const QColor tint = m_uniform ? m_theme.accent.toQColor() : WxAirQuality::color(air->band());
    const double dot = compact ? 5 : 6;
    Views row{
        Circle().fill(tint).frame(dot, dot).shadow(withOpacity(tint, 0.6), 3),
        Text(L(QStringLiteral("weather.aqi.label"), QStringLiteral("Air")))
            .font(Font::system(compact ? 8 : 9, Weight::Semibold)).foreground(m_theme.textSecondary.toQColor()),
        Text(WxAirQuality::title(air->band())).font(Font::system(compact ? 8.5 : 9.5, Weight::Bold))
            .foreground(m_theme.textPrimary.toQColor()).lineLimit(1).minimumScaleFactor(0.7),
    };
    if (!compact) {
        row.push_back(Text(QStringLiteral("\u00b7 %1").arg(air->index))
                          .font(Font::system(9, Weight::Medium, Design::Monospaced))
                          .foreground(withOpacity(m_theme.textSecondary.toQColor(), 0.9)));
        row.push_back(Spacer(0));
        if (air->pm25) // an answer without it shows none rather than 0
            row.push_back(Text(QStringLiteral("PM2.5 %1").arg(std::round(*air->pm25), 0, 'f', 0))
                              .font(Font::system(8.5, Weight::Regular, Design::Monospaced))
                              .foreground(withOpacity(m_theme.textSecondary.toQColor(), 0.75)).lineLimit(1));
    }
    return HStack(std::move(row)).spacing(5).id(QStringLiteral("air"));
}

// One line about rain, with an optional chart of small bars. It is 14 high whatever it holds, so
// layouts can reserve its space. Callers fetch the info themselves, since its presence also
// decides what else they show.
View WeatherBody::rainRow(const WeatherTileModel::RainInfo& info, bool showsBars) const
{
    const QColor tint = m_uniform ? m_theme.accent.toQColor() : rgb(0.45, 0.78, 1.0);
    const View label = HStack({Symbol3D(info.symbol, 9).foreground(tint),
                               Text(info.text).font(Font::system(9.5, Weight::Semibold)).foreground(m_ink).lineLimit(1)
                                   .minimumScaleFactor(0.7)})
                           .spacing(3);
    Views bars;
    for (double mm : info.bars) {
        // From 0.1 upwards a bar is tinted and grows with the amount: 0.5 gives a height of 8, and
        // 1 or more gives 12, the full height of the chart. Drier steps stay as faint stubs of 3,
        // so the time axis has no holes.
        const bool wet = mm >= 0.1;
        bars.push_back(Capsule().fill(wet ? tint : withOpacity(m_ink, 0.22))
                           .frame(3, wet ? 4 + 8 * std::min(mm, 1.0) : 3));
    }
    const View chart = HStack(std::move(bars)).alignment(VAlign::Bottom).spacing(2)
                           .frame({.height = 12, .alignment = Alignment::Bottom});
    // The version with the chart comes first and its label may not shrink. If both don't fit side
    // by side, the chart goes and the label gets the whole line.
    Views choices;
    if (showsBars)
        choices.push_back(HStack({label.fixedSize(), Spacer(4), chart}).spacing(5));
    choices.push_back(HStack({label}).spacing(5));
    return FirstThatFits(std::move(choices), Axes::Horizontal).frame({.height = 14}).id(QStringLiteral("rain"));
}

// The smallest layout: a title line, the icon with the temperature, and one line of detail that
// shares its row with the compact dry-window button.
View WeatherBody::small() const
{
    const WeatherTileModel& m = m_model;
    const QString city = m.city();
    // Without a place name the condition takes the title line, in capitals and in the accent
    // colour, so the line isn't left blank.
    const View top = !city.isEmpty()
        ? cityRow(9.5)
        : Text(WxConditions::text(m.shownCondition()).toUpper())
              .font(Font::system(8.5, Weight::Bold).tracking(1))
              .foreground(m_theme.accent.toQColor()).lineLimit(1).minimumScaleFactor(0.6);
    // A note that the data is stale takes the place of the day's range. The other layouts make the
    // same trade with their range or feels-like line.
    const QString line = m.staleText().value_or(m.hiLoText());
    return VStack({
                      top,
                      HStack({conditionIcon(m.conditionSymbol(), 19).shadow(withOpacity(Qt::black, 0.25), 3, 0, 1),
                              Text(WeatherTileModel::temperatureText(m.focusTemperature())).font(weatherRounded(32))
                                  .foreground(m_ink).lineLimit(1).minimumScaleFactor(0.6).id(QStringLiteral("temp"))})
                          .spacing(3),
                      HStack({Text(line).font(Font::system(9, Weight::Semibold))
                                  .foreground(m_theme.textSecondary.toQColor()).lineLimit(1).minimumScaleFactor(0.7)
                                  .id(QStringLiteral("hilo")),
                              dryWindowButton(true)})
                          .spacing(3),
                  })
        .spacing(1)
        .padding(Edge::All, 2)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

// Place and temperature on the left, icon and condition on the right. When there is rain to
// report, a row for it goes underneath and everything above shrinks to make room: the temperature
// from 38 to 30, the icon from 26 to 21 and the vertical padding from 8 to 3.
View WeatherBody::wide() const
{
    const WeatherTileModel& m = m_model;
    const QString line = m.staleText().value_or(m.hiLoText());
    const auto rain = m.rainInfo();
    Views right{conditionIcon(m.conditionSymbol(), rain ? 21 : 26).shadow(withOpacity(Qt::black, 0.25), 3, 0, 1),
                Text(WxConditions::text(m.shownCondition())).font(Font::system(10, Weight::Semibold))
                    .foreground(withOpacity(m_theme.textPrimary.toQColor(), 0.9)).lineLimit(1)
                    .minimumScaleFactor(0.7)};
    // With rain, the line for the range or the stale note gives its height to the rain row.
    if (!rain)
        right.push_back(Text(line).font(Font::system(9, Weight::Medium)).foreground(m_theme.textSecondary.toQColor())
                            .lineLimit(1).minimumScaleFactor(0.7).id(QStringLiteral("hilo")));
    const View row = HStack({
                                VStack({cityRow(rain ? 9.5 : 10.5),
                                        Text(WeatherTileModel::temperatureText(m.focusTemperature()))
                                            .font(weatherRounded(rain ? 30 : 38)).foreground(m_ink).lineLimit(1)
                                            .minimumScaleFactor(0.7).id(QStringLiteral("temp"))})
                                    .alignment(HAlign::Leading)
                                    .spacing(0)
                                    .layoutPriority(1), // the place keeps its name before the spacer shrinks
                                Spacer(4),
                                dryWindowButton(true),
                                VStack(std::move(right)).alignment(HAlign::Trailing).spacing(2),
                            })
                         .spacing(8);
    return VStack({row, rain ? rainRow(*rain, true) : View()})
        .spacing(1)
        .padding(Edge::Horizontal, 12)
        .padding(Edge::Vertical, rain ? 3 : 8)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

// The column used alone for the large size and as the left half of wideTall(). Spacers above and
// below the temperature take up the spare height, so the title stays at the top and the hours at
// the bottom.
View WeatherBody::largeColumn(double barWidth, double iconSize, bool withAir, double tempSize) const
{
    const WeatherTileModel& m = m_model;
    const QString feels = m.staleText().value_or(m.feelsText());
    const auto rain = m.rainInfo();
    // One extra row at most goes above the hours: rain if there is any, otherwise air quality if
    // the caller asked for it. wideTall() doesn't ask, because it shows the air in its other
    // column.
    return VStack({
                      HStack({VStack({cityRow(11),
                                      Text(WxConditions::text(m.shownCondition()))
                                          .font(Font::system(10, Weight::Medium))
                                          .foreground(m_theme.textSecondary.toQColor()).lineLimit(1)
                                          .minimumScaleFactor(0.7)})
                                  .alignment(HAlign::Leading)
                                  .spacing(1),
                              Spacer(4),
                              conditionIcon(m.conditionSymbol(), iconSize)
                                  .shadow(withOpacity(Qt::black, 0.25), 3, 0, 1)})
                          .alignment(VAlign::Top)
                          .spacing(6),
                      Spacer(2),
                      Text(WeatherTileModel::temperatureText(m.focusTemperature())).font(weatherRounded(tempSize))
                          .foreground(m_ink).lineLimit(1).minimumScaleFactor(0.6).id(QStringLiteral("temp")),
                      HStack({Text(feels).font(Font::system(9, Weight::Medium))
                                  .foreground(m_theme.textSecondary.toQColor()).lineLimit(1).minimumScaleFactor(0.7)
                                  .id(QStringLiteral("feels")),
                              Spacer(4), hiLoBar(barWidth)})
                          .spacing(6),
                      Spacer(2),
                      rain ? rainRow(*rain, true).padding(Edge::Top, 1)
                      : withAir && m.reading().air ? airRow(false).padding(Edge::Top, 1)
                                                   : View(),
                      hourlyStrip(4).padding(Edge::Top, 5),
                  })
        .alignment(HAlign::Leading)
        .spacing(0);
}

// Two columns: the large layout on the left, and a fixed 110 for days, sun and air on the right.
// view() also uses it for any size that its switch doesn't name.
View WeatherBody::wideTall() const
{
    const WxReading& r = m_model.reading();
    Views right{dailyList(4)};
    // The divider is added together with the section it introduces, so missing data leaves no
    // stray line behind. The air section below does the same.
    if (r.sunrise && r.sunset) {
        right.push_back(Rect().fill(withOpacity(Qt::white, 0.14)).frame({.height = 1, .maxWidth = kInfinity})
                            .padding(Edge::Vertical, 4));
        right.push_back(sunArc().frame({.height = 42, .maxWidth = kInfinity}));
    }
    if (r.air) {
        right.push_back(Rect().fill(withOpacity(Qt::white, 0.14)).frame({.height = 1, .maxWidth = kInfinity})
                            .padding(Edge::Vertical, 4));
        right.push_back(airRow(true));
    }
    // The dry-window button takes a row under this tile's content: the
    // temperature gives up the height it needs.
    const bool dry = m_model.dryWindowEnabled();
    return HStack({
                      largeColumn(32, 26, false, dry ? 36 : 56).frame({.maxWidth = kInfinity}),
                      Rect().fill(withOpacity(Qt::white, 0.16)).frame({.width = 1, .maxHeight = kInfinity})
                          .padding(Edge::Vertical, 10),
                      VStack(std::move(right)).spacing(0).frame({.width = 110}),
                  })
        .spacing(8)
        .padding(Edge::Horizontal, 10)
        .padding(Edge::Top, 10)
        .padding(Edge::Bottom, dry ? 4 : 10)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

// A hairline with `pad` above and below it, so divider(6) takes 13 units of height in all.
View WeatherBody::divider(double pad) const
{
    return Rect().fill(withOpacity(Qt::white, 0.14)).frame({.height = 1, .maxWidth = kInfinity})
        .padding(Edge::Vertical, pad);
}

// The feels-like text with the range bar beside it or, failing that, below it. Both arrangements
// use the same ids, so the parts are found by name in either case.
View WeatherBody::feelsAndRange(const QString& feels) const
{
    // A function and not a stored view, so that each arrangement gets its own text.
    const auto line = [&] {
        return Text(feels).font(Font::system(10, Weight::Medium)).foreground(m_theme.textSecondary.toQColor())
            .lineLimit(1).minimumScaleFactor(0.7).layoutPriority(1).id(QStringLiteral("feels"));
    };
    // The bar keeps a readable length beside the text; where the headline is
    // too narrow for both, it goes below rather than cutting the text short.
    return FirstThatFits({HStack({line(), hiLoBar(54, 24)}).spacing(8),
                          VStack({line(), hiLoBar(54, 24)}).alignment(HAlign::Leading).spacing(3)},
                         Axes::Horizontal);
}

// The head shared by huge(), panorama() and grand(), which differ just in the sizes they pass:
// place, condition, temperature and feels-like line, with the icon at the top right.
View WeatherBody::headline(double tempSize, double iconSize) const
{
    const WeatherTileModel& m = m_model;
    const QString feels = m.staleText().value_or(m.feelsText());
    return HStack({
                      VStack({cityRow(13),
                              Text(WxConditions::text(m.shownCondition())).font(Font::system(11.5, Weight::Medium))
                                  .foreground(m_theme.textSecondary.toQColor()).lineLimit(1).minimumScaleFactor(0.7),
                              Text(WeatherTileModel::temperatureText(m.focusTemperature()))
                                  .font(Font::system(tempSize, Weight::Bold)).foreground(m_ink).lineLimit(1)
                                  .minimumScaleFactor(0.6).padding(Edge::Top, 1).id(QStringLiteral("temp")),
                              feelsAndRange(feels)})
                          .alignment(HAlign::Leading)
                          .spacing(2)
                          // The column takes the width the icon leaves, so the feels line and bar fit.
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}),
                      Spacer(4),
                      conditionIcon(m.conditionSymbol(), iconSize).shadow(withOpacity(Qt::black, 0.3), 5, 0, 2),
                  })
        .alignment(VAlign::Top)
        .spacing(10)
        .id(QStringLiteral("headline"));
}

namespace {

// Text centred on `at`, in the kit's system font, with an optional soft shadow.
void drawCentredText(QPainter& p, const QString& text, const Font& font, const QColor& color, const QPointF& at,
                     bool shadow)
{
    // If the font can't be resolved, no text is drawn and the rest of the picture goes on.
    const ResolvedFont rf = resolveFont(font);
    if (!rf.valid || !rf.font)
        return;
    p.save();
    p.setFont(*rf.font);
    // The width is measured in the resolved font's own size and has to be multiplied by its scale,
    // while ascent and descent are used as they are. The block is centred by its full height: with
    // an ascent of 9, a descent of 3 and a centre at 20, the top is at 14 and the baseline at 23.
    const double w = rf.metrics->horizontalAdvance(text) * rf.scale;
    const double h = (rf.ascent + rf.descent);
    const QPointF origin(at.x() - w / 2, at.y() - h / 2 + rf.ascent);
    p.translate(origin);
    p.scale(rf.scale, rf.scale);
    // Drawn first so that it lies beneath the text. The painter is already scaled, so the offsets
    // are divided by the scale to stay at 0.6 and 0.8 units.
    if (shadow) {
        p.setPen(withOpacity(Qt::black, 0.5));
        p.drawText(QPointF(0.6 / rf.scale, 0.8 / rf.scale), text);
    }
    p.setPen(color);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

// Joins the points with curves that are level at every point. With a `baseline` the path is closed
// down to it, for filling; without one it stays open, for stroking.
QPainterPath smoothPath(const QList<QPointF>& pts, std::optional<double> baseline)
{
    QPainterPath path;
    if (pts.isEmpty())
        return path;
    path.moveTo(pts[0]);
    for (qsizetype i = 1; i < pts.size(); ++i) {
        // Both control points sit halfway across, each at the height of its own end: from (0, 10)
        // to (20, 30) they are (10, 10) and (10, 30). The curve therefore stays between the two
        // heights and doesn't suggest a temperature beyond the forecast.
        const double mx = (pts[i - 1].x() + pts[i].x()) * 0.5;
        path.cubicTo(QPointF(mx, pts[i - 1].y()), QPointF(mx, pts[i].y()), pts[i]);
    }
    if (baseline) {
        path.lineTo(pts.last().x(), *baseline);
        path.lineTo(pts.first().x(), *baseline);
        path.closeSubpath();
    }
    return path;
}

} // namespace

// The temperature curve for a run of hours, with labels for the extremes, a row of times and, if
// `scrubs` is set, a marker for the hour under the pointer. `id` names both the view and its hover
// record, so the two always match.
View WeatherBody::curve(const QList<WxHourEntry>& hours, bool scrubs, const QString& id) const
{
    // One hour makes no line, and the spacing below divides by n - 1. The transparent filler keeps
    // the curve's place in the layout but has neither an id nor a hover record.
    if (hours.size() < 2)
        return Color(Qt::transparent).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    if (scrubs)
        m_parts.push_back({id, ForecastFocus::Kind::hour, int(hours.size()), false, true});
    // A curve that doesn't scrub ignores the model's index, which may refer to a different list of
    // hours.
    const std::optional<int> scrub = scrubs ? m_model.scrubIndex() : std::nullopt;
    const QColor accent = m_theme.accent.toQColor();
    const QColor secondary = m_theme.textSecondary.toQColor();
    // These are compile-time constants, so the painter can use them without capturing them.
    constexpr double inset = 13, labelRow = 12;
    constexpr int stride = 2;
    const bool uniform = m_uniform;
    return Canvas([hours, scrub, accent, secondary, uniform](QPainter& p, const QRectF& a) {
               if (outsideRepaint(p, a))
                   return;
               const int n = int(hours.size());
               double lo = hours[0].temp, hi = hours[0].temp;
               for (const WxHourEntry& h : hours)
                   lo = std::min(lo, double(h.temp)), hi = std::max(hi, double(h.temp));
               // A spread under 2 degrees is drawn as if it were 2, so a change of one degree
               // fills half the height and not all of it. With equal temperatures the line runs
               // level at the bottom of the range.
               const double span = std::max(hi - lo, 2.0);
               const double W = a.width(), H = a.height();
               // The bottom 12 units belong to the times, and 13 above and below the line to the
               // labels of the extremes. For a height of 70 the plot is 58 high, the coldest hour
               // lies at 45 and the warmest at 13. The lower limits keep very small canvases from
               // giving negative heights.
               const double plotH = std::max(H - labelRow, 10.0);
               const double usable = std::max(plotH - 2 * inset, 1.0);
               const double base = inset + usable;
               QList<QPointF> pts;
               for (int i = 0; i < n; ++i)
                   pts << QPointF(W * i / (n - 1), base - usable * (hours[i].temp - lo) / span);
               p.save();
               p.translate(a.topLeft());
               p.setRenderHint(QPainter::Antialiasing);
               // The area ends at plotH, so the tint doesn't run behind the row of times. Its
               // gradient spans the shape's own bounds and is strongest at the warmest point.
               const QPainterPath area = smoothPath(pts, plotH);
               QLinearGradient fill(0, area.boundingRect().top(), 0, area.boundingRect().bottom());
               fill.setColorAt(0, withOpacity(accent, 0.3));
               fill.setColorAt(1, withOpacity(accent, 0.02));
               p.fillPath(area, fill);
               QLinearGradient line(0, 0, W, 0);
               if (uniform) {
                   line.setColorAt(0, TileTheme::mix(accent, Qt::white, 0.29));
                   line.setColorAt(1, accent);
               } else {
                   line.setColorAt(0, rgb(0.20, 0.78, 0.95));
                   line.setColorAt(0.5, accent);
                   line.setColorAt(1, rgb(1.0, 0.80, 0.0));
               }
               p.setPen(QPen(QBrush(line), 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
               p.setBrush(Qt::NoBrush);
               p.drawPath(smoothPath(pts, std::nullopt));
               auto ball = [&p](const QPointF& c, double d, const QColor& glow, double radius, quint64 key) {
                   const QRectF r(c.x() - d / 2, c.y() - d / 2, d, d);
                   QPainterPath round;
                   round.addEllipse(r);
                   drawShapeShadow(p, round, glow, radius, {}, key);
                   Sphere3D::paint(p, r, QBrush(Qt::white));
               };
               // The first hour keeps a small ball of its own, whether or not anything is
               // scrubbed.
               ball(pts[0], 5, withOpacity(Qt::black, 0.4), 2, 0x6e6f77);
               // The warmest and the coldest hour (first of equals); one label when all are equal.
               int hiAt = 0, loAt = 0;
               for (int i = 1; i < n; ++i) {
                   if (hours[i].temp > hours[hiAt].temp)
                       hiAt = i;
                   if (hours[i].temp < hours[loAt].temp)
                       loAt = i;
               }
               const Font extreme = Font::system(9, Weight::Bold);
               // Keeps a label's centre at least `m` from either side, so text at the first or
               // last hour isn't cut off: with W = 200 and m = 12 it stays between 12 and 188.
               auto clampX = [W](double x, double m) { return std::min(std::max(x, m), W - m); };
               // The label goes 9 above the peak but no higher than 6. At a height of 70 a peak at
               // 13 would put it at 4, so it moves to 6.
               drawCentredText(p, WeatherTileModel::temperatureText(hours[hiAt].temp), extreme, Qt::white,
                               QPointF(clampX(pts[hiAt].x(), 12), std::max(pts[hiAt].y() - 9, 6.0)), true);
               // The coldest hour is labelled below the line, limited in the same way to stay 6
               // clear of the plot's bottom edge.
               if (loAt != hiAt)
                   drawCentredText(p, WeatherTileModel::temperatureText(hours[loAt].temp), extreme, Qt::white,
                                   QPointF(clampX(pts[loAt].x(), 12), std::min(pts[loAt].y() + 9, plotH - 6)), true);
               // Hour 0 has its ball already and is left out. An index past the end of this list
               // is ignored, as there is no point to read for it.
               if (scrub && *scrub > 0 && *scrub < n) {
                   const QPointF s = pts[*scrub];
                   p.fillRect(QRectF(s.x() - 0.5, 0, 1, plotH), withOpacity(Qt::white, 0.35));
                   ball(s, 7, withOpacity(accent, 0.9), 4, 0x736372);
                   const Font tagFont = Font::system(9.5, Weight::Bold);
                   const ResolvedFont rf = resolveFont(tagFont);
                   const QString tag = WeatherTileModel::temperatureText(hours[*scrub].temp);
                   // The tag's plate follows the measured text plus a margin of 8 across and 2 in
                   // height; the fixed 16 and 11 stand in when the font can't be measured.
                   const double tw = (rf.valid ? rf.metrics->horizontalAdvance(tag) * rf.scale : 16) + 8;
                   const double th = (rf.valid ? rf.ascent + rf.descent : 11) + 2;
                   const QPointF c(clampX(s.x(), 14), std::max(s.y() - 12, 7.0));
                   const QRectF plate(c.x() - tw / 2, c.y() - th / 2, tw, th);
                   QPainterPath capsule;
                   capsule.addRoundedRect(plate, th / 2, th / 2);
                   p.fillPath(capsule, withOpacity(Qt::black, 0.45));
                   drawCentredText(p, tag, tagFont, Qt::white, c, false);
               }
               const Font labelFont = Font::system(7.5, Weight::Medium);
               // Every second hour is named, so seven hours give the labels 0, 2, 4 and 6. They
               // are centred in the strip below the plot and kept 14 from the sides.
               for (int i = 0; i < n; i += stride)
                   drawCentredText(p, hours[i].hour, labelFont, secondary,
                                   QPointF(std::min(std::max(pts[i].x(), 14.0), W - 14), plotH + labelRow * 0.5),
                                   false);
               p.restore();
           })
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity})
        .id(id);
}

// One sun time with its symbol, in the place's zone or, if that is invalid, the computer's. The id
// comes from the symbol's name: one that starts with "sunrise" gives "sunrise" and any other gives
// "sunset". Since both names contain "sun", glyphColor() turns them yellow.
View WeatherBody::sunTime(const QDateTime& at, const QString& symbol) const
{
    const QTimeZone zone = m_model.reading().timeZone.isValid() ? m_model.reading().timeZone : QTimeZone::systemTimeZone();
    return HStack({conditionIcon(symbol, 11),
                   Text(at.toTimeZone(zone).toString(QStringLiteral("HH:mm")))
                       .font(Font::system(10.5, Weight::Semibold).monospacedDigit())
                       .foreground(withOpacity(m_theme.textPrimary.toQColor(), 0.9)).lineLimit(1).fixedSize()})
        .spacing(4)
        .id(symbol.startsWith(QLatin1String("sunrise")) ? QStringLiteral("sunrise") : QStringLiteral("sunset"));
}

View WeatherBody::heading(const QString& title) const
{
    return Text(title).font(Font::system(11, Weight::Bold)).foreground(m_theme.textPrimary.toQColor()).lineLimit(1);
}

// The left edge of the 2.5-wide marker on a gauge `w` wide, with the marker centred on the index.
// For w = 120 an index of 50 gives 58.75. At 0 and at 100 or more it is held inside the gauge, at
// 0 and 117.5.
double WeatherBody::airMarker(int index, double w)
{
    const double f = std::clamp(index / 100.0, 0.0, 1.0);
    return std::max(std::min(std::max(w * f - 1.25, 0.0), w - 2.5), 0.0);
}

// The detailed air panel that grand() uses: a header, the index with its band, and a gauge. It is
// empty without a reading.
View WeatherBody::airCard() const
{
    const auto& air = m_model.reading().air;
    if (!air)
        return View();
    const QColor secondary = m_theme.textSecondary.toQColor();
    const QColor accent = m_theme.accent.toQColor();
    // With uniform colours the figure takes the theme's label ink for the accent instead of the
    // band's colour.
    const QColor band = m_uniform ? m_theme.labelInk(m_theme.accent, false).toQColor()
                                  : WxAirQuality::color(air->band());
    const View header = HStack({Text(L(QStringLiteral("weather.aqi.label"), QStringLiteral("Air")))
                                    .font(Font::system(8, Weight::Semibold).tracking(0.8))
                                    .foreground(secondary),
                                Spacer(0),
                                Text(air->pm25 ? QStringLiteral("PM2.5 %1").arg(std::round(*air->pm25), 0, 'f', 0) : QString())
                                    .font(Font::system(8, Weight::Regular, Design::Monospaced))
                                    .foreground(withOpacity(secondary, 0.75)).lineLimit(1)})
                            .spacing(5);
    const View figure = HStack({Text(QString::number(air->index)).font(weatherRounded(22, Weight::Bold))
                                    .foreground(band).fixedSize().id(QStringLiteral("airindex")),
                                Text(WxAirQuality::title(air->band())).font(Font::system(10, Weight::Semibold))
                                    .foreground(m_theme.textPrimary.toQColor()).lineLimit(1).minimumScaleFactor(0.7)
                                    .id(QStringLiteral("airband"))})
                            .alignment(VAlign::FirstTextBaseline)
                            .spacing(5);
    // Six equal band segments; the marker follows the index linearly over 0…100.
    const View gauge = Canvas([index = air->index, uniform = m_uniform, accent](QPainter& p, const QRectF& a) {
        if (a.width() <= 0 || a.height() <= 0 || outsideRepaint(p, a))
            return;
        const double gap = 1;
        // Five gaps of 1 separate the six segments: a gauge 125 wide has segments of 20 that start
        // 21 apart.
        const double seg = std::max((a.width() - 5 * gap) / 6, 0.0);
        // The loop index is turned into a band, so the bands have to be numbered 0 to 5 in the
        // order of the gauge. With uniform colours the steps are told apart by opacity alone, from
        // 0.33 to 0.93.
        for (int i = 0; i < 6; ++i)
            capsuleIn(p, QRectF(a.left() + i * (seg + gap), a.top(), seg, a.height()),
                      QBrush(uniform ? withOpacity(accent, 0.33 + 0.12 * i)
                                     : withOpacity(WxAirQuality::color(WxAirQuality::Band(i)), 0.85)),
                      true);
        const QRectF marker(a.left() + airMarker(index, a.width()), a.top(), 2.5, a.height());
        p.save();
        p.setPen(Qt::NoPen);
        // A soft shadow made of two growing shapes. The wider and fainter one is painted first, so
        // the edge darkens towards the marker.
        for (int k = 2; k >= 1; --k) {
            p.setBrush(withOpacity(Qt::black, 0.5 / (k + 1)));
            p.drawRoundedRect(marker.adjusted(-k * 0.6, -k * 0.6, k * 0.6, k * 0.6), 2, 2);
        }
        p.restore();
        capsuleIn(p, marker, QBrush(Qt::white), true);
    });
    return VStack({header, figure, gauge.frame({.height = 5, .maxWidth = kInfinity}).id(QStringLiteral("airgauge"))})
        .alignment(HAlign::Leading)
        .spacing(4)
        .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
        .id(QStringLiteral("aircard"));
}

// The three figures under one day of the dashboard. Building them also appends to m_figures the
// id, full title and shown value of each, since the row itself has space just for a symbol and a
// number.
View WeatherBody::dayFigures(const WxDayDetails& d, bool compact, int day) const
{
    const double size = compact ? 7.5 : 9.5;
    const QColor icon = m_theme.labelInk(m_theme.accent, false).toQColor();
    auto metric = [&](const char* symbol, const QString& title, const std::optional<QString>& value) {
        // The symbols alone do not say which figure is which: each row names itself.
        const QString id = QStringLiteral("figure%1.%2").arg(day).arg(QString::fromLatin1(symbol));
        // A missing value shows as a dash, so the rows of neighbouring days stay level and an
        // unknown isn't mistaken for zero.
        const QString shown = value.value_or(QStringLiteral("\u2014"));
        m_figures.push_back({id, title, shown});
        return HStack({Symbol(QString::fromLatin1(symbol)).font(Font::system(size)).foreground(icon)
                           .frame({.width = 11}),
                       Text(shown).font(Font::system(size, Weight::Medium).monospacedDigit())
                           .foreground(withOpacity(m_ink, 0.9)).lineLimit(1).minimumScaleFactor(0.65)})
            .spacing(3)
            .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})
            .id(id);
    };
    // The entries of a braced list are evaluated from left to right, so m_figures receives rain,
    // gust and sunshine in the order in which they are shown.
    return VStack({metric("drop", L(QStringLiteral("weather.dashboard.precip"), QStringLiteral("Peak precipitation probability")),
                          WeatherTileModel::chanceText(d.precipitationChance)),
                   metric("wind", L(QStringLiteral("weather.dashboard.gust"), QStringLiteral("Peak wind gust")),
                          WeatherTileModel::gustText(d.gustKmh)),
                   metric("sun.max", L(QStringLiteral("weather.dashboard.sunshine"), QStringLiteral("Sunshine duration")),
                          WeatherTileModel::sunshineText(d.sunshineHours))})
        .alignment(HAlign::Leading)
        .spacing(3)
        .padding(Edge::Horizontal, compact ? 2 : 6);
}

// A narrow column: icon, temperature, range and up to three hours, with the compact dry-window
// button at the foot. The large temperature follows the focus, while the range below it is read
// straight from the reading.
View WeatherBody::tall() const
{
    const WeatherTileModel& m = m_model;
    const WxReading& r = m.reading();
    const int n = std::min<int>(3, int(r.hourly.size()));
    Views rows;
    for (int i = 0; i < n; ++i) {
        const WxHourEntry& h = r.hourly[i];
        rows.push_back(HStack({Text(h.hour).font(Font::system(8.5, Weight::Medium))
                                   .foreground(m_theme.textSecondary.toQColor()).lineLimit(1).minimumScaleFactor(0.7)
                                   .frame({.width = 22, .alignment = Alignment::Leading}),
                               conditionIcon(h.symbol, 10), Spacer(0),
                               Text(WeatherTileModel::temperatureText(h.temp)).font(Font::system(10, Weight::Semibold))
                                   .foreground(m_ink).lineLimit(1).minimumScaleFactor(0.7)})
                           .spacing(3)
                           .id(QStringLiteral("tallhour%1").arg(i)));
    }
    // The id has to match the one given to the stack of rows further down. The hours run downwards
    // here, hence the first flag.
    m_parts.push_back({QStringLiteral("tallhours"), ForecastFocus::Kind::hour, n, true, false});
    const Font range = Font::system(10, Weight::Semibold);
    return VStack({
                      conditionIcon(m.conditionSymbol(), 26).shadow(withOpacity(Qt::black, 0.25), 3, 0, 1),
                      Text(WeatherTileModel::temperatureText(m.focusTemperature())).font(Font::system(32, Weight::Bold))
                          .foreground(m_ink).lineLimit(1).minimumScaleFactor(0.6).padding(Edge::Top, 1)
                          .id(QStringLiteral("temp")),
                      HStack({Text(WeatherTileModel::temperatureText(r.lo)).font(range)
                                  .foreground(m_theme.textSecondary.toQColor()),
                              Text(WeatherTileModel::temperatureText(r.hi)).font(range).foreground(m_ink)})
                          .spacing(5)
                          .padding(Edge::Top, 1)
                          .id(QStringLiteral("range")),
                      Rect().fill(withOpacity(Qt::white, 0.14)).frame({.height = 1, .maxWidth = kInfinity})
                          .padding(Edge::Vertical, 5),
                      VStack(std::move(rows)).spacing(4).id(QStringLiteral("tallhours")),
                      dryWindowButton(true),
                  })
        .spacing(0)
        .padding(Edge::Horizontal, 8)
        .padding(Edge::Top, 8)
        .padding(Edge::Bottom, 2)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

// A low, wide layout: a left part of fixed width, the dry-window button and five hours. The 104
// units on the left don't depend on the text, so the hours don't shift when the focused
// temperature changes width.
View WeatherBody::banner() const
{
    const WeatherTileModel& m = m_model;
    const auto rain = m.rainInfo();
    // While an hour is being scrubbed the condition returns to this line, even if there is rain to
    // report. The rain text comes without its bars, for which the left part is too narrow.
    const View under = rain && !m.scrubEntry()
        ? rainRow(*rain, false)
        : Text(WxConditions::text(m.shownCondition())).font(Font::system(9, Weight::Medium))
              .foreground(m_theme.textSecondary.toQColor()).lineLimit(1).minimumScaleFactor(0.7);
    return HStack({
                      VStack({cityRow(10),
                              HStack({conditionIcon(m.conditionSymbol(), 24).shadow(withOpacity(Qt::black, 0.25), 3, 0, 1),
                                      Text(WeatherTileModel::temperatureText(m.focusTemperature()))
                                          .font(Font::system(34, Weight::Bold)).foreground(m_ink).lineLimit(1)
                                          .minimumScaleFactor(0.6).id(QStringLiteral("temp"))})
                                  .spacing(6),
                              under})
                          .alignment(HAlign::Leading)
                          .spacing(1)
                          .frame({.width = 104, .alignment = Alignment::Leading}),
                      dryWindowButton(true),
                      hourlyStrip(5, 1),
                  })
        .spacing(10)
        .padding(Edge::Horizontal, 12)
        .padding(Edge::Vertical, 6)
        .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
}

// A tall stack of headline, curve and four days. The curve has a fixed height and the day list
// takes what remains. The last line is rain if there is any, otherwise the air, otherwise nothing.
View WeatherBody::huge() const
{
    const WeatherTileModel& m = m_model;
    const auto rain = m.rainInfo();
    const View bottom = rain ? rainRow(*rain, true) : m.reading().air ? airRow(false) : View();
    return insetFromTop(VStack({
                      headline(42, 32),
                      divider(6),
                      curve(m.curveHours(), m.curveScrubs(), QStringLiteral("curve")).frame({.height = 70}),
                      divider(6),
                      dailyList(4).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                      bottom.isEmpty() ? View() : bottom.padding(Edge::Top, 4),
                  })
        .alignment(HAlign::Leading)
        .spacing(0),
                        14, 14, 24);
}

// Headline and details on the left, curve and days on the right. Unlike huge(), it has room for
// sun times, air and rain together, so none of them pushes out another.
View WeatherBody::panorama() const
{
    const WeatherTileModel& m = m_model;
    const WxReading& r = m.reading();
    const auto rain = m.rainInfo();
    Views info;
    if (r.sunrise && r.sunset)
        info.push_back(HStack({sunTime(*r.sunrise, QStringLiteral("sunrise.fill")),
                               sunTime(*r.sunset, QStringLiteral("sunset.fill"))})
                           .spacing(12));
    if (r.air)
        info.push_back(airRow(false));
    if (rain)
        info.push_back(rainRow(*rain, true));
    // The spacer between headline and details pushes the details to the bottom, however many of
    // them there are. The left part stays at 176 and the right one takes the rest.
    return insetFromTop(HStack({
                      VStack({headline(48, 32), Spacer(0), VStack(std::move(info)).alignment(HAlign::Leading).spacing(5)})
                          .alignment(HAlign::Leading)
                          .spacing(0)
                          .frame({.width = 176}),
                      Rect().fill(withOpacity(Qt::white, 0.16)).frame({.width = 1, .maxHeight = kInfinity})
                          .padding(Edge::Vertical, 4)
                          .padding(Edge::Horizontal, 10),
                      VStack({curve(m.curveHours(), m.curveScrubs(), QStringLiteral("curve")).frame({.height = 54}),
                              divider(5),
                              dailyList(4).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})})
                          .spacing(0)
                          .frame({.maxWidth = kInfinity}),
                  })
        .spacing(0),
                        12, 12, 24);
}

// The two-column layout with seven days. On the left the curve is the part that stretches, with a
// minimum height of 52, so the rows around it keep their own heights.
View WeatherBody::grand() const
{
    const WeatherTileModel& m = m_model;
    const WxReading& r = m.reading();
    const auto rain = m.rainInfo();
    Views left{headline(60, 44)};
    if (rain)
        left.push_back(rainRow(*rain, true).padding(Edge::Top, 6));
    left.push_back(hourlyStrip(5, 1.18).padding(Edge::Top, rain ? 6 : 8));
    left.push_back(curve(m.curveHours(), m.curveScrubs(), QStringLiteral("curve"))
                       .frame({.maxWidth = kInfinity, .minHeight = 52, .maxHeight = kInfinity})
                       .padding(Edge::Top, 8));
    // The rain row and the air card share one budget of height, so the card is shown when there is
    // no rain row.
    if (r.air && !rain) {
        left.push_back(divider(7));
        left.push_back(airCard());
    }
    Views right{dailyList(7).frame({.maxWidth = kInfinity, .maxHeight = kInfinity})};
    if (r.sunrise && r.sunset) {
        right.push_back(divider(8));
        right.push_back(sunArc().frame({.height = 46, .maxWidth = kInfinity}));
    }
    return insetFromTop(HStack({
                      VStack(std::move(left)).alignment(HAlign::Leading).spacing(0).frame({.maxWidth = kInfinity}),
                      Rect().fill(withOpacity(Qt::white, 0.16)).frame({.width = 1, .maxHeight = kInfinity})
                          .padding(Edge::Vertical, 6)
                          .padding(Edge::Horizontal, 13),
                      VStack(std::move(right)).spacing(0).frame({.width = 152}),
                  })
        .spacing(0),
                        // The dry-window button's row takes the bottom margin.
                        14, 14, m.dryWindowEnabled() ? 8 : 24);
}

// The largest layout: current conditions beside a card of hours, a week of day cells below, and a
// bottom row for rain or air and the sun's path. One test on the size selects between two complete
// sets of measures.
View WeatherBody::dashboard(const QSizeF& size) const
{
    const WeatherTileModel& m = m_model;
    const WxReading& r = m.reading();
    const bool c = compactDashboard(size);
    // Each pair is given as compact first and regular second, so both designs can be read side by
    // side at the place of use.
    auto pick = [c](double compact, double regular) { return c ? compact : regular; };
    const double inset = pick(10, 17), bottomInset = pick(13, 22), gap = pick(8, 14);
    const QColor secondary = m_theme.textSecondary.toQColor();

    // This part takes 31 percent of the width inside the insets but no less than 110. With an
    // inset of 17 and a width of 634 that is 186; the hours card gets the rest.
    const View current =
        VStack({cityRow(pick(12, 16)),
                HStack({Text(WeatherTileModel::temperatureText(m.focusTemperature()))
                            .font(Font::system(pick(44, 70), Weight::Bold).monospacedDigit()).foreground(m_ink)
                            .lineLimit(1).minimumScaleFactor(0.65).id(QStringLiteral("temp")),
                        Spacer(0),
                        conditionIcon(m.conditionSymbol(), pick(27, 49)).shadow(withOpacity(Qt::black, 0.27), 5, 0, 2)})
                    .spacing(6),
                Text(WxConditions::text(m.shownCondition())).font(Font::system(pick(11, 14), Weight::Semibold))
                    .foreground(m_ink).lineLimit(1),
                Text(m.staleText().value_or(m.feelsText())).font(Font::system(pick(9, 11))).foreground(secondary)
                    .lineLimit(1).id(QStringLiteral("feels")),
                hiLoBar(pick(32, 60), pick(24, 44))})
            .alignment(HAlign::Leading)
            .spacing(pick(2, 5))
            .frame({.width = std::max((size.width() - 2 * inset) * 0.31, 110.0), .alignment = Alignment::TopLeading})
            .id(QStringLiteral("current"));

    const auto day = m.scrubbedDay();
    const double cardSpacing = pick(4, 7);
    // The hours are built even when a day is in focus, because their size is what holds the card's
    // height. In that case the curve is told not to scrub and leaves no hover record.
    View hoursLayer = VStack({curve(m.curveHours(), !day, QStringLiteral("curve")).frame({.height = pick(41, 66)}),
                              hourlyStrip(int(pick(4, 5)), pick(0.85, 1.05))})
                          .alignment(HAlign::Leading)
                          .spacing(cardSpacing);
    if (day) {
        // The hidden layer keeps its place and takes no pointer.
        m_parts.removeIf([](const HoverPart& part) { return part.kind == ForecastFocus::Kind::hour; });
        // The day's curve takes the hidden layer's place, so the card keeps its size.
        hoursLayer = hoursLayer.opacity(0).overlay(
            curve(m.curveHours(), false, QStringLiteral("daycurve")).padding(Edge::Top, pick(6, 10)));
    }
    const View card = VStack({heading(m.hoursHeading()).id(QStringLiteral("hoursheading")), hoursLayer})
                          .alignment(HAlign::Leading)
                          .spacing(cardSpacing)
                          .padding(Edge::All, pick(7, 11))
                          .frame({.maxWidth = kInfinity, .alignment = Alignment::TopLeading})
                          .background(RoundedRect(12).fill(withOpacity(Qt::black, 0.15)))
                          .overlay(RoundedRect(12).strokeBorder(withOpacity(Qt::white, 0.15), 1))
                          .id(QStringLiteral("hourscard"));

    Views cells;
    const int days = std::min<int>(7, int(r.daily.size()));
    for (int i = 0; i < days; ++i) {
        const WxDayEntry& d = r.daily[i];
        // Days are matched by id, not by position, as the focused day is a copy with no link to
        // this list.
        const bool focused = day && day->id == d.id;
        const Font figures = Font::system(pick(9, 12), Weight::Semibold).monospacedDigit();
        cells.push_back(VStack({Text(d.day).font(Font::system(pick(9, 11), Weight::Semibold)).foreground(secondary)
                                    .lineLimit(1),
                                conditionIcon(d.symbol, pick(13, 22)),
                                HStack({Text(WeatherTileModel::temperatureText(d.hi)).font(figures).foreground(m_ink)
                                            .lineLimit(1).minimumScaleFactor(0.65),
                                        Text(WeatherTileModel::temperatureText(d.lo)).font(figures).foreground(secondary)
                                            .lineLimit(1).minimumScaleFactor(0.65)})
                                    .spacing(4),
                                dayFigures(d.details, c, d.id)})
                            .spacing(pick(3, 6))
                            .padding(Edge::Vertical, pick(4, 8))
                            .frame({.maxWidth = kInfinity})
                            .background(RoundedRect(7).fill(focused ? withOpacity(m_theme.accent.toQColor(), 0.19)
                                                                    : withOpacity(Qt::white, 0.065)))
                            .id(QStringLiteral("weekday%1").arg(d.id)));
    }
    // Notes the row of cells under the id that its HStack gets below. It excludes the heading and
    // is added whether or not a day is in focus, so the pointer can move from one day to the next.
    m_parts.push_back({QStringLiteral("week"), ForecastFocus::Kind::day, days, false, false});
    const View week = VStack({heading(L(QStringLiteral("weather.dashboard.week"), QStringLiteral("Next 7 days"))),
                              HStack(std::move(cells)).spacing(pick(3, 6)).id(QStringLiteral("week"))})
                          .alignment(HAlign::Leading)
                          .spacing(pick(5, 8));

    const auto rain = m.rainInfo();
    // One slot for both: rain comes before air quality, and it stays empty when there is neither.
    View first = rain ? rainRow(*rain, true) : r.air ? airRow(false) : View();
    Views bottom;
    if (!first.isEmpty())
        bottom.push_back(first.frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}));
    // The compact design leaves the sun's path out. Beside the first slot it takes at most 43
    // percent of the tile's width; alone it may use the whole row.
    if (!c && r.sunrise && r.sunset)
        bottom.push_back(sunArc().frame({.height = 34}).frame(
            {.maxWidth = first.isEmpty() ? kInfinity : size.width() * 0.43}));

    return insetFromTop(VStack({HStack({current, card}).alignment(VAlign::Top).spacing(gap), week,
                   HStack(std::move(bottom)).spacing(gap)})
        .alignment(HAlign::Leading)
        .spacing(gap),
                        inset, inset, bottomInset);
}

// The tile without its forecast: the sky and the location chip. It builds no scrubbable part and
// leaves the records of the last view() untouched.
View WeatherBody::statusBackdrop() const
{
    // A transparent layer that fills the tile, so the chip has a corner to sit in although there
    // is no content.
    View layer = Color(Qt::transparent).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    if (const View chip = preciseChip(); !chip.isEmpty())
        layer = layer.overlay(chip, Alignment::TopTrailing);
    const View back = sky();
    return back.isEmpty() ? layer : ZStack({back, layer});
}

View WeatherBody::view(const QSizeF& size) const
{
    // The builders append to these lists, so both are emptied first. Otherwise each rebuild would
    // add to the records of the layout before it.
    m_parts.clear();
    m_figures.clear();
    const WidgetSize wsize = m_model.inputs().size;
    // The four sizes with little room. They take the short form of the card, and their layouts
    // place the small dry-window button themselves.
    const bool compact = wsize == WidgetSize::small || wsize == WidgetSize::tall || wsize == WidgetSize::wide
        || wsize == WidgetSize::banner;
    // The open card replaces the layout altogether. No builder runs, so both record lists stay
    // empty and nothing beneath the card can be scrubbed.
    if (m_model.showsDryWindowCard()) {
        const View back = sky();
        const View card = dryWindowCard(compact);
        return back.isEmpty() ? card : ZStack({back, card});
    }
    View content;
    switch (m_model.inputs().size) {
    case WidgetSize::small:
        content = small();
        break;
    case WidgetSize::tall:
        content = tall();
        break;
    case WidgetSize::wide:
        content = wide();
        break;
    case WidgetSize::banner:
        content = banner();
        break;
    case WidgetSize::huge:
        content = huge();
        break;
    case WidgetSize::panorama:
        content = panorama();
        break;
    case WidgetSize::grand:
        content = grand();
        break;
    case WidgetSize::extraLarge:
        content = dashboard(size);
        break;
    case WidgetSize::large:
        // The large size is the shared column with the air row allowed, as it has no second column
        // to show it in.
        content = largeColumn(44, 28, true)
                      .padding(Edge::Horizontal, 8)
                      .padding(Edge::Vertical, 3)
                      .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
        break;
    default:
        content = wideTall();
        break;
    }
    // The roomy sizes get the button as a line of its own beneath the layout. It takes its height
    // from the content, which is why wideTall() and grand() reduce their own measures when it is
    // enabled.
    if (!compact && m_model.dryWindowEnabled())
        content = VStack({content, dryWindowButton(false)}).spacing(0);
    const View chip = preciseChip();
    // The chip is laid over the finished content, so it takes no space from it.
    if (!chip.isEmpty())
        content = content.overlay(chip, Alignment::TopTrailing);
    // The sky goes in last as the back layer, and is left out of the stack when sky() has nothing
    // to paint.
    const View back = sky();
    return back.isEmpty() ? content : ZStack({back, content});
}

} // namespace qv
