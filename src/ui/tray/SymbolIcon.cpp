/*
 * Renders a named symbol from the shared library into pixmaps of six sizes and gathers them in one
 * icon, drawing four shifted dark copies first and the light glyph over them.
 */
#include "SymbolIcon.h"

#include "kit/SymbolLibrary.h"

#include <QPainter>
#include <QPixmap>

namespace qv {

QIcon SymbolIcon::make(const QString& name)
{
    SymbolLibrary& library = SymbolLibrary::instance();
    if (!library.contains(name))
        return {};
    QIcon icon;
    for (int side : {16, 22, 24, 32, 48, 64}) {
        QPixmap pixmap(side, side);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal inset = side / 12.0;
        // At side 48 the inset is 4 and the outline offset 2; at 16 they are 1.33 and 1. The inset
        // stays larger than the offset, so the shifted copies keep inside the pixmap.
        const QRectF box = QRectF(0, 0, side, side).adjusted(inset, inset, -inset, -inset);
        const qreal o = std::max<qreal>(1.0, side / 24.0);
        for (const QPointF d : {QPointF(-o, 0), QPointF(o, 0), QPointF(0, -o), QPointF(0, o)})
            library.draw(painter, name, box.translated(d), QColor(30, 30, 30, 220));
        if (!library.draw(painter, name, box, QColor(245, 245, 245)))
            return {};
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace qv
