#include "GlassIntro.h"

#include "settings/Preferences.h"

#include <QCoreApplication>
#include <optional>

namespace qv::GlassIntro {

namespace {

std::optional<bool>& glassForcedSlot()
{
    static std::optional<bool> forced;
    return forced;
}

QString glassKey(const char* k) { return QString::fromLatin1(k); }

} // namespace

bool forcedBy(const QStringList& arguments) { return arguments.contains(QStringLiteral("--glass-intro")); }

bool forced()
{
    if (!glassForcedSlot())
        glassForcedSlot() = forcedBy(QCoreApplication::arguments());
    return *glassForcedSlot();
}

void setForced(bool on) { glassForcedSlot() = on; }

void decideAtLaunch(Preferences& preferences, bool hasSeenGuide)
{
    if (preferences.boolValue(glassKey(decidedKey)))
        return;
    preferences.setValue(glassKey(decidedKey), true);
    if (hasSeenGuide) {
        preferences.setValue(glassKey(seenKey), true);
        preferences.setValue(glassKey(updaterKey), true);
    }
    // Kept at once: a run that ends early must not leave a new user, who then
    // finishes the guide, to be taken for one who knew it before.
    preferences.sync();
}

bool due(const Preferences& preferences) { return forced() || !preferences.boolValue(glassKey(seenKey)); }

} // namespace qv::GlassIntro
