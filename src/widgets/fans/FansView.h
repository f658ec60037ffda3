#pragma once

#include "services/sensors/SensorSnapshot.h"
#include "widgets/common/SensorTileView.h"

#include <QMetaObject>
#include <QPointer>
#include <memory>

namespace qv {

class PacedTimelineView;
class SensorStore;
class TimeSource;

// The Fans tile: a fan glyph turning with the first fan, each fan's speed
// and share of its maximum, the effort on the large tile and the hottest
// temperature. It asks the shared sensor store for readings on each tick
// while live and allowed to sample. The turn repaints only the glyph, at most
// 30 times a second, and stands still at 0 rpm, in pictures, under Reduce
// Motion and while paused.
class FansView : public SensorTileView {
    Q_OBJECT
public:
    FansView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    QList<FanReading> readings() const;
    std::optional<double> temperature() const;
    bool spins() const;
    PacedTimelineView* spin() const { return m_spin; }
    double scrollOffset() const { return m_scroll; }

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout() override;
    void updateSpin();

    PacedTimelineView* m_spin = nullptr;
    std::shared_ptr<double> m_angle = std::make_shared<double>(0);
    double m_turn = 0; // seconds per turn while spinning
    double m_scroll = 0;
};

} // namespace qv
