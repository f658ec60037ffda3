/*
 * Shows whether the camera and microphone are in use, by whom and for how long, either from the
 * live monitor or from a demo. relayout() copies the current state into a SensorUseLayout, whose
 * body() builds the view tree, and then places the click areas on the resulting frames. Monitor
 * signals lead to a full layout, a minute tick tries to swap only the clock texts, and a pulse
 * frame repaints only the light. The monitor is followed whenever the tile is live but held only
 * while it is also on screen.
 */
#include "widgets/sensoruse/SensorUseView.h"

#include "kit/Font.h"
#include "kit/View.h"
#include "look/ThemeStore.h"
#include "parts/TileTheme.h"
#include "platform/AppIconCache.h"
#include "platform/PrivacySettings.h"
#include "settings/Localization.h"
#include "time/Cadence.h"
#include "time/PacedTimelineView.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/sensoruse/SensorLamp.h"
#include "widgets/sensoruse/SensorUseOptions.h"

#include <QPainter>

namespace qv {

using namespace kit;

namespace {

using Sensor = SensorEvent::Sensor;
constexpr Sensor kSensors[] = {Sensor::camera, Sensor::microphone};

// This string ends the ids of lamps, rows and lengths. The layout, pulseFrame(), placeControls()
// and retextClock() find elements by them, so an id changed in one place must change in the
// others.
QString sensorID(Sensor s) { return SensorEvent::raw(s); }

// A sensor's status line in full: "No camera" for a missing camera.
QString statusOf(const SensorUse& u, Sensor s)
{
    // Tested before the on state, so a missing camera reads as such even if it is also reported
    // on.
    if (s == Sensor::camera && !u.hasCamera)
        return L(QStringLiteral("sensoruse.noCamera"), QStringLiteral("No camera"));
    return s == Sensor::camera ? SensorUseWidget::status(u.cameraOn, u.cameraApps) : SensorUseWidget::status(u.microphoneOn, u.microphoneApps);
}

// The inputs of one layout pass, copied from the view so that building the tree does not query the
// monitor again. The methods only read them and return views; body() is the entry point.
struct SensorUseLayout {
    WidgetSize size = WidgetSize::wide;
    Theme theme;
    bool live = false;
    bool keepPicked = false;
    SensorUseWidget::Shown shown;
    QDateTime now;
    QColor camera, microphone;
    // pulses answers from values fixed at layout time, while glow is called whenever a lamp is
    // painted and so gives the current brightness.
    std::function<bool(Sensor)> pulses;
    std::function<double()> glow;
    std::function<std::optional<QImage>(const QString&)> icon;

    QColor primary() const { return theme.textPrimary.toQColor(); }
    QColor secondary() const { return theme.textSecondary.toQColor(); }
    QColor color(Sensor s) const { return s == Sensor::camera ? camera : microphone; }
    bool anyOn() const { return shown.use.cameraOn || shown.use.microphoneOn; }

    struct State {
        bool on = false;
        QList<SensorApp> apps;
        std::optional<QDateTime> since;
        bool missing = false;
    };
    State state(Sensor s) const
    {
        const SensorUse& u = shown.use;
        if (s == Sensor::camera)
            return {u.cameraOn, u.cameraApps, u.cameraSince, !u.hasCamera};
        // Only the camera can be missing, so the microphone's last field is constant.
        return {u.microphoneOn, u.microphoneApps, u.microphoneSince, false};
    }
    QString statusText(Sensor s) const { return statusOf(shown.use, s); }

    View lamp(Sensor s, double diameter) const
    {
        const State st = state(s);
        // A missing camera is never lit.
        SensorLamp l{SensorUseWidget::symbol(s), color(s), st.on && !st.missing, secondary(), pulses(s)};
        // The lamp is captured by value because the canvas paints after this function has
        // returned. Reading glow inside the painter lets a pulse change the light with a repaint
        // and no new layout.
        return Canvas([l, glow = glow](QPainter& p, const QRectF& r) { l.paint(p, r, l.pulses ? glow() : SensorLamp::steadyGlow); })
            .frame(diameter, diameter)
            .id(QStringLiteral("lamp.") + sensorID(s));
    }

    View header() const
    {
        const bool on = anyOn();
        // The accent is passed through labelInk before it is used for the eye; with nothing on,
        // the eye takes the same secondary colour as the text.
        const QColor eye = on ? theme.labelInk(theme.accent, keepPicked).toQColor() : secondary();
        return HStack({Symbol(on ? QStringLiteral("eye.fill") : QStringLiteral("eye.slash.fill")).foreground(eye),
                       Text(on ? L(QStringLiteral("sensoruse.head.on"), QStringLiteral("In use now"))
                               : L(QStringLiteral("sensoruse.head.off"), QStringLiteral("Nothing is in use")))
                           .lineLimit(1)
                           .minimumScaleFactor(0.8)
                           .id(QStringLiteral("header")),
                       Spacer(0)})
            .spacing(5)
            .font(Font::system(11, Weight::Semibold))
            .foreground(secondary());
    }

    // One sensor's lamp, title and status, with the time it has been on. stacked puts that time
    // under the status, otherwise it goes to the right edge; compact only chooses smaller fonts.
    View row(Sensor s, double lampSide, bool compact, bool stacked) const
    {
        const State st = state(s);
        const bool on = st.on && !st.missing;
        Views status;
        // A demo looks up no icons. Live, only the first app's icon is shown, and the status
        // simply starts with its text when there is none.
        if (live && on && !st.apps.isEmpty())
            if (const auto picture = icon(st.apps.first().id))
                status.push_back(Image(*picture).resizable().frame(14, 14));
        status.push_back(Text(statusText(s))
                             .font(Font::system(compact ? 12.5 : 13.5, Weight::Semibold, Design::Rounded))
                             .foreground(on ? primary() : secondary())
                             .lineLimit(1)
                             .minimumScaleFactor(0.75)
                             .id(QStringLiteral("status.") + sensorID(s)));
        Views lines{Text(SensorUseWidget::title(s))
                        .font(Font::system(compact ? 10 : 10.5, Weight::Semibold))
                        .foreground(secondary())
                        .lineLimit(1),
                    HStack(status).spacing(5)};
        // A sensor can be on without a known start; then no length element is made, which is why
        // retextClock() compares whether a start is present.
        const bool timed = on && st.since;
        const QString length = timed ? SensorUseWidget::duration(*st.since, now) : QString();
        if (stacked && timed)
            lines.push_back(Text(length)
                                .font(Font::system(10.5, Weight::Semibold).monospacedDigit())
                                .foreground(TileTheme::textInk(theme, color(s), keepPicked))
                                .lineLimit(1)
                                .id(QStringLiteral("length.") + sensorID(s)));
        Views parts{lamp(s, lampSide), VStack(lines).alignment(HAlign::Leading).spacing(1), Spacer(4)};
        // fixedSize keeps the length whole, so a long status gives way first: it may shrink to
        // 0.75 of its size and is then cut to one line.
        if (!stacked && timed)
            parts.push_back(Text(length)
                                .font(Font::system(compact ? 10 : 11, Weight::Semibold).monospacedDigit())
                                .foreground(TileTheme::textInk(theme, color(s), keepPicked))
                                .lineLimit(1)
                                .fixedSize()
                                .id(QStringLiteral("length.") + sensorID(s)));
        return HStack(parts).spacing(9).id(QStringLiteral("row.") + sensorID(s));
    }

    View earlierList(int limit) const
    {
        if (shown.earlier.isEmpty())
            return Text(L(QStringLiteral("sensoruse.earlier.none"), QStringLiteral("Neither has been used since this widget started.")))
                .font(Font::system(10))
                .foreground(secondary())
                .lineLimit(3)
                .fixedSize(Axes::Vertical)
                .id(QStringLiteral("earlier.none"));
        Views rows;
        // A limit of 4 with two earlier uses gives two rows. The index in the ids is the position
        // in shown.earlier, which retextClock() relies on to address the same row.
        for (int i = 0; i < std::min<int>(limit, int(shown.earlier.size())); ++i) {
            const SensorEvent& e = shown.earlier.at(i);
            rows.push_back(HStack({Symbol(SensorUseWidget::symbol(e.sensor))
                                       .font(Font::system(8.5, Weight::Bold))
                                       .foreground(color(e.sensor))
                                       .frame({.width = 12}),
                                   Text(e.app ? *e.app : L(QStringLiteral("sensoruse.unknownApp"), QStringLiteral("An app")))
                                       .font(Font::system(10.5, Weight::Semibold))
                                       .foreground(primary())
                                       .lineLimit(1)
                                       .id(QStringLiteral("earlier.app.") + QString::number(i)),
                                   Spacer(2),
                                   Text(SensorUseWidget::when(e.to, now))
                                       .font(Font::system(9.5, Weight::Medium).monospacedDigit())
                                       .foreground(secondary())
                                       .lineLimit(1)
                                       .fixedSize()
                                       .id(QStringLiteral("earlier.when.") + QString::number(i))})
                               .spacing(6)
                               .id(QStringLiteral("earlier.") + QString::number(i)));
        }
        return VStack(rows).alignment(HAlign::Leading).spacing(5);
    }

    View rule(bool vertical) const
    {
        const View line = Color(TileTheme::withOpacity(secondary(), 0.18));
        // A vertical rule is one unit wide and stretches in height; a horizontal one is the
        // reverse.
        return vertical ? line.frame({.width = 1, .maxHeight = kInfinity}) : line.frame({.height = 1, .maxWidth = kInfinity});
    }

    View small() const
    {
        // There is no room for rows here, so one summary stands for both sensors and the lamps
        // carry the ids that placeControls() uses for the click areas.
        return VStack({HStack({lamp(Sensor::camera, 30), lamp(Sensor::microphone, 30)}).spacing(10).frame({.maxWidth = kInfinity}),
                       Text(SensorUseWidget::summary(shown.use))
                           .font(Font::system(9.5, Weight::Semibold))
                           .foreground(anyOn() ? primary() : secondary())
                           .lineLimit(2)
                           .multilineTextAlignment(TextAlign::Center)
                           .minimumScaleFactor(0.8)
                           .frame({.maxWidth = kInfinity})
                           .id(QStringLiteral("summary"))})
            .spacing(6)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    }

    View wide() const
    {
        return VStack({row(Sensor::camera, 27, true, false), row(Sensor::microphone, 27, true, false)})
            .alignment(HAlign::Leading)
            .spacing(7)
            .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::Leading});
    }

    View large() const
    {
        return VStack({header(), row(Sensor::camera, 30, false, false), row(Sensor::microphone, 30, false, false), rule(false),
                       earlierList(4), Spacer(0)})
            .alignment(HAlign::Leading)
            .spacing(8);
    }

    View wideTall() const
    {
        const View left = VStack({header(), row(Sensor::camera, 36, false, true), row(Sensor::microphone, 36, false, true), Spacer(0)})
                              .alignment(HAlign::Leading)
                              .spacing(10)
                              .frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
        // The fixed width of 128 leaves all remaining width to the sensor rows on the left.
        const View right = VStack({Text(L(QStringLiteral("sensoruse.earlier"), QStringLiteral("Earlier")))
                                       .font(Font::system(10, Weight::Bold))
                                       .foreground(secondary())
                                       .lineLimit(1)
                                       .id(QStringLiteral("earlier.heading")),
                                   earlierList(5), Spacer(0)})
                               .alignment(HAlign::Leading)
                               .spacing(6)
                               .frame({.width = 128, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
        return HStack({left, rule(true), right}).alignment(VAlign::Top).spacing(14);
    }

    View body() const
    {
        View content;
        switch (size) {
        case WidgetSize::small: content = small(); break;
        case WidgetSize::wide: content = wide(); break;
        case WidgetSize::large: content = large(); break;
        // Every size other than the three above gets the two-column layout, so content is never
        // left unset.
        default: content = wideTall(); break;
        }
        return content.foreground(primary()).frame({.maxWidth = kInfinity, .maxHeight = kInfinity, .alignment = Alignment::TopLeading});
    }
};

} // namespace

SensorUseView::SensorUseView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_now(environment.pinnedTime.value_or(QDateTime::currentDateTimeUtc()))
{
    // The areas must exist before the first relayout(), because placeControls() uses them without
    // a null check. They are children of this widget and start hidden until they are given a
    // place.
    for (Sensor s : kSensors) {
        auto* area = new DrawnButtonArea(this, QStringLiteral("sensor.") + sensorID(s), [this, s] { openSettings(s); });
        area->setAccessibleName(SensorUseWidget::title(s));
        area->hide();
        m_controls.insert(int(s), area);
    }
    // Lengths and times of day move on once a minute.
    connect(&Cadence::shared(), &Cadence::minutes, this, [this](const QDateTime& date) { minute(date); });
    // Following comes before the first layout, so the signals are already connected when the state
    // is read. Nothing is held yet, since the tile is not on screen.
    follow();
    relayout();
}

// Destroyed while shown: the hold goes back with the view.
SensorUseView::~SensorUseView() = default;

// True only when the environment allows live data and there is a monitor, so code behind this test
// may use monitor() without checking it again.
bool SensorUseView::isLive() const { return SensorUseWidget::isLive(m_env) && monitor(); }

SensorUseWidget::Shown SensorUseView::shown() const
{
    if (isLive())
        return {monitor()->use(), monitor()->earlier()};
    // The example is built around m_now, so a demo's times move with the clock, and the stored
    // seed then selects which state it shows.
    return SensorUseWidget::seeded(SensorUseWidget::example(m_now), SensorUseOptions::stateSeed().stored(instance()));
}

bool SensorUseView::pulses(Sensor sensor) const
{
    const SensorUseWidget::Shown s = shown();
    const bool on = sensor == Sensor::camera ? s.use.cameraOn && s.use.hasCamera : s.use.microphoneOn;
    // Where motion is not allowed a lit lamp stays at the steady glow and needs no pulse timer.
    return on && m_env.allowsMotion();
}

// Brings the connections in line with the current environment. Comparing with m_followed makes
// repeated calls harmless: without it, each environment change would connect the same signals
// again and one change would lay out several times.
void SensorUseView::follow()
{
    SensorUseMonitor* wanted = isLive() ? monitor() : nullptr;
    if (wanted != m_followed) {
        // The old monitor is cut off first, so it can no longer trigger layouts of a tile that now
        // shows something else.
        if (m_followed)
            disconnect(m_followed, nullptr, this, nullptr);
        m_followed = wanted;
        if (wanted) {
            connect(wanted, &SensorUseMonitor::useChanged, this, [this] { relayout(); });
            connect(wanted, &SensorUseMonitor::earlierChanged, this, [this] { relayout(); });
        }
    }
    // Called even when the monitor is the same, since the hold also depends on whether the tile is
    // on screen.
    hold();
}

void SensorUseView::hold()
{
    // Exactly what was taken goes back: a tile that turns into a demo, or
    // hides, lets go of the monitor it held; one that turns live takes it.
    SensorUseMonitor* wanted = m_onScreen && isLive() ? monitor() : nullptr;
    // An unchanged monitor keeps its existing hold, so calls from follow() and from the show and
    // hide events can overlap without taking it twice.
    if (wanted == m_hold.monitor())
        return;
    m_hold = wanted ? wanted->hold() : SensorUseMonitor::Hold();
}

void SensorUseView::setEnvironment(const ViewEnvironment& environment)
{
    // Stored first, because both follow() and relayout() read m_env.
    m_env = environment;
    follow();
    relayout();
}

void SensorUseView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // Must be set before hold(), which takes the monitor only for a tile on screen, and before
    // relayout(), which starts the pulse on the same condition.
    m_onScreen = true;
    // A pinned time wins over the clock; otherwise the time is brought up to date here rather than
    // at the next minute tick.
    m_now = m_env.pinnedTime.value_or(QDateTime::currentDateTimeUtc());
    hold();
    relayout();
}

void SensorUseView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    // Cleared before hold(), so that the call releases the monitor.
    m_onScreen = false;
    hold();
    if (m_pulse)
        m_pulse->setPaused(true);
}

void SensorUseView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void SensorUseView::minute(const QDateTime& date)
{
    // A snapshot keeps the time it was made for, and an invalid date would spoil every length.
    if (m_env.snapshotMode || !date.isValid())
        return;
    m_now = date.toUTC();
    // Live, only how long a sensor has been on and when earlier uses ended
    // follow the clock (a demo's uses move with it): a minute that changes
    // neither lays nothing out.
    const SensorUseWidget::Shown now = shown();
    const QStringList clock = clockTexts(now, m_now);
    // Only a live tile may stop here. A demo's uses shift together with m_now, so its texts can
    // stay equal while the times behind them have moved, and m_laidShown has to follow.
    if (isLive() && clock == m_laidClock)
        return;
    if (!retextClock(now, clock))
        relayout();
}

// Tries to replace the clock texts inside the existing layout. Returns false, with the recorded
// state untouched, when anything else differs or the layout does not take the edits; minute() then
// lays out in full.
bool SensorUseView::retextClock(const SensorUseWidget::Shown& now, const QStringList& clock)
{
    // The same uses (a demo's move with the clock) with other lengths and times only.
    const auto apart = [](SensorUseWidget::Shown s) {
        // Start times, ids and end times are blanked on both sides, so the comparison covers what
        // a change of text cannot express: sensors, apps, on states and the order of earlier uses.
        s.use.cameraSince.reset();
        s.use.microphoneSince.reset();
        for (SensorEvent& e : s.earlier)
            e = {QUuid(), e.sensor, e.app, {}, {}}; // its id and times are not shown
        return std::pair(s.use, s.earlier);
    };
    // Blanking the start times also hides whether there was one. That is compared separately,
    // because a start that appears or disappears adds or removes a length element.
    if (!m_laidShown || clock.size() != m_laidClock.size() || apart(now) != apart(*m_laidShown)
        || bool(now.use.cameraSince) != bool(m_laidShown->use.cameraSince)
        || bool(now.use.microphoneSince) != bool(m_laidShown->use.microphoneSince))
        return false;
    std::vector<kit::Layout::TextEdit> edits;
    const auto length = [&](Sensor s, bool on, const std::optional<QDateTime>& since) {
        if (on && since)
            edits.push_back({QStringLiteral("length.") + sensorID(s), SensorUseWidget::duration(*since, m_now)});
    };
    length(Sensor::camera, now.use.cameraOn && now.use.hasCamera, now.use.cameraSince);
    length(Sensor::microphone, now.use.microphoneOn, now.use.microphoneSince);
    for (qsizetype i = 0; i < now.earlier.size(); ++i)
        edits.push_back({QStringLiteral("earlier.when.") + QString::number(i), SensorUseWidget::when(now.earlier[i].to, m_now)});
    // An empty optional means the texts could not be replaced in place; otherwise the region tells
    // what to repaint.
    const std::optional<QRegion> changed = m_layout.setTexts(edits);
    if (!changed)
        return false;
    // Recorded only after success, so the next minute is compared with what is really laid out.
    m_laidShown = now;
    m_laidClock = clock;
    ++m_layouts;
    // The areas are placed again from the layout's frames, and their descriptions are renewed with
    // the same state.
    placeControls(now);
    updatePart(*changed);
    return true;
}

// The texts that depend on the time, in fixed order: camera length, microphone length, then one
// per earlier use. With only the camera on and two earlier uses the list has three entries.
// minute() compares whole lists, so the order must not vary between calls.
QStringList SensorUseView::clockTexts(const SensorUseWidget::Shown& s, const QDateTime& now)
{
    QStringList texts;
    if (s.use.cameraOn && s.use.cameraSince)
        texts << SensorUseWidget::duration(*s.use.cameraSince, now);
    if (s.use.microphoneOn && s.use.microphoneSince)
        texts << SensorUseWidget::duration(*s.use.microphoneSince, now);
    for (const SensorEvent& e : s.earlier)
        texts << SensorUseWidget::when(e.to, now);
    return texts;
}

void SensorUseView::openSettings(Sensor sensor)
{
    platform::PrivacySettings::open(sensor == Sensor::camera ? platform::PrivacySettings::Page::camera
                                                             : platform::PrivacySettings::Page::microphone);
}

double SensorUseView::glow() const
{
    // The pulse timer's own clock is used once it has a valid time; before that, or with no timer,
    // the current time stands in. glowAt() depends only on the time, so lamps stay in phase.
    return SensorLamp::glowAt(m_pulse && m_pulse->clock().now().isValid() ? m_pulse->clock().now() : QDateTime::currentDateTimeUtc());
}

// Rebuilds everything from the current state: collects the inputs, runs the layout at the widget's
// size, places the click areas and sets the pulse timer going or pauses it.
void SensorUseView::relayout()
{
    SensorUseLayout l;
    l.size = m_size;
    l.theme = TileTheme::resolve(m_env);
    l.keepPicked = TileTheme::keepsPickedColors(m_env);
    l.live = isLive();
    l.shown = shown();
    l.now = m_now;
    // These two record what is being laid out; minute() and retextClock() compare against them, so
    // they must be set on every full layout.
    m_laidClock = clockTexts(l.shown, l.now);
    m_laidShown = l.shown;
    ++m_layouts;
    // The theme is captured by reference and must be resolved before this is called. Without a
    // theme store the colour is used as it is.
    const auto tint = [this, &l](const QColor& c) { return m_env.themeStore ? m_env.themeStore->tint(c, 0, &l.theme) : c; };
    l.camera = tint(SensorUseWidget::cameraGreen);
    l.microphone = tint(SensorUseWidget::microphoneOrange);
    // Asked once, so the lamps and the timer below act on the same answer.
    const bool cameraPulses = pulses(Sensor::camera), microphonePulses = pulses(Sensor::microphone);
    l.pulses = [cameraPulses, microphonePulses](Sensor s) { return s == Sensor::camera ? cameraPulses : microphonePulses; };
    l.glow = [this] { return glow(); };
    platform::AppIconCache* icons = m_env.services.appIcons ? m_env.services.appIcons() : nullptr;
    l.icon = [icons](const QString& id) -> std::optional<QImage> {
        // Processes without an installed entry have no icon to show.
        if (!icons || id.startsWith(QLatin1String("pid:")) || id.startsWith(QLatin1String("app:")))
            return std::nullopt;
        return icons->icon(id);
    };
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    m_layout.run(l.body().frame(w, h), size());
    // Needs the frames of the run just made.
    placeControls(l.shown);
    // Only a lit lamp that pulses redraws by itself, at most 12 times a second.
    const bool pulsing = m_onScreen && (cameraPulses || microphonePulses);
    // Made the first time a lamp pulses and then kept, so later changes only pause or resume it.
    if (pulsing && !m_pulse)
        m_pulse = new PacedTimelineView(1.0 / 12, true, {}, this, [this](const PacedContext&) { pulseFrame(); });
    if (m_pulse)
        m_pulse->setPaused(!pulsing);
    updateIfChanged();
}

void SensorUseView::pulseFrame()
{
    for (Sensor s : kSensors) {
        if (!pulses(s))
            continue;
        // Only the halo's square is repainted, widened by one on each side for soft edges. For a
        // lamp of 30 the halo is 18 wide, so about 20 by 20 is redrawn instead of the tile.
        if (const auto room = m_layout.frame(QStringLiteral("lamp.") + sensorID(s)))
            update(SensorLamp::geometry(*room).lightBounds.toAlignedRect().adjusted(-1, -1, 1, 1));
    }
}

void SensorUseView::placeControls(const SensorUseWidget::Shown& s)
{
    const bool small = m_size == WidgetSize::small;
    const bool opens = platform::PrivacySettings::available();
    for (Sensor sensor : kSensors) {
        DrawnButtonArea* area = m_controls.value(int(sensor));
        const QString id = (small ? QStringLiteral("lamp.") : QStringLiteral("row.")) + sensorID(sensor);
        // An element without a frame gives its area an empty rectangle.
        area->place(m_layout.frame(id).value_or(QRectF()));
        // The same rule as for the lamp: a missing camera counts as off.
        const bool on = sensor == Sensor::camera ? s.use.cameraOn && s.use.hasCamera : s.use.microphoneOn;
        QString value;
        // The small tile shows no status per sensor, so its lamps are described by a short on or
        // off text; a row's description repeats the status it shows.
        if (small)
            value = on ? L(QStringLiteral("sensoruse.inUse"), QStringLiteral("In use")) : L(QStringLiteral("sensoruse.off"), QStringLiteral("Off"));
        else
            value = statusOf(s.use, sensor);
        area->setAccessibleDescription(value);
        // Only a row says where it leads, and only where something can be opened.
        area->setToolTip(!small && opens ? L(QStringLiteral("sensoruse.open"), QStringLiteral("Open the privacy settings")) : QString());
    }
}

} // namespace qv
