#pragma once

#include <QByteArray>
#include <QRectF>
#include <optional>

class QImage;
class QTransform;

namespace qv {

// How bright the backdrop under a tile's writing is, so the host can pick
// dark or light ink.
class WidgetBackdropInk {
public:
    struct Tone {
        enum class Kind { bright, regular, varied };
        Kind kind = Kind::regular;
        double level = 0; // 0...1, for bright only

        static Tone bright(double level) { return { Kind::bright, level }; }
        static Tone regular() { return {}; }
        static Tone varied() { return { Kind::varied, 0 }; }
        friend bool operator==(const Tone&, const Tone&) = default;
    };

    // Linear-light value of an sRGB byte.
    static double linear(int byte);

    // 64 x 64 luminance bytes of the image, rows from the top; cached per
    // image. Nothing for an image that cannot be drawn.
    static std::optional<QByteArray> brightnessMap(const QImage& image);

    // The tone under `rect` (image pixels, top-left origin).
    static Tone tone(const QImage& image, const QRectF& rect);

    // The linear luminances (0...1) of the tone's 25 samples under `rect`:
    // their mean as painted (averaged in sRGB), their lowest and highest;
    // none where nothing can be measured.
    struct Levels {
        double mean = 0, lowest = 0, highest = 0;
    };
    static std::optional<Levels> levels(const QImage& image, const QRectF& rect);

    // The tone under a tile measured in screen points from the screen's
    // top-left corner, on a backdrop laid over that screen by `screenToPicture`.
    static Tone toneOnScreen(const QImage& backdrop, const QTransform& screenToPicture, const QRectF& rectOnScreen);
};

} // namespace qv
