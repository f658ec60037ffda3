#pragma once

#include "look/Theme.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace qv {

// Themes made from colours: the user's own accent and background, a colour
// picked from the screen, and the picture on the desktop.
class WallpaperPalette {
public:
    struct RGB {
        double r = 0, g = 0, b = 0;
        friend bool operator==(const RGB&, const RGB&) = default;
    };

    // The still is read at most this large on its long side and sampled
    // every `gridStep` pixels.
    static constexpr int maxSide = 400;
    static constexpr int gridStep = 40;

    // The user's own theme (id "own"): the accent opaque, the background at
    // 0.96 (none: a dark shade of the accent's hue), ink in the accent's hue.
    static Theme theme(const RGB& accent, const std::optional<RGB>& background);
    // A theme from one picked colour (id "wallpaper"); none when the colour
    // is invalid or has no RGB form.
    static std::optional<Theme> theme(const QColor& sampled);
    // A theme from a picture's colours (id "wallpaper"); none without pixels.
    static std::optional<Theme> theme(const QImage& still);
    // The colour of a picture the theme takes as its accent: the most vivid
    // hue family on the sampling grid.
    static std::optional<RGB> accentOf(const QImage& still);

    // What reading the desktop picture found.
    enum class Failure { none, noPicture, film, unreadable };
    struct Result {
        std::optional<Theme> theme;
        Failure failure = Failure::none;
    };

    // The picture on the main screen, as a file to read (main thread); a film
    // or nothing is said by `failure`.
    static QString currentFile(Failure* failure);
    // Reads and samples a still file; the reading is capped (regular files
    // only, at most `maxSide` on the long side, a bounded decode).
    static Result fromFile(const QString& path);

    // Reads the current desktop picture off the main thread and hands the
    // result to `done` on `context`'s thread, unless a later call was made
    // meanwhile (each call carries a generation; a stale result is dropped)
    // or `context` is gone.
    static void currentTheme(QObject* context, std::function<void(const Result&)> done);
    // The generation of the latest call.
    static quint64 generation();
};

} // namespace qv
