#include "CustomElement.h"
#include "CustomWidgetDefinition.h"

namespace qv {

bool CustomElement::usesSchema2() const { return false; }
bool CustomElement::usesSchema3() const { return false; }
bool CustomElement::usesSchema4() const { return false; }
bool CustomElement::usesSchema5() const { return false; }
bool CustomElement::usesSchema6() const { return false; }

qint64 CustomWidgetDefinition::requiredSchema() const { return 1; }

} // namespace qv
