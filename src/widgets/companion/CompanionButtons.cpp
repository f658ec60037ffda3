/*
 * Paints the round buttons, lays them out in a row and fades that row in and out. The row holds
 * one opacity, which setShown sets at once or through an animation; the buttons read it from their
 * parent as they paint, so each change has to repaint all three. What a click does is left to the
 * owner, who reaches the buttons through the accessors.
 */
#include "widgets/companion/CompanionButtons.h"

#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"
#include "parts/ReceivesOwnClicks.h"
#include "settings/Localization.h"

#include <QPainter>

namespace qv {

CompanionRoundButton::CompanionRoundButton(const QString& symbol, const QString& label, QWidget* parent)
    : QAbstractButton(parent)
{
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
    setSymbol(symbol, label);
    ReceivesOwnClicks::receivesOwnClicks(this, true);
}

void CompanionRoundButton::setSymbol(const QString& symbol, const QString& label)
{
    m_symbol = symbol;
    setToolTip(label);
    setAccessibleName(label);
    update();
}

void CompanionRoundButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Under any other parent the button paints at full opacity.
    if (const auto* row = qobject_cast<const CompanionButtons*>(parentWidget()))
        p.setOpacity(row->opacity());
    const QRectF disc = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // The raised plate: a soft rim below, the dark disc, a faint light edge above.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 40));
    p.drawEllipse(disc.translated(0, 0.8));
    p.setBrush(QColor(0, 0, 0, isDown() ? 140 : 107));
    p.drawEllipse(disc);
    p.setPen(QPen(QColor(255, 255, 255, 46), 0.8));
    p.setBrush(Qt::NoBrush);
    // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so this runs
    // from 30 to 150 degrees, over the top of the disc.
    p.drawArc(disc.adjusted(0.6, 0.6, -0.6, -0.6), 30 * 16, 120 * 16);
    const double side = 10.5 * SymbolLibrary::kBoxPerPoint;
    kit::Symbol3DPictures::paint(p, m_symbol, 10.5, QRectF(disc.center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                                 QBrush(Qt::white));
}

bool CompanionRoundButton::hitButton(const QPoint& pos) const
{
    // Leaves the corners of the square out: (2, 2) is about 12.7 from the centre at (11, 11),
    // beyond the radius of 11, and does not hit.
    const QPointF d = QPointF(pos) - QRectF(rect()).center();
    return d.x() * d.x() + d.y() * d.y() <= 11.0 * 11.0;
}

CompanionButtons::CompanionButtons(QWidget* parent)
    : QWidget(parent)
{
    m_treat = new CompanionRoundButton(QStringLiteral("fork.knife"), L(QStringLiteral("companion.feed"), QStringLiteral("Give a treat")), this);
    m_ball = new CompanionRoundButton(QStringLiteral("tennisball.fill"), L(QStringLiteral("companion.play"), QStringLiteral("Play ball")), this);
    m_bedtime = new CompanionRoundButton(QStringLiteral("moon.zzz.fill"), L(QStringLiteral("companion.sleep"), QStringLiteral("Put to bed")), this);
    m_treat->setObjectName(QStringLiteral("companion.feed"));
    m_ball->setObjectName(QStringLiteral("companion.play"));
    m_bedtime->setObjectName(QStringLiteral("companion.bedtime"));
    int x = 0;
    for (QWidget* b : {static_cast<QWidget*>(m_treat), static_cast<QWidget*>(m_ball), static_cast<QWidget*>(m_bedtime)}) {
        b->move(x, 0);
        // The buttons start at 0, 29 and 58, and the last ends at 80, the width fixed below.
        x += 22 + 7;
    }
    setFixedSize(3 * 22 + 2 * 7, 22);
}

void CompanionButtons::showAsleep(bool asleep)
{
    // Only symbol and label change; the object name stays "companion.bedtime" in both states.
    if (asleep)
        m_bedtime->setSymbol(QStringLiteral("sun.max.fill"), L(QStringLiteral("companion.wake"), QStringLiteral("Wake up")));
    else
        m_bedtime->setSymbol(QStringLiteral("moon.zzz.fill"), L(QStringLiteral("companion.sleep"), QStringLiteral("Put to bed")));
}

void CompanionButtons::place(const QSize& tile)
{
    // In a tile 170 square the 80 by 22 row goes to x = 45, y = 144.
    move((tile.width() - width()) / 2, tile.height() - 4 - height());
}

void CompanionButtons::setOpacity(double opacity)
{
    m_opacity = opacity;
    for (QWidget* b : {static_cast<QWidget*>(m_treat), static_cast<QWidget*>(m_ball), static_cast<QWidget*>(m_bedtime)})
        b->update();
}

bool CompanionButtons::isFading() const
{
    return m_fade && m_fade->state() == QAbstractAnimation::Running;
}

void CompanionButtons::setShown(bool shown, bool fades)
{
    // Asking for the present state again does nothing, unless the row counts as shown but has been
    // hidden by other means.
    if (shown == m_shown && !(shown && isHidden()))
        return;
    m_shown = shown;
    if (m_fade)
        m_fade->stop();
    // A fade in needs the row visible from its start; in a fade out it stays visible until the
    // animation has finished.
    if (shown)
        show();
    if (!fades) {
        setOpacity(shown ? 1 : 0);
        setVisible(shown);
        return;
    }
    // Made at the first fade and then reused, so its signals are connected just once.
    if (!m_fade) {
        m_fade = new QVariantAnimation(this);
        m_fade->setDuration(200);
        m_fade->setEasingCurve(QEasingCurve::InOutQuad);
        connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOpacity(v.toDouble()); });
        connect(m_fade, &QVariantAnimation::finished, this, [this] {
            // Reads the state at the end of the fade, so one handler serves both directions and
            // hides the row only after a fade out.
            if (!m_shown)
                hide();
        });
    }
    // Starts from the opacity reached so far: turning back at 0.4 goes on from 0.4 without a jump,
    // though still over the full 200 ms.
    m_fade->setStartValue(m_opacity);
    m_fade->setEndValue(shown ? 1.0 : 0.0);
    m_fade->start();
}

} // namespace qv
