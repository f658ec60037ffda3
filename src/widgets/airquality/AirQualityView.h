#pragma once

#include "services/weather/AirQualityService.h"
#include "widgets/common/LaidOutTileView.h"

#include <QDateTime>
#include <QPointer>
#include <QTimer>
#include <optional>

namespace qv {

class DrawnButtonArea;
class TimeSource;
class WidgetWaiting;

// The Air Quality tile: the index of the place as a ring gauge on the EU or
// US scale, pollutant chips, UV and pollen, and bars of the coming hours
// with a readout under the pointer. A click on the gauge's block flips the scale.
class AirQualityView : public LaidOutTileView {
    Q_OBJECT
public:
    AirQualityView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~AirQualityView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    std::optional<QPointF> coordinate() const;
    // The reading shown: the demo one in pictures, else the service's for the place.
    std::optional<AirReading> shownReading() const;
    bool usesUSScale(const AirReading& reading) const;
    WxAirQuality::Band band(const AirReading& reading) const;
    QString placeName() const;
    // The bar drawn as hovered: the pointer's, else the "_hoverBar" seed.
    std::optional<int> hoveredBar() const;
    void hoverBar(std::optional<int> index);
    void flipScale();
    void toggleExtras();
    bool showsExtras() const { return m_showsExtras; }
    // The place the refresh loop runs for ("loc|lat|lon").
    const QString& refreshKey() const { return m_refreshKey; }
    WidgetWaiting* waiting() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void relayout();
    void restartRefresh();
    void refreshRound();
    bool demo() const { return m_env.snapshotMode || m_env.showsDemoContent; }

    QDateTime m_now;
    QPointer<TimeSource> m_source;
    QPointer<WidgetWaiting> m_waiting;
    DrawnButtonArea* m_scaleButton = nullptr;
    DrawnButtonArea* m_detailsButton = nullptr;
    bool m_scaleFlipped = false;
    bool m_showsExtras = false;
    std::optional<int> m_hoverBar;
    QString m_refreshKey;
    int m_waitRounds = 0;
    QTimer m_refresh;
};

} // namespace qv
