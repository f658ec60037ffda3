/*
 * Fills an icon badge spec from a row's symbol and badge id and paints it for the current time.
 */
#include "SidebarBadge.h"

#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"

#include <QDateTime>
#include <QPainter>

namespace qv {

void drawSidebarBadge(QPainter& painter, const QRectF& rect, const QString& symbol, const QString& badgeID)
{
    IconBadge::Spec spec;
    spec.symbol = symbol;
    spec.color = BadgePalette::color(badgeID);
    spec.size = rect.width();
    // An empty id leaves the spec's default kind in place.
    if (!badgeID.isEmpty())
        spec.kind = badgeID;
    IconBadge::paint(painter, rect, spec, QDateTime::currentDateTime());
}

} // namespace qv
