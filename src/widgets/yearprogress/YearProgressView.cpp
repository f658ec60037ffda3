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
        // Most minutes change nothing the tile shows: the bar moves in steps of a segment.
        const std::optional<QString> key = body().shownKey();
        if (key && key == m_shownKey)
            return;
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

YearProgressBody YearProgressView::body() const
{
    const QDateTime now = m_env.pinnedTime ? *m_env.pinnedTime
        : m_now.isValid()                  ? m_now
                                           : SnapshotClock::systemNow();
    return YearProgressBody(m_size, now, instance(), TileTheme::resolve(m_env), QTimeZone::systemTimeZone(),
                            QLocale::system().firstDayOfWeek());
}

void YearProgressView::relayout()
{
    const YearProgressBody body = this->body();
    m_layout.run(body.view(size()), size());
    m_shownKey = body.shownKey();
    const bool kept = m_kept.show(*this, [this](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        m_layout.paint(p);
    });
    if (!kept)
        update();
}

void YearProgressView::paintEvent(QPaintEvent* event)
{
    {
        QPainter p(this);
        if (m_kept.paint(p, *this))
            return;
    }
    LaidOutTileView::paintEvent(event);
}

} // namespace qv
