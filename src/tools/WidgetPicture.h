#pragma once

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
// False, writing nothing, for a kind the catalogue does not know.
bool renderWidget(const WidgetPictureRequest& request);
} // namespace Snapshot

} // namespace qv
