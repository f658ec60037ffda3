#include "CustomDemoTile.h"

#include "custom/values/CustomTokens.h"
#include "custom/values/CustomValueBag.h"
#include "kit/SymbolLibrary.h"
#include "look/ThemeColor.h"
#include "time/SnapshotClock.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace qv {

void CustomDemoTile::paint(QPainter& painter, const QRectF& frame, const Spec& spec)
{
    if (frame.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(frame, 22, 22);
    // A fixed dark glass: strength 0.5, never clear.
    const qreal strength = spec.alwaysGlass && !spec.liquid ? 0.5 : 0.42;
    painter.fillPath(shape, QColor::fromRgbF(0.08f, 0.08f, 0.12f, float(0.35 + 0.4 * strength)));
    painter.strokePath(shape, QPen(QColor(255, 255, 255, 46), 1));
    const CustomWidgetDefinition& d = spec.definition;
    const QColor accent = d.accent ? ThemeColor::fromHex(*d.accent).toQColor() : QColor::fromRgbF(0.55f, 0.42f, 1.0f);
    const QRectF inner = frame.adjusted(14, 14, -14, -14);
    const qreal badge = 22;
    QPainterPath badgePath;
    badgePath.addRoundedRect(QRectF(inner.topLeft(), QSizeF(badge, badge)), 6, 6);
    painter.fillPath(badgePath, accent);
    SymbolLibrary::instance().draw(painter, d.symbol, QRectF(inner.left() + 4, inner.top() + 4, badge - 8, badge - 8),
                                   Qt::white);
    QFont f = painter.font();
    f.setPixelSize(13);
    f.setWeight(QFont::DemiBold);
    painter.setFont(f);
    painter.setPen(Qt::white);
    const QRectF nameRect(inner.left() + badge + 8, inner.top(), inner.width() - badge - 8, badge);
    painter.drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                     QFontMetricsF(f).elidedText(d.name, Qt::ElideRight, nameRect.width()));
    f.setPixelSize(11);
    f.setWeight(QFont::Normal);
    painter.setFont(f);
    painter.setPen(QColor(255, 255, 255, 190));
    qreal y = inner.top() + badge + 10;
    const QFontMetricsF fm(f);
    // Texts read the sample values, so a draft shows "12:10", not "{time}".
    const CustomValueBag sample = CustomValueBag::preview(SnapshotClock::now());
    // Rows inside cards and groups count too, in reading order.
    for (const CustomRow& row : d.allRows()) {
        if (row.elements.isEmpty())
            continue;
        if (y + fm.height() > inner.bottom())
            break;
        // Only what the row writes: a symbol or a spacer shows no word.
        QStringList parts;
        for (const CustomElement& e : row.elements)
            if (e.text && !e.text->trimmed().isEmpty())
                parts << CustomTokens::render(*e.text, sample);
        if (parts.isEmpty())
            continue;
        painter.drawText(QPointF(inner.left(), y + fm.ascent()), fm.elidedText(parts.join(QStringLiteral("  ")), Qt::ElideRight, inner.width()));
        y += fm.height() + 4;
    }
    painter.restore();
}

} // namespace qv
