#pragma once

#include "liquid/LiquidBackdropSource.h"

#include <QColor>
#include <QSizeF>
#include <QWidget>
#include <optional>

class QPainter;

namespace qv {

class WidgetHostView;

// The painted wallpaper under the tiles of a capture. It paints itself, names
// its coordinate space, and hands the same picture, drawn at two pixels per
// point, to the liquid tiles placed on it, so that their glass refracts what
// lies behind it.
class CaptureWallpaper : public QWidget {
    Q_OBJECT
public:
    explicit CaptureWallpaper(const QSizeF& size, QWidget* parent = nullptr);
    // A wallpaper of one colour instead of the painted one (an invalid colour
    // keeps the painted one).
    CaptureWallpaper(const QSizeF& size, const QColor& plain, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // Puts `tile` on the wallpaper at `geometry` (points). The tile reads the
    // picture behind it, as a desktop tile reads the desktop's: liquid glass
    // refracts it and every tile's ink follows its brightness.
    void place(WidgetHostView* tile, const QRect& geometry);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Drawn on first need: only liquid glass reads it.
    const LiquidBackdropSource& source();

    void paintPicture(QPainter& painter) const;

    QSizeF m_size;
    QColor m_plain;
    std::optional<LiquidBackdropSource> m_source;
};

} // namespace qv
