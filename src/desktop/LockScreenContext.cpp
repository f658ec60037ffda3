/*
 * Builds a lock screen context from the caller's screens and allowed sizes plus two stored
 * switches, which are read afresh each time.
 */
#include "desktop/LockScreenContext.h"

#include "settings/Preferences.h"

namespace qv {

namespace {

// The type is checked first, so a stored non-Boolean counts as on.
bool onUnlessFalse(const QString& key)
{
    const Preferences& prefs = Preferences::standard();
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

} // namespace qv
