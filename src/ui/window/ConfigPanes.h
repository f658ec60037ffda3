#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "ui/ConfigSection.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

// What a pane is made with.
struct PaneRequest {
    ConfigSection section;
    std::optional<QUuid> focus;
    Theme chrome;
    bool live = true;
    // Shows the widgets on the desktop (the window's action); may be empty.
    std::function<void()> onShowDesktop = {};
};

// A pane as the detail column shows it, and the instance it edits if any.
struct PaneResult {
    QWidget* widget = nullptr;
    std::optional<QUuid> boundInstance;
};

// The panes of the settings window. The root knows no pane's insides: it asks
// the factory for the pane of a section.
namespace ConfigPanes {

using Factory = std::function<PaneResult(const PaneRequest&)>;

// Finds the instance a widget section edits (the given one, else the first
// placed of that kind); none when none is placed. Filled by the application.
struct BoundInstance {
    QUuid id;
    WidgetInstanceBinding binding;
};
using InstanceBinder = std::function<std::optional<BoundInstance>(const QString& kind, std::optional<QUuid> id)>;
void setInstanceBinder(InstanceBinder binder);

// The title a section's pane and placeholder carry.
QString title(const ConfigSection& section);
// The panes of this build: a widget kind's settings view over its placed
// instance, and for every other section a placeholder saying it is not here.
PaneResult make(const PaneRequest& request);

} // namespace ConfigPanes
} // namespace qv
