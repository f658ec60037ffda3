#pragma once

#include "CaptureResult.h"
#include "model/WidgetInstance.h"
#include "model/WidgetSize.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QMap>
#include <QRectF>
#include <QString>
#include <QStringList>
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
    // The tint was asked for: it then also tints a look the tile's own
    // "glass" setting chooses, which otherwise brings its own tint.
    bool tintGiven = false;
    bool bare = false;
    // A wallpaper of one colour ("#RRGGBB" or a colour name) instead of the
    // painted one; a text that names no colour fails the picture.
    std::optional<QString> wallpaperColor;
};

// What a widget picture shows: the picture, the tile's rectangle and each
// laid-out text's rectangle in its pixels.
struct WidgetPictureDrawing {
    struct Text {
        QString id;
        QStringList lines;
        QRectF rect;
        double pointSize = 0;
        bool bold = false;
        double opacity = 1;
    };
    QImage image;
    QRectF tile;
    QList<Text> texts;
};

namespace Snapshot {

// The instance a widget picture draws: the kind's default size when none is
// asked; a size the kind does not offer becomes the nearest one it does, as a
// stored arrangement's sizes do; the retired "weatherdashboard" draws the
// weather widget at extraLarge. None for a kind the catalogue does not know.
std::optional<WidgetInstance> pictureInstance(const WidgetPictureRequest& request);

// Fails, writing nothing, for a kind the catalogue does not know.
CaptureResult renderWidget(const WidgetPictureRequest& request);
// The picture renderWidget writes, with where its texts lie; none (and `why`)
// when it cannot be drawn.
std::optional<WidgetPictureDrawing> drawWidget(const WidgetPictureRequest& request, QString* why = nullptr);

} // namespace Snapshot

} // namespace qv
