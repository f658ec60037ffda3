#pragma once

#include "look/GlassStyle.h"
#include "look/Theme.h"

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <functional>
#include <optional>

class QPainter;

namespace qv {

// The glass pane around a tile's content: padding, content shadow, the
// liquid, full-bleed, clear or frosted background, and the outline. The host
// paints `paintUnderlay` below the content and `paintOverlay` above it.
class GlassTileModifier {
public:
    enum class Background { liquid, fullBleed, clear, frosted };

    struct Shadow {
        QColor color;
        double radius = 0;
        QPointF offset;
    };

    struct Padding {
        double padding = 10;
        bool seeThrough = false;
        bool opaque = false;
        bool shadowAllowed = true;
    };

    // Paints the liquid glass into the rounded shape's bounds (already clipped).
    using LiquidPainter = std::function<void(QPainter&, const QRectF&)>;

    Theme theme;
    double strength = 0;
    bool clear = true;
    bool focused = false;
    bool fullBleed = false;
    GlassTint tint = GlassTint::automatic;
    bool liquid = false;
    bool contentShadow = true;
    double lensShade = 0;
    bool patternedBackdrop = false;
    // From the theme store the host draws with.
    double corner = 18;
    double outlineWidth = 0;
    QString outlineColorName = QStringLiteral("accent");
    // From the environment.
    bool reduceTransparency = false;
    bool dark = false;
    // Linear luminance of the darkest place behind the tile, where measured.
    std::optional<double> backdrop;

    bool lightGlass() const;
    bool darkGlass() const;
    Padding padding() const;
    Background background() const;
    // The shadow the content casts, when it casts one.
    std::optional<Shadow> contentShadowSpec() const;
    static QColor outlineColor(const Theme& theme, const QString& name);

    // Shadows, background and lens shade, for a tile filling `rect`.
    void paintUnderlay(QPainter& painter, const QRectF& rect, double displayScale,
                       const LiquidPainter& liquidPainter = {}) const;
    // The full-bleed rim and the outline.
    void paintOverlay(QPainter& painter, const QRectF& rect, double displayScale) const;
};

} // namespace qv
