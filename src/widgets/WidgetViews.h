#pragma once

namespace qv {

// Installs every built-in kind this library draws into the widget registry,
// as its own folder defines it: metadata, traits, and the tile and settings
// views; one line per kind. Call once at start-up (the application and the
// capture tools do); calling it again changes nothing.
void registerBuiltInWidgetViews();
// The kinds' metadata and traits without their views: what the lower layers'
// tests need to place and read built kinds.
void registerBuiltInKinds();

} // namespace qv
