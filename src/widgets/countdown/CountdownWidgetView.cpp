#include "widgets/countdown/CountdownWidgetView.h"

#include "parts/TileTheme.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/countdown/CountdownBody.h"

#include <QPainter>

namespace qv {

CountdownWidgetView::CountdownWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(sizeHint());
    m_source = TimeSource::make(true, m_env.tickerReference, this, [this](const QDateTime& t) { showTime(t); });
    m_motion.setHeld(!m_env.allowsMotion());
    relayout();
}

CountdownWidgetView::~CountdownWidgetView() = default;

QSize CountdownWidgetView::sizeHint() const { return nominalPoints(m_size).toSize(); }

void CountdownWidgetView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    m_motion.setHeld(!m_env.allowsMotion());
    relayout();
}

void CountdownWidgetView::showTime(const QDateTime& time)
{
    m_now = time;
    if (!isVisible()) {
        m_dirty = true;
        return;
    }
    relayout();
}

void CountdownWidgetView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_dirty)
        relayout();
}

void CountdownWidgetView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void CountdownWidgetView::relayout()
{
    layoutBody();
    update();
}

void CountdownWidgetView::layoutBody()
{
    const QDateTime now = m_now.isValid() ? m_now
        : m_env.pinnedTime                ? *m_env.pinnedTime
                                          : SnapshotClock::systemNow();
    const WidgetInstance* instance = m_env.widgetInstance ? &*m_env.widgetInstance : nullptr;
    CountdownBody body(m_size, now, instance, TileTheme::resolve(m_env));
    body.setMotion(&m_motion);
    body.setStillDot(m_env.reduceMotion || m_env.animationPace.kind() == AnimationPace::Kind::paused);
    m_layout.run(body.view(size()), size());
    m_dirty = false;
}

void CountdownWidgetView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (m_dirty)
        layoutBody();
    m_layout.paint(p);
}

} // namespace qv
