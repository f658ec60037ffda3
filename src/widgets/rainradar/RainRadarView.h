#pragma once

#include "widgets/common/LaidOutTileView.h"
#include "services/weather/FixedLocation.h"
#include "services/weather/RainRadarService.h"
#include "widgets/rainradar/RainRadarWidget.h"

#include <QDateTime>
#include <QPointer>
#include <optional>

namespace qv {

class TileFigureArea;
class TimeSource;

// The Rain Radar tile: a map around the place with the radar's rain laid over
// it and looped through its hours, the picture's time, official warnings, a
// rain note and a timeline. The wheel moves through the pictures by hand for 20 s.
class RainRadarView : public LaidOutTileView {
    Q_OBJECT
public:
    RainRadarView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~RainRadarView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    void scroll(int steps);
    // One tick of the application clock.
    void tick(const QDateTime& t);
    const RainRadarWidget::Pick& pick() const { return m_pick; }
    const QDateTime& shownTime() const { return m_now; }
    std::optional<QPointF> coordinate() const;
    QString placeName() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void relayout();
    // Reads what the tick and the services need from the settings: on a
    // settings change, not every second.
    void readOptions();
    bool demo() const { return m_env.snapshotMode || m_env.showsDemoContent; }
    bool animates() const;
    void ensureServices(const QDateTime& t);
    // The radar pictures' area: the place, the zoom's width, the pixel buckets of this size.
    std::optional<RainRadarArea> area() const;

    QDateTime m_now;
    bool m_loop = true;
    bool m_warnings = true;
    RainRadarWidget::Zoom m_zoom = RainRadarWidget::Zoom::region;
    std::optional<FixedLocation> m_place;
    RainRadarWidget::Pick m_pick;
    QPointer<TimeSource> m_source;
    void placeTimeline(const QString& shown);
    QPointer<TileFigureArea> m_timelineArea; // names the timeline and shows its tooltip
    QString m_loggedPicture;
    QString m_loggedFailure;
};

} // namespace qv
