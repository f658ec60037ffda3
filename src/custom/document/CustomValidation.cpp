#include "CustomWidgetDefinition.h"

namespace qv {

QList<CustomWidgetIssue> CustomElement::issues(int, int) const { return {}; }
QList<CustomWidgetIssue> CustomWidgetDefinition::issues() const { return {}; }

} // namespace qv
