/*
 * Draws the radar tile as layers: a map, the rain, the place marker and an overlay of chips.
 * Scrolling, clock ticks, resizing, a new environment and the weather hub's signal all end in
 * relayout(), which rebuilds the whole picture from the environment, the options cached by
 * readOptions(), m_now, m_pick and what the services hold. Fetching is kept apart from drawing:
 * ensureServices() and resizeEvent() ask for data, and relayout() only reads it. A demo tile asks
 * for nothing and draws built-in content.
 */
#include "widgets/rainradar/RainRadarView.h"
#include "widgets/rainradar/RainRadarOptions.h"

#include "kit/Font.h"
#include "kit/View.h"
#include "parts/ScrollStepReceiver.h"
#include "platform/PortalColorScheme.h"
#include "parts/TileTheme.h"
#include "services/weather/RainRadarService.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "services/weather/WeatherWarningService.h"
#include "services/weather/WxRainNowcast.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/common/TileFigureArea.h"
#include "widgets/common/WidgetPlace.h"

#include <QGuiApplication>
#include <QLoggingCategory>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QPainterPath>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;

// The picture a live tile shows, as it changes; off unless asked for.
Q_LOGGING_CATEGORY(lcRainRadarTile, "quorvane.rainradar")

namespace {

struct RadarNote {
    QString text;
    QString symbol;
};

// The placeholder map of sample content: land, a river, a sea corner and five roads.
void paintRadarDemoMap(QPainter& p, const QRectF& r, bool dark)
{
    const double w = r.width(), h = r.height();
    const QColor land = dark ? QColor::fromRgbF(0.17f, 0.23f, 0.22f) : QColor::fromRgbF(0.9f, 0.91f, 0.88f);
    const QColor water = dark ? QColor::fromRgbF(0.09f, 0.16f, 0.27f) : QColor::fromRgbF(0.74f, 0.83f, 0.9f);
    const QColor lines = dark ? QColor::fromRgbF(1, 1, 1, 0.1f) : QColor::fromRgbF(0, 0, 0, 0.1f);
    // The saved state keeps the translation, pen and render hint below from reaching whatever is
    // painted next.
    p.save();
    p.translate(r.topLeft());
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(QRectF(0, 0, w, h), land);
    QPainterPath river(QPointF(0, 0.62 * h));
    river.cubicTo(QPointF(0.35 * w, 0.8 * h), QPointF(0.6 * w, 0.36 * h), QPointF(w, 0.48 * h));
    // The river is 1.8% of the width but at least 3 wide; the share takes over from a width of
    // about 167.
    p.strokePath(river, QPen(water, std::max(0.018 * w, 3.0)));
    QPainterPath sea(QPointF(0.72 * w, 0));
    sea.cubicTo(QPointF(0.8 * w, 0.16 * h), QPointF(0.9 * w, 0.22 * h), QPointF(w, 0.3 * h));
    sea.lineTo(w, 0);
    sea.closeSubpath();
    p.fillPath(sea, water);
    p.setPen(QPen(lines, 1));
    for (int i = 0; i < 5; ++i) {
        // The roads start at 0.15, 0.34, 0.53, 0.72 and 0.91 of the height. Even ones fall by 0.08
        // on the way across and odd ones rise, so the last ends at 0.99, still inside the map.
        const double y = h * (0.15 + 0.19 * i);
        p.drawLine(QPointF(0, y), QPointF(w, y + (i % 2 == 0 ? 0.08 : -0.08) * h));
    }
    p.restore();
}

// Everything the chips need, as plain values that relayout() fills in before it calls body(). The
// defaults describe a covered place without pictures.
struct RadarOverlay {
    WidgetSize size;
    Theme theme;
    bool keepPicked = false;
    bool dark = false;
    // The time of the picture shown; without pictures relayout() leaves the current mark here, so
    // the time chip still has a time to label.
    QDateTime frameTime;
    // The ten-minute mark rather than the exact clock, so that labels are measured from the same
    // point as the pictures.
    QDateTime now;
    bool covered = true;
    bool loading = false; // covered, no pictures, an area asked for
    QString failure;      // why the pictures are missing
    int count = 0;
    // index and nowPos are positions among the count pictures and mean something only while count
    // is above 0.
    int index = 0;
    int nowPos = 0;
    QString credit;
    bool mapCredit = false; // the credit names the street map's source too
    QString place;
    QList<WeatherWarning> warnings;
    std::optional<RadarNote> note;
    // Millimetres for each step ahead; body() draws them only where there is no radar.
    QList<double> rainBars;
    double width = 0;

    bool big() const
    {
        using S = WidgetSize;
        return size == S::large || size == S::wideTall || size == S::huge || size == S::panorama || size == S::grand;
    }
    // Inks follow the map's appearance, which the chips' material takes too.
    QColor primary() const { return dark ? QColor(Qt::white) : QColor::fromRgbF(0, 0, 0, 0.85f); }
    QColor secondary() const { return dark ? QColor::fromRgbF(1, 1, 1, 0.7f) : QColor::fromRgbF(0, 0, 0, 0.55f); }
    Fill material() const { return Fill(dark ? QColor::fromRgbF(0, 0, 0, 0.42f) : QColor::fromRgbF(1, 1, 1, 0.62f)); }

    // The id is how a part is found again after the layout has run, as placeTimeline() does with
    // "timeline".
    View chip(Views items, const QString& id) const
    {
        return HStack(items)
            .spacing(4)
            .alignment(VAlign::Center)
            .padding(Edge::Horizontal, 7)
            .padding(Edge::Vertical, 3.5)
            .background(material(), Shape::capsule())
            .id(id);
    }

    View text(const QString& s, const QColor& c, const QString& id = {}) const
    {
        View v = Text(s).font(Font::system(10, Weight::Semibold)).foreground(c).lineLimit(1);
        return id.isEmpty() ? v : v.id(id);
    }

    View timeChip() const
    {
        Views items{Symbol(QStringLiteral("cloud.rain.fill")).font(Font::system(9, Weight::Semibold)).foreground(primary())};
        // The small and the tall tile leave out the place name, so the time has the chip to
        // itself.
        if (size != WidgetSize::small && size != WidgetSize::tall)
            items.push_back(text(place, primary(), QStringLiteral("place")));
        // A picture more than four minutes after the mark counts as forecast and takes the accent
        // colour. One ten minutes ahead gives 600 and is coloured; the picture of the mark itself
        // gives 0 and is not. Digits of equal width keep the chip steady while the time changes.
        const bool ahead = now.secsTo(frameTime) > 240;
        items.push_back(Text(RainRadarWidget::label(frameTime, now))
                            .font(Font::system(10, Weight::Semibold).monospacedDigit())
                            .foreground(ahead ? theme.labelInk(theme.accent, keepPicked).toQColor() : primary())
                            .lineLimit(1)
                            .fixedSize()
                            .id(QStringLiteral("label")));
        return chip(items, QStringLiteral("timeChip"));
    }

    View triangle(const WeatherWarning& w) const
    {
        return Symbol(QStringLiteral("exclamationmark.triangle.fill"))
            .font(Font::system(9.5, Weight::Bold))
            .foreground(WeatherWarning::color(w.severity));
    }

    View warningChip() const
    {
        // Needs at least one warning, which body() checks before calling. Only the first is
        // spelled out; with three in the list the chip ends in "+2".
        const WeatherWarning& w = warnings.front();
        Views items{triangle(w), text(w.title, primary(), QStringLiteral("warning")).layoutPriority(1)};
        if (w.until)
            items.push_back(text(L(QStringLiteral("warning.until"), QStringLiteral("until %@"),
                                   RainRadarWidget::shortMoment(*w.until, now)),
                                 secondary(), QStringLiteral("until"))
                                .minimumScaleFactor(0.7));
        if (warnings.size() > 1)
            items.push_back(text(QStringLiteral("+%1").arg(warnings.size() - 1), secondary(), QStringLiteral("more")));
        return chip(items, QStringLiteral("warningChip"));
    }

    // Measuring and drawing share this font; with different ones the measured width would no
    // longer fit the text.
    static Font creditFont() { return Font::system(7.5, Weight::Medium); }

    // The credit's width: one line, or the street map's long credit on two balanced lines.
    double creditTextWidth() const
    {
        // Starts from the width on one line. With the map credit, every space is tried as the
        // break, a split being as wide as its wider half, and the narrowest result wins: halves of
        // 60 and 40 count as 60. Rounding up and adding 1 leaves some slack against wrapping
        // again.
        const ResolvedFont rf = resolveFont(creditFont());
        auto advance = [&rf](const QString& t) { return textAdvance(rf, t, false); };
        double best = advance(credit);
        if (mapCredit)
            for (qsizetype i = credit.indexOf(u' '); i >= 0; i = credit.indexOf(u' ', i + 1))
                best = std::min(best, std::max(advance(credit.left(i)), advance(credit.mid(i + 1))));
        return std::ceil(best) + 1;
    }

    View timeline() const
    {
        Views marks;
        // Narrow marks where the row would not fit the tile beside the credit.
        const double credited = big() ? creditTextWidth() + 10 + 6 : 0;
        // Takes off the padding of body() on both sides, the 12 of this capsule's own padding, and
        // the credit.
        const double room = width - 2 * (big() ? 9 : 7) - 12 - credited;
        const double gap = 2;
        // The 10 reserves the double-width selected mark at its largest. For 13 pictures and a
        // room of 76, (76 - 10 - 24) / 12 gives 3.5; the row then takes 42 + 7 + 12 = 61 with the
        // narrower spacing. The inner max() avoids dividing by zero for a single picture, and
        // marks never get thinner than 2.
        const double mark = std::clamp((room - 10 - gap * (count - 1)) / std::max(count - 1, 1), 2.0, 5.0);
        const double spacing = mark < 5 ? 1 : gap;
        for (int i = 0; i < count; ++i) {
            // The selected picture wins over the others and takes the accent. Of the rest, the
            // present one is strongest, past ones are fainter and later ones faintest, so the row
            // shows where measurement gives way to what lies ahead.
            const QColor c = i == index ? theme.accent.toQColor()
                                        : TileTheme::withOpacity(primary(), i == nowPos ? 0.55 : i > nowPos ? 0.18 : 0.3);
            // The present mark is also taller, 7 against 5, so it stands out even while it is the
            // selected one.
            marks.push_back(Capsule().fill(Fill(c)).frame(i == index ? 2 * mark : mark, i == nowPos ? 7 : 5));
        }
        return HStack(marks)
            .spacing(spacing)
            .alignment(VAlign::Center)
            .padding(Edge::Horizontal, 6)
            .padding(Edge::Vertical, 5)
            .background(material(), Shape::capsule())
            .id(QStringLiteral("timeline"));
    }

    View bars() const
    {
        Views items;
        for (const double mm : rainBars) {
            // Steps under 0.1 mm are drawn grey, as dry.
            const QColor c = mm >= 0.1 ? theme.accent.toQColor() : TileTheme::withOpacity(primary(), 0.25);
            // Nine units of height per millimetre, held between 3 and 22: 0.1 mm is raised to 3, 1
            // mm gives 9 and 2.5 mm is cut to 22. A dry step therefore still shows a stub.
            items.push_back(RoundedRect(1.5).fill(Fill(c)).frame(6, std::clamp(mm * 9, 3.0, 22.0)));
        }
        return HStack(items)
            .spacing(2)
            .alignment(VAlign::Bottom)
            .padding(Edge::Horizontal, 6)
            .padding(Edge::Vertical, 5)
            .background(material(), Shape::roundedRect(8))
            .id(QStringLiteral("rainBars"));
    }

    View body() const
    {
        using S = WidgetSize;
        // Compact tiles show a warning only as a triangle in the top row; big ones get the worded
        // chip on a row of its own.
        const bool compact = size == S::small || size == S::tall || size == S::wide;
        Views top{timeChip(), Spacer(0)};
        if (compact && !warnings.isEmpty())
            top.push_back(chip({triangle(warnings.front())}, QStringLiteral("warningTriangle")));
        Views column{HStack(top).spacing(5).alignment(VAlign::Center)};
        if (big() && !warnings.isEmpty())
            column.push_back(warningChip().padding(Edge::Top, 4));
        // This spacer takes the free height, so what was added before it stays at the top and what
        // follows sits at the bottom.
        column.push_back(Spacer(0));
        // Waiting and failing share this chip. A failure text replaces the loading text, and
        // either disappears as soon as there is a picture.
        if (covered && count == 0 && loading) {
            Views items;
            if (!failure.isEmpty()) {
                items.push_back(Symbol(QStringLiteral("wifi.exclamationmark")).font(Font::system(9, Weight::Semibold)).foreground(primary()));
                items.push_back(text(failure, primary(), QStringLiteral("loading")).minimumScaleFactor(0.7));
            } else {
                items.push_back(text(L(QStringLiteral("radar.loading"), QStringLiteral("Loading the radar…")), primary(),
                                     QStringLiteral("loading")));
            }
            column.push_back(chip(items, QStringLiteral("loadingChip")).padding(Edge::Bottom, 4));
        }
        if (!covered)
            column.push_back(Text(L(QStringLiteral("radar.outside2"),
                                    QStringLiteral("There is a radar map for Germany and the United States. Rain "
                                                   "forecast for this place:")))
                                 .font(Font::system(10, Weight::Semibold))
                                 .foreground(primary())
                                 .lineLimit(compact ? 2 : 1)
                                 .padding(Edge::Horizontal, 7)
                                 .padding(Edge::Vertical, 3.5)
                                 .background(material(), Shape::roundedRect(8))
                                 .id(QStringLiteral("outside"))
                                 .padding(Edge::Bottom, 4));
        // Compact tiles inside the radar area leave out the note. Outside it the note shows at
        // every size, since the forecast is then the content of the tile.
        if (note && !(covered && !big()))
            column.push_back(chip({Symbol(note->symbol).font(Font::system(9, Weight::Semibold)).foreground(primary()),
                                   text(note->text, primary(), QStringLiteral("note"))},
                                  QStringLiteral("noteChip"))
                                 .padding(Edge::Bottom, 4));
        Views bottom;
        // A single picture gets no timeline, as there is nothing to move through.
        if (covered && count >= 2)
            bottom.push_back(timeline());
        if (!covered && !rainBars.isEmpty())
            bottom.push_back(bars());
        bottom.push_back(Spacer(0));
        // Fixing the width to the measured one makes the long map credit break into its two
        // balanced lines. timeline() reserves the same width, so the two don't run into each
        // other.
        if (big())
            bottom.push_back(Text(credit)
                                 .font(creditFont())
                                 .foreground(TileTheme::withOpacity(primary(), 0.7))
                                 .lineLimit(mapCredit ? 2 : 1)
                                 .multilineTextAlignment(TextAlign::Trailing)
                                 .frame(FrameSpec{.width = creditTextWidth(), .alignment = Alignment::Trailing})
                                 .padding(Edge::Horizontal, 5)
                                 .padding(Edge::Vertical, 2)
                                 .background(material(), mapCredit ? Shape::roundedRect(6) : Shape::capsule())
                                 .id(QStringLiteral("credit")));
        column.push_back(HStack(bottom).spacing(6).alignment(VAlign::Bottom));
        return VStack(column).alignment(HAlign::Leading).spacing(0).padding(big() ? 9 : 7);
    }
};

// The desktop's appearance: the settings portal's colour scheme, else the palette's lightness.
bool darkAppearance(const platform::PortalColorScheme* portal)
{
    // The portal's 0 means no preference and falls through to the palette, as does a missing
    // portal or value. 1 is dark, and any other value counts as light.
    if (const auto scheme = portal ? portal->scheme() : std::optional<uint>(); scheme && *scheme != 0)
        return *scheme == 1;
    return QGuiApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
}

// The rain over the map, a little see-through; a picture of another size is
// stretched. Over a street map it multiplies (light) or screens (dark), so
// the streets show through the rain.
View rainLayer(const QImage& picture, std::optional<bool> overMapDark = std::nullopt)
{
    // The lambda holds its own QImage, which shares the pixels, so the picture stays valid even
    // after the service has replaced its list of frames.
    return Canvas([picture, overMapDark](QPainter& p, const QRectF& r) {
               p.save();
               // An empty value means there is no street map below, and the rain is then drawn in
               // the normal mode.
               if (overMapDark) {
                   p.setOpacity(*overMapDark ? 0.88 : 0.88 * 0.95);
                   // The blend mode must not outlast this layer, or the marker and chips painted
                   // afterwards would be mixed with the map; restore() below puts it back.
                   p.setCompositionMode(*overMapDark ? QPainter::CompositionMode_Screen : QPainter::CompositionMode_Multiply);
               } else {
                   p.setOpacity(0.82);
               }
               p.setRenderHint(QPainter::SmoothPixmapTransform);
               p.drawImage(r, picture);
               p.restore();
           })
        .id(QStringLiteral("rain"));
}

// The street map of the area, stretched to the tile.
View baseMapLayer(const QImage& map)
{
    return Canvas([map](QPainter& p, const QRectF& r) {
               p.save();
               p.setRenderHint(QPainter::SmoothPixmapTransform);
               p.drawImage(r, map);
               p.restore();
           })
        .id(QStringLiteral("baseMap"));
}

View placeMarker(const QColor& accent)
{
    return Canvas([accent](QPainter& p, const QRectF& r) {
               p.save();
               p.setRenderHint(QPainter::Antialiasing);
               const QPointF c = r.center();
               p.setPen(Qt::NoPen);
               // Painted from the bottom up: a shadow of radius 5 moved down by 1, a white disc of
               // 4.5 and the accent dot of 3. The shadow reaches 6 below the centre, which fits
               // the 14 by 14 frame relayout() gives the marker.
               p.setBrush(QColor(0, 0, 0, 89));
               p.drawEllipse(c + QPointF(0, 1), 5, 5);
               p.setBrush(Qt::white);
               p.drawEllipse(c, 4.5, 4.5);
               p.setBrush(accent);
               p.drawEllipse(c, 3, 3);
               p.restore();
           })
        .id(QStringLiteral("marker"));
}

} // namespace

RainRadarView::RainRadarView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // A pinned time stands in for the clock throughout, so the picture can be repeated. This and
    // the options have to be set before ensureServices() and relayout(), which read them.
    m_now = m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow();
    readOptions();
    // With this as the context object, Qt drops the connection when the view is destroyed, so the
    // lambda never runs on a dead view.
    if (auto* hub = m_env.services.weatherChanges)
        connect(hub, &WeatherHub::changed, this, [this] { relayout(); });
    ScrollStepReceiver::onScrollSteps(this, [this](int steps) { scroll(steps); });
    if (!demo())
        ensureServices(SnapshotClock::systemNow());
    m_source = TimeSource::make(true, m_env.tickerReference, this, [this](const QDateTime& t) { tick(t); });
    relayout();
}

RainRadarView::~RainRadarView() = default;

// Playing needs all three: the loop option on, motion not reduced and a pace that isn't paused.
// tick() uses this to decide whether every tick redraws.
bool RainRadarView::animates() const
{
    return m_loop && !m_env.reduceMotion
        && m_env.animationPace.kind() != AnimationPace::Kind::paused;
}

void RainRadarView::scroll(int steps)
{
    // The pick is an offset that starts from 0 when nothing is picked and stays within 12 either
    // way: 11 plus 3 steps gives 12. Each scroll also gives it another 20 seconds.
    m_pick.picked = std::clamp(m_pick.picked.value_or(0) + steps, -12, 12);
    // On the clock the picture reads: a pinned time in the wall clock's future lapsed the pick at once.
    m_pick.until = (m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow()).addSecs(20);
    relayout();
}

void RainRadarView::tick(const QDateTime& t)
{
    // A pinned tile stands still: ticks neither move its time, nor end a pick, nor ask for data.
    if (m_env.pinnedTime)
        return;
    const bool lapsed = m_pick.picked && t >= m_pick.until;
    // Without playing, a redraw is due only when the pick runs out or the minute changes, as from
    // 12:00:59 to 12:01:00. m_now moves only when a redraw follows, so the comparison is with the
    // time last drawn.
    const bool update = animates() || lapsed || t.toSecsSinceEpoch() / 60 != m_now.toSecsSinceEpoch() / 60;
    // Data is asked for at seconds 0, 15, 30 and 45. This stands before the early return, so it
    // also happens on ticks that redraw nothing.
    if (!demo() && t.toSecsSinceEpoch() % 15 == 0)
        ensureServices(t);
    if (!update)
        return;
    if (lapsed)
        m_pick.picked.reset();
    m_now = t;
    relayout();
}

// relayout(), area() and animates() use these cached values and not the instance, so this has to
// run before them whenever the instance may have changed.
void RainRadarView::readOptions()
{
    m_loop = RainRadarWidget::isOn(instance(), RainRadarOptions::loop().key);
    m_warnings = RainRadarWidget::isOn(instance(), RainRadarOptions::warnings().key);
    m_zoom = RainRadarWidget::zoom(instance());
    m_place = WidgetPlace::fixed(instance());
}

std::optional<QPointF> RainRadarView::coordinate() const
{
    // x holds the latitude and y the longitude, the reverse of the usual map order. Every user of
    // this point relies on that.
    if (m_place)
        return QPointF(m_place->latitude, m_place->longitude);
    return WidgetPlace::coordinate(nullptr); // this computer's place
}

QString RainRadarView::placeName() const
{
    if (demo())
        return L(QStringLiteral("radar.demo.place"), QStringLiteral("Hamburg"));
    if (m_place)
        return m_place->name;
    return WidgetPlace::name(nullptr, m_env.services.place); // this computer's place
}

void RainRadarView::ensureServices(const QDateTime& t)
{
    auto& service = WeatherService::service(m_place);
    service.refreshIfStale(t);
    // Coordinates are rounded to three decimals, 53.55108 to 53.551. relayout() rounds in the same
    // way when it reads the warnings back, and area() does so for the pictures; a different
    // rounding in one place would ask for one position and look up another.
    if (const auto c = coordinate(); c && m_warnings && m_env.services.warnings)
        m_env.services.warnings->ensure(std::round(c->x() * 1000) / 1000, std::round(c->y() * 1000) / 1000, t);
    if (const auto a = area(); a && m_env.services.rainRadar)
        m_env.services.rainRadar->ensure(*a, t);
}

std::optional<RainRadarArea> RainRadarView::area() const
{
    const auto c = coordinate();
    // Without a place, or while the tile is under one unit wide or high, there is no area and
    // nothing is requested for the radar.
    if (!c || width() < 1 || height() < 1)
        return std::nullopt;
    RainRadarArea a;
    a.latitude = std::round(c->x() * 1000) / 1000;
    a.longitude = std::round(c->y() * 1000) / 1000;
    a.widthKm = RainRadarWidget::widthKm(m_zoom, false);
    a.pixelWidth = RainRadarWidget::bucket(width());
    a.pixelHeight = RainRadarWidget::bucket(height());
    // The appearance is part of the area because the street map comes in a light and a dark form.
    // desktopScheme may be unset; the palette then decides.
    a.dark = darkAppearance(m_env.services.desktopScheme ? m_env.services.desktopScheme() : nullptr);
    return a;
}

void RainRadarView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    // Has to follow the new environment, from which the instance is read. No data is requested
    // here; for a live tile tick() does that at its next quarter minute.
    readOptions();
    if (m_env.pinnedTime)
        m_now = *m_env.pinnedTime;
    relayout();
}

void RainRadarView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The pictures are sized by the tile: a new size may be a new area.
    if (!demo() && !m_env.pinnedTime)
        if (const auto a = area(); a && m_env.services.rainRadar)
            m_env.services.rainRadar->ensure(*a, SnapshotClock::systemNow());
    relayout();
}

void RainRadarView::relayout()
{
    const Theme theme = TileTheme::resolve(m_env);
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    const bool dark = darkAppearance(m_env.services.desktopScheme ? m_env.services.desktopScheme() : nullptr);
    // Two times are in use: mark places and labels the pictures, while clock decides whether a
    // pick still holds. The pick needs the clock because scroll() sets its end from that same
    // clock, and m_now may lag behind it between redraws.
    const QDateTime mark = RainRadarWidget::mark(m_now);
    const QDateTime clock = m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow();

    RadarOverlay o;
    o.size = m_size;
    o.theme = theme;
    o.keepPicked = TileTheme::keepsPickedColors(m_env);
    o.dark = dark;
    o.now = mark;
    o.place = placeName();
    o.width = w;
    Views layers;
    if (demo()) {
        const int step = RainRadarWidget::step(instance());
        // The demo has 13 pictures with the present at 6. A pick moves from there; otherwise the
        // "_step" option names the picture directly.
        const int index = m_pick.picked ? RainRadarWidget::frameIndex(13, 6, m_pick, clock, false) : step;
        layers.push_back(Canvas([dark](QPainter& p, const QRectF& r) { paintRadarDemoMap(p, r, dark); }).frame(w, h));
        // Passes the tile's height over its width; the max() keeps a width of 0 from dividing by
        // zero.
        const QImage field = RainRadarDemoField::image(index, h / std::max(w, 1.0));
        layers.push_back(rainLayer(field).frame(w, h));
        // Ten minutes a picture: index 9 lies 3 * 600 = 1,800 seconds, or half an hour, after the
        // mark.
        o.frameTime = mark.addSecs(qint64(index - 6) * 600);
        o.count = 13;
        o.index = index;
        o.nowPos = 6;
        o.credit = QStringLiteral("DWD");
        o.warnings = RainRadarWidget::exampleWarnings(instance(), mark);
        o.note = RadarNote{L(QStringLiteral("weather.rain.in"), QStringLiteral("Rain in %d min"), 20), QStringLiteral("umbrella.fill")};
    } else {
        const auto c = coordinate();
        if (!c) {
            // Looking for the place, or why it could not be found (the service retries).
            const auto trouble = WidgetPlace::trouble(instance());
            // Without a place there is nothing to put on a map, so this message is the whole tile.
            m_layout.run(VStack({Symbol(trouble ? trouble->symbol : QStringLiteral("location.magnifyingglass"))
                                     .font(Font::system(20, Weight::Medium))
                                     .foreground(theme.labelInk(theme.accent, o.keepPicked).toQColor()),
                                 Text(trouble ? trouble->message
                                              : L(QStringLiteral("radar.locating"), QStringLiteral("Finding your place…")))
                                     .font(Font::system(11, Weight::Medium))
                                     .foreground(theme.textSecondary.toQColor())
                                     .multilineTextAlignment(TextAlign::Center)
                                     .id(trouble ? QStringLiteral("placeTrouble") : QStringLiteral("locating"))})
                             .spacing(6)
                             .padding(10)
                             .frame(w, h),
                         size());
            // This layout has no timeline, so the call hides the area left from an earlier
            // picture. The early return has to do this and the repaint itself, as it skips the end
            // of the function.
            placeTimeline(QString());
            update();
            return;
        }
        const double lat = std::round(c->x() * 1000) / 1000, lon = std::round(c->y() * 1000) / 1000;
        // The provider alone decides whether the place is covered. Without one, no frames are read
        // and the overlay turns to the rain forecast.
        const auto provider = WeatherWarningService::provider(lat, lon);
        o.covered = provider.has_value();
        o.credit = !provider ? QStringLiteral("Open-Meteo")
            : *provider == RainRadarProvider::dwd ? QStringLiteral("DWD")
                                                  : QStringLiteral("NOAA");
        o.frameTime = mark;
        const auto a = area();
        const RainRadarService* radar = m_env.services.rainRadar;
        // The map and the frames are looked up under different keys and may arrive separately, so
        // each is drawn as soon as it is there, without waiting for the other.
        const QImage map = a && radar ? radar->map(a->key()) : QImage();
        if (!map.isNull()) {
            layers.push_back(baseMapLayer(map).frame(w, h));
            // The provider's name goes into the longer credit, so it must have been set above:
            // "DWD" becomes "DWD · © OpenStreetMap contributors".
            o.credit = L(QStringLiteral("radar.credit.map"), QStringLiteral("%@ \u00b7 \u00a9 OpenStreetMap contributors"), o.credit);
            o.mapCredit = true;
        } else {
            // A faint fill takes the map's place until there is one.
            layers.push_back(Rect().fill(Fill(TileTheme::withOpacity(theme.textSecondary.toQColor(), 0.08))).frame(w, h));
        }
        const QString radarKey = a ? a->radarKey() : QString();
        const QList<RainRadarFrame> frames = provider && a && radar ? radar->frames(radarKey) : QList<RainRadarFrame>();
        if (!frames.isEmpty()) {
            // "Now" is the newest picture not after the current ten minutes.
            int nowPos = 0;
            // Relies on frames in order of time, since the last one that fits wins. For 11:50,
            // 12:00 and 12:10 with the mark at 12:00 the result is 1; if all lie after the mark it
            // stays 0.
            for (int i = 0; i < frames.size(); ++i)
                if (frames[i].time <= mark)
                    nowPos = i;
            o.count = int(frames.size());
            o.nowPos = nowPos;
            o.index = RainRadarWidget::frameIndex(o.count, nowPos, m_pick, clock, animates());
            o.frameTime = frames[o.index].time;
            const QImage picture = frames[o.index].image;
            // The blend follows a->dark, the appearance the map was requested with. The area is
            // certain to exist here, because without one the list of frames is empty.
            layers.push_back((map.isNull() ? rainLayer(picture) : rainLayer(picture, a->dark)).frame(w, h));
            const QString shown = QStringLiteral("%1 of %2, now %3%4")
                                      .arg(o.index)
                                      .arg(o.count)
                                      .arg(nowPos)
                                      .arg(m_pick.picked && clock < m_pick.until ? QStringLiteral(", picked %1").arg(*m_pick.picked)
                                                                                 : QString());
            // relayout() may run on every tick, so a line is logged only when the picture differs
            // from the last one logged.
            if (shown != m_loggedPicture) {
                m_loggedPicture = shown;
                qCDebug(lcRainRadarTile).noquote() << QStringLiteral("radar picture %1").arg(shown);
            }
        } else if (provider) {
            // Set after a failure too: the overlay shows its chip while this is true and picks the
            // wording by whether failure is empty.
            o.loading = true;
            o.failure = a && radar ? radar->error(radarKey) : QString();
            if (o.failure != m_loggedFailure) {
                m_loggedFailure = o.failure;
                qCDebug(lcRainRadarTile).noquote() << QStringLiteral("radar chip: %1").arg(o.failure);
            }
        }
        if (m_warnings && m_env.services.warnings)
            o.warnings = m_env.services.warnings->current(lat, lon, m_now);
        const auto& reading = WeatherService::service(m_place).lastGood();
        if (reading) {
            using K = WxRainNowcast::Note::Kind;
            // A note tells when rain starts or stops, or that it goes on. Without one, the dry
            // message appears only if there is rain data at all, so missing data is not passed off
            // as dry weather.
            if (const auto n = WxRainNowcast::note(reading->rain, mark)) {
                if (n->kind == K::startsIn)
                    o.note = RadarNote{L(QStringLiteral("weather.rain.in"), QStringLiteral("Rain in %d min"), n->minutes),
                                       QStringLiteral("umbrella.fill")};
                else if (n->kind == K::stopsIn)
                    o.note = RadarNote{L(QStringLiteral("weather.rain.stops"), QStringLiteral("Rain stops in %d min"), n->minutes),
                                       QStringLiteral("cloud.sun.fill")};
                else
                    o.note = RadarNote{L(QStringLiteral("weather.rain.on"), QStringLiteral("Rain continues")),
                                       QStringLiteral("cloud.rain.fill")};
            } else if (!reading->rain.isEmpty()) {
                o.note = RadarNote{L(QStringLiteral("radar.dry"), QStringLiteral("No rain here in the next 2 hours")),
                                   QStringLiteral("sun.max.fill")};
            }
            // Collected for covered places as well, though the overlay leaves the bars out there.
            for (const WxRainStep& s : WxRainNowcast::ahead(reading->rain, mark))
                o.rainBars << s.mm;
        }
    }
    // Layers are stacked in the order they are added: the marker has to come after the rain to
    // stay visible, and the chips come last, above everything.
    layers.push_back(placeMarker(theme.accent.toQColor()).frame(14, 14));
    layers.push_back(o.body().frame(w, h));
    m_layout.run(ZStack(layers).frame(w, h).clipped(), size());
    // Has to follow run(), because placeTimeline() asks the fresh layout where the timeline ended
    // up. Without pictures the text is empty.
    placeTimeline(o.count > 0 && o.frameTime.isValid() ? RainRadarWidget::label(o.frameTime, mark) : QString());
    update();
}

void RainRadarView::placeTimeline(const QString& shown)
{
    // The marks alone say nothing to a screen reader, nor how to move them.
    const auto frame = m_layout.frame(QStringLiteral("timeline"));
    // Created on the first call and reused from then on. The view is its Qt parent and deletes it.
    if (!m_timelineArea)
        m_timelineArea = new TileFigureArea(QStringLiteral("timelineArea"), this);
    m_timelineArea->setFigure(L(QStringLiteral("radar.scrollHint"), QStringLiteral("Scroll over the map to move through time")),
                              shown);
    // toAlignedRect() rounds outwards, so the whole timeline is covered even at fractional
    // positions. Without a timeline the area becomes empty and is hidden.
    m_timelineArea->setGeometry(frame ? frame->toAlignedRect() : QRect());
    m_timelineArea->setVisible(frame.has_value());
}

bool RainRadarView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // When no figure has a tip to show at the pointer, one still open from before is taken
        // down. Tooltip events end here in both cases; all others go on to the base class.
        if (!TileFigureArea::showTip(this, static_cast<QHelpEvent*>(event)))
            QToolTip::hideText();
        return true;
    }
    return LaidOutTileView::event(event);
}

} // namespace qv
