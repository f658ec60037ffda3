#pragma once

#include "CaptureResult.h"
#include "model/WidgetInstance.h"

#include <QList>
#include <QWidget>
#include <optional>

namespace qv {

class GridStore;
class ThemeStore;
class TickCoordinator;

// The desktop preview board: tiles of one grid page on the painted wallpaper,
// each at its cell (column × 108, row × 108) and framed to its plain span.
// Liquid tiles refract the wallpaper they lie on: the painted wallpaper, or
// the preview wallpaper in the space "filmBoard".
class SnapshotBoard : public QWidget {
    Q_OBJECT
public:
    struct Margins {
        double padH = 28;
        double padTop = 28;
        double padBottom = 28;
    };

    SnapshotBoard(ThemeStore* theme, TickCoordinator* ticker, GridStore* grid, Margins margins,
                  std::optional<int> rows = std::nullopt, std::optional<int> columns = std::nullopt,
                  std::optional<QList<WidgetInstance>> placed = std::nullopt, bool previewWallpaper = false,
                  QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSizeF gridSize() const { return m_gridSize; }

private:
    Margins m_margins;
    QSizeF m_gridSize;
};

// The starter arrangement on the wallpaper, 908 points wide.
struct PreviewPictureRequest {
    QString path;
    std::optional<QString> themeID; // a built-in theme; another id draws the default
    double scale = 2;
};

namespace Snapshot {
CaptureResult renderPreview(const PreviewPictureRequest& request);
} // namespace Snapshot

} // namespace qv
