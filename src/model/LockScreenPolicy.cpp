/*
 * Decides whether a widget appears over the locked screen by combining its kind's registry traits
 * with the instance's own stored choice.
 */
#include "model/LockScreenPolicy.h"

#include "model/WidgetInstance.h"
#include "model/WidgetRegistry.h"
#include "settings/Localization.h"


namespace qv {

bool LockScreenPolicy::neverShown(const QString& kind) { return WidgetRegistry::traits(kind).neverOnLockScreen; }

bool LockScreenPolicy::shows(const WidgetInstance& instance)
{
    // This must come before the stored choice is read, or a saved "show" would override the kind's
    // ban.
    if (neverShown(instance.kind))
        return false;
    const std::optional<QString> choice = instance.setting(key);
    // An unset choice equals neither word, so it falls through to the kind's default, as does
    // "Show" with a capital.
    if (choice == QLatin1String("show"))
        return true;
    if (choice == QLatin1String("hide"))
        return false;
    return showsByDefault(instance.kind);
}

bool LockScreenPolicy::showsByDefault(const QString& kind)
{
    return WidgetRegistry::traits(kind).showsOnLockScreen;
}

std::optional<QString> LockScreenPolicy::privacyNote(const QString& kind)
{
    const auto& note = WidgetRegistry::traits(kind).lockScreenNote;
    if (!note)
        return std::nullopt;
    return L(note->key, note->english);
}

} // namespace qv
