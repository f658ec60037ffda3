#pragma once

#include <QLinearGradient>
#include <QRectF>
#include <QSizeF>

namespace qv {

// The shared light model of raised and recessed surfaces: six white and black
// fills, each running from the top to the bottom of what it fills.
class Material3D {
public:
    static const QLinearGradient& sheenFlat();
    static const QLinearGradient& faceFlat();
    static const QLinearGradient& raisedEdge();
    static const QLinearGradient& faceEdge();
    static const QLinearGradient& insetEdge();
    static const QLinearGradient& insetFloor();

    // The geometry of one plate, snapped to device pixels.
    struct Profile {
        Profile(QSizeF size, double depth, double scale);
        double pixel = 1;
        double depth = 0;
        QRectF face;
        double rim = 0;
        bool tooSmall = false;
    };
};

} // namespace qv
