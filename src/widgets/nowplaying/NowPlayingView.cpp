/*
 * Turns the environment, the media service and the demo state into one tile. A change is stored
 * first, then relayout() takes a fresh model(), lays it out, places the child controls and starts
 * or pauses the timelines; afterChange() follows where the play state, player or tint may differ
 * and settles the shared accent. Drawing is shared between the content and a layer above it, and
 * m_above names the moving pieces that the layer holds. Clock ticks repaint only the times unless
 * the tile's signature changes.
 */
#include "widgets/nowplaying/NowPlayingView.h"

#include "kit/AnimatedValue.h"
#include "widgets/common/TileMotion.h"

#include "look/CoverPalette.h"
#include "host/TileOverlayLayer.h"
#include "look/ThemeStore.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "services/media/MediaNowPlayingService.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/TickCoordinator.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/LauncherExamples.h"
#include "widgets/nowplaying/NowPlayingControls.h"
#include "widgets/nowplaying/NowPlayingLayouts.h"
#include "widgets/nowplaying/NowPlayingPieces.h"
#include "widgets/nowplaying/NowPlayingWidget.h"

#include <QPainter>
#include <QPaintEvent>
#include <cmath>

namespace qv {

// The moving pieces above the content, while the host lifts the overlay layer:
// a frame repaints their pixels alone, and the content's shadow is not blurred again.
class NPMovingLayer : public QWidget {
public:
    // The same 10 points widen the repaint region in regionOf() and go to paintPiece(), so light
    // and shadow outside a piece's box are repainted with it.
    static constexpr double room = 10; // the glow and the shadow's blur around a piece

    // The overlay layer is the Qt parent and deletes this widget; the tile is held by a guarded
    // pointer, which turns null if the tile goes first.
    explicit NPMovingLayer(NowPlayingView* tile)
        : QWidget(tile->overlayLayer())
        , m_tile(tile)
    {
        // This widget spans the whole overlay, so without this it would take the presses and wheel
        // steps meant for the controls beneath.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setGeometry(parentWidget()->rect());
        // It is created on the first moving frame, often after its parent is on screen, and Qt
        // keeps such a late child hidden until it is shown.
        show();
    }

    // Where a piece stands: the glow around the cover's frame.
    static std::optional<QRectF> frameOf(const NowPlayingView& tile, const QString& id)
    {
        // The glow has no box of its own and borrows the cover's, so a layout without "art" has no
        // glow frame either.
        return tile.partFrame(id == QLatin1String("glow") ? QStringLiteral("art") : id);
    }
    // What a frame of a piece repaints: the glow's four sides in bands of at
    // most 40 points (the raster engine hands taller fills to other threads).
    static QRegion regionOf(const QRectF& frame, const QString& id)
    {
        // A 100 by 100 frame at 0,0 becomes a rectangle at -10,-10 that is 120 wide and 122 high;
        // the extra 2 points lie below.
        const QRect around = frame.toAlignedRect().adjusted(-int(room), -int(room), int(room), int(room) + 2);
        if (id != QLatin1String("glow"))
            return around;
        // The cover's middle is cut out of the glow's region, less 2 points of overlap at its
        // edge. For the 100 by 100 frame the hole is 96 by 96, so the picture itself is not
        // repainted on each glow frame.
        const QRect inner = frame.toAlignedRect().adjusted(2, 2, -2, -2);
        QRegion ring = QRegion(around).subtracted(QRegion(inner));
        QRegion banded;
        for (const QRect& r : ring)
            for (int y = r.top(); y <= r.bottom(); y += 40)
                banded += QRect(r.left(), y, r.width(), std::min(40, r.bottom() - y + 1));
        return banded;
    }

    // False as well when the parent is not a TileOverlayLayer; moved() then leaves the drawing to
    // the content.
    bool lifted() const
    {
        const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
        return layer && layer->isLifted();
    }

    // A child widget does not resize with its parent, so moved() calls this before it updates the
    // layer.
    void follow() { setGeometry(parentWidget()->rect()); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const auto* layer = qobject_cast<const TileOverlayLayer*>(parentWidget());
        if (!m_tile || !layer || m_tile->m_above.isEmpty())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        const double scale = devicePixelRatioF();
        // While this is set, drawnAbove() answers false even for pieces in m_above, so a paint
        // function that asks it does not skip the piece on the layer that has to draw it. It is
        // cleared after the loop, or the content would draw the pieces a second time.
        m_tile->m_paintingAbove = true;
        for (const QString& id : std::as_const(m_tile->m_above)) {
            const auto frame = frameOf(*m_tile, id);
            const auto paint = m_tile->m_movingPaints.value(id);
            if (!frame || frame->isEmpty() || !paint)
                continue;
            const QRectF r = *frame;
            // Paint functions get a rectangle that starts at 0,0, so the painter is moved to the
            // piece's corner first; the restore keeps that shift from adding up over several
            // pieces.
            const auto draw = [&](QPainter& cp) {
                cp.save();
                cp.translate(r.topLeft());
                paint(cp, QRectF(QPointF(0, 0), r.size()));
                cp.restore();
            };
            // The glow is light, not a piece: it casts no shadow.
            if (const auto& shadow = layer->shadow(); shadow && id != QLatin1String("glow"))
                TileOverlayLayer::paintPiece(p, r, room, scale, *shadow, draw);
            else
                draw(p);
        }
        m_tile->m_paintingAbove = false;
    }

private:
    QPointer<NowPlayingView> m_tile;
};

namespace {

// Tokens start at 1 and rise by one, so each tile has its own to name its loan of the shared
// accent. The counter is not atomic and relies on widgets being created on the GUI thread.
quint64 nextToken()
{
    static quint64 last = 0;
    return ++last;
}

// Whole minutes since the epoch: 12:00:05 and 12:00:59 compare equal, 12:01:00 does not. An
// invalid time counts as 0.
qint64 minuteOf(const QDateTime& t) { return t.isValid() ? t.toSecsSinceEpoch() / 60 : 0; }

} // namespace

NowPlayingView::NowPlayingView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
    , m_token(nextToken())
{
    followEnvironment(m_motion, m_env);
    // A pinned time takes the place of the wall clock; either way the state holds UTC, as tick()
    // and showEvent() also store it.
    m_state.now = environment.pinnedTime ? environment.pinnedTime->toUTC() : QDateTime::currentDateTimeUtc();
    m_playMotion.setDuration(320);
    // OutBack runs past its target before it settles, so m_playShown can leave the range 0 to 1
    // for a few frames; code that draws with it must bear that.
    m_playMotion.setEasingCurve(QEasingCurve::OutBack);
    connect(&m_playMotion, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_playShown = v.toDouble();
        if (const auto f = m_layout.frame(QStringLiteral("play")))
            update(f->toAlignedRect().adjusted(-7, -6, 7, 8));
    });
    m_back = new DrawnButtonArea(this, QStringLiteral("back"), [this] { skipBack(); });
    m_back->setAccessibleName(L(QStringLiteral("controls.previous"), QStringLiteral("Previous")));
    // It gets no accessible name here because relayout() sets one on each pass, Play or Pause by
    // the play state.
    m_play = new DrawnButtonArea(this, QStringLiteral("play"), [this] { togglePlay(); });
    m_next = new DrawnButtonArea(this, QStringLiteral("next"), [this] { skipNext(); });
    m_next->setAccessibleName(L(QStringLiteral("common.next"), QStringLiteral("Next")));
    // Scrolling over the cover steps the volume; presses on it still move the tile.
    m_art = new QWidget(this);
    m_art->setObjectName(QStringLiteral("art"));
    ScrollStepReceiver::onScrollSteps(m_art, [this](int steps) { volumeStep(steps); });
    m_volume = new NPVolumeArea(this, [this](double level) { setVolume(level); });
    // The store is kept a moment after the last wheel step, so the change it sent completes.
    m_stepRelease.setSingleShot(true);
    m_stepRelease.setInterval(2000);
    // With m_stepLevel forgotten, the next wheel step starts from the store's own reading again.
    // Steps that found no reachable store within this time are dropped rather than applied late.
    connect(&m_stepRelease, &QTimer::timeout, this, [this] {
        m_stepUse.reset();
        m_stepLevel.reset();
        m_pendingSteps = 0;
    });
    // This can reach relayout() through followService() and coverChanged(), so the buttons, the
    // cover area and the volume area must exist by now.
    follow();
    // Taken once the service is attached, so a tile that starts out playing shows the pause glyph
    // without a spring, and afterChange() has a baseline to compare with.
    m_playingShown = model().isPlayingNow();
    m_watched = watched(model());
    m_playShown = m_playingShown ? 1 : 0;
    relayout();
}

NowPlayingView::~NowPlayingView()
{
    // m_lentTo is the store that received the accent, which need not be the one in m_env by now;
    // it is null if nothing was lent or that store is already gone.
    if (m_lentTo)
        m_lentTo->takeBackAccent(m_token);
}

bool NowPlayingView::liveCandidate() const
{
    const WidgetInstance* i = instance();
    // A tile without an instance, without settings or without the "mode" key counts as "auto".
    const QString mode = i && i->settings ? i->settings->value(QStringLiteral("mode"), QStringLiteral("auto")) : QStringLiteral("auto");
    return mode == QLatin1String("auto") && m_env.isLiveSurface && !m_env.snapshotMode && !m_env.interactionDemo;
}

void NowPlayingView::follow()
{
    TickCoordinator& ticker = TickCoordinator::orDetached(m_env.tickerReference);
    // setEnvironment() comes here each time; subscribing only when the ticker differs keeps one
    // subscription, where a second would advance the demo twice per tick.
    if (m_ticker != &ticker) {
        QObject::disconnect(m_tick);
        m_ticker = &ticker;
        bool first = true;
        // The lambda is mutable because it keeps its own copy of first, so each new subscription
        // passes over its own first call. Treated as a tick, that call would move a playing demo
        // one step whenever the ticker is replaced.
        m_tick = ticker.subscribe(this, [this, first](const QDateTime& t) mutable {
            // The first call is the clock's time at once: the tile's time, not a tick.
            if (first) {
                first = false;
                if (t.isValid())
                    m_state.now = t.toUTC();
                return;
            }
            tick(t);
        });
    }
    followService();
}

void NowPlayingView::followService()
{
    MediaNowPlayingService* wanted = liveCandidate() && m_env.services.nowPlaying ? m_env.services.nowPlaying() : nullptr;
    // Each show and each environment change ends up here. Returning for the same service avoids
    // connecting again, which would run both handlers twice per signal.
    if (wanted == m_service)
        return;
    if (m_service)
        disconnect(m_service, nullptr, this, nullptr);
    m_service = wanted;
    // Without a service nothing is redrawn here; the constructor, setEnvironment() and showEvent()
    // lay the tile out after this returns.
    if (!m_service)
        return;
    connect(m_service, &MediaNowPlayingService::changed, this, &NowPlayingView::serviceChanged);
    connect(m_service, &MediaNowPlayingService::artworkChanged, this, &NowPlayingView::coverChanged);
    // A hidden tile asks for nothing; showEvent() refreshes when it appears.
    if (isVisible())
        m_service->refresh();
    // The signal reports later changes only, so a cover the service already holds is read here.
    coverChanged();
}

// Builds a snapshot on each call. It does not follow later changes, so code that alters m_state or
// m_env has to call this again to see the effect.
NowPlayingModel NowPlayingView::model() const
{
    NPInputs in;
    in.isLiveSurface = m_env.isLiveSurface;
    in.snapshotMode = m_env.snapshotMode;
    in.showsDemoContent = m_env.showsDemoContent;
    in.interactionDemo = m_env.interactionDemo;
    in.uniformColors = m_env.themeStore && m_env.themeStore->uniformColors();
    in.theme = TileTheme::resolve(m_env);
    if (const WidgetInstance* i = instance()) {
        // Tells a tile with empty settings from one with no instance, since both hand over default
        // settings.
        in.hasInstance = true;
        in.settings = i->settings.value_or(WidgetSettings{});
    }
    if (m_service) {
        in.serviceAvailable = true;
        in.service = m_service->nowPlaying();
        in.serviceChangedAt = m_service->nowPlayingChangedAt();
        in.serviceSource = m_service->source();
    }
    in.state = m_state;
    in.demoCoverColor = NowPlayingWidget::demoCoverColor();
    return NowPlayingModel(std::move(in));
}

NowPlayingView::Watched NowPlayingView::watched(const NowPlayingModel& m) const
{
    Watched w;
    w.playing = m.isPlayingNow();
    // In live mode the player is the one the service reports, otherwise the configured source;
    // w.source stays the configured one in both cases, because only that restarts the demo.
    w.player = m.liveMode() ? rawValue(m.inputs().serviceSource) : NPSources::rawValue(m.source());
    w.tintMode = m.tintMode();
    w.uniform = m.inputs().uniformColors;
    w.source = NPSources::rawValue(m.source());
    return w;
}

QString NowPlayingView::shownSignature(const NowPlayingModel& m) const
{
    // What, beside the time, the tile shows; a tick that changes it redraws the whole tile.
    const NPTrack t = m.currentTrack();
    return QStringLiteral("%1|%2|%3|%4|%5|%6").arg(t.title, t.artist).arg(m.isPlayingNow()).arg(m.liveEmpty()).arg(m.showsDemo())
        .arg(int(m.picture()));
}

void NowPlayingView::afterChange()
{
    const Watched before = m_watched;
    const Watched now = watched(model());
    // Stored before the handlers run. Lending the accent changes the shared theme, and if that
    // comes back as setEnvironment(), the nested call finds nothing new and does not repeat the
    // work.
    m_watched = now;
    if (now.source != before.source) {
        // A new source restarts the demo on its first track.
        m_state.trackFlipped = false;
        m_state.elapsed = 0;
        relayout();
    }
    // A new title alone does not get here: the accent is settled again only when the play state,
    // player, tint mode, uniform colours or source differ.
    if (!(now == before))
        applyTint();
}

void NowPlayingView::setEnvironment(const ViewEnvironment& environment)
{
    // Read before m_env is replaced, since model() answers from the current environment.
    const bool wasLive = model().liveMode();
    m_env = environment;
    followEnvironment(m_motion, m_env);
    follow();
    relayout();
    afterChange();
    // Asks for fresh data only on the step into live mode, not on every environment change such as
    // a new theme.
    if (model().liveMode() != wasLive && model().liveMode() && m_service && isVisible())
        m_service->refresh();
    // Another tile gave the shared accent back: this one takes it on while it plays.
    if (m_env.themeStore && !m_env.themeStore->accentOverride() && model().lendsAccent())
        applyTint();
}

void NowPlayingView::serviceChanged()
{
    relayout();
    afterChange();
}

void NowPlayingView::coverChanged()
{
    if (!m_service || !model().liveMode())
        return;
    m_artwork = m_service->artworkImage();
    // Has to be set before relayout(), because model() copies m_state. Without a picture the old
    // cover's colour is cleared, so it cannot tint the next track.
    m_state.coverColor = m_artwork.isNull() ? std::nullopt : CoverPalette::accent(m_artwork);
    relayout();
    afterChange();
}

void NowPlayingView::applyTint()
{
    ThemeStore* store = m_env.themeStore;
    // Snapshots and surfaces that are not live must leave the accent alone, as it colours every
    // widget.
    if (!m_env.isLiveSurface || m_env.snapshotMode || !store)
        return;
    const NowPlayingModel m = model();
    if (m.lendsAccent()) {
        const AppShortcut& example = NowPlayingWidget::examplePlayer();
        store->lendAccent(m_token, ThemeColor::fromQColor(m.effectiveBrand(example.tint)));
        // Kept for the destructor, which must return the accent to this store even if the
        // environment has moved to another.
        m_lentTo = store;
        m_ownsAccent = true;
        return;
    }
    store->takeBackAccent(m_token);
    m_ownsAccent = false;
}

void NowPlayingView::tick(const QDateTime& date)
{
    if (!date.isValid())
        return;
    const QDateTime t = date.toUTC();
    const bool servicePlaying = m_service && m_service->nowPlaying().isPlaying;
    // While the service plays, each tick moves the time. Otherwise only a new minute does: after
    // 12:00:30 a tick at 12:00:31 leaves the time as it was, and one at 12:01:00 stores it.
    const bool nowMoved = servicePlaying || minuteOf(t) != minuteOf(m_state.now);
    if (nowMoved)
        m_state.now = t;
    // Both are copied before demoTick() so that the exact comparison below can tell whether the
    // demo moved at all; an idle tile then skips the layout.
    const double elapsed = m_state.elapsed;
    const bool flipped = m_state.trackFlipped;
    // Only a playing demo moves on its own: while nothing plays, a tick asks nothing more.
    if (m_state.playing)
        m_state.demoTick(model().showsDemo());
    if (!nowMoved && elapsed == m_state.elapsed && flipped == m_state.trackFlipped)
        return;
    // A copy is needed because relayout() overwrites m_signature. Passing false lays out the new
    // times without scheduling a full repaint, which is then chosen by the comparison.
    const QString signature = m_signature;
    relayout(false);
    if (m_signature != signature) {
        update();
        afterChange();
    } else {
        // Only the times and the progress moved.
        repaintTimes();
    }
}

// True means the live side owns the command and the demo must stay as it is. Nothing is changed
// locally: the new play state arrives through the service's changed signal.
bool NowPlayingView::sendLive(int command)
{
    if (!model().liveInfo())
        return false;
    if (m_service)
        m_service->send(command);
    return true;
}

void NowPlayingView::togglePlay()
{
    if (sendLive(MediaNowPlayingService::togglePlayPause) || model().film())
        return; // a film's seeds decide
    // The relayout comes first so the glyph and its name follow at once; afterChange() then lends
    // or returns the accent, which can depend on the play state.
    m_state.playing = !m_state.playing;
    relayout();
    afterChange();
}

void NowPlayingView::skipBack()
{
    if (sendLive(MediaNowPlayingService::previousTrack))
        return;
    m_state.skipBack();
    relayout();
}

void NowPlayingView::skipNext()
{
    if (sendLive(MediaNowPlayingService::nextTrack))
        return;
    m_state.skipNext();
    relayout();
}

void NowPlayingView::volumeStep(int steps)
{
    AudioDeviceStore* store = audio();
    if (!model().liveInfo() || !store || steps == 0)
        return;
    // Steps add up with their sign, so three up and one down before the first reading are applied
    // as two up.
    m_pendingSteps += steps;
    // A store nobody used yet has no reading: the steps wait for its first one.
    const bool current = m_volumeUse || m_stepUse || store->users() > 0;
    // The check above has to come before this: taking a use makes the tile one of the store's
    // users, and the check would then pass with no reading there yet.
    if (!m_stepUse)
        m_stepUse = store->use();
    m_stepRelease.start();
    // Otherwise the steps stay pending until the store's changed signal runs applySteps() through
    // the connection made in followVolume().
    if (current && store->isReachable())
        applySteps();
}

void NowPlayingView::applySteps()
{
    AudioDeviceStore* store = m_stepUse.store();
    if (!store || m_pendingSteps == 0 || !store->isReachable())
        return;
    // Steps in quick succession build on the level last asked for, not on a reading still under way.
    const std::optional<float> level = m_stepLevel ? m_stepLevel : store->outputVolume();
    // After a step of its own the tile counts the output as not muted, because the store's reading
    // may still show the state from before that step.
    const bool muted = m_stepLevel ? false : store->outputMuted();
    const float target = NowPlayingModel::steppedVolume(level, muted, m_pendingSteps);
    // Cleared before the store is called: if setOutputVolume() signals a change at once, the
    // handler finds no pending steps and cannot apply them twice.
    m_pendingSteps = 0;
    m_stepLevel = target;
    store->setOutputVolume(target);
    m_stepRelease.start();
}

// Takes the store when a live volume control comes on screen and lets it go when it leaves. It
// runs in each relayout, so it acts only on a difference.
void NowPlayingView::followVolume(const NowPlayingModel& m)
{
    AudioDeviceStore* store = audio();
    const bool shows = store && m_onScreen && m.liveInfo()
        && (m_size == WidgetSize::wideTall || m_size == WidgetSize::huge || m_size == WidgetSize::panorama);
    if (shows && !m_volumeUse)
        m_volumeUse = store->use();
    else if (!shows && m_volumeUse)
        m_volumeUse.reset();
    // The connection is kept in every size, not just those with a slider, since wheel steps over
    // the cover also wait for this signal.
    if (m_followedAudio != store) {
        if (m_followedAudio)
            disconnect(m_followedAudio, nullptr, this, nullptr);
        m_followedAudio = store;
        if (store)
            connect(store, &AudioDeviceStore::changed, this, [this] {
                if (m_stepUse && m_pendingSteps != 0)
                    applySteps();
                // Only a tile that shows the live level needs a new layout when the sound changes.
                if (m_volumeUse)
                    relayout();
            });
    }
}

void NowPlayingView::setVolume(double level)
{
    if (model().liveInfo()) {
        // Clamping does not stop a NaN, so it is tested first. There is no relayout here: the
        // slider moves when the store signals the change.
        if (audio() && std::isfinite(level))
            audio()->setOutputVolume(float(std::clamp(level, 0.0, 1.0)));
        return;
    }
    // The demo slider moves only the tile's own level.
    m_state.volume = std::isfinite(level) ? std::clamp(level, 0.0, 1.0) : m_state.volume;
    relayout();
}

bool NowPlayingView::liveVolumeMissing() const { return !audio() || !audio()->outputVolume(); }

double NowPlayingView::liveVolume() const
{
    // A muted output, a missing store and a missing reading all show as level 0;
    // liveVolumeMissing() tells the last two from a real zero.
    const AudioDeviceStore* store = audio();
    if (!store || store->outputMuted())
        return 0;
    return double(store->outputVolume().value_or(0));
}

const QImage& NowPlayingView::fittedCover(qint64 key, const std::function<QImage()>& source, QSizeF size, double scale) const
{
    // Rounded up so the picture covers partial pixels: 33.5 points at scale 1.5 are 50.25 and
    // become 51. The minimum of 1 keeps an empty size from asking for an empty image.
    const QSize pixels(std::max(1, int(std::ceil(size.width() * scale))), std::max(1, int(std::ceil(size.height() * scale))));
    if (m_fittedKey != key || m_fittedPixels != pixels) {
        // Scaled to fill once per picture and size, not per frame.
        const QImage filled = source().scaled(pixels, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Cuts the overhang equally from both sides. A 300 by 200 cover for 100 by 100 pixels is
        // scaled to 150 by 100 and copied from x = 25.
        m_fitted = filled.copy((filled.width() - pixels.width()) / 2, (filled.height() - pixels.height()) / 2, pixels.width(),
                               pixels.height());
        m_fitted.setDevicePixelRatio(scale);
        m_fittedKey = key;
        m_fittedPixels = pixels;
    }
    return m_fitted;
}

const QImage& NowPlayingView::glowPicture(int level, QSizeF size, double scale, const QColor& brand, double corner,
                                          const std::function<void(QPainter&, const QRectF&)>& paint) const
{
    const QString key = QStringLiteral("%1x%2@%3|%4|%5").arg(size.width()).arg(size.height()).arg(scale).arg(brand.rgba()).arg(corner);
    // A new size, scale, colour or corner drops all levels at once, so the cache holds the
    // pictures of one look only.
    if (key != m_glowKey) {
        m_glowPictures.clear();
        m_glowKey = key;
    }
    auto it = m_glowPictures.find(level);
    if (it == m_glowPictures.end()) {
        // For a 100 by 100 cover this gives 120 by 122 points, or 240 by 244 pixels at scale 2,
        // matching the area regionOf() repaints.
        const QSizeF points(size.width() + 2 * glowRoom, size.height() + 2 * glowRoom + 2);
        QImage picture((points * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        picture.setDevicePixelRatio(scale);
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        paint(p, QRectF(QPointF(glowRoom, glowRoom), size));
        // Ended before the insert because QImage makes a deep copy while a painter is open on it.
        p.end();
        it = m_glowPictures.insert(level, picture);
    }
    // The reference points into the hash, so draw with it before the next call: another level may
    // move the entries and another look clears them.
    return *it;
}

const QImage& NowPlayingView::stillArt(const QString& key, QSizeF size, double scale, const std::function<void(QPainter&)>& paint) const
{
    // Room below and around for the plate's outlines.
    const QString full = key + QStringLiteral("|%1x%2@%3").arg(size.width()).arg(size.height()).arg(scale);
    if (full != m_stillArtKey) {
        // A 100 by 100 cover at scale 2 gets 104 by 108 points, or 208 by 216 pixels.
        const QSize pixels(int(std::ceil((size.width() + 4) * scale)), int(std::ceil((size.height() + 8) * scale)));
        m_stillArt = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_stillArt.setDevicePixelRatio(scale);
        m_stillArt.fill(Qt::transparent);
        QPainter p(&m_stillArt);
        // Leaves 2 points on the left, top and right and 6 below, so whoever draws the picture has
        // to place it 2 points up and left of the cover.
        p.translate(2, 2);
        paint(p);
        m_stillArtKey = full;
    }
    return m_stillArt;
}

bool NowPlayingView::glowRunning() const
{
    return !m_env.snapshotMode && NPPieces::timelineRuns(NPPieces::glowRate, m_env.animationPace, model().isPlayingNow(), m_env.reduceMotion);
}

bool NowPlayingView::marqueeRunning() const { return m_marquee && !m_marquee->paused(); }

// The order matters: the layout runs first, then the scrolling lines are found from their boxes,
// then controls and timelines are set from both. With repaint false the caller schedules the
// painting itself.
void NowPlayingView::relayout(bool repaint)
{
    const NowPlayingModel m = model();
    NPLayout l(this, m);
    l.motion = &m_motion;
    l.size = m_size;
    l.area = QSizeF(std::max(double(width()), 0.0), std::max(double(height()), 0.0));
    l.theme = m.inputs().theme;
    l.primary = l.theme.textPrimary.toQColor();
    l.secondary = l.theme.textSecondary.toQColor();
    const AppShortcut& example = NowPlayingWidget::examplePlayer();
    l.exampleShown = m.showsExamplePlayer();
    l.exampleIcon = LauncherExamples::icon(example.path, 40);
    l.brand = m.effectiveBrand(example.tint);
    l.playerName = m.playerName(example.name);
    switch (m.picture()) {
    case NowPlayingModel::Picture::live: l.picture = m_artwork; break;
    case NowPlayingModel::Picture::demo: l.demoPicture = NowPlayingWidget::hasDemoCover(); break;
    case NowPlayingModel::Picture::none: break;
    }
    l.tileCorner = m_env.themeStore ? m_env.themeStore->tileCorner() : 18;
    m_layout.run(l.body().frame(l.area.width(), l.area.height()), l.area.toSize());
    m_movingPaints = l.moving;
    // Pieces the new drawing no longer has leave the layer above.
    QStringList gone;
    // Collected first and removed afterwards, because taking entries out of the set while walking
    // it would upset the iteration.
    for (const QString& id : std::as_const(m_above))
        if (!m_movingPaints.contains(id))
            gone << id;
    for (const QString& id : gone)
        m_above.remove(id);
    if (m_moving && !gone.isEmpty())
        m_moving->update();

    // Which lines scroll, now that their boxes are known.
    const bool playing = m.isPlayingNow();
    const bool motion = !m_env.snapshotMode && NPPieces::timelineRuns(NPPieces::marqueeRate, m_env.animationPace, playing, m_env.reduceMotion);
    m_scrolling.clear();
    m_lineTexts.clear();
    for (auto it = l.lines.cbegin(); it != l.lines.cend(); ++it) {
        m_lineTexts.insert(it.key(), it->text);
        const auto frame = m_layout.frame(it.key());
        // A line without a box keeps its text but gets no entry, which scrolls() reads as not
        // scrolling.
        if (!frame)
            continue;
        m_scrolling.insert(it.key(), motion && !NPPieces::fits(it->width, frame->width()));
    }
    m_signature = shownSignature(m);
    followVolume(m);
    // The play glyph follows the play state, with a spring where motion is allowed.
    if (playing != m_playingShown) {
        m_playingShown = playing;
        const double target = playing ? 1 : 0;
        if (m_env.allowsMotion() && isVisible()) {
            m_playMotion.stop();
            // Starts from the value on screen: a toggle while the glyph stands at 0.4 runs on from
            // 0.4 instead of jumping to an end first.
            m_playMotion.setStartValue(m_playShown);
            m_playMotion.setEndValue(target);
            m_playMotion.start();
        } else {
            m_playMotion.stop();
            m_playShown = target;
        }
    }
    m_play->setAccessibleName(playing ? L(QStringLiteral("ambient.pause"), QStringLiteral("Pause"))
                                      : L(QStringLiteral("ambient.play"), QStringLiteral("Play")));
    // Placing reads the frames of the layout just run, and updateTimelines() reads m_scrolling
    // filled above, so neither can move up.
    placeControls();
    updateTimelines();
    if (repaint) {
        update();
        if (m_moving && !m_above.isEmpty())
            m_moving->update();
    }
}

void NowPlayingView::placeControls()
{
    // A part that the current size does not lay out yields an empty rectangle.
    const auto at = [this](const char* id) { return m_layout.frame(QString::fromLatin1(id)).value_or(QRectF()); };
    const bool empty = model().liveEmpty();
    m_back->place(empty ? QRectF() : at("back"));
    m_play->place(empty ? QRectF() : at("play"));
    m_next->place(empty ? QRectF() : at("next"));
    const QRectF art = empty ? QRectF() : at("art");
    m_art->setVisible(!art.isEmpty());
    m_art->setGeometry(art.toAlignedRect());
    // The art lies under the small tile's controls.
    m_art->lower();
    const NowPlayingModel m = model();
    // An output without a volume control: the slashed speaker says so, and takes no drags.
    const QRectF missing = empty ? QRectF() : at("noVolume");
    const QString label = missing.isEmpty() ? L(QStringLiteral("controls.outputVolume"), QStringLiteral("Output volume"))
                                            : L(QStringLiteral("audio.noVolume"), QStringLiteral("This output has no volume control"));
    m_volume->setEnabled(missing.isEmpty());
    m_volume->setToolTip(label);
    m_volume->setAccessibleName(label);
    // The mark for a missing volume wins over the slider's place, so the tooltip and accessible
    // name set above sit on whichever of the two is shown.
    m_volume->place(!missing.isEmpty() ? missing : empty ? QRectF() : at("volume"), m.liveInfo() ? liveVolume() : m.demoVolume());
}

void NowPlayingView::updateTimelines()
{
    const bool glow = glowRunning();
    // Pieces that stopped go back to the content here; otherwise they would stay on the layer
    // above, which no later frame updates.
    if (!glow)
        settle({QStringLiteral("glow"), QStringLiteral("eq")});
    QStringList still;
    for (const QString& id : std::as_const(m_above))
        if (id != QLatin1String("glow") && id != QLatin1String("eq") && !m_scrolling.value(id))
            still << id;
    settle(still);
    const double glowFps = m_env.animationPace.fps(NPPieces::glowRate);
    if (glow || m_glow) {
        if (!m_glow) {
            // The timeline is made on first need, then kept and only paused or resumed. The
            // minimum of 1 frame per second avoids dividing by zero when the pace gives none.
            m_glow = new PacedTimelineView(1.0 / std::max(glowFps, 1.0), !glow, {}, this, [this](const PacedContext& c) {
                if (!c.date.isValid())
                    return;
                m_glowTime = NPPieces::since2001(c.date.toMSecsSinceEpoch());
                // Asked again on each frame, because playback may have stopped since the last
                // layout paused or started the timeline.
                if (glowRunning())
                    moved({QStringLiteral("glow"), QStringLiteral("eq")});
            });
        } else {
            m_glow->setInterval(glow ? 1.0 / std::max(glowFps, 1.0) : 1.0);
            m_glow->setPaused(!glow);
        }
    }
    bool anyScrolls = false;
    for (bool s : m_scrolling)
        anyScrolls = anyScrolls || s;
    const double marqueeFps = m_env.animationPace.fps(NPPieces::marqueeRate);
    if (anyScrolls || m_marquee) {
        if (!m_marquee) {
            m_marquee = new PacedTimelineView(1.0 / std::max(marqueeFps, 1.0), !anyScrolls, {}, this, [this](const PacedContext& c) {
                if (!c.date.isValid())
                    return;
                m_marqueeTime = NPPieces::since2001(c.date.toMSecsSinceEpoch());
                // Built on each frame, since a relayout may have changed which lines scroll while
                // the timeline runs on.
                QStringList lines;
                for (auto it = m_scrolling.cbegin(); it != m_scrolling.cend(); ++it)
                    if (it.value())
                        lines << it.key();
                moved(lines);
            });
        } else {
            m_marquee->setInterval(anyScrolls ? 1.0 / std::max(marqueeFps, 1.0) : 1.0);
            m_marquee->setPaused(!anyScrolls);
        }
    }
    // While no line scrolls, each layout brings this time up to now, so a line that starts
    // scrolling does not begin from a moment long past.
    if (!m_marquee || !anyScrolls)
        m_marqueeTime = NPPieces::since2001(QDateTime::currentMSecsSinceEpoch());
}

void NowPlayingView::moved(const QStringList& ids)
{
    if (ids.isEmpty())
        return;
    // Made on the first moving frame, so a tile in which nothing ever moves has no extra widget.
    if (!m_moving)
        m_moving = new NPMovingLayer(this);
    const bool lifted = m_moving->lifted();
    for (const QString& id : ids) {
        const auto f = NPMovingLayer::frameOf(*this, id);
        if (!f)
            continue;
        const QRegion around = NPMovingLayer::regionOf(*f, id);
        if (!lifted) {
            // The host no longer lifts the overlay: the piece leaves the layer, whose old pixels
            // are cleared, and the content draws it from now on.
            if (m_above.remove(id))
                m_moving->update(around);
            update(around);
            continue;
        }
        // Only the first lifted frame of a piece repaints the content; later ones touch the layer
        // alone, which is what keeps a frame cheap.
        if (!m_above.contains(id)) {
            // The content drew it at rest: drawn once more without it.
            m_above.insert(id);
            update(around);
        }
        m_moving->follow();
        m_moving->update(around);
    }
}

void NowPlayingView::settle(const QStringList& ids)
{
    for (const QString& id : ids) {
        // A piece the layer does not hold costs nothing, so updateTimelines() can call this on
        // every layout.
        if (!m_above.remove(id))
            continue;
        if (const auto f = NPMovingLayer::frameOf(*this, id)) {
            const QRegion around = NPMovingLayer::regionOf(*f, id);
            // Both sides are repainted: the content to draw the piece again, the layer to wipe it.
            update(around);
            if (m_moving)
                m_moving->update(around);
        }
    }
}

void NowPlayingView::glideFrame()
{
    const auto glide = std::dynamic_pointer_cast<kit::AnimatedValue>(m_motion.existing(QStringLiteral("bar")));
    const auto f = m_layout.frame(QStringLiteral("bar"));
    if (!glide || !f)
        return;
    // A slow glide moves the fill less than a pixel most frames: only a frame that moves it repaints.
    const double pixels = std::round(glide->value() * f->width() * devicePixelRatioF());
    // A 200 point bar at pixel ratio 2 is 400 pixels wide, so going from 0.500 to 0.501 stays at
    // 200 after rounding and is skipped. Once the glide has ended the frame is painted anyway, so
    // the bar rests in its final state.
    if (pixels == m_glidePixels && glide->movingAt(m_motion.now()))
        return;
    m_glidePixels = pixels;
    update(f->toAlignedRect().adjusted(-2, -3, 2, 3));
}

void NowPlayingView::repaintTimes()
{
    for (const char* id : {"progress", "bar"})
        if (const auto f = m_layout.frame(QString::fromLatin1(id)))
            update(f->toAlignedRect().adjusted(-2, -3, 2, 3));
}

void NowPlayingView::paintEvent(QPaintEvent* event)
{
    // Counts paints of the content only; frames drawn by the layer above are not included.
    ++m_paints;
    LaidOutTileView::paintEvent(event);
}

void NowPlayingView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void NowPlayingView::showEvent(QShowEvent* event)
{
    LaidOutTileView::showEvent(event);
    // Set before the relayout below, or followVolume() would still take the tile for hidden and
    // leave the store alone.
    m_onScreen = true;
    const QDateTime tickerNow = TickCoordinator::orDetached(m_env.tickerReference).now();
    // With nothing playing, tick() lets this time lag within the minute, so it is brought up to
    // date before the tile is seen.
    if (tickerNow.isValid())
        m_state.now = tickerNow.toUTC();
    followService();
    if (m_service && model().liveMode())
        m_service->refresh();
    coverChanged();
    relayout();
    // Called directly because hideEvent() gave the accent back without touching m_watched:
    // afterChange() may see no difference and would then not lend it again.
    applyTint();
}

void NowPlayingView::hideEvent(QHideEvent* event)
{
    LaidOutTileView::hideEvent(event);
    m_onScreen = false;
    if (m_env.isLiveSurface && !m_env.snapshotMode && m_env.themeStore) {
        m_env.themeStore->takeBackAccent(m_token);
        m_ownsAccent = false;
    }
    // Only the slider's hold ends here. m_stepUse is left to its timer, so a wheel step sent just
    // before the tile was hidden can still complete.
    m_volumeUse.reset();
}

} // namespace qv
