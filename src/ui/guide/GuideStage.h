#pragma once

#include "ui/kit/MovingPictures.h"

#include <QColor>
#include <QImage>
#include <QSizeF>

class QPainter;

namespace qv {

// Paints the guide's stage: the wallpaper and the step's scene at a stage
// time, centred on a 596 × 330 point stage.
class GuideStage {
public:
    static constexpr double width = 596;
    static constexpr double height = 330;

    struct Input {
        int step = 0;
        double t = 0;           // the scene's stage time
        double shownFor = 1e9;  // seconds since the scene came on screen (pop-ins)
        bool reduceMotion = false;
        QColor accent;
        bool wallpaper = true;  // false: the scene alone, over a wallpaper already drawn
        bool scene = true;      // false: the wallpaper alone
        // A live frame: what holds its look between frames (a bobbing tile, a
        // still bar) is kept as pictures by this stage and laid down where it
        // is now. Pictures are drawn in place, to the level.
        bool keep = false;
    };

    // Paints into (0, 0, width, height) of the painter's coordinates. It
    // touches no pixmap of its own, so a picture of it may be painted off the
    // GUI thread while that thread waits.
    void paint(QPainter& painter, const Input& input);
    // Stages painted on another thread than the GUI thread, in this process.
    static long long paintedApart();
    // The pictures kept for live frames.
    const kit::MovingPictures& keptPictures() const { return m_pictures; }

private:
    const QImage& wallpaper(QPainter& painter, QSizeF size);
    QImage m_wallpaper;
    qreal m_wallpaperScale = 0;
    QSizeF m_wallpaperSize;
    kit::MovingPictures m_pictures;
};

} // namespace qv
