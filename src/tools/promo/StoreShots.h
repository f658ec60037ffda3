#pragma once

#include <QString>

namespace qv::StoreShots {

// Exactly "de" gives the German captions; anything else the English ones.
bool german(const QString& lang);

// Hands the store screenshots (live widgets, modular grid, widget stacks) to
// the capture table. Called once before a mode runs.
void install();

} // namespace qv::StoreShots
