#include "SnapshotBoard.h"

#include "CaptureStores.h"
#include "PictureWriter.h"
#include "host/WidgetHostView.h"
#include "liquid/WidgetWallpaper.h"
#include "look/ThemeStore.h"
#include "model/DesktopPreset.h"
#include "model/GridStore.h"
#include "model/PlacementGeometry.h"
#include "time/TickCoordinator.h"

#include <QPainter>
#include <cmath>

namespace qv {

SnapshotBoard::SnapshotBoard(ThemeStore* theme, TickCoordinator* ticker, GridStore* grid, Margins margins,
                             std::optional<int> rows, std::optional<int> columns,
                             std::optional<QList<WidgetInstance>> placed, QWidget* parent)
    : QWidget(parent)
    , m_margins(margins)
{
    QList<WidgetInstance> instances;
    if (placed) {
        instances = *placed;
    } else if (grid) {
        for (const WidgetInstance& instance : grid->instances(0))
            if (instance.col >= 0 && instance.row >= 0)
                instances << instance;
    }
    const int gw = std::max(1, columns.value_or(8));
    const int gh = std::max(1, rows.value_or(grid ? grid->displayRows(0) : 3));
    m_gridSize = QSizeF(PlacementGeometry::span(gw), PlacementGeometry::span(gh));

    ViewEnvironment environment;
    environment.snapshotMode = true;
    environment.themeStore = theme;
    environment.tickerReference = ticker;

    // The grid sits between the margins, moved down by half their difference.
    const QPointF origin(m_margins.padH, m_margins.padTop);
    for (const WidgetInstance& instance : instances) {
        auto* tile = new WidgetHostView(instance, false, environment, this);
        const QSizeF span = nominalPoints(instance.size);
        const QPointF at = origin + QPointF(instance.col * PlacementGeometry::pitch, instance.row * PlacementGeometry::pitch);
        tile->setGeometry(QRect(QPoint(int(std::lround(at.x())), int(std::lround(at.y()))),
                                QSize(int(std::ceil(span.width())), int(std::ceil(span.height())))));
    }
}

QSize SnapshotBoard::sizeHint() const
{
    return QSize(int(std::ceil(m_gridSize.width() + 2 * m_margins.padH)),
                 int(std::ceil(m_gridSize.height() + m_margins.padTop + m_margins.padBottom)));
}

void SnapshotBoard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    WidgetWallpaper::paint(painter, QSizeF(size()));
}

bool Snapshot::renderPreview(const QString& path, const std::optional<QString>& themeID, double scale)
{
    // The preview keeps the look the user's preferences hold: no glass settings.
    ThemeStore theme(CaptureStores::temporaryFile(QStringLiteral("qvn-theme-")));
    theme.setPersistsPreferences(false);
    if (themeID)
        theme.selectPalette(*themeID);
    TickCoordinator ticker;
    GridStore grid(CaptureStores::temporaryFile(QStringLiteral("qvn-snapshot-")));
    grid.replaceLayout(DesktopPreset::starterLayout());
    SnapshotBoard board(&theme, &ticker, &grid, SnapshotBoard::Margins{});
    return PictureWriter::writePNG(&board, path, scale, true);
}

} // namespace qv
