#pragma once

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
    };

    // Paints into (0, 0, width, height) of the painter's coordinates. It
    // touches no pixmap of its own, so a picture of it may be painted off the
    // GUI thread while that thread waits.
    void paint(QPainter& painter, const Input& input);
    // Stages painted on another thread than the GUI thread, in this process.
    static long long paintedApart();

private:
    const QImage& wallpaper(QPainter& painter, QSizeF size);
    QImage m_wallpaper;
    qreal m_wallpaperScale = 0;
    QSizeF m_wallpaperSize;
};

} // namespace qv
