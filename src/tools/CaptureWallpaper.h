#pragma once

#include "liquid/LiquidBackdropSource.h"

#include <QSizeF>
#include <QWidget>

namespace qv {

// The painted wallpaper under the tiles of a capture. It paints itself and
// names its coordinate space, and it hands the same picture, drawn once at
// two pixels per point, to the liquid tiles on it, so that their glass
// refracts what lies behind them.
class CaptureWallpaper : public QWidget {
    Q_OBJECT
public:
    explicit CaptureWallpaper(const QSizeF& size, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // The picture for the environment of the tiles placed on this wallpaper.
    const LiquidBackdropSource& liquidSource() const { return m_source; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSizeF m_size;
    LiquidBackdropSource m_source;
};

} // namespace qv
