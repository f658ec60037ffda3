#pragma once

#include "widgets/common/LaidOutTileView.h"

#include <QMetaObject>
#include <QPointer>

namespace qv {

class SensorStore;
class TimeSource;

// A tile over the shared sensor store (temperatures and fans): it asks the
// store on each tick and on coming on screen while live and allowed to
// sample, and lays out again only when the store publishes a change. The
// store keeps to one read per 3 s whatever the number of tiles asking.
class SensorTileView : public LaidOutTileView {
    Q_OBJECT
public:
    SensorTileView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);

    void setEnvironment(const ViewEnvironment& environment) override;

    // Demo readings unless live and allowed to sample, so no preview reads hardware.
    bool showsDemo() const;

protected:
    SensorStore* store() const;
    void sample();
    virtual void relayout() = 0;

    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void watchStore();

    QPointer<TimeSource> m_source;
    QMetaObject::Connection m_storeChanged;
    SensorStore* m_watched = nullptr;
};

} // namespace qv
