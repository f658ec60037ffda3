#pragma once

#include "CaptureResult.h"
#include "look/GlassStyle.h"

#include <QImage>
#include <QString>
#include <optional>

namespace qv {

// The ready-made desktops' sample pictures in one look, drawn by the board
// renderer: each preset as "desktop-<id>.png" in one folder.
struct PresetPicturesRequest {
    QString folder;
    std::optional<QString> themeID; // a built-in theme; none or another id draws the default
    GlassStyle style = GlassStyle::liquid;
    std::optional<GlassTint> tint;
};

namespace Snapshot {
// Draws every preset of the settings window's list; fails (saying which)
// when one could not be drawn or written. Each file is replaced whole.
CaptureResult renderPresetPictures(const PresetPicturesRequest& request);
// The evening gradient every sample picture is drawn over.
QImage presetWallpaper();
} // namespace Snapshot

} // namespace qv
