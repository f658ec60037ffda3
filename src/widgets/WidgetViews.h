#pragma once

#include "model/WidgetRegistry.h"

namespace qv {

// Installs every built-in kind this library draws into the widget registry,
// as its own folder defines it: metadata, traits, and the tile and settings
// views; one line per kind. Call once at start-up (the application and the
// capture tools do); calling it again changes nothing.
void registerBuiltInWidgetViews();
// The kinds' metadata and traits without their views: what the lower layers'
// tests need to place and read built kinds.
void registerBuiltInKinds();

// Registers one kind's folder: `Widget` names its `kind`, `metadata()`,
// `traits()` and, with `views`, `definition()` holding its view factories.
// A kind another folder already registered is refused and reported.
template <typename Widget>
bool registerWidgetKind(bool views)
{
    if (!WidgetRegistry::registerKind(&Widget::kind, Widget::metadata(), Widget::traits()))
        return false;
    if (views) {
        const WidgetDefinition& d = Widget::definition();
        WidgetRegistry::installViews(Widget::kind, d.makeView, d.makeSettingsView);
    }
    return true;
}

} // namespace qv
