/*
 * Gathers the screens, two stored preferences and the allowed-size lookup into one value for
 * lock-screen placement. The result is a snapshot of screens and preferences, while sizes are
 * looked up when the function in it is called.
 */
#include "model/LockScreenContext.h"

#include "model/WidgetDefinition.h"
#include "model/WidgetRegistry.h"
#include "platform/ScreenProvider.h"
#include "settings/Preferences.h"

namespace qv {

namespace {

bool onUnlessFalse(const QString& key)
{
    const Preferences& prefs = Preferences::standard();
    // A missing key or a value of another type counts as on.
    return prefs.holdsBool(key) ? prefs.boolValue(key) : true;
}

} // namespace

bool LockScreenContext::snapsToGrid()
{
    return onUnlessFalse(snapKey);
}

bool LockScreenContext::keepsSystemAreasClear()
{
    return onUnlessFalse(keepClearKey);
}

LockScreenContext LockScreenContext::fromPreferences(QList<QRectF> screens, AllowedSizes allowedSizes)
{
    LockScreenContext c;
    c.screens = std::move(screens);
    c.snapToGrid = snapsToGrid();
    c.keepSystemAreasClear = keepsSystemAreasClear();
    c.allowedSizes = std::move(allowedSizes);
    return c;
}

std::optional<QList<WidgetSize>> LockScreenContext::registryAllowedSizes(const QString& kind)
{
    const WidgetDefinitionPtr definition = WidgetRegistry::definition(kind);
    // No definition gives nullopt, which differs from a definition whose size list is empty.
    if (!definition)
        return std::nullopt;
    return definition->metadata.allowedSizes;
}

LockScreenContext LockScreenContext::current()
{
    QList<QRectF> frames;
    for (const ScreenInfo& s : ScreenProvider::current().screens())
        frames.append(s.frame);
    return fromPreferences(frames, &registryAllowedSizes);
}

} // namespace qv
