/*
 * Keeps the rules by which the toolbox tile and its settings read an instance's stored tools and
 * keep-awake length. The chosen tools live as one comma-separated text: tools() parses it and
 * toggled() builds the next text from that same reading. The lengths come from one table, which
 * minutes(), durationLabel() and remaining() share, so a key outside it gets a fallback and no
 * error. The functions keep no state beyond tables built on first use.
 */
#include "widgets/toolbox/ToolboxWidget.h"

#include "settings/Localization.h"
#include "widgets/toolbox/ToolboxOptions.h"
#include "widgets/toolbox/ToolboxSettingsView.h"
#include "widgets/toolbox/ToolboxView.h"

#include <algorithm>
#include <cmath>

namespace qv {

const WidgetDefinition& ToolboxWidget::definition()
{
    static const WidgetDefinition definition{
        metadata(),
        [](WidgetSize size, const ViewEnvironment& environment) -> TileView* { return new ToolboxView(size, environment); },
        [](const WidgetInstanceBinding& instance, const Theme& chrome) -> QWidget* { return new ToolboxSettingsView(instance, chrome); },
    };
    return definition;
}

QString ToolboxWidget::symbol(ToolboxTool tool)
{
    switch (tool) {
    case ToolboxTool::keepAwake:
        return QStringLiteral("cup.and.saucer.fill");
    case ToolboxTool::darkMode:
        return QStringLiteral("circle.lefthalf.filled");
    case ToolboxTool::desktopIcons:
        return QStringLiteral("eye.slash.fill");
    case ToolboxTool::hiddenFiles:
        return QStringLiteral("doc.badge.ellipsis");
    case ToolboxTool::mute:
        return QStringLiteral("speaker.slash.fill");
    case ToolboxTool::eject:
        return QStringLiteral("eject.fill");
    case ToolboxTool::displaySleep:
        return QStringLiteral("display");
    case ToolboxTool::screenSaver:
        return QStringLiteral("sparkles.tv");
    case ToolboxTool::screenshot:
        return QStringLiteral("camera.viewfinder");
    }
    // Reached only by a value outside the cases. Having no default label lets compiler switch
    // warnings point out a tool added without a symbol.
    return {};
}

QList<ToolboxTool> ToolboxWidget::defaultTools()
{
    QList<ToolboxTool> list = ToolboxTools::all();
    list.removeAll(ToolboxTool::hiddenFiles);
    return list;
}

// An entry that is stored but names no known tool gives an empty list, not the defaults; those are
// for a missing entry or null settings.
QList<ToolboxTool> ToolboxWidget::tools(const WidgetSettings* settings)
{
    const std::optional<QString> stored = settings ? ToolboxOptions::tools().stored(*settings) : std::nullopt;
    if (!stored)
        return defaultTools();
    QList<ToolboxTool> list;
    for (const QString& piece : stored->split(QLatin1Char(','), Qt::SkipEmptyParts))
        if (const auto tool = ToolboxTools::fromId(piece))
            list.append(*tool);
    return list;
}

// Switching off takes out every repeat of the tool and returns a text even if it was not listed.
std::optional<QString> ToolboxWidget::toggled(const WidgetSettings* settings, ToolboxTool tool, bool on)
{
    QList<ToolboxTool> list = tools(settings);
    if (on) {
        if (list.contains(tool))
            return std::nullopt;
        list.append(tool);
        // Sorts the whole list, not just the new tool, so a hand-made stored order turns canonical
        // with the first tool switched on.
        std::stable_sort(list.begin(), list.end(),
                         [](ToolboxTool a, ToolboxTool b) { return ToolboxTools::position(a) < ToolboxTools::position(b); });
    } else {
        list.removeAll(tool);
    }
    QStringList names;
    for (ToolboxTool t : std::as_const(list))
        names << ToolboxTools::id(t);
    return names.join(QLatin1Char(','));
}

const QList<ToolboxWidget::Duration>& ToolboxWidget::durations()
{
    static const QList<Duration> table = {
        {QStringLiteral("15"), 15},  {QStringLiteral("30"), 30},   {QStringLiteral("60"), 60},
        {QStringLiteral("120"), 120}, {QStringLiteral("300"), 300}, {QStringLiteral("inf"), std::nullopt},
    };
    return table;
}

// Hours are a whole division, which suits the table (120 gives "2 h"); a length of 90 would read
// "1 h".
QString ToolboxWidget::durationLabel(const QString& key)
{
    const auto m = minutes(key);
    if (!m)
        return QStringLiteral("\u221E");
    return *m < 60 ? QStringLiteral("%1 min").arg(*m) : QStringLiteral("%1 h").arg(*m / 60);
}

std::optional<int> ToolboxWidget::minutes(const QString& key)
{
    for (const Duration& d : durations())
        if (d.key == key)
            return d.minutes;
    return std::nullopt;
}

ToolboxWidget::Remaining ToolboxWidget::remaining(const QDateTime& now, const std::optional<QDateTime>& until,
                                                  bool indefinitely, const QString& durationKey)
{
    if (indefinitely)
        return {L(QStringLiteral("toolbox.keepAwake.forever"), QStringLiteral("Until off")), 1};
    if (!until || !until->isValid())
        return {QString(), 0};
    // An end time already past counts as zero, which gives "0 min" and an empty ring.
    const double r = std::max(0.0, double(now.msecsTo(*until)) / 1000.0);
    // Rounds up, so 61 seconds read "2 min" and the last second still reads "1 min".
    const qint64 m = qint64(std::ceil(r / 60.0));
    const QString text = m < 60 ? QStringLiteral("%1 min").arg(m) : QStringLiteral("%1 h %2 min").arg(m / 60).arg(m % 60);
    const double whole = double(minutes(durationKey).value_or(60)) * 60.0;
    // Dividing by the larger of the two keeps the share at 1 or below: 45 min left of "60" gives
    // 0.75, while 90 min left of "60" gives a full ring.
    return {text, std::min(1.0, r / std::max(r, whole))};
}

// The values are positional and must follow the field order of Layout. A limit goes with its
// columns: 6 tools in 3 columns, or 4 in 2, make two rows.
ToolboxWidget::Layout ToolboxWidget::layout(WidgetSize size)
{
    using S = WidgetSize;
    using A = Layout::Awake;
    switch (size) {
    case S::small:
        return {A::hero, 0, 2, std::nullopt, false, 10, 6, false};
    case S::banner:
        return {A::hero, 150, 3, 6, false, 10, 6, false};
    case S::large:
        return {A::row, 0, 2, std::nullopt, true, 5, 4, false};
    case S::wideTall:
        return {A::row, 0, 4, std::nullopt, true, 10, 6, true};
    default: // wide
        return {A::hero, 118, 2, 4, false, 10, 6, false};
    }
}

} // namespace qv
