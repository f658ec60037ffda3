#pragma once

#include "host/GlassTileModifier.h"
#include "kit/TurnedPicture.h"
#include "scene/LayerView.h"
#include "scene/StraightFrames.h"

#include "settings/AnimationPace.h"

#include <QColor>
#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <QTransform>
#include <QVarLengthArray>

#include <functional>
#include <limits>
#include <optional>

namespace qv {

class TickCoordinator;
class TileOverlayLayer;

// What a clock face hands its second hand on every update.
struct SweepingSecondHand {
    struct Style {
        double length = 0.41; // of the diameter, from the centre
        double width = 1.4; // points
        double tail = 0.12; // of the diameter, beyond the centre; 0: none
        bool weightDisc = true;
        double glowRadius = 1.5;
        friend bool operator==(const Style&, const Style&) = default;
    };

    double diameter = 0;
    QColor color = Qt::red;
    QDateTime now;
    bool sweeping = true;
    Style style;
};

// A second hand as a layer tree: in sweeping mode one looping 60 s turn that
// is checked against the wall clock once per tick and restarted only when it
// drifted; in ticking mode the hand jumps to each tick.
class SecondHandView : public LayerView {
    Q_OBJECT
public:
    explicit SecondHandView(QWidget* parent = nullptr);
    ~SecondHandView() override;

    // The declarative update: pace, followed clock, geometry and placement.
    void configure(const SweepingSecondHand& hand, const AnimationPace& pace, TickCoordinator* ticker);

    void follow(TickCoordinator* ticker);
    // `straight`: a ticking hand may show its new place straight into the
    // window (nothing below it changes with it); otherwise Qt repaints it.
    void place(const QDateTime& now, bool straight = false);

    // The hand's angle for a time: radians clockwise from 12 o'clock.
    static double angle(const QDateTime& date);
    // Circular distance between the wanted and the presented angle.
    static double drift(double wanted, double presented);
    // Frames a second at which a hand's tip moves half a device pixel.
    static double visibleStepRate(double diameter, const SweepingSecondHand::Style& style, double scale);
    // Frames a second a sweep takes: one each time the tip moves a device
    // pixel, but never fewer than 8 (where half-pixel steps ask that many).
    static double sweepFrameRate(double diameter, const SweepingSecondHand::Style& style, double scale);

    // Rectangles of a hand's frame, apart and in order of their rows, none two sharing a row.
    using Bands = QVarLengthArray<QRect, 16>;
    // Both sets of bands as one region, made in one step.
    static QRegion unitedBands(const Bands& a, const Bands& b);

    const std::shared_ptr<Layer>& hand() const { return m_hand; }
    const std::shared_ptr<Layer>& forward() const { return m_forward; }
    const std::shared_ptr<Layer>& tail() const { return m_tail; }
    const std::shared_ptr<Layer>& weight() const { return m_weight; }
    bool isSweeping() const { return m_sweeping; }
    double handFrameRate() const { return m_handFrameRate; }

    // The wall clock the sweep follows (replaceable in tests).
    std::function<QDateTime()> systemNow = [] { return QDateTime::currentDateTime(); };

public slots:
    // After the machine wakes the sweep restarts from the wall clock.
    void handleWake();

    // The hand's angle as presented at a media time (radians, clockwise).
    double presentedAngle(double mediaTime) const;

protected:
    void layoutLayers() override;
    // Turns one kept upright picture of the hand instead of drawing the tree:
    // its glow is blurred once per size, colour and scale, not every frame.
    void paintEvent(QPaintEvent* event) override;
    // Where the hand was painted and where it goes until the next frame.
    QRegion frameRegion() const override;
    // Lays the kept pixels below the hand and the hand straight into the
    // window's backing store and shows that rectangle: nothing Qt repaints
    // below it. False (Qt repaints the frame) until those pixels are kept.
    bool presentFrame() override;
    void hideEvent(QHideEvent* event) override;

private:
    // The tile's overlay layer the view lies on, if it does; looked up again under a new parent.
    const TileOverlayLayer* overlayLayer() const;
    void layoutHand(double d, const QColor& color, const SweepingSecondHand::Style& style);
    // Makes the kept upright pictures again where scale or shadow changed.
    void keepPicture(double scale, const std::optional<GlassTileModifier::Shadow>& shadow, double media);
    // Draws the hand turned for `media`; the view pixels it covers.
    // `within`: the frame's pixels (view points), where the painter has no clip of them.
    QRect paintHand(QPainter& p, double scale, double media, const QRegion* within = nullptr);
    // Whether the hand and its shadow are each of one colour, turned straight into a window's pixels.
    bool laysStraight() const;
    // Turns them straight into `into` (through `device` from view points), touching only `pixels`.
    void layStraight(QImage& into, const QTransform& device, const QRegion& pixels, double turn, double scale) const;
    void onTick(const QDateTime& now);
    // The view pixels the hand covers (with its shadow) turned by `turn` degrees.
    QRect handRect(double turn) const;
    // The pixels its inked parts reach: one rectangle, or for a hand that
    // reaches far, bands of a few rows, each as wide as the hand reaches in it.
    Bands handBands(double turn) const;
    QTransform handTransform(double turn, QPointF shift = {}) const;
    // Seconds between two frames of the sweep.
    double frameInterval() const;

    mutable const QWidget* m_layerOf = nullptr;
    mutable const TileOverlayLayer* m_layer = nullptr;
    std::shared_ptr<Layer> m_hand, m_forward, m_tail, m_weight;
    double m_diameter = 0;
    SweepingSecondHand::Style m_style;
    double m_handFrameRate = 0;
    QPointer<TickCoordinator> m_ticker;
    QMetaObject::Connection m_tick;
    bool m_sweeping = false;
    QImage m_picture; // upright, at device pixels; empty after the hand changed
    QRectF m_pictureBox; // its place in the hand's own d x d square
    // Over a tile's lifted overlay layer the hand casts the content's shadow.
    std::optional<GlassTileModifier::Shadow> m_shadow;
    QImage m_shadowPicture; // the picture's shadow, upright, not yet offset
    // Their inked parts and where those lie in them (device pixels).
    QImage m_inkedPicture, m_inkedShadow;
    QRect m_inked, m_shadowInked;
    kit::OneColourPicture m_oneColourPicture, m_oneColourShadow; // null: more than one colour
    QImage m_turned; // both turned, over the pixels a frame covers
    QRect m_paintedRect;
    Bands m_paintedBands; // the same, in bands
    // When a late paint last asked for what it left out (media time).
    double m_askedMissingAt = -1e9;
    // What Qt last painted below the view (every repaint below reaches this
    // see-through view too) and what the widgets above draw over it, for the
    // frames shown straight into the window.
    StraightFrames m_straight;
    double m_askedUnderAt = -1e9;
    // The last turns made (handTransform).
    struct TurnMade {
        double turn = std::numeric_limits<double>::quiet_NaN();
        QPointF centre;
        double diameter = 0;
        QTransform transform;
    };
    mutable TurnMade m_turnsMade[4];
    mutable int m_nextTurnMade = 0;
};

} // namespace qv
