#pragma once

#include "liquid/LiquidBackdropSource.h"

#include <QSizeF>
#include <optional>

class QPainter;

namespace qv {

// The painted desktop-like background of the application's own pictures, and
// the cached preview-wallpaper backdrop that preview tiles refract.
class WidgetWallpaper {
public:
    // Paints into (0, 0, size): night-blue gradient, three glows, dots, sheen.
    static void paint(QPainter& painter, const QSizeF& size);

    // How many dots a canvas of this size gets.
    static int dotCount(const QSizeF& size);

    // The preview wallpaper at `size` points, rendered at 2 px per point, for
    // tiles in the coordinate space `space`. While `held`, a space that
    // already has a picture keeps it. Main thread only.
    static std::optional<LiquidBackdropSource> liquidSource(const QSizeF& size, const QString& space, bool held);

    // Memory held by the cached pictures, each distinct picture counted once.
    static qint64 previewPictureBytes();

    // Cached sizes, and a way to start from empty caches (tests, memory pressure).
    static int renderedCount();
    static void clearCaches();
};

} // namespace qv
