#pragma once

#include "model/WidgetInstance.h"

#include <QList>
#include <QWidget>
#include <optional>

namespace qv {

class GridStore;
class ThemeStore;
class TickCoordinator;

// The desktop preview board: tiles of one grid page on a wallpaper, each at
// its cell (column × 108, row × 108) and framed to its plain span.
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
                  std::optional<QList<WidgetInstance>> placed = std::nullopt, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSizeF gridSize() const { return m_gridSize; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Margins m_margins;
    QSizeF m_gridSize;
};

namespace Snapshot {
// The starter arrangement on the wallpaper, 908 points wide.
bool renderPreview(const QString& path, const std::optional<QString>& themeID, double scale);
} // namespace Snapshot

} // namespace qv
