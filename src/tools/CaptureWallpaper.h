#pragma once

#include "liquid/LiquidBackdropSource.h"

#include <QSizeF>
#include <QWidget>
#include <optional>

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

    QSize sizeHint() const override;
    // Puts `tile` on the wallpaper at `geometry` (points).
    void place(WidgetHostView* tile, const QRect& geometry);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Drawn on first need: only liquid glass reads it.
    const LiquidBackdropSource& source();

    QSizeF m_size;
    std::optional<LiquidBackdropSource> m_source;
};

} // namespace qv
