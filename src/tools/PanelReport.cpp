/*
 * Formats panel geometry and widget instances as text lines. The small formatters build on each
 * other, from number through rectangle and size to their optional forms, and the two line builders
 * put the results together. Nothing is printed here; the caller gets the strings.
 */
#include "PanelReport.h"

#include "settings/Numbers.h"

#include <QStringList>

namespace qv::PanelReport {

QString number(double value)
{
    // Panel geometry is always finite; should it not be, the line says so.
    return Numbers::text(value).value_or(QStringLiteral("nan"));
}

QString rect(const QRectF& r)
{
    // All four values go in with one arg call, which fills the places in a single pass.
    return QStringLiteral("(%1, %2, %3, %4)").arg(number(r.x()), number(r.y()), number(r.width()), number(r.height()));
}

QString size(const QSizeF& s)
{
    return QStringLiteral("(%1, %2)").arg(number(s.width()), number(s.height()));
}

QString optionalRect(const std::optional<QRectF>& r)
{
    return r ? QStringLiteral("Optional(%1)").arg(rect(*r)) : QStringLiteral("nil");
}

QString optionalSize(const std::optional<QSizeF>& s)
{
    return s ? QStringLiteral("Optional(%1)").arg(size(*s)) : QStringLiteral("nil");
}

QString panelLine(const std::optional<QRectF>& frame, const QRectF& content, const std::optional<WidgetInstance>& instance)
{
    const QString sizeName = instance ? rawValue(instance->size) : QStringLiteral("?");
    const std::optional<QSizeF> want = instance ? std::optional<QSizeF>(instance->pixelSize()) : std::nullopt;
    // Without a frame or an instance this gives, for example, "panel frame=nil content=(0.0, 0.0,
    // 204.0, 204.0) instance=? want=nil".
    return QStringLiteral("panel frame=%1 content=%2 instance=%3 want=%4\n")
        .arg(optionalRect(frame), rect(content), sizeName, optionalSize(want));
}

QString noPanelLine(const QUuid& id, const std::optional<WidgetInstance>& instance, const GridLayout& layout)
{
    QStringList entries;
    // Entries keep the layout's order; an empty layout gives "instances=[]".
    for (const WidgetInstance& i : layout.instances)
        entries << QStringLiteral("\"%1:%2\"").arg(i.kind, rawValue(i.size));
    return QStringLiteral("no panel for %1 size=%2 instances=[%3]\n")
        .arg(uuidText(id), instance ? rawValue(instance->size) : QStringLiteral("?"), entries.join(QStringLiteral(", ")));
}

} // namespace qv::PanelReport
