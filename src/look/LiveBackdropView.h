#pragma once

#include <QDateTime>
#include <QSizeF>
#include <optional>

class QPainter;

namespace qv {

// The weather the live sky shows; the weather service maps its own
// conditions onto this.
enum class LiveBackdropCondition { clear, clouds, rain, snow };

// The painted live sky: gradient, horizon glow, stars, aurora, hills and
// weather. A pure function of its inputs and the frame size.
class LiveBackdropView {
public:
    struct Scene {
        QDateTime date;
        std::optional<QDateTime> sunrise;
        std::optional<QDateTime> sunset;
        std::optional<LiveBackdropCondition> condition; // none: no weather shown
        double time = 0; // animation seconds; 0 for a still
    };

    static void paint(QPainter& painter, const QSizeF& size, const Scene& scene);

    // The scattering hash: the same value in 0...1 for the same n, always.
    static double hash(double n);
};

} // namespace qv
