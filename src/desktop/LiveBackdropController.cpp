/*
 * Looks up the weather switch in the standard preferences, taking a non-Boolean value as on.
 */
#include "desktop/LiveBackdropController.h"

#include "settings/Preferences.h"

namespace qv {

bool LiveBackdropController::reactsToWeather()
{
    const Preferences& prefs = Preferences::standard();
    return prefs.holdsBool(weatherKey) ? prefs.boolValue(weatherKey) : true;
}

} // namespace qv
