#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace qv {

// The six groups of the catalogue, in display order.
enum class WidgetCategory { essentials, system, workspace, time, tools, ambient };

namespace WidgetCategories {
const QList<WidgetCategory>& allCases();
// The category a built kind installed, else the one whose member list holds
// the kind; every other kind is tools.
WidgetCategory of(const QString& kind);
// The member lists of the kinds whose widgets are not built yet.
const QHash<WidgetCategory, QStringList>& members();
QString title(WidgetCategory category);
QString symbol(WidgetCategory category);
// The raw value, the title, then the title in every shipped language.
QStringList searchNames(WidgetCategory category);
} // namespace WidgetCategories

QString rawValue(WidgetCategory category);
std::optional<WidgetCategory> widgetCategoryFromRaw(const QString& raw);

} // namespace qv
