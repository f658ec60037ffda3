#include "widgets/moon/MoonView.h"
#include "widgets/moon/MoonOptions.h"

#include "kit/Drawing.h"
#include "parts/ScrollStepReceiver.h"
#include "parts/TileTheme.h"
#include "scene/CASceneHostView.h"
#include "scene/Layer.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "settings/Localization.h"
#include "time/PacedTimelineView.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/common/WidgetPlace.h"
#include "widgets/moon/MoonArt.h"
#include "widgets/moon/MoonBody.h"
#include "widgets/moon/MoonWidget.h"

#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>

namespace qv {

namespace {

LayerScene* moonScene(QWidget* parent)
{
    auto* scene = new LayerScene(parent);
    scene->setAttribute(Qt::WA_TransparentForMouseEvents);
    return scene;
}

} // namespace

MoonView::MoonView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setMouseTracking(true);
    // A new place or reading of the weather service may bring the coordinate
    // and the city; every other reading of every weather service comes too,
    // and leaves the face as it was drawn.
    if (auto* hub = m_env.services.weatherChanges)
        connect(hub, &WeatherHub::changed, this, [this] {
            if (m_place != std::pair(coordinate(), placeName()))
                relayout();
        });
    ScrollStepReceiver::onScrollSteps(this, [this](int steps) { step(steps); });
    m_detailsButton = new DrawnButtonArea(this, QStringLiteral("moonDetails"), [this] { advancePage(); });
    m_detailsButton->setToolTip(L(QStringLiteral("moon.tapHint"), QStringLiteral("Click to see rise and set and the next phases")));
    m_detailsButton->hide();
    refreshPlace();
    // The time source shows its first minute at once.
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        relayout();
    });
}

MoonView::~MoonView() = default;

MoonView::Pacing MoonView::pacing(const ViewEnvironment& env, bool animated)
{
    Pacing p;
    p.fps = std::clamp(env.animationPace.fps(12), 0.0, 12.0);
    p.live = p.fps > 0 && animated;
    const auto kind = env.animationPace.kind();
    p.renderServer = !env.snapshotMode
        && (env.coreAnimationAtAnyPace
            || (env.isLiveSurface && (kind == AnimationPace::Kind::paused || kind == AnimationPace::Kind::smooth)));
    return p;
}

bool MoonView::animated() const
{
    return MoonOptions::animate().is(instance(), QStringLiteral("on")) && !m_env.reduceMotion;
}

bool MoonView::showsStars() const
{
    return MoonOptions::stars().is(instance(), QStringLiteral("on"));
}

int MoonView::offset() const
{
    if (m_dayOffset != 0)
        return m_dayOffset;
    if (m_env.snapshotMode || m_env.interactionDemo)
        return MoonWidget::daysSeed(instance()).value_or(0);
    return 0;
}

QString MoonView::pageValue() const { return QStringLiteral("%1 / 3").arg(m_page + 1); }

void MoonView::step(int steps)
{
    const int next = MoonWidget::browse(m_dayOffset, steps);
    if (next == m_dayOffset)
        return;
    m_dayOffset = next;
    relayout();
}

void MoonView::returnToToday()
{
    if (m_dayOffset == 0)
        return;
    m_dayOffset = 0;
    relayout();
}

void MoonView::advancePage()
{
    m_page = (m_page + 1) % 3;
    relayout();
}

std::optional<QPointF> MoonView::coordinate() const
{
    if (m_env.snapshotMode || m_env.showsDemoContent)
        return QPointF(52.52, 13.405);
    // A chosen city's coordinates come from the settings, so a new city shows at once.
    if (const auto place = WidgetPlace::fixed(instance()))
        return QPointF(place->latitude, place->longitude);
    if (const auto* place = m_env.services.place)
        if (const auto& c = place->lastCoordinate())
            return QPointF(c->latitude, c->longitude);
    return std::nullopt;
}

QString MoonView::placeName() const
{
    if (const auto place = WidgetPlace::fixed(instance()))
        return place->name;
    if (!m_env.snapshotMode && !m_env.showsDemoContent && m_env.services.place)
        if (const auto& reading = m_env.services.place->lastGood(); reading && !reading->city.isEmpty())
            return reading->city;
    return L(QStringLiteral("place.thisMac"), QStringLiteral("This computer"));
}

void MoonView::refreshPlace()
{
    if (m_env.snapshotMode || m_env.showsDemoContent)
        return;
    // Keyed on the whole place: a new city asks for its own reading.
    const auto place = WidgetPlace::fixed(instance());
    const QString key = place ? QStringLiteral("custom|%1|%2").arg(place->latitude, 0, 'g', 17).arg(place->longitude, 0, 'g', 17)
                              : QStringLiteral("auto");
    if (key == m_refreshKey)
        return;
    m_refreshKey = key;
    WeatherService::service(place).refreshIfStale(SnapshotClock::systemNow());
}

void MoonView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    refreshPlace();
    relayout();
}

void MoonView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void MoonView::leaveEvent(QEvent* event)
{
    TileView::leaveEvent(event);
    returnToToday();
}

void MoonView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    showFrame(); // kept only once shown
    // Shown again: the reading may have gone stale meanwhile.
    if (!m_env.snapshotMode && !m_env.showsDemoContent)
        WeatherService::service(WidgetPlace::fixed(instance())).refreshIfStale(SnapshotClock::systemNow());
}

void MoonView::placeLayers(const MoonBody& body)
{
    // Layer scenes stand over the tile's own painting: the halo, cut out
    // around the disc; the stars, cut out around the disc and the texts, as
    // they lie behind them on the timeline; over all the veil, which the tile
    // shows in front anyway, but under the browsing badge.
    const double fps = m_pacing.fps;
    const auto paced = [fps](LayerScene* scene) {
        // The trees are painted on this machine's CPU: no more frames than the software path takes.
        if (fps > 0 && (scene->frameRate() == 0 || scene->frameRate() > fps))
            scene->setFrameRate(fps);
    };
    if (!m_halo)
        m_halo = moonScene(this);
    const MoonDisc disc = body.discArt();
    const QRectF discFrame = m_layout.frame(QStringLiteral("disc")).value_or(QRectF());
    m_halo->setGeometry(discFrame.toAlignedRect());
    m_halo->configure(QVariantList{disc.phase, disc.glow},
                      [disc](Layer& root, QSizeF sz, double scale) { disc.buildHalo(root, sz, scale); },
                      std::nullopt, m_env.animationPace, m_pacing.live, true);
    paced(m_halo);
    m_halo->show();

    const bool stars = showsStars();
    if (!m_sky)
        m_sky = moonScene(this);
    if (!m_veil)
        m_veil = moonScene(this);
    for (LayerScene* scene : {m_sky.data(), m_veil.data()}) {
        scene->setGeometry(rect());
        scene->setVisible(stars);
    }
    if (stars) {
        const double skyStrength = body.skyStrength();
        m_sky->configure(MoonSky::layerKey(skyStrength),
                         [skyStrength](Layer& root, QSizeF sz, double scale) {
                             MoonSky::sky(sz, skyStrength).build(root, scale);
                         },
                         std::nullopt, m_env.animationPace, m_pacing.live, true);
        m_veil->configure(QStringLiteral("veil"),
                          [](Layer& root, QSizeF sz, double scale) { MoonSky::veil(sz).build(root, scale); },
                          std::nullopt, m_env.animationPace, m_pacing.live, true);
        paced(m_sky);
        paced(m_veil);

        // The sky fills the content area and so takes its rounding.
        const QRegion area(kit::continuousRoundedRect(QRectF(rect()), TileTheme::contentCorner(m_env))
                               .toFillPolygon()
                               .toPolygon());
        QRegion behind = area;
        QRegion overVeil = area;
        if (!discFrame.isEmpty()) {
            const double r = MoonDisc::faceRadius(discFrame.size());
            const QPointF c = discFrame.center();
            behind -= QRegion(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect(), QRegion::Ellipse);
        }
        for (const kit::Layout::Frame& frame : m_layout.frames()) {
            if (frame.id == QLatin1String("disc") || frame.id == QLatin1String("details"))
                continue;
            behind -= QRegion(frame.rect.toAlignedRect());
            if (frame.id == QLatin1String("badge"))
                overVeil -= QRegion(frame.rect.toAlignedRect());
        }
        m_sky->setMask(behind);
        m_veil->setMask(overVeil);
    }
    m_halo->stackUnder(m_sky);
    m_veil->raise();
    m_detailsButton->raise();
}

void MoonView::relayout()
{
    // A capture's pinned time stands; else the minute source's.
    const QDateTime today = m_env.pinnedTime ? *m_env.pinnedTime
        : m_now.isValid()                    ? m_now
                                             : SnapshotClock::systemNow();
    const Pacing pacing = MoonView::pacing(m_env, animated());
    if (!(pacing == m_pacing)) {
        delete m_paced;
        delete m_sky;
        delete m_veil;
        delete m_halo;
    }
    m_pacing = pacing;

    MoonBody::Input in;
    in.size = m_size;
    in.offset = offset();
    in.browsed = m_dayOffset != 0;
    in.now = MoonWidget::shownDate(today, in.offset);
    in.theme = TileTheme::resolve(m_env);
    in.coordinate = coordinate();
    in.page = m_page;
    in.showsStars = showsStars();
    in.layers = pacing.renderServer;
    in.corner = TileTheme::contentCorner(m_env);
    in.solidWhiteTile = m_env.solidWhiteTile;
    in.keepPicked = TileTheme::keepsPickedColors(m_env);
    in.sceneTime = m_sceneTime;
    // Frames repeat while anything moves: on the timeline, and under the layer
    // scenes, whose frames repaint the tile below them. A capture paints once:
    // reusing would only cost it. With the halo and the sky in layers the face
    // lies on clear pixels, where its kept picture lands as painted in place,
    // and each minute's new phase keeps the unlit face from the last.
    if ((pacing.live || pacing.renderServer) && !m_env.snapshotMode) {
        if (!m_face)
            m_face = std::make_shared<MoonFaceCache>();
    } else {
        m_face.reset();
    }
    in.face = m_face;
    if (pacing.live && !m_env.snapshotMode) {
        if (!m_skyFrames)
            m_skyFrames = std::make_shared<MoonSceneFrames>();
        if (!m_veilFrames)
            m_veilFrames = std::make_shared<MoonSceneFrames>();
        in.skyFrames = m_skyFrames;
        in.veilFrames = m_veilFrames;
    } else {
        m_skyFrames.reset();
        m_veilFrames.reset();
    }
    m_place = {in.coordinate, placeName()};
    if (MoonBody::hasDetails(m_size) && m_page == 1)
        in.placeName = m_place->second;
    const MoonBody body(in);
    if (pacing.renderServer)
        *m_sceneTime = 0;
    m_layout.run(body.view(size()), size());

    const auto details = m_layout.frame(QStringLiteral("details"));
    m_detailsButton->place(details.value_or(QRectF()));
    m_detailsButton->setAccessibleName(L(QStringLiteral("moon.details"), QStringLiteral("Moon details")));
    m_detailsButton->setAccessibleDescription(pageValue());

    if (pacing.renderServer) {
        placeLayers(body);
    } else if (!m_paced) {
        const bool paused = !pacing.live;
        m_paced = new PacedTimelineView(pacing.live ? 1.0 / pacing.fps : 1.0, paused, {}, this,
                                        [this, paused](const PacedContext& c) {
                                            const double seconds = c.date.isValid() ? c.date.toMSecsSinceEpoch() / 1000.0
                                                                                    : 0.0;
                                            *m_sceneTime = m_clock.time(seconds, paused);
                                            update();
                                        });
    }
    showFrame();
}

void MoonView::showFrame()
{
    // A part that starts to move as the body is laid out asks for the frame being drawn.
    if (m_inFrame)
        return;
    // The software timeline draws a new body every frame: nothing to keep.
    if (!m_pacing.renderServer || !m_pacing.live || m_env.snapshotMode) {
        m_kept.drop();
        update();
        return;
    }
    m_inFrame = true;
    const bool kept = m_kept.show(*this, [this](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_layout.paint(p);
    });
    m_inFrame = false;
    if (!kept)
        update();
}

void MoonView::paintEvent(QPaintEvent* event)
{
    if (m_pacing.renderServer && m_pacing.live) {
        QPainter p(this);
        if (m_kept.paint(p, *this))
            return;
    }
    m_inFrame = true;
    LaidOutTileView::paintEvent(event);
    m_inFrame = false;
}

} // namespace qv
