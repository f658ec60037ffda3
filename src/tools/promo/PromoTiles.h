#pragma once

#include "custom/document/CustomWidgetDefinition.h"
#include "host/GlassTileModifier.h"

#include <QWidget>
#include <optional>

class QPainter;

namespace qv {

class ThemeStore;
class WidgetHostView;

// A custom widget as the desktop draws it, on a plate of frosted glass: the
// custom kind's own tile view with its sample values, off screen. With
// `filmRows` only the first rows show; the others keep their place.
class CustomPictureTile : public QWidget {
public:
    CustomPictureTile(const CustomWidgetDefinition& widget, WidgetSize size, ThemeStore* theme, QWidget* parent,
                      std::optional<int> filmRows = std::nullopt);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    GlassTileModifier m_glass;
};

// Any off-screen view drawn into `rect` at the pixel density it ends up
// with, never a 1x picture scaled up.
void drawOffscreen(QPainter& painter, QWidget* view, const QRectF& rect);
// A widget tile drawn the same way, through its host's own picture.
void drawTile(QPainter& painter, WidgetHostView* host, const QRectF& rect);

} // namespace qv
