#include "widgets/simpleclock/SimpleClockView.h"

#include "parts/TileTheme.h"
#include "time/SnapshotClock.h"
#include "time/TimeSource.h"
#include "widgets/simpleclock/SimpleClockFace.h"

#include <QPainter>

namespace qv {

SimpleClockView::SimpleClockView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent)
    : TileView(parent)
    , m_size(size)
    , m_env(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    resize(sizeHint());
    readOptions();
    m_source = TimeSource::make(false, m_env.tickerReference, this, [this](const QDateTime& t) {
        m_now = t;
        update();
    });
}

QSize SimpleClockView::sizeHint() const { return nominalPoints(m_size).toSize(); }

void SimpleClockView::setEnvironment(const ViewEnvironment& environment)
{
    m_env = environment;
    readOptions();
    update();
}

void SimpleClockView::readOptions()
{
    m_options = SimpleClockOptions::read(m_env.widgetInstance ? &*m_env.widgetInstance : nullptr);
}

void SimpleClockView::paintEvent(QPaintEvent*)
{
    const QDateTime now = m_now.isValid() ? m_now
        : m_env.pinnedTime                ? *m_env.pinnedTime
                                          : SnapshotClock::systemNow();
    const SimpleClockFace face(m_size, now, m_options, TileTheme::resolve(m_env),
                               TileTheme::keepsPickedColors(m_env));
    QPainter p(this);
    face.paint(p, size());
}

} // namespace qv
