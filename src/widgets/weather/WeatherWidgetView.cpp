#include "widgets/weather/WeatherWidgetView.h"

#include "parts/TileTheme.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "services/weather/LocationConsent.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherService.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/weather/scene/WeatherSceneStage.h"
#include "widgets/weather/WeatherBody.h"

#include <QLocale>
#include <QMouseEvent>

namespace qv {

WeatherWidgetView::WeatherWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    m_now = m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow();
    connect(&WeatherHub::shared(), &WeatherHub::changed, this, [this] { rebuild(); });
    setMouseTracking(true);
    const auto askPrecise = [this] {
        if (m_model)
            WeatherService::service(WeatherTileModel::fixedLocation(m_model->inputs().settings))
                .requestPreciseLocation();
    };
    m_pill = new DrawnButtonArea(this, QStringLiteral("weather.precise"), askPrecise);
    m_pill->setToolTip(L(QStringLiteral("weather.precise.help"),
                         QStringLiteral("The place is approximate, taken from your internet connection. Click to use "
                                        "your exact location.")));
    m_chip = new DrawnButtonArea(this, QStringLiteral("weather.precise.chip"), askPrecise);
    m_chip->setToolTip(L(QStringLiteral("perm.weather.precise"), QStringLiteral("Precise location")));
    m_dryOpen = new DrawnButtonArea(this, QStringLiteral("weather.dry"), [this] {
        m_showingDryWindow = true;
        rebuild();
    });
    m_dryOpen->setToolTip(L(QStringLiteral("weather.dry.title"), QStringLiteral("Dry for 20 minutes?")));
    m_dryClose = new DrawnButtonArea(this, QStringLiteral("menu.close"), [this] {
        m_showingDryWindow = false;
        rebuild();
    });
    // The minute clock calls back at once: everything it touches exists by now.
    if (!m_env.pinnedTime)
        m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) { showTime(t); });
    rebuild();
}

WeatherWidgetView::~WeatherWidgetView() = default;

WeatherTileModel::Inputs WeatherWidgetView::inputsFor(WidgetSize size, const ViewEnvironment& env,
                                                      const QDateTime& now, bool overTile,
                                                      std::optional<ForecastFocus> focus, bool showingDryWindow)
{
    WeatherTileModel::Inputs in;
    in.size = size;
    if (env.widgetInstance && env.widgetInstance->settings)
        in.settings = *env.widgetInstance->settings;
    in.isLiveSurface = env.isLiveSurface;
    in.fetchesLiveData = env.fetchesLiveData;
    in.snapshotMode = env.snapshotMode;
    in.showsDemoContent = env.showsDemoContent;
    in.now = now;
    in.language = Localization::language();
    in.systemRegionIsUS = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    in.overTile = overTile;
    in.interactionDemo = env.interactionDemo;
    in.showingDryWindow = showingDryWindow;
    if (!env.snapshotMode)
        in.focus = focus;
    in.picturePill = qEnvironmentVariable("QVX_WEATHER_PRECISE") == QLatin1String("1");
    in.consentNotDetermined = LocationConsents::read(Preferences::standard()) == LocationConsent::notDetermined;
    // Pictures and galleries never read (or make) a service.
    if (!env.snapshotMode && !env.showsDemoContent) {
        const WeatherService& s = WeatherService::service(WeatherTileModel::fixedLocation(in.settings));
        in.service = WeatherTileModel::Service{s.state(), s.lastGood(), s.lastGoodAt()};
    }
    return in;
}

void WeatherWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    if (m_env.pinnedTime)
        m_now = *m_env.pinnedTime;
    rebuild();
}

void WeatherWidgetView::showTime(const QDateTime& time)
{
    m_now = time;
    rebuild();
    refreshIfDue(true);
}

void WeatherWidgetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (!m_shownOnce) {
        m_shownOnce = true;
        refreshIfDue(false);
    }
}

void WeatherWidgetView::enterEvent(QEnterEvent* event)
{
    LaidOutTileView::enterEvent(event);
    m_overTile = true;
    rebuild();
}

void WeatherWidgetView::leaveEvent(QEvent* event)
{
    LaidOutTileView::leaveEvent(event);
    m_overTile = false;
    m_focus.reset(); // leaving the tile ends the forecast focus
    rebuild();
}

void WeatherWidgetView::mouseMoveEvent(QMouseEvent* event)
{
    LaidOutTileView::mouseMoveEvent(event);
    const QPointF at = event->position();
    std::optional<ForecastFocus> wanted;
    for (int i = 0; i < 12 && !wanted; ++i) {
        if (const auto r = m_layout.frame(QStringLiteral("hour%1").arg(i)); r && r->contains(at))
            wanted = ForecastFocus{ForecastFocus::Kind::hour, i};
        else if (const auto d = m_layout.frame(QStringLiteral("day%1").arg(i)); d && d->contains(at))
            wanted = ForecastFocus{ForecastFocus::Kind::day, i};
    }
    // Moving off a forecast part keeps the focus until the pointer leaves the tile.
    if (wanted && wanted != m_focus) {
        m_focus = wanted;
        rebuild();
    }
}

void WeatherWidgetView::refreshIfDue(bool minute)
{
    if (!m_model || !m_model->drivesFetch() || !m_shownOnce)
        return;
    // First show and a new place ask at once; otherwise each minute.
    const QString key = m_model->locationKey();
    if (!minute && key == m_refreshedKey)
        return;
    m_refreshedKey = key;
    WeatherService::service(WeatherTileModel::fixedLocation(m_model->inputs().settings)).refreshIfStale(m_now);
}

void WeatherWidgetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

void WeatherWidgetView::rebuild()
{
    m_model = std::make_unique<WeatherTileModel>(inputsFor(m_size, m_env, m_now, m_overTile, m_focus, m_showingDryWindow));
    ++m_layouts;
    m_scene = WeatherScene::of(*m_model, {m_env.animationPace, m_env.reduceMotion, m_env.coreAnimationAtAnyPace});
    if (!m_stage)
        m_stage = new WeatherSceneStage(this);
    m_stage->configure({WeatherSceneStage::specFor(m_scene, *m_model)}, m_scene.fps, m_scene.frozen,
                       WeatherSceneStage::backEndOf(m_scene));
    const WeatherBody::SceneScope animatedSky(m_stage->painter());
    const Theme theme = TileTheme::resolve(m_env);
    if (m_model->status()) {
        m_layout.run(WeatherBody(*m_model, theme, m_env.solidWhiteTile).statusBackdrop(), size());
    } else {
        m_layout.run(WeatherBody(*m_model, theme, m_env.solidWhiteTile).view(size()), size());
    }
    placeStatus();
    const auto pill = m_layout.frame(QStringLiteral("pill"));
    m_pill->place(pill && !m_model->status() ? pill->adjusted(-3, -3, 3, 3) : QRectF());
    const auto chip = m_layout.frame(QStringLiteral("chip"));
    m_chip->place(chip ? *chip : QRectF());
    m_chip->raise(); // above a status view
    const auto dryOpen = m_layout.frame(QStringLiteral("drybutton"));
    m_dryOpen->place(dryOpen && !m_model->status() ? *dryOpen : QRectF());
    const auto dryClose = m_layout.frame(QStringLiteral("dryclose"));
    m_dryClose->place(dryClose && !m_model->status() ? *dryClose : QRectF());
    if (m_shownOnce && m_model->locationKey() != m_refreshedKey)
        refreshIfDue(false);
    update();
}

void WeatherWidgetView::placeStatus()
{
    const std::optional<WeatherStatus>& status = m_model->status();
    if (status != m_shownStatus) {
        delete m_status;
        m_shownStatus = status;
        if (status) {
            using K = WeatherStatus::Kind;
            const Theme theme = TileTheme::resolve(m_env);
            const bool small = m_size == WidgetSize::small;
            const bool narrow = small || m_size == WidgetSize::tall;
            const bool row = m_size == WidgetSize::wide || m_size == WidgetSize::banner;
            const double s = small ? 20 : row ? 18 : 24;
            const QColor ink = m_env.solidWhiteTile ? theme.textPrimary.toQColor() : QColor(Qt::white);
            if (status->kind == K::loading) {
                m_status = new WidgetWaiting(
                    {status->symbol(), small ? std::nullopt : std::optional<QString>(status->detail()), theme, s,
                     false, ink},
                    m_env, this);
            } else {
                QString message = status->detail();
                if (narrow && status->kind != K::failed)
                    message = L(QStringLiteral("widget.setup.short"), QStringLiteral("Set up in Settings"));
                WidgetNotice::Content c;
                c.symbol = status->symbol();
                c.title = status->title();
                c.message = message;
                c.theme = theme;
                c.size = s;
                c.ink = ink;
                c.layout = small ? WidgetNotice::Layout::symbol
                    : row        ? WidgetNotice::Layout::row
                                 : WidgetNotice::Layout::column;
                m_status = new WidgetNotice(c, this);
            }
        }
    }
    if (m_status) {
        m_status->setGeometry(rect());
        m_status->show();
    }
}

void WeatherWidgetView::paintEvent(QPaintEvent* event) { LaidOutTileView::paintEvent(event); }

} // namespace qv
