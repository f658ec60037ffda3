/*
 * Paints named symbols, flat or in 3D, into transparent pixmaps with two pixels per logical unit,
 * for use as icons in settings views.
 */
#include "widgets/common/SettingsSymbol.h"

#include "kit/Symbol3D.h"
#include "kit/SymbolLibrary.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace qv {

QIcon settingsSymbolIcon(const QString& name, const QColor& color, int side)
{
    // A side of 16 gives 32 by 32 pixels; with the ratio of 2 the painter still works in a 16 by
    // 16 square.
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    SymbolLibrary::instance().draw(p, name, QRectF(0, 0, side, side), color);
    return QIcon(pixmap);
}

QPixmap settingsSymbol3DPixmap(const QString& name, const QColor& color, qreal points, int side)
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // Centres the symbol: 20 points in a side of 30 leave 5 on each edge.
    const QRectF box((side - points) / 2, (side - points) / 2, points, points);
    kit::Symbol3DPictures::paint(p, name, points, box, QBrush(color));
    return pixmap;
}

QIcon settingsSymbol3DIcon(const QString& name, const QColor& color, qreal points, int side)
{
    return QIcon(settingsSymbol3DPixmap(name, color, points, side));
}

int settingsSymbol3DSide(qreal points)
{
    // Rounding up keeps the side from falling short of the scaled size; negative points count as
    // 0.
    return int(std::ceil(std::max(points, 0.0) / kit::Symbol3DPictures::kEmShare));
}

} // namespace qv
