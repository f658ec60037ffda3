#pragma once

#include <QImage>
#include <QString>

namespace qv {

// A contact sheet of liquid slabs over the preview wallpaper, for capture
// modes: every tile size in rows (light, then dark glass), frost 0, 0.5 and 1
// in columns, each bare and over the backdrop.
class LiquidGlassSheet {
public:
    // The sheet at `scale` pixels per point; null when it cannot be made.
    static QImage render(double scale);

    // Writes the sheets at scale 1 and 2 as "<stem>@1x.png" and "<stem>@2x.png".
    // Returns the files written, empty on failure.
    static QStringList write(const QString& stem);
};

} // namespace qv
