/*
 * Drives a sensor tile from two sides: ticks, showing and a new environment ask the store to
 * refresh, while the store's change signal, a resize and a new environment lay the tile out again.
 * relayout() is pure virtual here, so the constructor leaves the first layout to these later
 * calls.
 */
#include "widgets/common/SensorTileView.h"

#include "services/sensors/SensorStore.h"
#include "time/TimeSource.h"

namespace qv {

SensorTileView::SensorTileView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    m_source = TimeSource::make(true, m_env.tickerReference, this, [this](const QDateTime&) { sample(); });
    watchStore();
}

SensorStore* SensorTileView::store() const
{
    return m_env.services.sensors;
}

bool SensorTileView::showsDemo() const
{
    return m_env.snapshotMode || m_env.showsDemoContent || !m_env.fetchesLiveData || !m_env.hardwareSamplingAllowed
        || !store();
}

void SensorTileView::sample()
{
    // showsDemo() is also true without a store, so store() is not null past this test.
    if (!showsDemo() && isVisible())
        store()->refresh();
}

void SensorTileView::watchStore()
{
    if (m_watched == store())
        return;
    disconnect(m_storeChanged);
    m_watched = store();
    if (m_watched)
        m_storeChanged = connect(m_watched, &SensorStore::snapshotChanged, this, [this] {
            if (!showsDemo())
                relayout();
        });
}

void SensorTileView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    // store() reads m_env, so the new environment must be in place before the signal is moved to
    // its store.
    watchStore();
    relayout();
    sample();
}

void SensorTileView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void SensorTileView::showEvent(QShowEvent* event)
{
    TileView::showEvent(event);
    sample();
}

} // namespace qv
