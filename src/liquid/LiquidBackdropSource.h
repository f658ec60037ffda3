#pragma once

#include "liquid/LiquidPlacement.h"

#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QString>

namespace qv {

// Where a liquid tile takes the picture behind it.
struct LiquidBackdropSource {
    enum class Kind { desktop, fullScreen, image };

    Kind kind = Kind::image;
    QPointer<LiquidPlacement> placement; // desktop
    QPointer<QScreen> screen;            // fullScreen
    QImage image;                        // image: the picture,
    double scale = 1;                    // its pixels per point of the space,
    QString space;                       // and the coordinate space it covers

    static LiquidBackdropSource desktop(LiquidPlacement* placement);
    static LiquidBackdropSource fullScreen(QScreen* screen);
    static LiquidBackdropSource fromImage(const QImage& image, double scale, const QString& space);
};

} // namespace qv
