#pragma once

#include "widgets/common/LaidOutTileView.h"
#include "widgets/weather/WeatherBody.h"
#include "widgets/weather/WeatherScene.h"
#include "widgets/weather/WeatherTileModel.h"

#include <QDateTime>
#include <QPointer>
#include <QRegion>
#include <memory>

namespace qv {

class WeatherSceneStage;
class DrawnButtonArea;
class TimeSource;
class TileFigureArea;
class WeatherForecastPart;

// The weather tile: the reading of its place, or a status while there is
// none yet. Rebuilt on each weather-service change, each minute and each
// environment change; asks its place's service to refresh when due.
class WeatherWidgetView : public LaidOutTileView {
    Q_OBJECT
public:
    WeatherWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~WeatherWidgetView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    const WeatherTileModel& model() const { return *m_model; }
    // The status view on screen, if any (a WidgetNotice or a WidgetWaiting).
    QWidget* statusView() const { return m_status; }
    // The sky's scene as it stands: key, frame rate and back end.
    const WeatherScene& scene() const { return m_scene; }
    // The forecast hour or day under the pointer, if any.
    const std::optional<ForecastFocus>& focus() const { return m_focus; }
    bool showingDryWindow() const { return m_showingDryWindow; }
    // How many times the body was laid out (one per change that reaches the tile).
    int layouts() const { return m_layouts; }
    // The forecast parts shown now, and the stand-in screen readers meet for one.
    const QList<WeatherBody::HoverPart>& forecastParts() const { return m_parts; }
    WeatherForecastPart* forecastPart(const QString& id) const;
    // The focus the pointer at `at` asks for, if any.
    std::optional<ForecastFocus> focusAt(const QPointF& at) const;
    // Moves the focus as the pointer does; the same focus again changes nothing.
    void setForecastFocus(const ForecastFocus& focus);
    // Where a change of the forecast focus shows, in the layout as it stands
    // (the day parts only with `days`); none when it may show anywhere (a sky
    // that follows the focused condition).
    std::optional<QRegion> focusRegion(bool days) const;

    // The inputs of a tile as this view reads them; for the view and its tests.
    static WeatherTileModel::Inputs inputsFor(WidgetSize size, const ViewEnvironment& environment,
                                              const QDateTime& now, bool overTile = false,
                                              std::optional<ForecastFocus> focus = {}, bool showingDryWindow = false);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void showTime(const QDateTime& time);
    // Lays the tile out again; repaints `dirty` only when given.
    void rebuild(const std::optional<QRegion>& dirty = std::nullopt);
    void refreshIfDue(bool minute);
    void placeStatus();
    void placeForecastParts();
    void placeFigures();

    QDateTime m_now;
    QPointer<TimeSource> m_source;
    std::unique_ptr<WeatherTileModel> m_model;
    QPointer<QWidget> m_status;
    std::optional<WeatherStatus> m_shownStatus;
    QColor m_statusInk;
    QPointer<DrawnButtonArea> m_pill;
    QPointer<DrawnButtonArea> m_chip;
    QPointer<DrawnButtonArea> m_dryOpen;
    QPointer<DrawnButtonArea> m_dryClose;
    bool m_showingDryWindow = false;
    bool m_overTile = false;
    std::optional<ForecastFocus> m_focus;
    QList<WeatherBody::HoverPart> m_parts;
    QList<WeatherForecastPart*> m_partAreas;
    QList<WeatherBody::Figure> m_figures;
    QList<TileFigureArea*> m_figureAreas;
    WeatherScene m_scene;
    WeatherSceneStage* m_stage = nullptr;
    QString m_refreshedKey;
    bool m_shownOnce = false;
    int m_layouts = 0;
};

} // namespace qv
