#pragma once

#include "model/WidgetDefinition.h"

#include <QString>
#include <memory>

namespace qv {

struct WidgetDefinition;

// What the registry and the grid store ask of the custom-widget store. The
// custom area installs its store here at start-up. Until it does, custom kinds
// have no definition, and the grid store keeps their instances rather than
// dropping them as unknown.
class CustomWidgetProvider {
public:
    virtual ~CustomWidgetProvider() = default;
    // The definition of "custom." + identifier, or null.
    virtual std::shared_ptr<const WidgetDefinition> widgetDefinition(const QString& kind) = 0;
    // False while the custom-widget file could not be read.
    virtual bool isHealthy() const = 0;
    // How many entries of the file could not be read: their tiles stay, as
    // for an unreadable file, since their widgets may come back.
    virtual int unreadableCount() const { return 0; }
    // What a tile of a custom kind whose widget is not stored shows (it was
    // deleted, or its entry could not be read): the custom view's own words.
    virtual TileViewFactory missingView(const QString& kind) const
    {
        (void)kind;
        return {};
    }
};

} // namespace qv
