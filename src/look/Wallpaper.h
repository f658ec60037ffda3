#pragma once

#include "look/ThemeColor.h"

#include <QList>
#include <QString>

namespace qv {

// A generated wallpaper: not a picture file but a recipe of a vertical sky
// gradient, soft radial glows and an optional field of small stars.
struct Wallpaper {
    struct Glow {
        double x = 0;      // centre, fraction of the width from the left
        double y = 0;      // centre, fraction of the height from the top (above 1: below the bottom)
        double radius = 0; // fraction of the longer side
        ThemeColor color;  // only red, green and blue are used
        double opacity = 0;
        bool operator==(const Glow&) const = default;
    };

    QString id;   // stable, lower case: part of file names and the active key
    QString name; // display name
    QList<ThemeColor> sky; // top to bottom
    QList<Glow> glows;
    int stars = 0;

    bool operator==(const Wallpaper&) const = default;

    static const QList<Wallpaper>& all();
    static const Wallpaper* byID(const QString& id);

    static const Wallpaper& auroraDusk();
    static const Wallpaper& midnight();
    static const Wallpaper& ember();
    static const Wallpaper& forest();
    static const Wallpaper& ocean();
    static const Wallpaper& sunrise();
    static const Wallpaper& slate();
    static const Wallpaper& ink();
};

} // namespace qv
