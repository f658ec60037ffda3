#include "CustomWidgetHistory.h"

namespace qv {

void CustomWidgetHistory::remember(const CustomWidgetDefinition&, const QDateTime&) {}
void CustomWidgetHistory::bin(const CustomWidgetDefinition&, const QDateTime&) {}
QList<CustomWidgetHistory::Version> CustomWidgetHistory::versionsOf(const QUuid& id) const
{
    return versions.value(CustomWidgetDefinition::uuidText(id));
}
QByteArray CustomWidgetHistory::encoded() const { return {}; }
std::optional<CustomWidgetHistory> CustomWidgetHistory::decode(const QByteArray&) { return std::nullopt; }

} // namespace qv
