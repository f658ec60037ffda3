#pragma once

#include "look/Theme.h"
#include "model/WidgetDefinition.h"
#include "ui/detail/WidgetDetailPane.h"
#include "ui/window/ConfigSection.h"

#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

namespace qv {

class ConfigWindowState;

// What a pane is made with.
struct PaneRequest {
    ConfigSection section;
    std::optional<QUuid> focus;
    Theme chrome;
    bool live = true;
    // Shows the widgets on the desktop (the window's action); may be empty.
    std::function<void()> onShowDesktop = {};
    bool dark = false;
    // The stack opened from a search hit (the stacks section lists its members).
    std::optional<QUuid> stack = {};
    // Opens a widget's page on one instance (the window's selection).
    std::function<void(const QString& kind, const QUuid& id)> openWidget = {};
    // The window's state, whose custom edit request the Custom Widgets page takes.
    ConfigWindowState* state = nullptr;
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

// A live widget section's page works on the window's stores; a picture of
// the window hands its own here (none: a picture's widget section shows its
// title only).
void setPictureStores(std::optional<WidgetDetailPane::Context> context);

// The title a section's pane and placeholder carry.
QString title(const ConfigSection& section);
// The panes of this build: a widget kind's page, and for every other section
// a placeholder saying it is not here.
PaneResult make(const PaneRequest& request);

} // namespace ConfigPanes
} // namespace qv
