#pragma once

#include <QAbstractSlider>
#include <QColor>
#include <QRectF>
#include <functional>

class QPainter;

namespace qv {

// The hit area of a volume track the tile draws itself: a press or drag sets
// the level at the pointer, (x − 5) ÷ (width − 10) within 0…1, at every move,
// and takes its own drags on the desktop so the tile does not move. To
// assistive technology it is a slider over 0…1 in steps of 0.05.
class NPVolumeArea : public QAbstractSlider {
    Q_OBJECT
public:
    using Change = std::function<void(double)>;
    NPVolumeArea(QWidget* parent, Change change);

    // Placed over the track, showing `level`; hidden for an empty rectangle.
    void place(const QRectF& track, double level);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent*) override {}

private:
    void pick(double x);
    Change m_change;
    bool m_placing = false;
};

namespace NPControls {

// The round play button: a raised disc in `brand` with a white rim, the pause
// glyph at `shown` 1 and the play glyph at 0, cross-faded and scaled between.
void paintPlayButton(QPainter& painter, const QRectF& rect, const QColor& brand, double shown);
// The back or next glyph centred in its square.
void paintSkip(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color);
// The volume track: a sunken groove, the raised fill and the knob at `level`
// (clamped to 0…1) in a track `rect` 20 points high.
void paintVolumeTrack(QPainter& painter, const QRectF& rect, double level, const QColor& brand, const QColor& base);

} // namespace NPControls
} // namespace qv
