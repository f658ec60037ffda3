/*
 * Turns widgets into pictures at the density of their target and draws those into place; the two
 * functions share one ratio rule and differ in who renders the picture.
 */
#include "tools/promo/PromoTiles.h"

#include "host/WidgetHostView.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace qv {

void drawOffscreen(QPainter& painter, QWidget* view, const QRectF& rect)
{
    if (!view || view->width() <= 0 || rect.isEmpty())
        return;
    const QTransform t = painter.deviceTransform();
    // The length of the transformed x axis gives device pixels per unit even under rotation. At 2
    // pixels per unit, a view 100 wide drawn into 150 gets a ratio of 2 × 150 / 100 = 3.
    const double device = std::max(1e-3, std::hypot(t.m11(), t.m12()));
    const double ratio = std::clamp(device * rect.width() / view->width(), 1.0, 8.0);
    QImage picture(QSize(int(std::ceil(view->width() * ratio)), int(std::ceil(view->height() * ratio))),
                   QImage::Format_ARGB32_Premultiplied);
    if (picture.isNull())
        return;
    picture.setDevicePixelRatio(ratio);
    picture.fill(Qt::transparent);
    {
        QPainter p(&picture);
        p.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        // DrawChildren alone leaves out the window background, so uncovered areas stay
        // transparent.
        view->render(&p, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    painter.drawImage(rect, picture);
}

void drawTile(QPainter& painter, WidgetHostView* host, const QRectF& rect)
{
    if (!host || host->width() <= 0 || rect.isEmpty())
        return;
    const QTransform t = painter.deviceTransform();
    const double device = std::max(1e-3, std::hypot(t.m11(), t.m12()));
    const double ratio = std::clamp(device * rect.width() / host->width(), 1.0, 8.0);
    const QImage picture = host->picture(ratio);
    if (!picture.isNull())
        painter.drawImage(rect, picture);
}

} // namespace qv
