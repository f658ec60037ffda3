/*
 * Draws the sun tile for one day at one place. Clock ticks, scroll steps, weather changes, resizes
 * and environment changes lead to relayout(), which shows one of three states: a notice when the
 * place lookup failed, a waiting view while there is no coordinate, or the day itself. For the day
 * it fills a fresh SunLayout, whose body() picks the arrangement for the tile size, and runs the
 * result through m_layout. refreshPlace() asks the weather service for a reading, which also
 * supplies the time zone. The browsed day lives in m_dayOffset and falls back to 0 when the
 * pointer leaves.
 */
#include "widgets/sun/SunView.h"
#include "widgets/sun/SunOptions.h"

#include "kit/Font.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "parts/ViewTransition.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "settings/Localization.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/common/TileMotion.h"
#include "widgets/common/WidgetPlace.h"
#include "widgets/sun/SunPathCurve.h"
#include "widgets/sun/SunWidget.h"

#include <QLoggingCategory>
#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcSunTile, "quorvane.widgets")

namespace qv {

using namespace kit;

namespace {

// Tint of the curve and of the sun symbols; it stays the same in every theme.
const QColor kSunGold = QColor::fromRgbF(1, 0.72f, 0.28f);

// "_days": an optional sign and digits, kept inside the browsing range; else none.
std::optional<int> sunDaysSeed(const WidgetInstance* instance)
{
    const auto value = SunOptions::days().wholeNumber(instance);
    if (!value)
        return std::nullopt;
    // Clamped while still 64 bits wide, so a huge number ends at the limit instead of wrapping
    // when it becomes an int.
    return int(std::clamp<qint64>(*value, -SunWidget::browseLimit, SunWidget::browseLimit));
}

// Everything one layout pass needs, as plain values. relayout() fills all the fields before it
// calls body() or chip(); the methods only read them and build views, so the size arrangements
// share one set of numbers.
struct SunLayout {
    WidgetSize size;
    Theme theme;
    bool keepPicked = false;
    SunWidget::Day day;
    QDateTime shown;
    QTimeZone zone;
    QString place;
    int offset = 0;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor accentInk() const { return theme.labelInk(theme.accent, keepPicked).toQColor(); }
    QString clock(const std::optional<QDateTime>& at) const { return SunWidget::clock(at, zone); }
    // A day with a polar line shows that line in place of a duration.
    QString lengthLine() const
    {
        return SunWidget::polarLine(day.today).value_or(SunWidget::duration(day.dayLength, false));
    }

    View curve(double lineWidth, double discSize) const
    {
        // The canvas callback keeps its own copy of the curve, because this SunLayout is a local
        // of relayout() and may be gone when the tile paints.
        SunPathCurve c;
        c.heights = day.heights;
        c.now = day.marker;
        c.window = day.window;
        c.tint = kSunGold;
        c.ink = secondary();
        c.lineWidth = lineWidth;
        c.discSize = discSize;
        return Canvas([c](QPainter& p, const QRectF& r) { c.paint(p, r); }).id(QStringLiteral("curve"));
    }

    View symbol(const QString& name, double size) const
    {
        return Symbol3D(name, size).foreground(kSunGold);
    }

    // One line of text that may shrink to minScale of its font size: 12 at 0.5 can go down to 6.
    // Without an id the view is returned untagged.
    View text(const QString& s, const Font& font, const QColor& color, double minScale, const QString& id = {}) const
    {
        View v = Text(s).font(font).foreground(color).lineLimit(1).minimumScaleFactor(minScale);
        return id.isEmpty() ? v : v.id(id);
    }

    View miniTime(const QString& sym, const QString& time, const QString& id) const
    {
        return HStack({symbol(sym, 12),
                       text(time, Font::system(12, Weight::Bold, Design::Rounded).monospacedDigit(), primary(), 0.5, id)})
            .spacing(3);
    }

    // The symbol has a fixed width of 18, so the labels of stacked rows start at the same place
    // whatever the symbol's shape. The time has the higher layout priority, so a long label gives
    // way first.
    View timeRow(const QString& sym, const QString& label, const QString& time, const QString& id) const
    {
        return HStack({symbol(sym, 14).frame({.width = 18}),
                       text(label, Font::system(11.5, Weight::Medium), secondary(), 0.55),
                       Spacer(4),
                       text(time, Font::system(13, Weight::Bold, Design::Rounded).monospacedDigit(), primary(), 0.6, id)
                           .layoutPriority(1)})
            .spacing(6)
            .alignment(VAlign::Center);
    }

    View bigTime(const QString& sym, const QString& label, const QString& time, const QString& id) const
    {
        return HStack({symbol(sym, 17),
                       VStack({text(label, Font::system(10.5, Weight::Medium), secondary(), 0.7),
                               text(time, Font::system(17, Weight::Bold, Design::Rounded).monospacedDigit(), primary(),
                                    0.5, id)})
                           .alignment(HAlign::Leading)
                           .spacing(0)})
            .spacing(6);
    }

    QString dayText() const { return SunWidget::dateText(QStringLiteral("EEE d MMM"), shown, zone); }

    View small() const
    {
        // next holds a flag and a moment; a true flag means sunrise. If nothing comes next, the
        // label becomes the date, the symbol stays the sunrise one and the large time is the shown
        // day's sunrise.
        const auto& next = day.next;
        const bool set = next && !next->first;
        const QString label = !next ? dayText()
            : set                   ? L(QStringLiteral("sun.setShort"), QStringLiteral("Sunset"))
                                    : L(QStringLiteral("sun.riseShort"), QStringLiteral("Sunrise"));
        const QString big = next ? clock(next->second) : clock(day.today.sunrise);
        return VStack({HStack({symbol(set ? QStringLiteral("sunset.fill") : QStringLiteral("sunrise.fill"), 13),
                               text(label, Font::system(11, Weight::Semibold), secondary(), 0.5, QStringLiteral("label"))})
                           .spacing(4),
                       text(big, Font::system(24, Weight::Bold, Design::Rounded).monospacedDigit(), primary(), 0.45,
                            QStringLiteral("time")),
                       curve(1.8, 9).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                       text(lengthLine(), Font::system(10.5, Weight::Medium), secondary(), 0.6, QStringLiteral("length"))})
            .alignment(HAlign::Leading)
            .spacing(2)
            .padding(10);
    }

    View wide() const
    {
        // Both times have priority over the length text, which is the first to shrink on a narrow
        // tile.
        return VStack({curve(2, 11).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                       HStack({miniTime(QStringLiteral("sunrise.fill"), clock(day.today.sunrise), QStringLiteral("sunrise"))
                                   .layoutPriority(1),
                               miniTime(QStringLiteral("sunset.fill"), clock(day.today.sunset), QStringLiteral("sunset"))
                                   .layoutPriority(1),
                               Spacer(2),
                               text(lengthLine(), Font::system(10.5, Weight::Semibold), secondary(), 0.6,
                                    QStringLiteral("length"))})
                           .spacing(8)})
            .spacing(4)
            .padding(EdgeInsets{8, 12, 9, 12});
    }

    View large() const
    {
        // This size names a browsed day in its own date line, in the accent colour, which is why
        // relayout() gives it no chip. Both forms share the id, so the line is the same element on
        // today and on other days.
        View date = offset != 0
            ? text(SunWidget::browseLabel(shown, offset, zone, true), Font::system(11, Weight::Semibold).monospacedDigit(),
                   accentInk(), 0.8, QStringLiteral("date"))
            : text(dayText(), Font::system(11, Weight::Medium).monospacedDigit(), secondary(), 0.8, QStringLiteral("date"));
        const auto polar = SunWidget::polarLine(day.today);
        // A polar line replaces the whole phrase, not just the duration inside it.
        const QString daylight = polar.value_or(L(QStringLiteral("sun.daylength"), QStringLiteral("%@ of daylight"),
                                                  SunWidget::duration(day.dayLength, false)));
        // The change line takes the accent colour when the day is longer or equal and the
        // secondary colour when it is shorter, so a delta of 0 counts with the gains.
        return VStack({HStack({text(place, Font::system(12, Weight::Semibold), secondary(), 0.8, QStringLiteral("place")),
                               Spacer(6), date.layoutPriority(1)})
                           .frame({.maxWidth = kInfinity}),
                       curve(2.4, 15).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}),
                       HStack({bigTime(QStringLiteral("sunrise.fill"), L(QStringLiteral("sun.riseShort"), QStringLiteral("Sunrise")),
                                       clock(day.today.sunrise), QStringLiteral("sunrise"))
                                   .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}),
                               bigTime(QStringLiteral("sunset.fill"), L(QStringLiteral("sun.setShort"), QStringLiteral("Sunset")),
                                       clock(day.today.sunset), QStringLiteral("sunset"))
                                   .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading})})
                           .spacing(12),
                       text(daylight, Font::system(12, Weight::Semibold), primary(), 0.7, QStringLiteral("daylight")),
                       text(SunWidget::changeText(day.delta), Font::system(11, Weight::Medium),
                            day.delta >= 0 ? accentInk() : secondary(), 0.7, QStringLiteral("change"))})
            .alignment(HAlign::Leading)
            .spacing(6)
            .padding(12);
    }

    View eventColumn(double spacing) const
    {
        // The last line is the polar line if there is one, otherwise the change in day length. The
        // fixed width leaves the rest of the banner to the curve.
        return VStack({timeRow(QStringLiteral("sunrise.fill"), L(QStringLiteral("sun.sunrise"), QStringLiteral("Sunrise")),
                               clock(day.today.sunrise), QStringLiteral("sunrise")),
                       timeRow(QStringLiteral("sunset.fill"), L(QStringLiteral("sun.sunset"), QStringLiteral("Sunset")),
                               clock(day.today.sunset), QStringLiteral("sunset")),
                       text(SunWidget::polarLine(day.today).value_or(SunWidget::changeText(day.delta)),
                            Font::system(10.5, Weight::Medium), secondary(), 0.6, QStringLiteral("change"))})
            .alignment(HAlign::Leading)
            .spacing(spacing)
            .frame({.width = 168});
    }

    View banner() const
    {
        return HStack({curve(2, 11).frame({.maxWidth = kInfinity, .maxHeight = kInfinity}), eventColumn(4)})
            .spacing(14)
            .padding(EdgeInsets{10, 14, 10, 14});
    }

    View wideTall() const
    {
        const auto& t = day.today;
        // Rows in the order of the day. Each at points into day.today, which outlives this call's
        // use of the table; a null at marks the noon row, whose time the loop reads from t.noon.
        // The last field becomes the id of the row's time text.
        const struct {
            const char* symbol;
            const char* key;
            const char* english;
            const std::optional<QDateTime>* at;
            const char* id;
        } rows[] = {
            {"sun.horizon", "sun.dawn", "Dawn", &t.dawn, "dawn"},
            {"sunrise.fill", "sun.sunrise", "Sunrise", &t.sunrise, "sunrise"},
            {"sun.max", "sun.goldenEnd", "Golden hour ends", &t.goldenEnd, "goldenEnd"},
            {"sun.max.fill", "sun.noon", "Solar noon", nullptr, "noon"},
            {"sun.max", "sun.golden", "Golden hour", &t.golden, "golden"},
            {"sunset.fill", "sun.sunset", "Sunset", &t.sunset, "sunset"},
            {"sun.horizon", "sun.dusk", "Dusk", &t.dusk, "dusk"},
        };
        Views right;
        for (const auto& r : rows)
            right.push_back(timeRow(QString::fromLatin1(r.symbol), L(QString::fromLatin1(r.key), QString::fromUtf8(r.english)),
                                    r.at ? clock(*r.at) : clock(t.noon), QString::fromLatin1(r.id)));
        return HStack({VStack({text(place, Font::system(12, Weight::Semibold), secondary(), 0.7, QStringLiteral("place")),
                               curve(2.4, 14).aspectRatio(1.45, ContentMode::Fit).frame({.maxWidth = kInfinity}),
                               text(lengthLine(), Font::system(15, Weight::Bold, Design::Rounded), primary(), 0.6,
                                    QStringLiteral("length")),
                               text(SunWidget::versusText(day.delta), Font::system(10.5, Weight::Medium),
                                    day.delta >= 0 ? accentInk() : secondary(), 0.6, QStringLiteral("change"))})
                           .alignment(HAlign::Leading)
                           .spacing(6)
                           .frame({.maxWidth = kInfinity, .alignment = Alignment::Leading}),
                       VStack(right).alignment(HAlign::Center).spacing(3).frame({.width = 168})})
            .spacing(14)
            .padding(12);
    }

    View body() const
    {
        // Any size not named here gets the tall arrangement. relayout() names the same four sizes
        // when it decides on the chip, so a size added here has to be considered there too.
        switch (size) {
        case WidgetSize::small:
            return small();
        case WidgetSize::wide:
            return wide();
        case WidgetSize::large:
            return large();
        case WidgetSize::banner:
            return banner();
        default:
            return wideTall();
        }
    }

    // Names the browsed day on the tall arrangement, which has no date line of its own. The white
    // text brings its own dark capsule and so does not depend on the theme.
    View chip() const
    {
        return Text(SunWidget::browseLabel(shown, offset, zone, false))
            .font(Font::system(9, Weight::Bold).monospacedDigit())
            .foreground(QColor(Qt::white))
            .lineLimit(1)
            .padding(Edge::Horizontal, 7)
            .padding(Edge::Vertical, 2)
            .background(Fill(QColor(0, 0, 0, 128)), Shape::capsule())
            .padding(Edge::Top, 4)
            .id(QStringLiteral("chip"));
    }
};

} // namespace

SunView::SunView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setMouseTracking(true);
    followEnvironment(m_motion, m_env);
    // A new place or reading brings the coordinate, the zone and the city.
    if (auto* hub = m_env.services.weatherChanges)
        connect(hub, &WeatherHub::changed, this, [this] { relayout(); });
    ScrollStepReceiver::onScrollSteps(this, [this](int steps) { step(steps); });
    // Comes before the clock source is made, so the first request does not wait for a tick.
    // m_refreshKey is still empty and matches no place, so the call goes through even without
    // force.
    refreshPlace(false);
    // The callback stores the time even while the tile waits, so the first layout after the place
    // arrives uses the latest tick. Until the first tick m_now is invalid and relayout() reads the
    // system clock.
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        // Without a place the tile waits, and a new minute changes nothing on
        // it; the service is asked again, and retries when its schedule says.
        if (coordinate())
            relayout();
        else
            refreshPlace(true);
    });
}

SunView::~SunView() = default;

WidgetWaiting* SunView::waiting() const { return m_waiting; }

WidgetNotice* SunView::notice() const { return m_notice; }

int SunView::offset() const
{
    // 0 stands for not browsed. With a seed of 10 in a capture, m_dayOffset 3 shows day 3, and
    // m_dayOffset 0 shows day 10.
    if (m_dayOffset != 0)
        return m_dayOffset;
    // This test differs from demo(): interactionDemo counts here and showsDemoContent does not. In
    // normal use the seed is ignored and the tile starts on today.
    if (m_env.snapshotMode || m_env.interactionDemo)
        return sunDaysSeed(instance()).value_or(0);
    return 0;
}

void SunView::step(int steps)
{
    // If browse() returns the offset unchanged there is nothing to redraw, and the fade length
    // stays as it was.
    const int next = SunWidget::browse(m_dayOffset, steps);
    if (next == m_dayOffset)
        return;
    m_dayOffset = next;
    // Set before relayout(), which passes it to the transition it builds.
    m_dayChangeSeconds = 0.12;
    relayout();
}

void SunView::returnToToday()
{
    // Runs each time the pointer leaves, so a tile that was not browsed returns here without a new
    // layout.
    if (m_dayOffset == 0)
        return;
    m_dayOffset = 0;
    m_dayChangeSeconds = 0.2;
    relayout();
}

std::optional<QPointF> SunView::coordinate() const
{
    // The point carries latitude in x and longitude in y, here Berlin's. relayout() passes x and
    // then y to SunWidget::day(), so swapping them would compute another place.
    if (demo())
        return QPointF(52.52, 13.405);
    return WidgetPlace::coordinate(instance());
}

QTimeZone SunView::zone() const
{
    // Falls back to the system zone when the time zone database has no entry for Berlin.
    if (demo()) {
        const QTimeZone berlin("Europe/Berlin");
        return berlin.isValid() ? berlin : QTimeZone::systemTimeZone();
    }
    // The zone comes from the place's last good weather reading. Until there is one with a valid
    // zone, times are given in this computer's zone; the hub's change signal then triggers the
    // layout that picks up the new zone.
    if (const auto& reading = WeatherService::service(WidgetPlace::fixed(instance())).lastGood();
        reading && reading->timeZone.isValid())
        return reading->timeZone;
    return QTimeZone::systemTimeZone();
}

QString SunView::placeName() const
{
    if (demo())
        return QStringLiteral("Berlin");
    return WidgetPlace::name(instance(), m_env.services.place);
}

void SunView::refreshPlace(bool force)
{
    // Demo content has a fixed place and zone, so it never asks the service.
    if (demo())
        return;
    // Keyed on the whole place: a new city asks for its own reading.
    const auto place = WidgetPlace::fixed(instance());
    // Seventeen significant digits tell any two different doubles apart, so even a tiny move of
    // the place gives a new key. Latitude 48.5 and longitude 2.25 give "custom|48.5|2.25"; without
    // a fixed place the key is "auto".
    const QString key = place ? QStringLiteral("custom|%1|%2").arg(place->latitude, 0, 'g', 17).arg(place->longitude, 0, 'g', 17)
                              : QStringLiteral("auto");
    // force only skips this comparison of places. Whether a request is due is still left to
    // refreshIfStale().
    if (key == m_refreshKey && !force)
        return;
    m_refreshKey = key;
    // Staleness is measured against the system clock, not against m_now or a pinned time, which
    // may lie on another day.
    WeatherService::service(place).refreshIfStale(SnapshotClock::systemNow());
}

void SunView::setEnvironment(const ViewEnvironment& environment)
{
    // Stored first, because every call below reads m_env. The refresh is not forced, so an
    // environment change that keeps the place, such as a new theme, makes no request.
    m_env = environment;
    followEnvironment(m_motion, m_env);
    if (m_waiting)
        m_waiting->setEnvironment(m_env);
    refreshPlace(false);
    relayout();
}

void SunView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The layout is computed for the exact tile size, and relayout() also fits the waiting view or
    // the notice to it.
    relayout();
}

void SunView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    returnToToday();
}

void SunView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    // Forced, because the reading may have aged while the tile was hidden even though the place is
    // the same.
    refreshPlace(true);
}

void SunView::relayout()
{
    // A pinned time wins over the last tick, and the system clock serves until the first tick has
    // come.
    const QDateTime now = m_env.pinnedTime ? *m_env.pinnedTime
        : m_now.isValid()                  ? m_now
                                           : SnapshotClock::systemNow();
    const Theme theme = TileTheme::resolve(m_env);
    const auto place = coordinate();
    // Trouble is looked up only when there is no coordinate, so a known place always wins over a
    // failed lookup.
    const auto trouble = place || demo() ? std::nullopt : WidgetPlace::trouble(instance());
    // A notice takes its text when it is built, so a different trouble needs a new one. This also
    // removes the notice once the trouble is gone, before the waiting or day branch runs.
    if (trouble != m_shownTrouble) {
        delete m_notice;
        m_shownTrouble = trouble;
    }
    if (trouble) {
        // The lookup failed: say so instead of waiting on; the service retries.
        m_layout.run(View(), size());
        // The tile shows either the notice or the waiting view. Both are held in a QPointer, which
        // turns null on deletion, so deleting twice does no harm and the tests for an existing one
        // stay right.
        delete m_waiting;
        if (!m_notice) {
            // The two low sizes put symbol and message side by side; the others stack them.
            const bool row = m_size == WidgetSize::wide || m_size == WidgetSize::banner;
            WidgetNotice::Content c;
            c.symbol = trouble->symbol;
            c.message = trouble->message;
            c.theme = theme;
            c.size = m_size == WidgetSize::small ? 20 : row ? 18 : 24;
            c.layout = row ? WidgetNotice::Layout::row : WidgetNotice::Layout::column;
            m_notice = new WidgetNotice(c, this);
            m_notice->setObjectName(QStringLiteral("placeTrouble"));
            m_notice->show();
            // The line a session test waits for.
            qCInfo(lcSunTile).noquote() << "Sunrise & Sunset shows why its place is unknown:" << trouble->message;
        }
        // Repeated on each pass because an existing notice must follow a resize.
        m_notice->setGeometry(rect());
        update();
        return;
    }
    if (!place) {
        // An empty view clears the drawn day, which would otherwise show behind the waiting view.
        m_layout.run(View(), size());
        if (!m_waiting) {
            m_waiting = new WidgetWaiting({QStringLiteral("sunrise.fill"),
                                           L(QStringLiteral("sun.waiting"), QStringLiteral("Finding your place…")), theme,
                                           m_size == WidgetSize::small ? 22.0 : 28.0, false, std::nullopt},
                                          m_env, this);
            m_waiting->show();
        }
        m_waiting->setGeometry(rect());
        update();
        return;
    }
    // The place is known from here on, so the waiting view goes before the day is laid out.
    delete m_waiting;

    SunLayout l;
    l.size = m_size;
    l.theme = theme;
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.offset = offset();
    l.zone = zone();
    const QDateTime shown = now.addDays(l.offset);
    // A date pushed out of the valid range falls back to now, so the layout always has a day to
    // show.
    l.shown = shown.isValid() ? shown : now;
    l.place = placeName();
    // Gets both the unshifted now and the shown day, since the offset has already been added to
    // l.shown.
    l.day = SunWidget::day(now, l.shown, l.zone, place->x(), place->y(), l.offset);

    // The transition below is given the offset as text, so stepping from today to tomorrow changes
    // "0" to "1", while a minute tick leaves the text the same.
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    // Another day fades in: 0.12 s a scroll step, 0.2 s back to today.
    Views layers{ViewTransition::view(&m_motion, QStringLiteral("day"), QString::number(l.offset), l.body().frame(w, h),
                                      {.duration = m_dayChangeSeconds, .curve = QEasingCurve::OutCubic})};
    // Only the tall arrangement gets the chip.
    const bool chip = l.offset != 0 && m_size != WidgetSize::small && m_size != WidgetSize::wide
        && m_size != WidgetSize::large && m_size != WidgetSize::banner;
    // Added as a second layer outside the transition, so it lies over the day and takes no part in
    // its fade.
    if (chip)
        layers.push_back(l.chip().frame({.width = w, .height = h, .alignment = Alignment::Top}));
    m_layout.run(ZStack(layers).frame(w, h), size());
    update();
}

} // namespace qv
