#pragma once

#include <QStringList>

namespace qv {

class Preferences;

// Whether the one-time introduction to the glass looks is still due, and the
// launch argument "--glass-intro" that shows it anyway for this run.
namespace GlassIntro {

inline constexpr const char* seenKey = "quorvane.glassIntro.seen";
inline constexpr const char* decidedKey = "quorvane.glassIntro.decided";
inline constexpr const char* updaterKey = "quorvane.glassIntro.updater";

// True when this process's arguments hold "--glass-intro" exactly, until a
// button of the introduction (or leaving the guide) clears it.
bool forced();
void setForced(bool on);
bool forcedBy(const QStringList& arguments);

// Once per user: a user who already finished the first-run guide never gets
// the introduction (seen and updater become true); a new user keeps it due.
void decideAtLaunch(Preferences& preferences, bool hasSeenGuide);

// Whether the introduction may show: forced, or not yet seen.
bool due(const Preferences& preferences);

} // namespace GlassIntro
} // namespace qv
