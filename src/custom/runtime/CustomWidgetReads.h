#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace qv {

struct CustomWidgetDefinition;

// What a definition's texts read: the texts that may hold tokens, the
// service groups they need, whether they show the machine's readings.
namespace CustomWidgetReads {

QStringList readTemplates(const CustomWidgetDefinition& definition);
QSet<QString> appGroups(const CustomWidgetDefinition& definition);
bool needsSystemValues(const CustomWidgetDefinition& definition);

} // namespace CustomWidgetReads
} // namespace qv
