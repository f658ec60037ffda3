#pragma once

#include "CaptureResult.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"

#include <QMap>
#include <QString>
#include <optional>

namespace qv {

enum class GlassTint;

// One widget kind drawn as a tile into a picture: bare on transparency, or on
// a 24-point wallpaper margin.
struct WidgetPictureRequest {
    QString path;
    QString kind;
    std::optional<WidgetSize> size;   // none: the kind's default size
    bool clear = true;
    double scale = 2;
    std::optional<QMap<QString, QString>> settings;
    GlassTint tint;
    bool bare = false;
};

namespace Snapshot {

// The instance a widget picture draws: the kind's default size when none is
// asked; a size the kind does not offer becomes the nearest one it does, as a
// stored arrangement's sizes do; the retired "weatherdashboard" draws the
// weather widget at extraLarge. None for a kind the catalogue does not know.
std::optional<WidgetInstance> pictureInstance(const WidgetPictureRequest& request);

// Fails, writing nothing, for a kind the catalogue does not know.
CaptureResult renderWidget(const WidgetPictureRequest& request);

} // namespace Snapshot

} // namespace qv
