/*
 * Runs the companion tile: pointer input, clicks and periodic readings of the machine change
 * member state, and that state decides both the picture and how often it is drawn. Almost every
 * change ends in relayout(), which sets up the click area and hover buttons, picks a frame rate
 * through repace(), starts or stops inspection and rebuilds the canvas. A paced timeline then
 * advances the scene time and asks for a repaint, where paintScene() takes a fresh snapshot from
 * frame() and hands it to CompanionScene together with the lasting simulation state. Inspection
 * runs from a timer and from the timeline's ticks, and one shared time check keeps the two from
 * doubling the work. Pets and feedings reach the stored preferences on a live surface only;
 * elsewhere they stay in memory.
 */
#include "widgets/companion/CompanionView.h"

#include "kit/SymbolLibrary.h"
#include "kit/View.h"
#include "model/WidgetAction.h"
#include "parts/GradientRamp.h"
#include "parts/ReceivesOwnClicks.h"
#include "parts/TileTheme.h"
#include "platform/BatteryReader.h"
#include "platform/ThermalState.h"
#include "services/calendar/CalendarService.h"
#include "services/media/MediaNowPlayingService.h"
#include "platform/MprisPlayers.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "time/PacedTimelineView.h"
#include "widgets/companion/CompanionButtons.h"
#include "widgets/companion/CompanionStore.h"

#include <QFont>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>

#include <algorithm>
#include <cmath>

// What the desktop test follows: hover, the buttons and the frame rate (off unless asked for).
Q_LOGGING_CATEGORY(lcCompanion, "quorvane.companion", QtWarningMsg)

namespace qv {

namespace {

// Subtracted from Unix time, so all event times handed to the scene count from 2001.
constexpr qint64 kReferenceEpoch = 978307200; // 2001-01-01 00:00 UTC in seconds since 1970
constexpr int kInspectionMs = 20'000;

double referenceSeconds(const QDateTime& date)
{
    // An invalid date gives 0. One minute past midnight UTC on 2001-01-01 gives 978307260 -
    // 978307200 = 60. Milliseconds survive as fractions, which the scene needs for motion between
    // frames.
    return date.isValid() ? date.toMSecsSinceEpoch() / 1000.0 - double(kReferenceEpoch) : 0;
}

QString momentSymbol(CompanionMoment moment)
{
    switch (moment) {
    case CompanionMoment::lowBattery: return QStringLiteral("battery.25");
    case CompanionMoment::warm: return QStringLiteral("thermometer.high");
    case CompanionMoment::meeting: return QStringLiteral("calendar.badge.clock");
    case CompanionMoment::night: return QStringLiteral("moon.zzz.fill");
    case CompanionMoment::music: return QStringLiteral("music.note");
    }
    // Reached only for a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new moment lacks a symbol.
    return QString();
}

// Claims the tile's clicks to pet it and reports where the pointer is.
class CompanionPetArea : public QWidget {
public:
    CompanionPetArea(QWidget* parent, std::function<void(QPointF)> moved, std::function<void()> clicked)
        : QWidget(parent)
        , m_moved(std::move(moved))
        , m_clicked(std::move(clicked))
    {
        // Without tracking, Qt reports moves only while a button is held, and hovering would go
        // unnoticed.
        setMouseTracking(true);
        // It draws nothing: repaints of the tile walk past it.
        setUpdatesEnabled(false);
        setAccessibleName(L(QStringLiteral("companion.pet"), QStringLiteral("Pet your companion")));
    }

protected:
    // The area covers the tile from its origin, so its positions are tile positions too. The event
    // isn't passed to the base class, so this callback is how the tile learns of moves made over
    // the area.
    void mouseMoveEvent(QMouseEvent* e) override { m_moved(e->position()); }
    // As the desktop panel hands a click over: a press, then its release.
    void mousePressEvent(QMouseEvent* e) override
    {
        // Acts on the press without waiting for the release. Other buttons do nothing here.
        if (e->button() == Qt::LeftButton)
            m_clicked();
    }

private:
    std::function<void(QPointF)> m_moved;
    std::function<void()> m_clicked;
};

} // namespace

CompanionView::CompanionView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // The tile tracks moves itself as well, for when the pet area lets mouse events through.
    setMouseTracking(true);
    m_petArea = new CompanionPetArea(
        this, [this](QPointF at) { setHover(at); }, [this] { pet(); });
    // Created after the pet area, so the buttons stack above it and get their own clicks.
    m_buttons = new CompanionButtons(this);
    m_buttons->hide();
    connect(m_buttons->treat(), &QAbstractButton::clicked, this, &CompanionView::treat);
    connect(m_buttons->ball(), &QAbstractButton::clicked, this, &CompanionView::ball);
    connect(m_buttons->bedtime(), &QAbstractButton::clicked, this, &CompanionView::bedtime);
    m_inspection.setInterval(kInspectionMs);
    connect(&m_inspection, &QTimer::timeout, this, [this] { inspect(now()); });
    // Must come last: it uses the pet area, the buttons and the inspection timer set up above.
    relayout();
}

CompanionView::~CompanionView() = default;

double CompanionView::framesPerSecond(const AnimationPace& pace, bool lively)
{
    switch (pace.kind()) {
    case AnimationPace::Kind::paused: return 0;
    case AnimationPace::Kind::efficient: return 8;
    case AnimationPace::Kind::smooth: return lively ? 24 : 10;
    case AnimationPace::Kind::capped: {
        // The negated test also catches NaN. Zero, negative and NaN caps give a still, while
        // positive infinity means no cap and gets the smooth rates.
        const double f = pace.cappedRate();
        if (!(f > 0) || !std::isfinite(f))
            return f == std::numeric_limits<double>::infinity() ? (lively ? 24 : 10) : 0;
        if (f >= 24)
            return lively ? 24 : 10;
        // A cap of 15 gives 15 when lively and 10 when calm; a cap of 5 gives 5 in both cases.
        return lively ? f : std::min(f, 10.0);
    }
    }
    return 0;
}

std::optional<CompanionMoment> CompanionView::momentFor(const Readings& r)
{
    // The order of these tests is the priority. lively() relies on battery and heat coming first:
    // a meeting or music can't hide them, so the slower frame rate still applies.
    if (r.lowBattery)
        return CompanionMoment::lowBattery;
    if (r.warm)
        return CompanionMoment::warm;
    if (r.meeting)
        return CompanionMoment::meeting;
    if (r.night)
        return CompanionMoment::night;
    if (r.music)
        return CompanionMoment::music;
    return std::nullopt;
}

bool CompanionView::isLowBattery(const BatterySnapshot& b)
{
    // A negative percentage is not low. 15 counts, 16 doesn't, and any charge on mains power
    // doesn't.
    return b.hasBattery && !b.isPluggedIn && b.percent >= 0 && b.percent <= 15;
}

QDateTime CompanionView::now() const
{
    // A valid pinned time replaces the clock everywhere in this view that asks for the time, so
    // night, badges and animation starts agree with each other.
    return m_env.pinnedTime && m_env.pinnedTime->isValid() ? *m_env.pinnedTime : QDateTime::currentDateTime();
}

bool CompanionView::asleep(const QDateTime& date) const
{
    if (!takesActions())
        return false;
    // An explicit choice outranks both the setting and the hour, so a companion sent to bed at
    // noon sleeps even with night sleep turned off.
    if (m_sleepOverride)
        return *m_sleepOverride;
    if (!settings().sleepsAtNight)
        return false;
    return isNightHour(date.toLocalTime().time().hour());
}

bool CompanionView::lively() const
{
    // Hovering lifts the rate even for a sleeping companion or on a low battery, since the user is
    // then looking at it.
    if (!takesActions() || m_hover)
        return true;
    // Only these two moments slow the drawing, to spare a machine short of power or running hot.
    const bool calm = m_moment == CompanionMoment::lowBattery || m_moment == CompanionMoment::warm;
    return !asleep(now()) && !calm;
}

bool CompanionView::inspects() const
{
    return m_env.fetchesLiveData && m_env.hardwareSamplingAllowed && takesActions();
}

qint64 CompanionView::sessions() const
{
    return m_env.services.focusProgress ? m_env.services.focusProgress->history().count : 0;
}

void CompanionView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    relayout();
}

void CompanionView::resizeEvent(QResizeEvent* event)
{
    LaidOutTileView::resizeEvent(event);
    relayout();
}

void CompanionView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // Only a live tile reads and writes what the companion remembers.
    if (takesActions() && m_env.isLiveSurface && !m_storeRead && instance()) {
        // Set once, so hiding and showing the tile again keeps the values in memory instead of
        // reading them again.
        m_storeRead = true;
        m_pets = CompanionStore::pets(settings().id);
        m_fedAt = CompanionStore::fedAt(settings().id);
    }
}

void CompanionView::mouseMoveEvent(QMouseEvent* event)
{
    setHover(event->position());
    LaidOutTileView::mouseMoveEvent(event);
}

void CompanionView::leaveEvent(QEvent* event)
{
    setHover(std::nullopt);
    LaidOutTileView::leaveEvent(event);
}

void CompanionView::setHover(std::optional<QPointF> at)
{
    // Only entering or leaving changes the buttons and the frame rate. A move inside the tile just
    // needs a repaint with the new pointer position, so the costlier relayout is skipped.
    const bool changed = at.has_value() != m_hover.has_value();
    m_hover = at;
    if (changed) {
        qCInfo(lcCompanion).noquote() << (at ? QStringLiteral("Companion hovered") : QStringLiteral("Companion left"));
        relayout();
    } else {
        update();
    }
}

void CompanionView::pet()
{
    if (!takesActions())
        return;
    const QDateTime date = now();
    m_petAt = referenceSeconds(date);
    // Petting wakes a sleeper, whether put to bed by hand or asleep by the hour. If it is awake in
    // the daytime with no override, the override stays empty, so it still falls asleep at 23:00
    // when the setting is on.
    if (m_sleepOverride == true)
        m_sleepOverride = false;
    else if (!m_sleepOverride && settings().sleepsAtNight && isNightHour(date.toLocalTime().time().hour()))
        m_sleepOverride = false;
    if (m_env.isLiveSurface && instance())
        m_pets = CompanionStore::addPet(settings().id);
    relayout();
}

void CompanionView::treat()
{
    if (!takesActions())
        return;
    // Set whatever the hour, unlike in pet(): after a treat or a ball the companion stays awake
    // into the night until bedtime() turns it over.
    m_sleepOverride = false;
    const QDateTime date = now();
    m_feedAt = referenceSeconds(date);
    m_fedAt = date;
    if (m_env.isLiveSurface && instance())
        CompanionStore::feed(settings().id, date);
    relayout();
}

void CompanionView::ball()
{
    if (!takesActions())
        return;
    m_sleepOverride = false;
    m_playAt = referenceSeconds(now());
    relayout();
}

void CompanionView::bedtime()
{
    if (!takesActions())
        return;
    // Flips what is on screen, not the stored override. At 23:30 with night sleep on and no
    // override, asleep() is true, so this stores false and wakes it.
    m_sleepOverride = !asleep(now());
    relayout();
}

void CompanionView::inspect(const QDateTime& date)
{
    if (!inspects() || !date.isValid())
        return;
    // Skips a look less than 20 s after the last one. The second condition lets a look through
    // when the clock has been set back; otherwise inspection would stall until time caught up.
    if (m_lastLook.isValid() && m_lastLook.msecsTo(date) < kInspectionMs && m_lastLook <= date)
        return;
    // Recorded before the relayout() below, which starts an inspection of its own only while no
    // look has been recorded. Setting it later would let the two call each other.
    m_lastLook = date;
    ++m_inspections;
    Readings r;
    r.lowBattery = isLowBattery(BatteryReader::read());
    r.warm = platform::ThermalState::isWarm();
    // Without full calendar access the meeting reading stays false.
    if (CalendarService* calendar = m_env.services.calendar; calendar && calendar->hasFullAccess()) {
        const CalendarService::Filter all;
        calendar->refreshIfStale(all, date);
        for (const CalendarEventItem& e : calendar->lastGood(all).value_or(QList<CalendarEventItem>())) {
            if (e.isAllDay || !e.startDate.isValid())
                continue;
            const qint64 ahead = date.secsTo(e.startDate);
            // Counts a start from this second up to ten minutes ahead. For a 10:10:00 event, a
            // look at 10:00:00 gives 600 and matches, while one at 10:10:01 gives -1 and doesn't.
            if (ahead >= 0 && ahead <= 600) {
                r.meeting = true;
                break;
            }
        }
    }
    // Uses asleep() rather than the hour, so the night badge also shows for a daytime bedtime and
    // goes at the next look after the companion is woken.
    r.night = asleep(date);
    // Music is read here, at the inspection's pace, however often players signal.
    if (m_env.services.nowPlaying)
        if (MediaNowPlayingService* media = m_env.services.nowPlaying(); media && media->players()) {
            bool playing = false;
            for (const auto& reading : media->players()->players())
                playing = playing || reading.status.compare(QLatin1String("Playing"), Qt::CaseInsensitive) == 0;
            m_musicPlaying = playing;
        }
    // With no player service this is the last known value, which setMusicPlaying() can also set.
    r.music = m_musicPlaying;
    const auto next = momentFor(r);
    // Most looks find the same moment, and those cost no relayout.
    if (next != m_moment) {
        m_moment = next;
        relayout();
    }
}

CompanionScene::Frame CompanionView::frame(const QDateTime& date) const
{
    CompanionScene::Frame f;
    const Theme theme = TileTheme::resolve(m_env);
    f.settings = settings();
    f.wall = referenceSeconds(date);
    f.now = f.wall;
    f.animate = !m_still;
    // Pictures and demo content are still whatever the pace; a live tile with a pace of 0 has
    // animate off instead.
    f.still = !takesActions();
    f.size = m_size;
    f.hover = m_hover;
    f.moment = m_moment;
    f.petAt = m_petAt;
    f.feedAt = m_feedAt;
    f.playAt = m_playAt;
    f.glowAt = m_glowAt;
    f.fedAt = referenceSeconds(m_fedAt);
    f.pets = m_pets;
    f.asleep = asleep(date);
    f.sessions = sessions();
    // The egg shows only with growth on and before the first stage has begun.
    f.egg = f.settings.evolves && FocusCompanionProgress::stageFor(f.sessions) == FocusCompanionProgress::Stage::notStarted;
    f.accent = theme.accent.toQColor();
    const GradientRamp ramp = GradientRamp::progress(theme);
    // An empty ramp falls back to the accent, since first() and last() need at least one colour.
    f.eggLight = ramp.colors.isEmpty() ? f.accent : ramp.colors.first();
    f.eggDark = ramp.colors.isEmpty() ? f.accent : ramp.colors.last();
    // True only if at least one caption piece will exist, and never on the small size.
    f.caption = m_size != WidgetSize::small && (f.settings.evolves || !f.settings.name.isEmpty() || m_pets > 0);
    return f;
}

void CompanionView::paintScene(QPainter& p, const QRectF& r)
{
    ++m_paints;
    const QDateTime date = now();
    const CompanionScene::Frame f = frame(date);
    // Stills use one fixed scene time, so the same content gives the same pose on each paint.
    const double t = f.still ? 4.2 : m_sceneTime;
    p.save();
    p.translate(r.topLeft());
    CompanionScene::render(p, r.size(), t, f, m_sim);

    const bool hovering = m_hover && takesActions();
    // The caption gives way to the hover buttons.
    if (!hovering && f.caption && r.width() > 1 && r.height() > 1) {
        // The caption: name, level and pets on one centred line.
        struct Piece {
            QString text;
            QFont font;
            bool heart = false;
        };
        QList<Piece> pieces;
        auto font = [](double size, QFont::Weight weight) {
            QFont q;
            q.setPixelSize(std::max(1, int(std::lround(size))));
            q.setWeight(weight);
            return q;
        };
        if (!f.settings.name.isEmpty())
            pieces.append({CompanionWidget::shownName(f.settings.name), font(10.5, QFont::DemiBold)});
        if (f.settings.evolves)
            pieces.append({L(QStringLiteral("companion.level"), QStringLiteral("Level %d"), int(std::min<qint64>(f.sessions, 12))),
                           font(9, QFont::DemiBold)});
        if (m_pets >= 1)
            pieces.append({QString::number(m_pets), font(9.5, QFont::Medium), true});
        double total = 0;
        QList<double> widths;
        for (const Piece& piece : pieces) {
            // The extra 12 is the 10-pixel heart plus a 2-pixel gap, matching the shift of textX
            // when drawing.
            const double w = QFontMetricsF(piece.font).horizontalAdvance(piece.text) + (piece.heart ? 12 : 0);
            widths.append(w);
            total += w;
        }
        // Gaps lie only between pieces. Widths of 40, 50 and 30 give 120 + 2 × 6 = 132, so on a
        // 200-wide tile the line starts at x = 34.
        total += 6 * std::max<qsizetype>(pieces.size() - 1, 0);
        double x = (r.width() - total) / 2;
        const double baseline = r.height() - 4 - 3;
        for (int i = 0; i < pieces.size(); ++i) {
            const Piece& piece = pieces[i];
            p.setFont(piece.font);
            double textX = x;
            if (piece.heart) {
                SymbolLibrary::instance().draw(p, QStringLiteral("heart.fill"), QRectF(x, baseline - 10, 10, 10),
                                               QColor(255, 255, 255, 235));
                textX += 12;
            }
            // A dark copy one pixel lower acts as a shadow and keeps the white text readable on a
            // bright scene.
            p.setPen(QColor(0, 0, 0, 115));
            p.drawText(QPointF(textX, baseline + 1), piece.text);
            p.setPen(QColor(255, 255, 255, 235));
            p.drawText(QPointF(textX, baseline), piece.text);
            x += widths[i] + 6;
        }
    }
    // The moment badge, top trailing, on tiles that may read the machine.
    if (m_moment && m_env.fetchesLiveData && r.width() > 30 && r.height() > 30) {
        const Theme theme = TileTheme::resolve(m_env);
        const QColor ink = theme.labelInk(theme.textPrimary, TileTheme::keepsPickedColors(m_env)).toQColor();
        const double side = 11 * 1.2;
        SymbolLibrary::instance().draw(p, momentSymbol(*m_moment), QRectF(r.width() - 7 - side, 7, side, side), ink);
    }
    p.restore();
}

void CompanionView::repace()
{
    const bool lively = this->lively();
    const double fps = m_env.reduceMotion ? 0 : framesPerSecond(m_env.animationPace, lively);
    const bool still = !(fps > 0);
    // relayout() calls this often, so an unchanged rate keeps the running timeline. On the first
    // call there is no timeline yet, so one is built.
    if (m_paced && fps == m_fps && still == m_still)
        return;
    m_fps = fps;
    m_still = still;
    qCInfo(lcCompanion).noquote() << QStringLiteral("Companion draws %1 frames a second").arg(fps);
    delete m_paced;
    const bool paused = still || !takesActions();
    // The interval is fixed at one second for a still, because 1.0 / fps would divide by zero.
    m_paced = new PacedTimelineView(still ? 1.0 : 1.0 / fps, paused, {}, this, [this, still](const PacedContext& c) {
        const double seconds = c.date.isValid() ? c.date.toMSecsSinceEpoch() / 1000.0 : 0.0;
        m_sceneTime = m_clock.time(seconds, still);
        if (c.date.isValid())
            inspect(c.date);
        update();
    });
}

void CompanionView::relayout()
{
    const CompanionWidget::Settings s = settings();
    // Growth: a glow whenever the level changes while shown.
    if (s.evolves) {
        const qint64 level = std::min<qint64>(sessions(), 12);
        // m_shownLevel starts at -1, so the first layout never glows. The level is capped at 12,
        // so going from 12 to 13 sessions doesn't glow either.
        if (m_shownLevel >= 0 && level != m_shownLevel && takesActions())
            m_glowAt = referenceSeconds(now());
        m_shownLevel = level;
    }
    // Made here because a new environment may bring another service. The unique connection keeps
    // repeated layouts from stacking up calls.
    if (m_env.services.focusProgress)
        connect(m_env.services.focusProgress, &FocusCompanionProgress::historyChanged, this, &CompanionView::relayout,
                Qt::UniqueConnection);

    const bool pettable = takesActions() && !WidgetAction::resolved(CompanionWidget::kind, instance() ? std::optional(instance()->settings) : std::nullopt);
    m_petArea->setGeometry(rect());
    // When a click action is configured, the area lets the mouse through and the tile beneath
    // handles the click.
    m_petArea->setAttribute(Qt::WA_TransparentForMouseEvents, !pettable);
    ReceivesOwnClicks::receivesOwnClicks(m_petArea, pettable);
    m_petArea->setCursor(pettable ? Qt::PointingHandCursor : Qt::ArrowCursor);

    const bool buttons = m_hover.has_value() && takesActions();
    if (buttons) {
        m_buttons->showAsleep(asleep(now()));
        m_buttons->place(size());
        m_buttons->raise();
    }
    if (buttons != m_buttons->isShown())
        qCInfo(lcCompanion).noquote() << (buttons ? QStringLiteral("Companion buttons shown") : QStringLiteral("Companion buttons hidden"));
    m_buttons->setShown(buttons, m_env.allowsMotion() || m_env.animatesChanges());

    repace();
    if (inspects()) {
        if (!m_inspection.isActive())
            m_inspection.start();
        // The first look happens at once; without it a badge could wait for the timer's first 20
        // s.
        if (!m_lastLook.isValid())
            inspect(now());
    } else {
        m_inspection.stop();
    }

    const QSizeF area(std::max(width(), 0), std::max(height(), 0));
    // The canvas reads the state when it paints, not when it is laid out, so later ticks need only
    // update().
    m_layout.run(kit::Canvas([this](QPainter& p, const QRectF& r) { paintScene(p, r); })
                     .id(QStringLiteral("companion"))
                     .frame(area.width(), area.height()),
                 size());
    update();
}

} // namespace qv
