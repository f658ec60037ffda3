#include "CustomWidgetDefinition.h"

namespace qv {

CustomElement CustomElement::sanitized() const { return *this; }
CustomRow CustomRow::sanitized(int) const { return *this; }
CustomWidgetDefinition CustomWidgetDefinition::sanitized() const { return *this; }

} // namespace qv
