#include "widgets/common/SettingsSymbol.h"

#include "kit/SymbolLibrary.h"

#include <QPainter>
#include <QPixmap>

namespace qv {

QIcon settingsSymbolIcon(const QString& name, const QColor& color, int side)
{
    QPixmap pixmap(side * 2, side * 2);
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    SymbolLibrary::instance().draw(p, name, QRectF(0, 0, side, side), color);
    return QIcon(pixmap);
}

} // namespace qv
