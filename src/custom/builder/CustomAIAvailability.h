#pragma once

#include <QString>
#include <optional>

namespace qv::CustomAIBuilder {

// Whether the model server can build a widget now. The last two cases only
// arise when QVX_AI_AVAILABILITY forces them ("old", "unsupported").
enum class Availability { ready, needsNewerSystem, switchedOff, notSupported, preparing, unavailable };

// "ready", "needsNewerSystem", "switchedOff", "notSupported", "preparing", "unavailable".
QString caseName(Availability availability);

// The availability QVX_AI_AVAILABILITY forces, matched exactly; none when the
// variable is not set at all (an empty or unknown value forces unavailable).
std::optional<Availability> forcedAvailability();

// Nothing for ready; else why building is not possible, and for switchedOff,
// notSupported and unavailable the region note after one blank.
std::optional<QString> explanation(Availability availability);

} // namespace qv::CustomAIBuilder
