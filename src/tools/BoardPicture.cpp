/*
 * Turns a shared board into a view and then a PNG: compose sizes the canvas, renders the backdrop,
 * shifts the instances in by the margin and fills the spec, and render hands the resulting view to
 * the picture writer. The refusals come before the view is built, and each leaves its reason in
 * `why` when one is given.
 */
#include "BoardPicture.h"

#include "BoardComposition.h"
#include "PictureWriter.h"

#include <QUuid>
#include <cmath>

namespace qv::BoardPicture {

QSizeF canvasSize(const LayoutShare::Board& board)
{
    // The margin counts on both sides: a 300 × 400 board needs 480 × 580 and gets 520 × 580, since
    // only its width is under the minimum.
    return QSizeF(std::max(board.width + 2 * margin, minimumCanvas.width()),
                  std::max(board.height + 2 * margin, minimumCanvas.height()));
}

QList<WidgetInstance> instances(const LayoutShare::Board& board)
{
    QList<WidgetInstance> out;
    out.reserve(board.items.size());
    for (const LayoutShare::Board::Item& item : board.items) {
        // The instance turns "weatherdashboard" into weather at extraLarge.
        out << WidgetInstance(QUuid::createUuid(), item.kind, item.size, 0, 0, -1, -1, item.dx, item.dy,
                              LayoutShare::sanitize(item.kind, item.settings));
    }
    return out;
}

std::unique_ptr<BoardComposition> compose(const LayoutShare::Board& board, ThemeStore* theme, TickCoordinator* ticker,
                                          double scale, const std::optional<QImage>& desktopPicture, QString* why)
{
    auto fail = [why](const QString& reason) {
        if (why)
            *why = reason;
        return nullptr;
    };
    if (board.items.size() > maxTiles)
        return fail(QStringLiteral("the board has more than %1 widgets").arg(maxTiles));
    const QSizeF canvas = canvasSize(board);
    // A NaN side passes through std::max in canvasSize, where it is the first argument, so it has
    // to be caught here.
    if (!std::isfinite(canvas.width()) || !std::isfinite(canvas.height()))
        return fail(QStringLiteral("the board's size is not a number"));
    const QImage backdrop = BoardComposition::renderBackdrop(canvas, desktopPicture, scale);
    if (backdrop.isNull())
        return fail(QStringLiteral("the picture would be too large"));

    QList<BoardComposition::Tile> tiles;
    for (const WidgetInstance& instance : instances(board)) {
        // Dereferenced without a check, so instances() must go on handing over both offsets. An
        // item at 0, 0 lands at 90, 90.
        const double x = *instance.posX + margin;
        const double y = *instance.posY + margin;
        // An offset no canvas reaches draws nothing; it is not turned into a pixel position.
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > LayoutShare::maxOffset
            || std::abs(y) > LayoutShare::maxOffset)
            continue;
        tiles << BoardComposition::Tile{instance, QPointF(x, y)};
    }
    BoardComposition::Spec spec;
    spec.canvas = canvas;
    spec.backdrop = backdrop;
    // Must be the scale renderBackdrop was called with above.
    spec.scale = scale;
    spec.space = QStringLiteral("shareBoard");
    spec.liquidBackdrop = true;
    spec.brandLabel = true;
    spec.demoContent = true; // a picture for others: "sample content, never your own data"
    spec.theme = theme;
    spec.ticker = ticker;
    return std::make_unique<BoardComposition>(spec, tiles);
}

bool render(const LayoutShare::Board& board, ThemeStore* theme, TickCoordinator* ticker, const QString& path,
            double scale, const std::optional<QImage>& desktopPicture, QString* why)
{
    const auto composition = compose(board, theme, ticker, scale, desktopPicture, why);
    // When compose fails, nothing is written and `why` keeps its reason.
    return composition && PictureWriter::writePNG(composition.get(), path, scale, true, why);
}

} // namespace qv::BoardPicture
