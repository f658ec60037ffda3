#pragma once

#include "services/weather/AirQualityService.h"
#include "kit/Motion.h"
#include "parts/UnderGlowView.h"
#include "widgets/common/LaidOutTileView.h"

#include <QColor>
#include <QImage>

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

    // The gauge's glow: a disc as wide as the ring, blurred 10 points, in a
    // square this much wider; it breathes 0.1 ± 0.05 over 5.71 s on the
    // overlay's layer (at most 12 frames a second) where motion plays, from
    // this many seconds into its breath, and stands still elsewhere.
    static constexpr double glowMargin = 60;
    static constexpr double glowStart = 137;
    bool glowBreathes() const;
    UnderGlowView* glow() const { return m_glow; }
    // The index's roll and the arc's ease.
    kit::Motion& motion() { return m_motion; }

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
    QImage glowSprite(double side, const QColor& tint, double scale);
    void placeGlow(const std::optional<QColor>& tint);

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
    kit::Motion m_motion{[this] { kit::updatePlaceOfParts(*this, m_motion, m_layout); }};
    QPointer<UnderGlowView> m_glow;
    double m_glowPhase = glowStart;
    QColor m_layoutTint;
    QImage m_sprite;
    QString m_spriteKey;
};

} // namespace qv
