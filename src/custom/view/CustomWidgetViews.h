#pragma once

namespace qv {

// Installs the tile of custom kinds with the custom widget store: a placed,
// previewed or captured "custom.<UUID>" tile is a CustomWidgetView that finds
// its widget and live data through the tile's services. Called once at start-up.
namespace CustomWidgetViews {
void install();
} // namespace CustomWidgetViews

} // namespace qv
