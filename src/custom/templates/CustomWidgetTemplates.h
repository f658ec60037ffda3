#pragma once

#include "custom/document/CustomWidgetDefinition.h"

namespace qv {

// Ready-made custom widgets to start from.
namespace CustomWidgetTemplates {

// The empty start of "New widget": a titled row, offered small and wide, with
// a fresh id every call.
CustomWidgetDefinition blank();

} // namespace CustomWidgetTemplates
} // namespace qv
