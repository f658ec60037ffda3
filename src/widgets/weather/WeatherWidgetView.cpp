/*
 * Keeps a weather tile on screen by deriving everything from one fresh WeatherTileModel per
 * rebuild(). Clock ticks, pointer events, resizes, service changes and the buttons that open and
 * close the dry-window card store their new value where there is one, then call rebuild(), which
 * lays out the body and moves the child widgets onto the resulting frames. Fetching runs beside
 * this: refreshIfDue() asks the place's service for data, and the hub's change signal leads back
 * to rebuild(). The place functions read m_model, m_layout, m_parts and m_figures, so they must
 * run after these are renewed.
 */
#include "widgets/weather/WeatherWidgetView.h"

#include "look/ThemeStore.h"
#include "parts/TileTheme.h"
#include "platform/ScreenReaderStatus.h"
#include "parts/WidgetNotice.h"
#include "parts/WidgetWaiting.h"
#include "services/weather/LocationConsent.h"
#include "services/weather/WeatherHub.h"
#include "services/weather/WeatherLog.h"
#include "services/weather/WeatherService.h"
#include "settings/Localization.h"
#include "settings/Preferences.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/common/DrawnButton.h"
#include "widgets/weather/scene/WeatherSceneStage.h"
#include "widgets/weather/WeatherBody.h"
#include "widgets/common/TileFigureArea.h"
#include "widgets/weather/WeatherForecastPart.h"

#include <QLocale>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

namespace qv {

WeatherWidgetView::WeatherWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    setPaintsInPool(true);
    // Set before anything can call rebuild(), because the model takes its time from m_now.
    m_now = m_env.pinnedTime ? *m_env.pinnedTime : SnapshotClock::systemNow();
    if (auto* hub = m_env.services.weatherChanges)
        connect(hub, &WeatherHub::changed, this, [this] { rebuild(); });
    // The same three conditions guard the reader in inputsFor(), so the tile listens to the reader
    // exactly where the model also takes its state as an input.
    if (auto* reader = m_env.services.screenReader && !m_env.snapshotMode && !m_env.showsDemoContent ? m_env.services.screenReader() : nullptr)
        connect(reader, &platform::ScreenReaderStatus::changed, this, [this] { rebuild(); });
    setMouseTracking(true);
    // The service is looked up at the click, from the current model's settings, so a place changed
    // after construction is the one asked. The buttons exist before the first model does, hence
    // the check.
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
    // With a pinned time there is no TimeSource to call back, so this call builds the first model
    // and layout.
    rebuild();
}

WeatherWidgetView::~WeatherWidgetView() = default;

// Reads no member of the view: what it needs comes in as arguments or from process-wide state such
// as the language, the system locale, the preferences and one environment variable.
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
    // Snapshots ignore the pointer's focus, so a picture doesn't depend on where the mouse happens
    // to be.
    if (!env.snapshotMode)
        in.focus = focus;
    in.picturePill = qEnvironmentVariable("QVX_WEATHER_PRECISE") == QLatin1String("1");
    in.consentNotDetermined = LocationConsents::read(Preferences::standard()) == LocationConsent::notDetermined;
    if (!env.snapshotMode && !env.showsDemoContent && env.services.screenReader)
        in.screenReader = env.services.screenReader()->enabled();
    // Pictures and galleries never read (or make) a service.
    if (!env.snapshotMode && !env.showsDemoContent) {
        // The state and last reading are copied into the inputs, so the model keeps a fixed
        // picture of the service until the next rebuild. In snapshots and demos the optional stays
        // empty, which tells the model that no service is read.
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
    // placeStatus() keeps an existing status view while the status is unchanged, so a waiting view
    // would otherwise hold on to the old environment. The cast gives null for a notice or for no
    // status view at all.
    if (auto* waiting = qobject_cast<WidgetWaiting*>(m_status.data()))
        waiting->setEnvironment(m_env);
    rebuild();
}

// The rebuild comes first so that refreshIfDue() judges a model made for the new time. Ticks that
// arrive before the first show still update the tile but fetch nothing, as m_shownOnce is false
// then.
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
        // Must be set before the call below, which returns early while it is false. Hiding and
        // showing the tile again does not ask from here a second time.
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
    // Leaving the tile ends the forecast focus.
    const bool focused = m_focus.has_value();
    // Cleared before the rebuild, so the temperature logged afterwards is the one shown without a
    // focus.
    m_focus.reset();
    rebuild();
    if (focused)
        qCInfo(lcWeather).noquote() << QStringLiteral("tile focus: none, %1")
                                           .arg(WeatherTileModel::temperatureText(m_model->focusTemperature()));
}

void WeatherWidgetView::mouseMoveEvent(QMouseEvent* event)
{
    LaidOutTileView::mouseMoveEvent(event);
    // Moving off a forecast part keeps the focus until the pointer leaves the tile.
    if (const auto wanted = focusAt(event->position()))
        setForecastFocus(*wanted);
}

// Turns a point in the tile into an hour or day. Gives none while a status or the dry-window card
// is shown, or when no part yields an item there.
std::optional<ForecastFocus> WeatherWidgetView::focusAt(const QPointF& at) const
{
    if (!m_model || m_model->status() || m_model->showsDryWindowCard())
        return std::nullopt;
    for (const WeatherBody::HoverPart& part : m_parts) {
        const auto r = m_layout.frame(part.id);
        if (!r || !r->contains(at))
            continue;
        // The model's helpers expect a distance from the part's own edge: with a left edge at 40,
        // a pointer at x 100 is passed as 60. Vertical parts measure from the top instead. If the
        // helper finds no item, the loop goes on to the next part.
        const std::optional<int> item = part.curve
            ? WeatherTileModel::curveIndex(at.x() - r->left(), r->width(), part.count)
            : part.vertical ? WeatherTileModel::forecastCell(at.y() - r->top(), r->height(), part.count)
                            : WeatherTileModel::forecastCell(at.x() - r->left(), r->width(), part.count);
        if (item)
            return ForecastFocus{part.kind, *item};
    }
    return std::nullopt;
}

void WeatherWidgetView::setForecastFocus(const ForecastFocus& focus)
{
    // Mouse moves arrive far more often than the item changes; moving within the same hour ends
    // here without a new layout.
    if (m_focus == focus)
        return;
    // Only the parts that show the focus are painted again.
    const bool days = focus.kind == ForecastFocus::Kind::day || (m_focus && m_focus->kind == ForecastFocus::Kind::day);
    // Taken before rebuild(), which replaces the layout, so the old places of the parts are
    // repainted too. The day parts are included when the focus enters a day or leaves one: going
    // from day 2 to hour 5 must also clear the mark on day 2.
    std::optional<QRegion> dirty = focusRegion(days);
    // Evaluated once before and once after rebuild(), since that call replaces both m_scene and
    // m_model.
    auto sky = [this] { return m_model ? WeatherSceneStage::specFor(m_scene, *m_model) : WeatherSceneSpec(); };
    const WeatherSceneSpec skyBefore = sky();
    m_focus = focus;
    rebuild(dirty);
    // The sky follows the focused hour or day: a new sky repaints the tile.
    if (sky() != skyBefore)
        update();
    else if (dirty) {
        // Parts may have moved or grown in the new layout, so their new frames are added to the
        // region already queued by rebuild(). Without a region the whole tile is painted.
        if (const auto after = focusRegion(days))
            update(*after);
        else
            update();
    }
    // One line per change, for the desktop checks: what the tile now shows.
    qCInfo(lcWeather).noquote() << QStringLiteral("tile focus: %1 %2, %3")
                                       .arg(focus.kind == ForecastFocus::Kind::hour ? QStringLiteral("hour")
                                                                                    : QStringLiteral("day"))
                                       .arg(focus.index)
                                       .arg(WeatherTileModel::temperatureText(m_model->focusTemperature()));
}

WeatherForecastPart* WeatherWidgetView::forecastPart(const QString& id) const
{
    // Areas out of use stay in the list but hidden, so they are skipped. isHidden() tells whether
    // the area itself was hidden, so this also works while the tile is not on screen.
    for (WeatherForecastPart* area : m_partAreas)
        if (area->objectName() == id && !area->isHidden())
            return area;
    return nullptr;
}

void WeatherWidgetView::placeForecastParts()
{
    // Areas are matched by id and struck off this list once claimed; whatever remains is hidden at
    // the end and kept for a later layout. While a status is shown m_parts is empty, so all areas
    // end up hidden.
    QList<WeatherForecastPart*> unused = m_partAreas;
    for (const WeatherBody::HoverPart& part : std::as_const(m_parts)) {
        WeatherForecastPart* area = nullptr;
        for (WeatherForecastPart* a : std::as_const(unused))
            if (a->objectName() == part.id) {
                area = a;
                break;
            }
        if (area) {
            unused.removeOne(area);
        } else {
            area = new WeatherForecastPart(part.id, this);
            // The kind is captured when the area is created and not renewed on reuse, so a part id
            // must keep standing for the same kind. A choice made here takes the same path as the
            // pointer.
            connect(area, &WeatherForecastPart::chosen, this,
                    [this, kind = part.kind](int item) { setForecastFocus(ForecastFocus{kind, item}); });
            m_partAreas << area;
        }
        const bool hours = part.kind == ForecastFocus::Kind::hour;
        QStringList values;
        std::optional<int> index;
        if (part.curve) {
            // The curve may draw a focused day's hours rather than the coming ones, so its labels
            // come from curveHours(), for example "14, 26°".
            for (const WxHourEntry& h : m_model->curveHours())
                values << h.hour + QStringLiteral(", ") + QString::number(h.temp) + QStringLiteral("\u00b0");
        } else {
            values = hours ? m_model->hourValues(part.count) : m_model->dayValues(part.count);
        }
        // Stays empty when nothing of this part's kind is focused. For days, the focused day's id
        // doubles as its index among the values.
        if (hours)
            index = m_model->scrubIndex();
        else if (const auto day = m_model->scrubbedDay())
            index = day->id;
        area->setItems(hours ? L(QStringLiteral("weather.dashboard.hours"), QStringLiteral("Next hours"))
                             : L(QStringLiteral("weather.forecast"), QStringLiteral("FORECAST")),
                       values, index);
        const auto r = m_layout.frame(part.id);
        area->setGeometry(r ? r->toAlignedRect() : QRect());
        area->setVisible(r.has_value() && !m_model->status());
    }
    for (WeatherForecastPart* a : std::as_const(unused))
        a->hide();
}

// Does nothing until the tile has been shown once, or if the model says this tile does not drive
// fetching. With minute false it asks just for a place not asked for yet; with minute true it asks
// on each call.
void WeatherWidgetView::refreshIfDue(bool minute)
{
    if (!m_model || !m_model->drivesFetch() || !m_shownOnce)
        return;
    // First show and a new place ask at once; otherwise each minute.
    const QString key = m_model->locationKey();
    if (!minute && key == m_refreshedKey)
        return;
    // Recorded before the service is called: should a change be reported during that call, the
    // nested rebuild() finds the key already equal and does not ask again.
    m_refreshedKey = key;
    WeatherService::service(WeatherTileModel::fixedLocation(m_model->inputs().settings)).refreshIfStale(m_now);
}

void WeatherWidgetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuild();
}

// The area a focus change can touch, from the current layout. None means it can't be narrowed
// down, and callers then repaint the whole tile.
std::optional<QRegion> WeatherWidgetView::focusRegion(bool days) const
{
    if (!m_model || m_model->status() || m_model->skyFill())
        return std::nullopt;
    // The sizes not listed here get no region and are painted whole.
    switch (m_size) {
    case WidgetSize::huge:
    case WidgetSize::panorama:
    case WidgetSize::grand:
    case WidgetSize::extraLarge:
        break;
    default:
        return std::nullopt;
    }
    QRegion region;
    // Parts missing from the current layout have no frame and add nothing, so one list serves all
    // four sizes. A frame from 10 to 50 is widened to 2 to 58.
    QStringList ids{QStringLiteral("current"), QStringLiteral("headline"), QStringLiteral("hourscard"),
                    QStringLiteral("hours"), QStringLiteral("curve")};
    if (days)
        ids << QStringLiteral("week") << QStringLiteral("daily");
    for (const QString& id : ids)
        if (const auto r = m_layout.frame(id))
            region += r->toAlignedRect().adjusted(-8, -8, 8, 8); // shadows and glows reach past a part
    if (region.isEmpty())
        return std::nullopt;
    return region;
}

// The order matters: the scene is derived from the model, the stage from the scene, and the layout
// from the body; the place functions then read the results. `dirty` limits just the repaint, never
// the layout work; without it the whole tile is painted.
void WeatherWidgetView::rebuild(const std::optional<QRegion>& dirty)
{
    m_model = std::make_unique<WeatherTileModel>(inputsFor(m_size, m_env, m_now, m_overTile, m_focus, m_showingDryWindow));
    ++m_layouts;
    m_scene = WeatherScene::of(*m_model, {m_env.animationPace, m_env.reduceMotion, m_env.coreAnimationAtAnyPace});
    if (!m_stage)
        m_stage = new WeatherSceneStage(this);
    m_stage->configure({WeatherSceneStage::specFor(m_scene, *m_model)}, m_scene.fps, m_scene.frozen,
                       WeatherSceneStage::backEndOf(m_scene));
    // A named local, so it lasts while the body below is built and laid out; an unnamed one would
    // end on this line.
    const WeatherBody::SceneScope animatedSky(m_stage->painter());
    const Theme theme = TileTheme::resolve(m_env);
    const WeatherBody body(*m_model, theme, m_env.solidWhiteTile, m_env.themeStore && m_env.themeStore->uniformColors(),
                           TileTheme::contentCorner(m_env));
    // With a status only the backdrop is laid out. Clearing both lists keeps hover parts and
    // figures of the previous content from staying active underneath.
    if (m_model->status()) {
        m_layout.run(body.statusBackdrop(), size());
        m_parts.clear();
        m_figures.clear();
    } else {
        m_layout.run(body.view(size()), size());
        m_parts = body.hoverParts();
        m_figures = body.figures();
    }
    placeStatus();
    placeForecastParts();
    placeFigures();
    const auto pill = m_layout.frame(QStringLiteral("pill"));
    // A button without a frame gets an empty rectangle. The pill's area reaches 3 beyond its
    // drawing on each side, so a 60 by 20 pill reacts over 66 by 26.
    m_pill->place(pill && !m_model->status() ? pill->adjusted(-3, -3, 3, 3) : QRectF());
    // Unlike the other buttons, the chip is also placed while a status is shown.
    const auto chip = m_layout.frame(QStringLiteral("chip"));
    m_chip->place(chip ? *chip : QRectF());
    m_chip->raise(); // above a status view
    const auto dryOpen = m_layout.frame(QStringLiteral("drybutton"));
    m_dryOpen->place(dryOpen && !m_model->status() ? *dryOpen : QRectF());
    const auto dryClose = m_layout.frame(QStringLiteral("dryclose"));
    m_dryClose->place(dryClose && !m_model->status() ? *dryClose : QRectF());
    // Catches a place changed through the settings without waiting for the next minute. Before the
    // first show this is left to showEvent().
    if (m_shownOnce && m_model->locationKey() != m_refreshedKey)
        refreshIfDue(false);
    if (dirty)
        update(*dirty);
    else
        update();
}

void WeatherWidgetView::placeFigures()
{
    // One stand-in per titled figure, reused by position; the rest hidden.
    for (qsizetype i = 0; i < m_figures.size(); ++i) {
        const WeatherBody::Figure& f = m_figures[i];
        // The list grows by one exactly when the index reaches its end, so the access below stays
        // in range. With 3 areas and 5 figures, two are added; if 2 figures follow later, the last
        // three areas are hidden.
        if (i == m_figureAreas.size())
            m_figureAreas << new TileFigureArea(f.id, this);
        TileFigureArea* area = m_figureAreas[i];
        // Reuse goes by position, so an area may have stood for another figure before and needs
        // the new id as its name.
        area->setObjectName(f.id);
        area->setFigure(f.title, f.value);
        const auto r = m_layout.frame(f.id);
        area->setGeometry(r ? r->toAlignedRect() : QRect());
        area->setVisible(r.has_value());
    }
    for (qsizetype i = m_figures.size(); i < m_figureAreas.size(); ++i)
        m_figureAreas[i]->hide();
}

bool WeatherWidgetView::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        // The base class doesn't get tooltip events. Where no figure has a tip, one still open
        // from another spot is hidden.
        if (!TileFigureArea::showTip(this, static_cast<QHelpEvent*>(event)))
            QToolTip::hideText();
        return true;
    }
    return LaidOutTileView::event(event);
}

void WeatherWidgetView::placeStatus()
{
    const std::optional<WeatherStatus>& status = m_model->status();
    // The status view is replaced only when the status differs, so an ordinary rebuild, such as
    // each minute's, keeps the existing one.
    if (status != m_shownStatus) {
        // m_status is a guarded pointer and turns null here, so the check at the end skips it when
        // no new status follows.
        delete m_status;
        m_shownStatus = status;
        if (status) {
            using K = WeatherStatus::Kind;
            const Theme theme = TileTheme::resolve(m_env);
            const bool small = m_size == WidgetSize::small;
            const bool narrow = small || m_size == WidgetSize::tall;
            const bool row = m_size == WidgetSize::wide || m_size == WidgetSize::banner;
            // Gives 20 for small, 18 for the wide and banner rows, and 24 for the other sizes,
            // tall included.
            const double s = small ? 20 : row ? 18 : 24;
            const QColor ink = m_env.solidWhiteTile ? theme.textPrimary.toQColor() : QColor(Qt::white);
            if (status->kind == K::loading) {
                m_status = new WidgetWaiting(
                    {status->symbol(), small ? std::nullopt : std::optional<QString>(status->detail()), theme, s,
                     false, ink},
                    m_env, this);
            } else {
                QString message = status->detail();
                // Small and tall tiles replace the detail of a denied or unfound place with a
                // short hint. A failure keeps its text, as that carries the service's own message.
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
    // Runs on each rebuild so that a kept view follows the tile's size. A child created under a
    // visible parent stays hidden until show() is called.
    if (m_status) {
        m_status->setGeometry(rect());
        m_status->show();
    }
}

void WeatherWidgetView::paintEvent(QPaintEvent* event) { LaidOutTileView::paintEvent(event); }

} // namespace qv
