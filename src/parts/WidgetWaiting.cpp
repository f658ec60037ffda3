#include "parts/WidgetWaiting.h"

#include "kit/Kit.h"
#include "kit/Symbol3D.h"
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
    // A pulse under way when the pace slows ends where it was going.
    if (isPulsing() && !m_environment.allowsMotion())
        settle();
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
        // Eased at the smooth pace only: at a slower one (the desktop at rest)
        // the symbol takes its new opacity at once, one repaint a tick.
        if (!m_environment.allowsMotion()) {
            settle();
            return;
        }
        if (!m_pulse) {
            m_pulse = new QVariantAnimation(this);
            m_pulse->setDuration(pulseMs);
            m_pulse->setEasingCurve(QEasingCurve::InOutQuad);
            connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_opacity = v.toDouble();
                updateSymbol();
            });
        }
        m_pulse->stop();
        m_pulse->setStartValue(m_opacity);
        m_pulse->setEndValue(m_dim ? dimOpacity : 1.0);
        m_pulse->start();
    } else if (m_dim) {
        m_dim = false;
        settle();
    }
}

bool WidgetWaiting::isPulsing() const { return m_pulse && m_pulse->state() == QAbstractAnimation::Running; }

void WidgetWaiting::settle()
{
    if (m_pulse)
        m_pulse->stop();
    const double opacity = m_dim ? dimOpacity : 1.0;
    if (opacity == m_opacity)
        return;
    m_opacity = opacity;
    updateSymbol();
}

void WidgetWaiting::updateSymbol()
{
    // Only the symbol changes; a margin of half its size covers a glyph that
    // reaches past its laid-out frame.
    const std::optional<QRectF> symbol = m_layout.frame(QStringLiteral("symbol"));
    if (!symbol) {
        update();
        return;
    }
    const double margin = m_content.size * 0.5;
    update(symbol->adjusted(-margin, -margin, margin, margin).toAlignedRect());
}

void WidgetWaiting::paintEvent(QPaintEvent*)
{
    using namespace kit;
    const double s = m_content.size;
    const QColor base = baseColor();
    QColor mark = base;
    mark.setAlphaF(mark.alphaF() * 0.75f);
    const View symbol = Symbol3D(m_content.symbol, s).foreground(mark).opacity(m_opacity).id(QStringLiteral("symbol"));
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
    m_layout.run(body, size());
    m_layout.paint(painter);
}

} // namespace qv
