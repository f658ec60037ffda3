#include "widgets/yearprogress/YearProgressView.h"

#include "parts/TileTheme.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/yearprogress/YearProgressBody.h"

#include <QLocale>
#include <QPainter>

namespace qv {

YearProgressView::YearProgressView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : LaidOutTileView(size, environment, parent)
{
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        relayout();
    });
    relayout();
}

void YearProgressView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    relayout();
}

void YearProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void YearProgressView::relayout()
{
    const QDateTime now = m_env.pinnedTime ? *m_env.pinnedTime
        : m_now.isValid()                  ? m_now
                                           : SnapshotClock::systemNow();
    const WidgetInstance* instance = this->instance();
    const YearProgressBody body(m_size, now, instance, TileTheme::resolve(m_env), QTimeZone::systemTimeZone(),
                                QLocale::system().firstDayOfWeek());
    m_layout.run(body.view(size()), size());
    update();
}

} // namespace qv
