#pragma once

#include "services/backup/LayoutShare.h"

#include <QImage>
#include <QString>
#include <memory>
#include <optional>

namespace qv {

class BoardComposition;
class ThemeStore;
class TickCoordinator;

// The picture of a shared board: every item drawn as its real tile over the
// desktop picture (or the painted wallpaper), 90 points in from the top left,
// with the brand label in the bottom-right corner.
namespace BoardPicture {

inline constexpr double margin = 90;
// The desktop picture behind the tiles: at most this many pixels on its longer side.
inline constexpr int desktopPicturePixels = 3000;
inline constexpr QSizeF minimumCanvas{520, 360};
// More tiles than any board made here could hold are refused, not drawn.
inline constexpr qsizetype maxTiles = 400;

QSizeF canvasSize(const LayoutShare::Board& board);
// The tiles as drawn: all items, not only the first forty.
QList<WidgetInstance> instances(const LayoutShare::Board& board);

// The picture as a view, ready to draw at `scale`; null (with `why`) when it
// cannot be made.
std::unique_ptr<BoardComposition> compose(const LayoutShare::Board& board, ThemeStore* theme, TickCoordinator* ticker,
                                          double scale, const std::optional<QImage>& desktopPicture = std::nullopt,
                                          QString* why = nullptr);

// Writes the PNG; false (with `why`) when nothing was written. The theme
// store's look is used, not the board's.
bool render(const LayoutShare::Board& board, ThemeStore* theme, TickCoordinator* ticker, const QString& path,
            double scale, const std::optional<QImage>& desktopPicture = std::nullopt, QString* why = nullptr);

} // namespace BoardPicture
} // namespace qv
