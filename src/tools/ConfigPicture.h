#pragma once

#include "CaptureResult.h"
#include "ui/window/ConfigSection.h"

#include <QString>

namespace qv {

// The settings window drawn for a picture, on one fixed section.
struct ConfigPictureRequest {
    QString path;
    QString section; // a widget kind or "general", "appearance", "layouts", "updates", "about", "stacks", "custom", "lock"
    bool dark = false;
    double width = 1260; // points; the window's own least size still holds
    double height = 820;
    double scale = 2;
};

namespace Snapshot {

ConfigSection configSection(const QString& name);
CaptureResult renderConfig(const ConfigPictureRequest& request);

} // namespace Snapshot
} // namespace qv
