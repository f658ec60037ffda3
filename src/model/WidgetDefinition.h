#pragma once

#include "TileServices.h"
#include "WidgetInstance.h"
#include "WidgetMetadata.h"

#include <functional>

class QWidget;

namespace qv {

class TileView;
class ViewEnvironment;
struct Theme;

// A two-way binding to one instance: the settings view reads the instance and
// hands back its changed copy; the owner writes it through the grid store.
struct WidgetInstanceBinding {
    std::function<WidgetInstance()> get;
    std::function<void(const WidgetInstance&)> set;
    // Reads what the other process saved meanwhile; empty where nothing else writes.
    std::function<void()> reload = {};

    // The application's services a settings view may use, handed in as a tile's are.
    TileServices services = {};
    // The view is drawn for a picture, never to be used: a control that
    // would show a live caret or a system frame shows its still look instead.
    bool picture = false;
};

// Factories run on the main thread and hand over a parentless widget. A tile
// view is a TileView (host/TileView.h): the host configures it through that type.
// A settings view is drawn in the window's chrome (light or dark) it is given.
using TileViewFactory = std::function<TileView*(WidgetSize, const ViewEnvironment&)>;
using SettingsViewFactory = std::function<QWidget*(const WidgetInstanceBinding&, const Theme& chrome)>;

// A widget kind made usable: its metadata and the factories of its views. A
// kind whose views are not installed has an empty tile factory; the host
// draws its missing view then.
struct WidgetDefinition {
    WidgetMetadata metadata;
    TileViewFactory makeView;
    SettingsViewFactory makeSettingsView; // empty when the kind has no settings view

    const QString& kind() const { return metadata.kind; }
};

} // namespace qv
