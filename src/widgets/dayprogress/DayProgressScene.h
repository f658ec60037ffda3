#pragma once

#include "model/WidgetSize.h"
#include "parts/NightSkySpec.h"
#include "widgets/dayprogress/DayProgressModel.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QVector>

class QVariant;

class QPainter;
class QPainterPath;
class QPen;

namespace qv {

class Layer;

// The day progress picture: a dotted arc over the horizon, the passed part in
// the sky's colours, hour marks, and the sun or the moon over a night sky.
// Drawn in software for a scene time, or built as a layer tree whose sky and
// sun move by themselves (the canvas then draws only the arc and the moon).
class DayProgressScene {
public:
    struct Arc {
        double cx = 0, cy = 0, rx = 0, ry = 0;
        // The point at p in 0...1 from the left end of the arc to the right end.
        QPointF point(double p) const;
    };

    // What one frame shows; everything but `time` changes at most once a minute.
    struct Moment {
        double fraction = 0;
        double night = 0;
        bool isDay = true;
        double phase = 0;
        QVector<QColor> stops;
        QVector<DayProgressModel::Mark> marks;
    };

    static Arc arcGeometry(QSizeF size, WidgetSize widgetSize);
    static double lineWidth(QSizeF size);
    static double sunRadius(QSizeF size, WidgetSize widgetSize);
    // Dark ink draws a dark sky's stars: the ink's sRGB brightness below 0.5.
    static bool isDarkInk(const QColor& ink);
    static NightSkySpec skySpec(QSizeF size, double night, bool darkInk);

    static void drawScene(QPainter& p, QSizeF size, WidgetSize widgetSize, const Moment& moment, double time,
                          const QColor& ink, bool live);
    static void drawMoon(QPainter& p, QPointF center, double radius, double phase);
    // The outline QPainterPathStroker makes of the line through `points` with
    // `pen` (of round caps and joins), made from the last outline of the same
    // width where the two lines share their first points.
    static QPainterPath progressOutline(const QVector<QPointF>& points, const QPen& pen);
    // How many outlines were made from an earlier one (tests, benchmarks).
    static int splicedOutlines();
    // Fills an empty layer with the sky and, by day, the sun's breathing glow and turning rays.
    static void buildLive(Layer& layer, QSizeF size, double scale, WidgetSize widgetSize, double fraction,
                          double night, bool isDay, const QColor& ink);
    // What buildLive reads of its inputs, for the scene's key: a night sky
    // stands through the minutes (the sun's place is read by day only), so a
    // minute changes it only when its stars would change.
    static QVariant liveKey(QSizeF size, WidgetSize widgetSize, double fraction, double night, bool isDay, const QColor& ink);
    // Where the live scene moves (its frames' rectangle): around the sun by
    // day; none by night without a sky; all of it under a night sky, whose stars twinkle everywhere.
    static QRectF liveMotionRect(QSizeF size, WidgetSize widgetSize, double fraction, double night, bool isDay);
    // Frames a second at which the live sun's fastest edge moves a device
    // pixel at `scale` (its rays' tips turning and swinging, its glow
    // breathing); 0 under a night sky, whose twinkles take the pace's rate.
    static double liveFrameRate(QSizeF size, WidgetSize widgetSize, double fraction, double night, bool isDay,
                                double scale);
};

} // namespace qv
