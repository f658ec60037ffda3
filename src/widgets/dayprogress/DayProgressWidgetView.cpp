#include "widgets/dayprogress/DayProgressWidgetView.h"

#include "parts/TileTheme.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/dayprogress/DayProgressBody.h"


namespace qv {

DayProgressWidgetView::DayProgressWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        relayout();
    });
    m_motion.setHeld(!m_env.allowsMotion());
    relayout();
}

DayProgressWidgetView::~DayProgressWidgetView() = default;

void DayProgressWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    m_motion.setHeld(!m_env.allowsMotion());
    relayout();
}

void DayProgressWidgetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DayProgressWidgetView::relayout()
{
    const QDateTime now = m_now.isValid() ? m_now
        : m_env.pinnedTime                ? *m_env.pinnedTime
                                          : SnapshotClock::systemNow();
    DayProgressBody body(m_size, now, instance(), TileTheme::resolve(m_env));
    body.setMotion(&m_motion);
    body.setUniformColors(m_env.tint.has_value());
    m_layout.run(body.view(size()), size());
    update();
}

} // namespace qv
