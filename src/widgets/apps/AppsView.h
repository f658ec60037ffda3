#pragma once

#include "kit/Motion.h"
#include "widgets/apps/AppsWidget.h"
#include "widgets/common/LaidOutTileView.h"

#include <QList>
#include <QPointer>
#include <optional>

namespace qv {

class DrawnButtonArea;
namespace platform {
class RunningApplications;
}

// The Apps tile: the chosen applications in the grid, dock, list or tiles
// style, a dot under the running ones, a click starts one. A placed tile
// takes .desktop files dropped on it; pictures and previews show examples.
class AppsView : public LaidOutTileView {
    Q_OBJECT
public:
    AppsView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~AppsView() override;
    // The hover springs.
    kit::Motion& motion() { return m_motion; }

    void setEnvironment(const ViewEnvironment& environment) override;

    bool interactive() const;
    bool canAcceptDrops() const;
    AppsStyle style() const;
    const QList<AppsEntry>& shownApps() const { return m_shown; }
    // The apps the layout draws (at most the style's capacity).
    int drawnCount() const { return m_drawn; }
    bool isRunning(int index) const;
    bool dropTargeted() const { return m_dropTargeted; }
    // What a click on cell `index` does.
    void launch(int index);
    // Merges dropped paths into the stored list, on the current instance.
    void append(const QStringList& paths);
    // "app.<i>", "icon.<i>", "dot.<i>", "name.<i>", "empty".
    std::optional<QRectF> partFrame(const QString& id) const { return m_layout.frame(id); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void resolveApps();
    void followRunning();
    void relayout();
    void placeCells();
    void hover(std::optional<int> index);
    platform::RunningApplications* runningService() const;

    QList<AppsEntry> m_resolved;
    QList<AppsEntry> m_shown;
    QString m_pathsKey;
    int m_drawn = 0;
    std::optional<int> m_hovered;
    bool m_dropTargeted = false;
    QPointer<platform::RunningApplications> m_running;
    QList<DrawnButtonArea*> m_cells;
    // The hover springs: a grown cell reaches past its frame, so a frame repaints the tile.
    kit::Motion m_motion{[this] { update(); }};
};

} // namespace qv
