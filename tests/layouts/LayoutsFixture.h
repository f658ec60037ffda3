#pragma once

#include "layouts/LayoutDisplay.h"
#include "model/GridLayout.h"
#include "model/WidgetInstance.h"

#include <QUuid>

namespace qv::test {

// A display whose visible frame is its frame, unless one is given.
inline LayoutDisplay display(const QString& id, double x, double y, double w, double h, bool main = false,
                             const QString& name = {}, std::optional<QRectF> visible = std::nullopt)
{
    const QRectF frame(x, y, w, h);
    return {id, name.isEmpty() ? id : name, frame, visible.value_or(frame), main};
}

// A freely placed widget: left edge x, top edge topY (y up).
inline WidgetInstance widget(WidgetSize size, std::optional<double> x, std::optional<double> topY,
                             const QString& kind = QStringLiteral("clock"))
{
    return WidgetInstance(QUuid::createUuid(), kind, size, 0, 0, -1, -1, x, topY);
}

inline GridLayout layoutOf(const QList<WidgetInstance>& instances)
{
    GridLayout l;
    l.instances = instances;
    return l;
}

} // namespace qv::test
