#pragma once

#include "AnimationPace.h"

#include <QList>
#include <QString>
#include <optional>

namespace qv {

// The energy mode the user chooses; the clock period and the animation budget
// of the desktop follow from it.
enum class EnergyMode { high, balanced, saver };

namespace EnergyModes {

// In the order the settings offer them: high, balanced, saver.
QList<EnergyMode> all();

// The stored text: "high", "balanced", "saver".
QString rawValue(EnergyMode mode);
// The mode of a stored text; none for any other text (case matters).
std::optional<EnergyMode> fromRaw(const QString& raw);

// Localised title and subtitle, and the symbol name shown beside them.
QString title(EnergyMode mode);
QString subtitle(EnergyMode mode);
QString symbol(EnergyMode mode);

// The period of the application clock: 1 s, 1 s, 2 s.
double tickInterval(EnergyMode mode);
int tickIntervalMs(EnergyMode mode);

// Whether tiles may run their richer animations (false only for saver).
bool allowsRichAnimation(EnergyMode mode);

// The pace previews of the mode are drawn at: smooth, efficient, paused.
AnimationPace previewPace(EnergyMode mode);

// Whether a window's own motion (a turning edge, a typed placeholder, a
// guide's loops) plays: in high while the window shows, in balanced only
// while the user attends to it (focus, the pointer, work under way), never
// in saver. Elsewhere it shows its still form.
bool windowMotionPlays(EnergyMode mode, bool attended);

} // namespace EnergyModes
} // namespace qv
