#include "SidebarBadge.h"

#include "kit/Drawing.h"
#include "kit/SymbolLibrary.h"

#include <QCryptographicHash>
#include <QLinearGradient>
#include <QPainter>

namespace qv {

QColor sidebarBadgeColor(const QString& badgeID)
{
    static const QColor palette[] = {QColor("#3D8BFF"), QColor("#FF6B6B"), QColor("#34C759"), QColor("#FF9F0A"),
                                     QColor("#AF52DE"), QColor("#5AC8FA"), QColor("#FF375F"), QColor("#30B0C7"),
                                     QColor("#A2845E"), QColor("#5E5CE6")};
    const QByteArray digest = QCryptographicHash::hash(badgeID.toUtf8(), QCryptographicHash::Sha1);
    return palette[quint8(digest.at(0)) % (sizeof(palette) / sizeof(palette[0]))];
}

void drawSidebarBadge(QPainter& painter, const QRectF& rect, const QString& symbol, const QString& badgeID)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor base = sidebarBadgeColor(badgeID);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, base.lighter(118));
    fill.setColorAt(1, base.darker(112));
    painter.fillPath(kit::continuousRoundedRect(rect, rect.width() * 0.26), fill);
    const qreal inset = rect.width() * 0.22;
    SymbolLibrary::instance().draw(painter, symbol, rect.adjusted(inset, inset, -inset, -inset), Qt::white);
    painter.restore();
}

} // namespace qv
