#pragma once

#include "widgets/common/LaidOutTileView.h"
#include "widgets/worldmap/WorldMapWidget.h"

#include <QDateTime>
#include <QPointer>
#include <memory>
#include <optional>

namespace qv {

class TimeSource;
class WorldMapPlotCache;

// The World Map tile: the land lit by the sun this minute, the UTC time and,
// on the largest sizes, a strip of city clocks. Resting the pointer on the
// map marks the nearest known city with its local time.
class WorldMapView : public LaidOutTileView {
    Q_OBJECT
public:
    WorldMapView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~WorldMapView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // The city marked now: the hovered one, else the "_city" seed of stills.
    std::optional<WorldCity> city() const;
    const std::optional<WorldCity>& hovered() const { return m_hovered; }
    // The pointer at a point of the tile; true when the marked city changed.
    bool hoverAt(const QPointF& point);
    int plotRenders() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void relayout();
    QDateTime now() const;

    QDateTime m_now;
    QPointer<TimeSource> m_source;
    std::optional<WorldCity> m_hovered;
    std::shared_ptr<WorldMapPlotCache> m_plot;
};

} // namespace qv
