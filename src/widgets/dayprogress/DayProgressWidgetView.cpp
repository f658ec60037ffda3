#include "widgets/dayprogress/DayProgressWidgetView.h"

#include "parts/TileTheme.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/dayprogress/DayProgressBody.h"

#include <QPainter>

namespace qv {

DayProgressWidgetView::DayProgressWidgetView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(sizeHint());
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        relayout();
    });
    m_motion.setHeld(!m_env.allowsMotion());
    relayout();
}

DayProgressWidgetView::~DayProgressWidgetView() = default;

QSize DayProgressWidgetView::sizeHint() const { return nominalPoints(m_size).toSize(); }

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
    const WidgetInstance* instance = m_env.widgetInstance ? &*m_env.widgetInstance : nullptr;
    DayProgressBody body(m_size, now, instance, TileTheme::resolve(m_env));
    body.setMotion(&m_motion);
    body.setUniformColors(m_env.tint.has_value());
    m_layout.run(body.view(size()), size());
    update();
}

void DayProgressWidgetView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    m_layout.paint(p);
}

} // namespace qv
