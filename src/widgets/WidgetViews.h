#pragma once

namespace qv {

// Installs the tile and settings views and the traits of every built-in kind
// this library draws into the widget registry: one line per kind. Call once at start-up (the application and
// the capture tools do); calling it again changes nothing.
void registerBuiltInWidgetViews();

} // namespace qv
