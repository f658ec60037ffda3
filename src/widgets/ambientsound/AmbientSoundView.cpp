/*
 * Draws the tile in two layers and turns presses into changes of the player or of an example
 * state. relayout() is the hub: it lays out a Controls value built from values(), then places the
 * hit areas, the slider, the frame timeline and the countdown from that result. A press on a
 * placed tile goes to the service and comes back through its changed signal; a press in example
 * mode edits m_example and calls changed() itself. paintEvent() renders the controls into an image
 * only after a relayout or a change of size or pixel ratio, and lays that image over a picture
 * drawn anew for each paint.
 */
#include "widgets/ambientsound/AmbientSoundView.h"

#include "host/SurfaceCover.h"
#include "kit/Drawing.h"
#include "kit/Symbol3D.h"
#include "kit/View.h"
#include "look/ThemeColor.h"
#include "look/ThemeStore.h"
#include "parts/PlateMaterial.h"
#include "parts/Sphere3D.h"
#include "parts/TileTheme.h"
#include "services/audio/AmbientSoundService.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/ambientsound/AmbientVolumeSlider.h"
#include "widgets/common/DrawnButton.h"

#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

using namespace kit;

namespace {

// These ids tie the drawing to the hit areas: Controls tags its views with them and
// placeControls() looks the frames up by the same strings. An id that differs on one side leaves
// its area with an empty rectangle.
const QString kPlay = QStringLiteral("play");
const QString kTimer = QStringLiteral("timer");
const QString kTrack = QStringLiteral("volume.track");
QString chipId(AmbientSound s) { return QStringLiteral("chip.") + s.key(); }
QString stepId(int step) { return QStringLiteral("step.%1").arg(step); }

// The time and level every still and sample picture shows.
constexpr double kExampleTime = 3.2;
constexpr double kExampleLevel = 0.5;

// The clamp matters because QColor gives an invalid colour for an alpha outside 0 to 1.
QColor whiteAt(double opacity) { return QColor::fromRgbF(1, 1, 1, float(std::clamp(opacity, 0.0, 1.0))); }

// The closure copies its arguments, since the canvas is painted from the layout long after the
// Controls value that asked for it is gone.
View plate(const InsettableShape& shape, const QColor& color, bool raised, double scale)
{
    return Canvas([=](QPainter& p, const QRectF& r) {
        PlateMaterial{shape, QBrush(color), raised, raised ? 1.0 : 0.0, raised ? 1.0 : 0.0, scale}.paint(p, r.size());
    });
}

View symbol(const QString& name, double points, const QColor& color)
{
    return Symbol3D(name, points).foreground(color);
}

// The tile's controls, laid out for one size; no state of their own.
struct Controls {
    // All of these are filled in by relayout() from one moment's state, so the views built from
    // them agree with each other.
    WidgetSize size;
    AmbientSoundWidget::Values v;
    QColor tint;        // the current sound's themed tint
    QString pill;       // what the timer pill reads; empty: the moon alone
    bool countdown = false;
    double scale = 2;

    static QColor ink(double opacity = 1) { return whiteAt(opacity); }

    View title(double points, double shrink) const
    {
        return Text(v.sound.title()).font(Font::system(points, Weight::Bold)).foreground(ink()).lineLimit(1)
            .minimumScaleFactor(shrink);
    }

    View titleBlock() const
    {
        const QString state = v.playing ? L(QStringLiteral("ambient.playing"), QStringLiteral("Playing"))
                                        : L(QStringLiteral("ambient.paused"), QStringLiteral("Paused"));
        return VStack({title(17, 0.7).id(QStringLiteral("title")),
                       Text(state).font(Font::system(11, Weight::Medium)).foreground(ink(0.7)).lineLimit(1)
                           .id(QStringLiteral("state"))})
            .alignment(HAlign::Leading)
            .spacing(1);
    }

    // Every part scales with the diameter d. The play triangle is moved right by 3.5% of it, as a
    // triangle centred by its box looks too far left: at 56 points that is about 2 points. The
    // pause bars are symmetric and stay put.
    View playButton(double d) const
    {
        const QString glyph = v.playing ? QStringLiteral("pause.fill") : QStringLiteral("play.fill");
        return ZStack({plate(InsettableShape::circle(), whiteAt(0.22), true, scale),
                       Circle().strokeBorder(whiteAt(0.4), 1),
                       symbol(glyph, d * 0.38, ink()).offset(v.playing ? 0 : d * 0.035, 0)})
            .frame(d, d)
            .shadow(QColor::fromRgbF(0, 0, 0, 0.28f), 6, 0, 2)
            .id(kPlay);
    }

    View stepButton(int step) const
    {
        return ZStack({plate(InsettableShape::circle(), whiteAt(0.16), true, scale),
                       symbol(step < 0 ? QStringLiteral("chevron.left") : QStringLiteral("chevron.right"), 10, ink(0.9))})
            .frame(22, 22)
            .id(stepId(step));
    }

    // Selection shows in the plate, the rim and the glyph, all from v.sound, so exactly the chip
    // of the current sound stands out. Its plate takes the themed tint, not the sound's built-in
    // one.
    View chip(AmbientSound c, double z) const
    {
        const bool selected = c == v.sound;
        return ZStack({plate(InsettableShape::circle(), selected ? TileTheme::withOpacity(tint, 0.95) : whiteAt(0.14), true, scale),
                       Circle().strokeBorder(whiteAt(selected ? 0.55 : 0.18), 0.8),
                       symbol(AmbientSoundWidget::symbol(c), z * 0.44, selected ? ink() : ink(0.85))})
            .frame(z, z)
            .id(chipId(c));
    }

    // Keeps its natural width instead of shrinking with the tile. Six chips of 24 points need 6 *
    // 24 + 5 * 4 = 164 points, so another sound or a larger chip has to be checked against the
    // narrowest tile that uses the row.
    View chipsRow(double z) const
    {
        Views chips;
        for (AmbientSound s : AmbientSound::allCases())
            chips.push_back(chip(s, z));
        return HStack(chips).spacing(4).fixedSize();
    }

    // Fills rows from left to right and closes one when it holds the given number of columns. Six
    // sounds in three columns make two full rows, 34 + 8 + 34 = 76 points high for 34 point chips.
    View chipsGrid(int columns, double z) const
    {
        Views rows;
        Views row;
        for (AmbientSound s : AmbientSound::allCases()) {
            row.push_back(chip(s, z));
            if (int(row.size()) == columns) {
                rows.push_back(HStack(row).spacing(8));
                row.clear();
            }
        }
        // A last row with fewer chips than columns is still open here and would be lost without
        // this.
        if (!row.empty())
            rows.push_back(HStack(row).spacing(8));
        return VStack(rows).alignment(HAlign::Leading).spacing(8);
    }

    // Less than one minute counts as no timer and dims both the pill and its content. The text is
    // left out altogether when it is empty, so no gap follows the moon.
    View timerPill() const
    {
        const bool off = v.minutes < 1;
        Views row{symbol(QStringLiteral("moon.zzz.fill"), 10, ink(off ? 0.8 : 1))};
        if (!pill.isEmpty()) {
            // Digits of equal width keep the pill from changing its size with each second; the
            // words for no timer have no digits to align and keep the plain font.
            Font font = Font::system(11, Weight::Semibold);
            if (countdown || v.minutes >= 1)
                font = font.monospacedDigit();
            row.push_back(Text(pill).font(font).foreground(ink(off ? 0.8 : 1)).lineLimit(1).id(QStringLiteral("timer.text")));
        }
        return HStack(row)
            .spacing(4)
            .padding(Edge::Horizontal, 9)
            .padding(Edge::Vertical, 5)
            .background(plate(InsettableShape::capsule(), whiteAt(off ? 0.15 : 0.26), true, scale))
            .fixedSize()
            .id(kTimer);
    }

    View volumeSlider() const
    {
        const double volume = std::clamp(v.volume, 0.0, 1.0);
        // A local copy, so that the closure below holds the number. Naming the member there would
        // capture this, and the Controls value lives only as long as relayout() while the canvas
        // is painted later.
        const double dpr = scale;
        View track = Canvas([=](QPainter& p, const QRectF& r) {
                         const double w = std::max(r.width(), 0.0);
                         const double k = AmbientVolumeSlider::knob(w);
                         // The knob's centre runs from k / 2 to w - k / 2, which keeps the whole
                         // knob inside the track. With a 16 point knob on 200 points, a volume of
                         // 0.25 puts it at 8 + 0.25 * 184 = 54.
                         const double x = k / 2 + volume * (w - k);
                         const double mid = r.height() / 2;
                         p.save();
                         p.translate(0, mid - 2.5);
                         PlateMaterial{InsettableShape::capsule(), QBrush(whiteAt(0.22)), false, 0, 0, dpr}.paint(p, QSizeF(w, 5));
                         // The fill ends under the knob's centre. At volume 0 that would still be
                         // half a knob wide, so it is skipped.
                         if (volume > 0)
                             PlateMaterial{InsettableShape::capsule(), QBrush(whiteAt(0.92)), true, 1, 1, dpr}.paint(p, QSizeF(x, 5));
                         p.restore();
                         if (k > 0) {
                             const QRectF knob(x - k / 2, mid - k / 2, k, k);
                             p.save();
                             p.setRenderHint(QPainter::Antialiasing);
                             p.setPen(Qt::NoPen);
                             // A soft shadow one point below the knob.
                             for (int i = 3; i >= 1; --i) {
                                 // Three ellipses, 1.8, 1.2 and 0.6 points larger than the knob on
                                 // each side, lie on top of each other. Their alphas build up from
                                 // 0.1 at the rim to about 0.27 where all three overlap, which
                                 // gives the soft edge without a blur.
                                 p.setBrush(QColor::fromRgbF(0, 0, 0, 0.1f));
                                 p.drawEllipse(knob.translated(0, 1).adjusted(-i * 0.6, -i * 0.6, i * 0.6, i * 0.6));
                             }
                             p.restore();
                             Sphere3D::paint(p, knob, QBrush(Qt::white));
                         }
                     })
                         .frame({.height = 20, .maxWidth = kInfinity})
                         .id(kTrack);
        return HStack({symbol(QStringLiteral("speaker.fill"), 9, ink(0.75)), track,
                       symbol(QStringLiteral("speaker.wave.3.fill"), 9, ink(0.75))})
            .spacing(7);
    }

    // Each size shows its own subset of the controls, and a control left out here has no frame in
    // the layout. Small and tall, for example, have only the play button and the title, so
    // placeControls() gives their chips, steps, timer and slider empty rectangles.
    View body() const
    {
        using S = WidgetSize;
        switch (size) {
        case S::small:
        case S::tall:
            return VStack({playButton(44),
                           HStack({symbol(AmbientSoundWidget::symbol(v.sound), 10, ink(0.85)),
                                   Text(v.sound.title()).font(Font::system(12, Weight::Semibold)).foreground(ink())
                                       .lineLimit(1).minimumScaleFactor(0.75).id(QStringLiteral("title"))})
                               .spacing(4)})
                .spacing(5)
                .padding(8)
                .frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
        case S::wide:
            return HStack({playButton(48),
                           VStack({HStack({title(15, 0.7).id(QStringLiteral("title")), Spacer(0), stepButton(-1), stepButton(1)})
                                       .spacing(6),
                                   volumeSlider()})
                               .alignment(HAlign::Leading)
                               .spacing(8)})
                .spacing(12)
                .padding(Edge::Horizontal, 14)
                .padding(Edge::Vertical, 12);
        case S::banner:
            return HStack({playButton(40), chipsRow(24), Spacer(0), timerPill()})
                .spacing(8)
                .padding(Edge::Horizontal, 10)
                .padding(Edge::Vertical, 10);
        case S::wideTall:
            return HStack({playButton(64).frame({.width = 110}),
                           VStack({titleBlock(), chipsGrid(3, 34), volumeSlider(), timerPill()})
                               .alignment(HAlign::Leading)
                               .spacing(7)})
                .spacing(14)
                .padding(12);
        // Any size without a case of its own gets the full set of controls, with the spacers
        // sharing out the spare height around the play button.
        default:
            return VStack({HStack({titleBlock(), Spacer(4), timerPill()}).alignment(VAlign::Top),
                           Spacer(0), playButton(56), Spacer(0), chipsRow(26), volumeSlider()})
                .spacing(8)
                .padding(12);
        }
    }
};

} // namespace

AmbientSoundView::AmbientSoundView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    // The areas for all controls are made whatever the size is, because placeControls() uses each
    // pointer without a null check. They must therefore exist before the first relayout() at the
    // end of this constructor.
    m_play = new DrawnButtonArea(this, kPlay, [this] { pressPlay(); });
    m_timer = new DrawnButtonArea(this, kTimer, [this] { pressTimer(); });
    m_timer->setToolTip(L(QStringLiteral("ambient.timer.help"), QStringLiteral("Sleep timer: click to change")));
    m_timer->setAccessibleName(m_timer->toolTip());
    for (int i = 0; i < 2; ++i) {
        const int step = i == 0 ? -1 : 1;
        m_steps[size_t(i)] = new DrawnButtonArea(this, stepId(step), [this, step] { pressStep(step); });
        m_steps[size_t(i)]->setAccessibleName(step < 0 ? L(QStringLiteral("controls.previous"), QStringLiteral("Previous"))
                                                       : L(QStringLiteral("common.next"), QStringLiteral("Next")));
    }
    for (AmbientSound s : AmbientSound::allCases()) {
        DrawnButtonArea* chip = new DrawnButtonArea(this, chipId(s), [this, s] { pressChip(s); });
        chip->setToolTip(s.title());
        chip->setAccessibleName(s.title());
        // The raw value is the index, here and in placeControls(). The array has six slots, so the
        // sounds' raw values have to stay within 0 to 5.
        m_chips[size_t(s.rawValue())] = chip;
    }
    m_slider = new AmbientVolumeSlider(this, [this](double v) { dragVolume(v); });
    // Comes before relayout(), so that the first layout already shows the player's state and not
    // the fallback values.
    followService();
    relayout();
}

AmbientSoundView::~AmbientSoundView() = default;

// The environment decides between example and player, so the service is chosen again before the
// layout reads it. The update() is needed as well, since a new theme can change the picture where
// no control has moved.
void AmbientSoundView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    followService();
    relayout();
    update();
}

bool AmbientSoundView::exampleMode() const
{
    return m_env.snapshotMode || m_env.showsDemoContent;
}

// Null in example mode, without a player and after the player has been destroyed, so callers test
// the result each time. Example mode is checked here too, which keeps a press away from the player
// whatever m_service still points to.
AmbientSoundService* AmbientSoundView::service() const
{
    return exampleMode() ? nullptr : m_service.data();
}

void AmbientSoundView::followService()
{
    AmbientSoundService* wanted = nullptr;
    // Only a tile that drives the player asks for it: pictures never make one.
    if (!exampleMode() && m_env.services.ambientSound)
        wanted = m_env.services.ambientSound();
    // The same player keeps its connection. Connecting again at every new environment would run
    // changed() several times for one signal.
    if (wanted == m_service)
        return;
    // The old player has to be let go before the pointer moves on, or its changes would still lay
    // out this tile.
    disconnect(m_serviceChange);
    m_service = wanted;
    if (m_service)
        m_serviceChange = connect(m_service, &AmbientSoundService::changed, this, [this] { changed(); });
}

// The single source for what the tile shows: the example, the player, or, with neither at hand,
// rain, paused, at the default volume and with no timer.
AmbientSoundWidget::Values AmbientSoundView::values() const
{
    if (exampleMode())
        return m_example;
    if (const AmbientSoundService* s = service())
        return {s->sound(), s->isPlaying(), s->volume(), s->timerMinutes()};
    return {AmbientSound::rain, false, AmbientSoundService::defaultVolume, 0};
}

// The player branch lays nothing out itself; the tile follows through the service's changed
// signal. The example has no such signal, so each of its branches calls changed().
void AmbientSoundView::pressPlay()
{
    if (exampleMode()) {
        m_example.playing = !m_example.playing;
        changed();
    } else if (AmbientSoundService* s = service()) {
        s->isPlaying() ? s->pause() : s->play();
    }
}

void AmbientSoundView::pressChip(AmbientSound sound)
{
    if (exampleMode()) {
        m_example.sound = sound;
        m_example.playing = true;
        changed();
    } else if (AmbientSoundService* s = service()) {
        s->select(sound);
    }
}

// The neighbour is taken from the sound shown now, and stepping past either end wraps around. In
// the example a step also starts playing, as a chip does.
void AmbientSoundView::pressStep(int step)
{
    const AmbientSound next = AmbientSoundWidget::neighbour(values().sound, step);
    if (exampleMode()) {
        m_example.sound = next;
        m_example.playing = true;
        changed();
    } else if (AmbientSoundService* s = service()) {
        s->select(next);
    }
}

void AmbientSoundView::pressTimer()
{
    if (exampleMode()) {
        m_example.minutes = AmbientSoundService::nextTimerPreset(m_example.minutes);
        changed();
    } else if (AmbientSoundService* s = service()) {
        s->cycleTimer();
    }
}

void AmbientSoundView::dragVolume(double volume)
{
    if (exampleMode()) {
        // std::clamp hands a NaN through unchanged, so it is caught first. Infinity takes the same
        // way and becomes 0, not full volume.
        m_example.volume = std::isfinite(volume) ? std::clamp(volume, 0.0, 1.0) : 0.0;
        changed();
    } else if (AmbientSoundService* s = service()) {
        s->setVolume(volume);
    }
}

double AmbientSoundView::frameRate() const
{
    return AmbientSoundWidget::frameRate(m_env.animationPace);
}

bool AmbientSoundView::animates() const
{
    // The example's picture stands at one moment: its frames would all be alike.
    return !exampleMode() && values().playing && !m_env.reduceMotion && frameRate() > 0;
}

bool AmbientSoundView::timelineRunning() const
{
    return m_timeline && !m_timeline->paused() && m_timeline->clock().isRunning();
}

// True only with a player that is playing and has a timer end, so pillText() may use service() and
// timerEnd() unchecked behind it. While the player is paused the pill shows the set minutes.
bool AmbientSoundView::countingDown() const
{
    const AmbientSoundService* s = service();
    return s && s->isPlaying() && s->timerEnd().has_value();
}

QString AmbientSoundView::pillText() const
{
    const AmbientSoundWidget::Values v = values();
    if (countingDown()) {
        return AmbientSoundWidget::remaining(*service()->timerEnd(), SnapshotClock::systemNow());
    }
    // Without a countdown, a 30 minute timer reads "30" in the compact sizes and "30 min" in the
    // wide tall one; no timer reads as nothing or as "No timer". A running countdown reads the
    // same in every size.
    const bool compact = m_size != WidgetSize::wideTall;
    if (compact)
        return v.minutes >= 1 ? Localization::locale().toString(v.minutes) : QString();
    return AmbientSoundWidget::timerLabel(v.minutes);
}

bool AmbientSoundView::uniformColors() const
{
    return m_env.themeStore && m_env.themeStore->uniformColors();
}

QColor AmbientSoundView::themedTint() const
{
    const QColor tint = AmbientSoundWidget::tint(values().sound);
    if (!m_env.themeStore)
        return tint;
    // A reference into m_env, so the theme pointer passed on stays valid during the call. Null
    // tells the store that the widget has no theme of its own.
    const std::optional<Theme>& own = m_env.widgetTheme;
    return m_env.themeStore->tint(tint, 0, own ? &*own : nullptr);
}

AmbientScene AmbientSoundView::scene() const
{
    const AmbientSoundWidget::Values v = values();
    AmbientScene s;
    s.sound = v.sound;
    s.tint = themedTint();
    s.uniformColors = uniformColors();
    s.playing = v.playing;
    double raw = kExampleLevel;
    if (exampleMode())
        s.time = kExampleTime;
    else {
        s.time = m_time;
        const AmbientSoundService* svc = service();
        raw = svc ? svc->level() : 0;
    }
    // Playing never falls below 0.25, so the picture stays lively through silence: a raw level of
    // 0.1 becomes 0.25 and 0.6 stays. Paused ignores the level and shows 0.15. The saturation is
    // not set here but by paintEvent().
    s.level = v.playing ? std::max(raw, 0.25) : 0.15;
    return s;
}

std::optional<QRectF> AmbientSoundView::controlRect(const QString& name) const
{
    return m_layout.frame(name);
}

void AmbientSoundView::changed()
{
    relayout();
    update();
}

// Everything that changes the state, the size or the environment has to come through here, or the
// drawn controls and their hit areas drift apart. It does not ask for a repaint; callers that need
// one call update().
void AmbientSoundView::relayout()
{
    Controls c;
    c.size = m_size;
    c.v = values();
    c.tint = themedTint();
    c.countdown = countingDown();
    c.pill = pillText();
    c.scale = std::max(devicePixelRatioF(), 1.0);
    const double w = std::max(double(width()), 0.0), h = std::max(double(height()), 0.0);
    m_layout.run(c.body().frame(w, h), size());
    // Set on every run, since paintEvent() would otherwise go on copying the image of the previous
    // layout. The steps below read the new frames and state, so they follow run().
    m_controlsDirty = true;
    placeControls();
    updateTimeline();
    updateCountdown();
}

void AmbientSoundView::placeControls()
{
    const AmbientSoundWidget::Values v = values();
    // A control that this size does not show gets an empty rectangle, which also clears a place it
    // had before.
    const auto at = [this](const QString& id) { return m_layout.frame(id).value_or(QRectF()); };
    m_play->place(at(kPlay));
    const QString playLabel = v.playing ? L(QStringLiteral("ambient.pause"), QStringLiteral("Pause"))
                                        : L(QStringLiteral("ambient.play"), QStringLiteral("Play"));
    m_play->setToolTip(playLabel);
    m_play->setAccessibleName(playLabel);
    m_timer->place(at(kTimer));
    // The description always has the set timer in words, even where the pill reads only a number,
    // a countdown or nothing.
    m_timer->setAccessibleDescription(AmbientSoundWidget::timerLabel(v.minutes));
    m_steps[0]->place(at(stepId(-1)));
    m_steps[1]->place(at(stepId(1)));
    for (AmbientSound s : AmbientSound::allCases()) {
        DrawnButtonArea* chip = m_chips[size_t(s.rawValue())];
        chip->place(at(chipId(s)));
        chip->setChosen(s == v.sound);
    }
    m_slider->place(at(kTrack), v.volume);
}

void AmbientSoundView::updateTimeline()
{
    const bool paused = !animates();
    const double fps = frameRate();
    // Avoids a division by zero at rate 0. The one second put in its place is never played, as
    // animates() is false at that rate. 24 frames a second give about 0.042 seconds.
    const double interval = fps > 0 ? 1.0 / fps : 1.0;
    if (!m_timeline) {
        // A tile that has never played needs no timeline. Once made it is kept, and later calls
        // only pause, resume or pace it.
        if (paused)
            return;
        m_timeline = new PacedTimelineView(interval, paused, {}, this, [this](const PacedContext& context) {
            const double seconds = context.date.isValid() ? context.date.toMSecsSinceEpoch() / 1000.0 : 0.0;
            // The clock stands still while the picture does, so it resumes where it stopped.
            m_time = m_clock.time(seconds, !animates());
            if (animates())
                update();
        });
        return;
    }
    m_timeline->setInterval(interval);
    m_timeline->setPaused(paused);
}

void AmbientSoundView::updateCountdown()
{
    // Runs from every relayout(), so the ticking source lives just as long as the countdown.
    // countdownTick() may reach this from the source's own callback, but it returns early once the
    // countdown is over, so the source is not deleted while it is calling.
    if (!countingDown()) {
        delete m_countdown;
        m_countdown = nullptr;
        return;
    }
    if (!m_countdown)
        m_countdown = TimeSource::make(true, m_env.tickerReference, this, [this](const QDateTime&) { countdownTick(); });
}

void AmbientSoundView::countdownTick()
{
    // The application clock's second is the cue; the text reads the wall clock.
    // A panel other windows cover shows nothing of it.
    if (!countingDown() || !isVisible() || SurfaceCover::isCovered(window()))
        return;
    // Read before relayout() replaces the frames. The pill can shrink, as from "10:00" to "9:59",
    // and the strip it leaves has to be repainted too.
    const std::optional<QRectF> before = m_layout.frame(kTimer);
    // Compares the text as laid out with the text due now, so a tick that changes nothing costs
    // neither a layout nor a repaint.
    const QString shown = m_layout.textLines(QStringLiteral("timer.text")).join(QString());
    if (shown == pillText())
        return;
    relayout();
    const std::optional<QRectF> after = m_layout.frame(kTimer);
    // Only the pill changes from second to second.
    update(before.value_or(QRectF()).united(after.value_or(QRectF())).adjusted(-2, -2, 2, 4).toAlignedRect());
}

void AmbientSoundView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // The player is given the present time first, so that the countdown test below sees its state
    // after that check.
    if (AmbientSoundService* s = service())
        s->checkTimer(SnapshotClock::systemNow());
    // The countdown went on while nothing showed it.
    if (countingDown())
        relayout();
}

void AmbientSoundView::resizeEvent(QResizeEvent* event)
{
    TileView::resizeEvent(event);
    relayout();
}

// Static and fed only by its arguments, because it may run away from the GUI thread, where the
// widget's members must not be read.
void AmbientSoundView::paintBackdrop(QPainter& p, const QRectF& r, const AmbientScene& scene, const QColor& top,
                                     const QColor& bottom)
{
    QLinearGradient gradient(r.topLeft(), r.bottomLeft());
    gradient.setColorAt(0, AmbientScene::saturated(top, scene.saturation));
    gradient.setColorAt(1, AmbientScene::saturated(bottom, scene.saturation));
    p.fillRect(r, gradient);
    p.save();
    // The scene is given a size only and draws from the origin, so the origin moves to the tile's
    // corner first.
    p.translate(r.topLeft());
    scene.paint(p, r.size());
    p.restore();
    // Starts at mid-height with no opacity, so the shade has no visible upper edge. On a 200 point
    // tile it is clear at 100, 15% black at 150 and 30% at the bottom.
    QLinearGradient shade(QPointF(0, r.center().y()), r.bottomLeft());
    shade.setColorAt(0, QColor(0, 0, 0, 0));
    shade.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0.3f));
    p.fillRect(QRectF(r.left(), r.center().y(), r.width(), r.height() / 2), shade);
}

void AmbientSoundView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setClipRegion(event->region());
    ++m_scenePaints;
    m_lastPainted = event->rect();
    const double dpr = std::max(p.device()->devicePixelRatioF(), 1.0);
    // The image is kept in device pixels so the controls stay sharp: 170 by 80 points at a ratio
    // of 1.5 make 255 by 120 pixels.
    const QSize pixels = (QSizeF(size()) * dpr).toSize();
    // The ratio is compared as well as the size, since a tile moved to another screen needs a new
    // rendering even when no state has changed.
    if (m_controlsDirty || m_controls.size() != pixels || m_controls.devicePixelRatio() != dpr) {
        // The controls change with the state, not with the picture: drawn once, copied every frame.
        if (m_controls.size() != pixels)
            m_controls = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        // Set before the painter opens, which lets the layout paint in points. A reused image
        // still holds the old controls, so it is cleared to transparent before they are drawn
        // again.
        m_controls.setDevicePixelRatio(dpr);
        m_controls.fill(Qt::transparent);
        QPainter c(&m_controls);
        c.setRenderHint(QPainter::Antialiasing);
        c.setRenderHint(QPainter::TextAntialiasing);
        m_layout.paint(c);
        m_controlsDirty = false;
        ++m_controlRenders;
    }
    // What the frame shows, read here; the pool thread only paints it.
    const AmbientSoundWidget::Values v = values();
    AmbientScene s = scene();
    // A paused picture is paler, and paintBackdrop() applies the same factor to the gradient so
    // that both fade together.
    s.saturation = v.playing ? 1.0 : 0.7;
    QColor top, bottom;
    // With uniform colours the whole background comes from the themed tint, and the sound's own
    // gradient is not used.
    if (s.uniformColors) {
        top = ThemeColor::mix(Qt::black, s.tint, 0.85);
        bottom = ThemeColor::mix(Qt::black, s.tint, 0.65);
    } else {
        const auto g = AmbientSoundWidget::gradient(v.sound);
        top = g[0];
        bottom = g[1];
    }
    // The whole tile, even when only the pill is repainted: gradients measured on the smaller
    // rectangle would not meet the picture around it. The clip limits what is actually drawn.
    const QRectF tile(rect());
    // The lambda below holds this image and the other locals by reference, so they must stay
    // unchanged until the picture is finished.
    const QImage& controls = m_controls;
    // On a pool thread as one picture: Qt would hand each tall fill of the
    // frame to its painting threads and wait for them, many times a frame.
    kit::paintAsOnePicture(p, QRectF(event->rect()).intersected(tile), [&](QPainter& q) {
        paintBackdrop(q, tile, s, top, bottom);
        q.drawImage(QPointF(0, 0), controls);
    });
}

} // namespace qv
