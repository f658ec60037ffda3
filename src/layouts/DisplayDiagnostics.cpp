/*
 * Builds a text report of the displays and, for each widget, its position, the display it covers
 * most and the edges it is pinned to. currentReport() collects the live values and report() turns
 * them into text. The pinning is computed afresh by LayoutProfileResolver::snapshot(), so it shows
 * what a capture without earlier placements would give, not what a saved profile holds.
 */
#include "layouts/DisplayDiagnostics.h"

#include "layouts/LayoutProfileResolver.h"
#include "layouts/TopologyMemory.h"
#include "model/WidgetInstance.h"

#include <QCoreApplication>
#include <QStringList>
#include <QSysInfo>
#include <cmath>
#include <limits>

namespace qv::DisplayDiagnostics {

namespace {

QString rect(const QRectF& r)
{
    return whole(r.x()) + QLatin1Char(',') + whole(r.y()) + QLatin1Char(' ') + whole(r.width()) + QChar(0x00D7)
        + whole(r.height());
}

// UUID ids are cut to their first block; other ids ("display-DP-1") would
// then name every screen alike, so they are printed whole.
QString shortId(const QString& id)
{
    return QUuid::fromString(id).isNull() ? id : id.left(8);
}

} // namespace

// 2.5 gives "3", -2.5 gives "-3" and NaN gives "0".
QString whole(double value)
{
    if (std::isnan(value))
        return QStringLiteral("0");
    const double r = std::round(value);
    // 2^63 is the first double past the qint64 range, and casting it or anything larger would be
    // undefined, so both ends are cut off before the cast.
    if (r >= 9.2233720368547758e18)
        return QString::number(std::numeric_limits<qint64>::max());
    if (r <= -9.2233720368547758e18)
        return QString::number(std::numeric_limits<qint64>::min());
    return QString::number(qint64(r));
}

QString report(const QList<LayoutDisplay>& displays, const GridLayout& layout, int configurationCount,
               const QString& appVersion, const QString& systemVersion, bool separateSpaces)
{
    QStringList lines;
    lines << QStringLiteral("Quorvane display report");
    lines << QStringLiteral("App ") + appVersion + QStringLiteral(" · ") + systemVersion
            + QStringLiteral(" · separate workspaces per display: ")
            + (separateSpaces ? QStringLiteral("on") : QStringLiteral("off"));
    lines << QStringLiteral("Remembered display configurations: ") + QString::number(configurationCount);
    lines << QString();
    lines << QStringLiteral("Screens (%1):").arg(displays.size());
    for (int i = 0; i < displays.size(); ++i) {
        const LayoutDisplay& d = displays[i];
        lines << QStringLiteral("  [%1] ").arg(i + 1) + (d.name.isEmpty() ? QStringLiteral("(unnamed)") : d.name)
                + QStringLiteral(" · id ") + shortId(d.id) + (d.isMain ? QStringLiteral(" · primary") : QString());
        lines << QStringLiteral("      frame   ") + rect(d.frame);
        lines << QStringLiteral("      visible ") + rect(d.visibleFrame);
    }
    lines << QString();
    lines << QStringLiteral("Widgets (%1):").arg(layout.instances.size());
    const auto placements = LayoutProfileSnapshot::byWidget(
        LayoutProfileResolver::snapshot(layout, displays, {}, false).placements);
    for (const WidgetInstance& w : layout.instances) {
        // Whatever follows "custom." in the kind is left out of the report.
        const QString name = w.kind.startsWith(QLatin1String("custom.")) ? QStringLiteral("custom") : w.kind;
        QString line = QStringLiteral("  ") + name + QLatin1Char(' ') + rawValue(w.size);
        // The dereferences below rely on this check of both coordinates; a widget that fails it is
        // still listed.
        if (!w.posX || !w.posY || !std::isfinite(*w.posX) || !std::isfinite(*w.posY)) {
            lines << line + QStringLiteral(" · no position yet");
            continue;
        }
        line += QStringLiteral(" · x ") + whole(*w.posX) + QStringLiteral(", top ") + whole(*w.posY);
        const QSizeF size = w.pixelSize();
        // posY is the top edge and y grows upwards, so a posY of 900 with a height of 200 spans
        // 700 to 900.
        const double left = *w.posX, right = *w.posX + size.width(), bottom = *w.posY - size.height(),
                     top = *w.posY;
        int chosen = -1;
        double best = 0;
        for (int i = 0; i < displays.size(); ++i) {
            const QRectF& vf = displays[i].visibleFrame;
            // Each extent is held at 0 before multiplying, since two negative ones would give a
            // positive area.
            const double area = std::max(0.0, std::min(right, vf.x() + vf.width()) - std::max(left, vf.x()))
                * std::max(0.0, std::min(top, vf.y() + vf.height()) - std::max(bottom, vf.y()));
            // Strictly larger, so on equal overlap the earlier display wins.
            if (chosen < 0 || area > best) {
                chosen = i;
                best = area;
            }
        }
        // A widget that only touches a display's edge has an area of 0 and counts as off screen.
        if (chosen < 0 || !(best > 0)) {
            lines << line + QStringLiteral(" · OFF SCREEN");
            continue;
        }
        const auto p = placements.constFind(w.id);
        const bool has = p != placements.cend();
        auto anchor = [](const std::optional<LayoutAnchor>& a) { return a ? rawValue(*a) : QStringLiteral("-"); };
        line += QStringLiteral(" · on ") + shortId(displays[chosen].id) + QStringLiteral(", pinned ")
            + (has ? anchor(p->anchorH) : QStringLiteral("-")) + QLatin1Char('/')
            + (has ? anchor(p->anchorV) : QStringLiteral("-")) + QLatin1Char(' ')
            + whole(has ? p->offsetX.value_or(0) : 0) + QLatin1Char(',') + whole(has ? p->offsetY.value_or(0) : 0);
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QString currentReport(const GridLayout& layout)
{
    const QString version = QCoreApplication::applicationVersion();
    // An application without a version shows as "?", and separate workspaces are reported as off
    // here.
    return report(LayoutDisplay::currentDisplays(), layout, TopologyMemory::shared().configurationCount(),
                  version.isEmpty() ? QStringLiteral("?") : version, QSysInfo::prettyProductName(), false);
}

} // namespace qv::DisplayDiagnostics
