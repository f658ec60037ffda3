#include "ui/kit/BadgePictures.h"

#include "look/Badge3D.h"
#include "ui/kit/BadgePalette.h"
#include "ui/kit/IconBadge.h"

#include <QDateTime>
#include <QPainter>

namespace qv::BadgePictures {

void install()
{
    Badge3D::setSources(
        [](QPainter& painter, const QString& id, const QString& symbol) {
            // Art on a pure red tile, whose red becomes the darkened badge
            // colour; drawings that tell the time show one fixed morning.
            const IconBadge::Spec spec{symbol, QColor(255, 0, 0), Badge3D::kDesignPoints, id};
            IconBadge::drawGlyph(painter, spec, QDateTime(QDate(2026, 11, 16), QTime(9, 41)));
        },
        [](const QString& id) { return BadgePalette::color(id); });
    IconBadge::setPictureSource([](const QString& kind) { return Badge3D::image(kind); });
}

} // namespace qv::BadgePictures
