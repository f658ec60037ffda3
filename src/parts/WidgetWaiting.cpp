#include "parts/WidgetWaiting.h"

#include "kit/Kit.h"
#include "settings/Localization.h"
#include "time/TickCoordinator.h"

#include <QPainter>
#include <QVariantAnimation>

namespace qv {

WidgetWaiting::WidgetWaiting(Content content, const ViewEnvironment& environment, QWidget* parent)
    : QWidget(parent)
    , m_content(std::move(content))
    , m_environment(environment)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(accessibleLabel());
    follow(environment.tickerReference);
}

void WidgetWaiting::follow(TickCoordinator* ticker)
{
    TickCoordinator* clock = &TickCoordinator::orDetached(ticker);
    if (clock == m_followed)
        return;
    disconnect(m_tickConnection);
    m_followed = clock;
    m_tickConnection = connect(clock, &TickCoordinator::nowChanged, this, &WidgetWaiting::tick);
}

void WidgetWaiting::setEnvironment(const ViewEnvironment& environment)
{
    m_environment = environment;
    follow(environment.tickerReference);
    update();
}

QColor WidgetWaiting::baseColor() const
{
    if (m_content.ink)
        return *m_content.ink;
    if (m_content.onPicture)
        return Qt::white;
    return m_content.theme.textSecondary.toQColor();
}

QString WidgetWaiting::accessibleLabel() const
{
    if (m_content.text && !m_content.text->isEmpty())
        return *m_content.text;
    return L(QStringLiteral("common.loading"), QStringLiteral("Loading…"));
}

void WidgetWaiting::tick()
{
    if (!m_environment.reduceMotion && !m_environment.snapshotMode && m_steps <= maxSteps - 1) {
        ++m_steps;
        m_dim = !m_dim;
        if (!m_pulse) {
            m_pulse = new QVariantAnimation(this);
            m_pulse->setDuration(pulseMs);
            m_pulse->setEasingCurve(QEasingCurve::InOutQuad);
            connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_opacity = v.toDouble();
                update();
            });
        }
        m_pulse->stop();
        m_pulse->setStartValue(m_opacity);
        m_pulse->setEndValue(m_dim ? 0.45 : 1.0);
        m_pulse->start();
    } else if (m_dim) {
        m_dim = false;
        if (m_pulse)
            m_pulse->stop();
        m_opacity = 1;
        update();
    }
}

void WidgetWaiting::paintEvent(QPaintEvent*)
{
    using namespace kit;
    const double s = m_content.size;
    const QColor base = baseColor();
    QColor mark = base;
    mark.setAlphaF(mark.alphaF() * 0.75f);
    const View symbol = Symbol(m_content.symbol).font(Font::system(s)).foreground(mark).opacity(m_opacity);
    const View caption = m_content.text && !m_content.text->isEmpty()
        ? Text(*m_content.text)
              .font(Font::system(captionSize(s), Weight::Medium))
              .foreground(base)
              .multilineTextAlignment(TextAlign::Center)
              .lineLimit(2)
              .minimumScaleFactor(0.8)
        : View();
    const View body = VStack({symbol, caption}).spacing(spacing(s)).frame({.maxWidth = kInfinity, .maxHeight = kInfinity});
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    kit::render(painter, body, QRectF(rect()));
}

} // namespace qv
