#pragma once

#include "services/sensors/SensorSnapshot.h"
#include "widgets/common/SensorTileView.h"

#include <QMetaObject>
#include <QPointer>

namespace qv {

class SensorStore;
class TimeSource;

// The Temperature tile: the chip's temperature over a heat bar, rows for the
// battery and storage and, on the large tile, the fans. It asks the shared
// sensor store for readings on each tick while live and allowed to sample,
// and lays out again only when the store publishes a change.
class SensorsView : public SensorTileView {
    Q_OBJECT
public:
    SensorsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    const SensorSnapshot& shownSnapshot() const;
    int layouts() const { return m_layouts; }

private:
    void relayout() override;

    int m_layouts = 0;
};

} // namespace qv
