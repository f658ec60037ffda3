#pragma once

#include "ui/general/PresetArt.h"

#include <QString>

namespace qv::PresetArtRenderer {

// How long one drawing of the four pictures may take before it is given up.
inline constexpr int timeoutMs = 30000;

// The renderer of the running program: `program --snapshot-presets` in a
// process of its own, so the window never waits on the drawing.
PresetArt::Renderer processOf(const QString& program);
// The renderer of the command-line modes: drawn at once, in this process.
PresetArt::Renderer here();

// Installs the renderer of the running program (this executable).
void installForApplication();
// Installs the renderer of the command-line modes.
void installForModes();

} // namespace qv::PresetArtRenderer
