#include "CustomWidgetPreviewBox.h"

#include "CustomDemoTile.h"
#include "CustomWidgetsPaneModel.h"
#include "look/PreviewWallpaper.h"
#include "settings/AppSettings.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace qv {

CustomWidgetPreviewBox::CustomWidgetPreviewBox(Spec spec, AppSettings* settings, QWidget* parent)
    : QWidget(parent)
    , m_spec(std::move(spec))
    , m_settings(settings)
{
    setFixedHeight(qRound(m_spec.height));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(shown().name);
}

void CustomWidgetPreviewBox::setSpec(Spec spec)
{
    m_spec = std::move(spec);
    setFixedHeight(qRound(m_spec.height));
    update();
}

qreal CustomWidgetPreviewBox::fitFactor() const
{
    return CustomWidgetsPaneModel::fit(QSizeF(width(), height()), CustomWidgetsPaneModel::naturalTileSize(m_spec.size));
}

AnimationPace CustomWidgetPreviewBox::pace() const
{
    const bool visible = m_settings ? m_settings->configWindowVisible() : false;
    const bool onScreen = isVisible() && !visibleRegion().isEmpty();
    return CustomWidgetsPaneModel::pace(m_spec.animated && onScreen, visible,
                                        m_settings ? m_settings->energyMode() : EnergyMode::saver);
}

QSize CustomWidgetPreviewBox::sizeHint() const { return {236, qRound(m_spec.height)}; }
QSize CustomWidgetPreviewBox::minimumSizeHint() const { return {16, qRound(m_spec.height)}; }

void CustomWidgetPreviewBox::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    const QRectF box(rect());
    clip.addRoundedRect(box, 11, 11);
    p.setClipPath(clip);
    PreviewWallpaper::paint(p, box.size());
    const qreal f = fitFactor();
    if (f > 0) {
        // The tile is laid out at its natural size and only the painter scales.
        const QSizeF natural = CustomWidgetsPaneModel::naturalTileSize(m_spec.size);
        p.save();
        p.translate(box.center());
        p.scale(f, f);
        CustomDemoTile::paint(p, QRectF(QPointF(-natural.width() / 2, -natural.height() / 2), natural),
                              {shown(), m_spec.size, m_spec.sample, false, false});
        p.restore();
    }
    p.setClipping(false);
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 11, 11);
}

void CustomWidgetPreviewBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
    QWidget::mouseReleaseEvent(event);
}

} // namespace qv
