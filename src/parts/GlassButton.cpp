/*
 * Paints a capsule button whose glass and label scale together. The pressed and released signals
 * lead to pressedChanged(), which animates m_scale, and each animation step asks for a repaint
 * that reads it. Label measuring and drawing share one label() description, so the size hint
 * matches the text that is painted.
 */
#include "parts/GlassButton.h"

#include "parts/GlassSurface.h"
#include "kit/Kit.h"

#include <QPainter>
#include <QVariantAnimation>

namespace qv {

namespace {
kit::View label(const QString& text)
{
    return kit::Text(text).font(kit::Font::system(12, kit::Weight::Semibold)).foreground(QColor(Qt::white)).lineLimit(1);
}
} // namespace

GlassButton::GlassButton(const QString& title, const Theme& theme, double strength, bool prominent,
                         const ViewEnvironment& environment, QWidget* parent)
    : QAbstractButton(parent)
    , m_theme(theme)
    , m_strength(strength)
    , m_prominent(prominent)
    , m_environment(environment)
{
    setText(title);
    setAttribute(Qt::WA_TranslucentBackground);
    connect(this, &QAbstractButton::pressed, this, [this] { pressedChanged(true); });
    connect(this, &QAbstractButton::released, this, [this] { pressedChanged(false); });
}

void GlassButton::setEnvironment(const ViewEnvironment& environment)
{
    m_environment = environment;
}

QSize GlassButton::sizeHint() const
{
    kit::Layout layout;
    // The generous space and fixed size give the label its ideal width on one line.
    layout.run(label(text()).fixedSize(), QSizeF(10000, 10000));
    const QSizeF s = layout.rootRect().size();
    // The padding is 13 points at each side and 7 above and below: a 50.2 x 15 label gives 77 x
    // 29.
    return QSize(int(std::ceil(s.width() + 26)), int(std::ceil(s.height() + 14)));
}

void GlassButton::pressedChanged(bool pressed)
{
    const double target = pressed && !m_environment.reduceMotion ? pressedScale : 1.0;
    if (m_environment.reduceMotion) {
        m_scale = 1;
        update();
        return;
    }
    if (!m_spring) {
        m_spring = new QVariantAnimation(this);
        m_spring->setDuration(280);
        // OutBack runs a little past its target before settling, so the scale briefly leaves the
        // range from 0.95 to 1.
        m_spring->setEasingCurve(QEasingCurve::OutBack);
        connect(m_spring, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
            m_scale = v.toDouble();
            update();
        });
    }
    m_spring->stop();
    // Starting from the current scale lets a quick release turn back midway without a jump.
    m_spring->setStartValue(m_scale);
    m_spring->setEndValue(target);
    m_spring->start();
}

void GlassButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    // Moving the origin to the centre and back makes the button shrink towards its middle instead
    // of its top left corner.
    painter.translate(r.center());
    painter.scale(m_scale, m_scale);
    painter.translate(-r.center());
    QPainterPath capsule;
    capsule.addRoundedRect(r, r.height() / 2, r.height() / 2);
    GlassSurface surface{m_theme, m_strength, m_prominent, true, m_environment.reduceTransparency};
    surface.paint(painter, capsule);
    kit::render(painter, label(text()), r);
}

} // namespace qv
