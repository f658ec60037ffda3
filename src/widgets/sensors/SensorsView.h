#pragma once

#include "services/sensors/SensorSnapshot.h"
#include "widgets/common/LaidOutTileView.h"

#include <QMetaObject>
#include <QPointer>

namespace qv {

class SensorStore;
class TimeSource;

// The Temperature tile: the chip's temperature over a heat bar, rows for the
// battery and storage and, on the large tile, the fans. It asks the shared
// sensor store for readings on each tick while live and allowed to sample,
// and lays out again only when the store publishes a change.
class SensorsView : public LaidOutTileView {
    Q_OBJECT
public:
    SensorsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;

    // Demo readings unless live and allowed to sample, so no preview reads hardware.
    bool showsDemo() const;
    const SensorSnapshot& shownSnapshot() const;
    int layouts() const { return m_layouts; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    SensorStore* store() const;
    void sample();
    void watchStore();
    void relayout();

    QPointer<TimeSource> m_source;
    QMetaObject::Connection m_storeChanged;
    SensorStore* m_watched = nullptr;
    int m_layouts = 0;
};

} // namespace qv
