#pragma once

#include "model/WidgetInstance.h"

#include <QMap>
#include <QString>
#include <optional>

namespace qv::SnapshotFilm {

// What a scene name asks for.
enum class Scene {
    stacks,      // drawn by this build
    gallery,     // the add-widgets gallery in the dark window look
    picker,      // the appearance page in the dark window look
    widget,      // "w:kind[:size]": one tile on the painted wallpaper
    shot,        // "shot:N": a promotional split screen, once its scene is in
    custom,      // "custom:N[:size]": the custom widget of QVN_CUSTOM_JSON, rows below N
    board,       // the desk scenes: a scripted arrangement on the capture board
    notBuilt,    // a scene name this build knows but does not draw
    unrecognised // no scene: the film fails at its first frame
};
Scene sceneOf(const QString& name);

struct Request {
    QString dir;
    QString scene;
    int frames = 1;
    double fps = 30;
    std::optional<QString> themeID;
    double scale = 2;
    double start = 137; // scene time of the first frame, seconds
    bool clear = true;
    std::optional<double> strength;
    std::optional<WidgetSettings> settings; // the "--set" pairs, for the tile scenes
};

// Writes frame-00000.png … into `dir` (created with its parents), one per
// frame; the capture clocks are pinned per frame and reset afterwards. False
// when the folder cannot be made, the frame count is negative, the scene is
// unrecognised or a frame cannot be written; frames already written stay. No
// frames: the folder alone. `why` says why.
bool renderFilm(const Request& request, QString* why = nullptr);

// One frame of "stacks": the stacking demonstration at the scene time (0 when
// none is set) on the painted wallpaper, 460 × 320 points, period 6 s.
bool writeStacks(const QString& path, const std::optional<QString>& themeID, double scale, QString* why = nullptr);

} // namespace qv::SnapshotFilm
