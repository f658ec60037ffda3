#pragma once

#include "scene/LayerView.h"

#include "settings/AnimationPace.h"

#include <QColor>
#include <QHash>
#include <QImage>

#include <functional>
#include <optional>

namespace qv {

// Pictures of pulse contents by "key@scale", shared by every pulse.
class PulsePictures {
public:
    static QHash<QString, QImage>& cache();
    static constexpr int limit = 65;
};

struct PulseRange {
    double lower = 0;
    double upper = 0;
    friend bool operator==(const PulseRange&, const PulseRange&) = default;
};

// A piece of content that pulses in opacity and scale with a breathing glow.
struct RenderServerPulse {
    using Content = std::function<void(QPainter&, QSizeF)>;

    QString key;
    QColor glow = Qt::white;
    PulseRange opacity { 0.35, 1.0 };
    PulseRange scale { 0.94, 1.06 };
    PulseRange glowOpacity { 0.15, 0.7 };
    PulseRange glowRadius { 1, 4 };
    double duration = 0.9;
    // None: it pulses for as long as it is on screen. A number: that many
    // beats from the upper values down and back, then it rests at the upper
    // values (full, scaled up and glowing) and asks for no more frames.
    std::optional<int> beats;
    QSizeF contentSize;
    Content content; // drawn as a still (snapshot) picture
    bool reduceMotion = false;
    bool snapshot = false;
    AnimationPace pace;
    double displayScale = 2;

    bool isStill() const { return reduceMotion || snapshot; }
    // The frame rate a capped pace asks for; 0 for every other pace.
    double frameRate() const;

    // The content's picture under key@int(scale), rendered once and shared.
    static QImage picture(const Content& content, QSizeF size, const QString& key, double scale);
};

// The live form: one picture layer whose opacity, scale and glow pulse as a
// group, up over `duration` and back, for as long as it is on screen.
class PulseView : public LayerView {
    Q_OBJECT
public:
    explicit PulseView(QWidget* parent = nullptr);

    // Hands a pulse's values to the view; `picture` runs only when a new picture is needed.
    void apply(const RenderServerPulse& pulse, const std::function<QImage()>& picture);

    const std::shared_ptr<Layer>& pulseLayer() const { return m_pulse; }
    static constexpr double outset = 8;
    // Still (reduced motion, pictures): the content stands unchanged.
    bool isStill() const { return m_still; }
    // Starts a bounded pulse's beats again (a battery that starts charging again).
    void replay();

protected:
    void layoutLayers() override;
    void windowChanged() override;

private:
    void start();

    std::shared_ptr<Layer> m_pulse;
    QString m_key;
    std::optional<QColor> m_glow;
    PulseRange m_opacity { 0.35, 1.0 }, m_scale { 0.94, 1.06 }, m_glowOpacity { 0.15, 0.7 }, m_glowRadius { 1, 4 };
    double m_duration = 0.9;
    std::optional<int> m_beats;
    bool m_played = false; // a bounded pulse beat since it came on screen or was replayed
    double m_frameRate = 0;
    bool m_still = false;
};

} // namespace qv
