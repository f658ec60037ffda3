#pragma once

#include "scene/LayerView.h"
#include "scene/StraightFrames.h"

#include <QImage>

#include <functional>
#include <memory>

namespace qv {

// A soft glow that seems to lie under a tile's content, breathing its
// opacity on the layer scene. It sits on the tile's overlay layer: its
// picture leaves out where the content draws (the caller punches it), so
// laid over the content it reads as lying beneath. Frames go straight into
// the window over the pixels kept below, one for each step of 1/255 the
// opacity takes, and none while it is still.
class UnderGlowView : public LayerView {
    Q_OBJECT
public:
    struct Breath {
        double base = 0.1;
        double swing = 0.05;
        double period = 5.711986642890532; // seconds
        double frameRate = 12;              // at most, from the view side
    };

    explicit UnderGlowView(QWidget* parent = nullptr);

    // The glow's picture (at the display scale, the view's size) and how it
    // breathes, from `phase` seconds into its breath; a picture of the same
    // key keeps the breath running as it is.
    void breathe(const QImage& picture, quint64 key, const Breath& breath, double phase);
    // Seconds into the breath now (where a still form takes it up).
    double phase() const;
    // The opacity the breath gives `phase` seconds in.
    static double opacityAt(const Breath& breath, double phase);

    const std::shared_ptr<Layer>& glow() const { return m_glow; }

    // A disc of `diameter` filled with `color`, blurred by `blur` points, in
    // a square `diameter + margin` wide at `scale`, centred.
    static QImage disc(double diameter, double margin, double blur, const QColor& color, double scale);
    // `picture` less what `content` covers: each pixel kept by what the
    // content leaves clear of its own alpha. Both at the same pixels.
    static QImage underneath(QImage picture, const QImage& content);

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool presentFrame() override;
    void layoutLayers() override;

private:
    int stepAt(double now) const;
    void paintGlow(QPainter& p, double now);

    std::shared_ptr<Layer> m_glow;
    StraightFrames m_straight;
    Breath m_breath;
    quint64 m_key = 0;
    double m_begin = 0;  // media time the breath was begun at
    double m_offset = 0; // seconds into the breath at that time
    int m_shownStep = -1;
};

} // namespace qv
