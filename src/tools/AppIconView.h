#pragma once

#include "CaptureResult.h"

#include <QColor>
#include <QWidget>

namespace qv {

// The application's icon: a dark blue rounded square with a violet glow and
// a two-by-two grid of glass tiles, one of them violet, on a 1024-point
// canvas that is transparent around the square.
struct AppIconColors {
    QColor base1{0x1a, 0x1f, 0x3d};    // background, top
    QColor base2{0x21, 0x26, 0x4d};    // background, middle
    QColor base3{0x12, 0x1a, 0x33};    // background, bottom
    QColor violetHi{0xa5, 0x82, 0xff}; // violet tile, top left
    QColor violetLo{0x85, 0x5c, 0xf5}; // violet tile, bottom right; the glow
};

class AppIconView : public QWidget {
public:
    using Colors = AppIconColors;

    explicit AppIconView(Colors colors = {}, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {1024, 1024}; }

    // Draws the icon on a canvas of `side` points from the painter's origin.
    static void paint(QPainter& painter, const Colors& colors, qreal side = 1024);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Colors m_colors;
};

namespace Snapshot {
// Writes the icon as a 1024 × 1024 PNG with a transparent surround.
CaptureResult renderAppIcon(const QString& path);
} // namespace Snapshot

} // namespace qv
