#pragma once

#include "kit/Motion.h"
#include "widgets/common/LaidOutTileView.h"
#include "widgets/system/SystemTileModel.h"

#include <QHash>
#include <QPointer>
#include <QWindow>
#include <functional>
#include <memory>

namespace qv {

class ActivityService;
class DrawnButtonArea;
class MotionOverlayView;
class SystemChartArea;
class SystemDataService;
struct SysShown;

// The System tile: CPU, GPU, RAM and disk load as a dial (small), bars
// (wide), rings with a chart (large, panorama), rows of charts (wideTall),
// cards (huge) or a dashboard (grand). It samples on the application's
// two-second clock while its window is on screen, keeps its own history and
// shows an inspector for a clicked point.
class SystemView : public LaidOutTileView {
    Q_OBJECT
public:
    SystemView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~SystemView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    SystemTileModel& model() { return m_model; }
    const SystemTileModel& model() const { return m_model; }
    // The services it reads; the shared ones unless a test hands its own.
    void useServices(SystemDataService* data, ActivityService* activity);
    // One delivery of the two-second clock.
    void deliver(const QDateTime& t);
    // The window the tile is drawn in, as the clock's deliveries read it.
    SystemTileModel::Window windowState() const;
    int samplesStarted() const { return m_samplesStarted; }
    // The interactive chart over `id` ("chart.cpu", "chart.history", "inspect.graph").
    SystemChartArea* chartArea(const QString& id) const { return m_charts.value(id); }
    QWidget* inspectorButton(const QString& name) const;
    // The rolling numbers ("dial.value", "number.cpu", "value.ram"...), kept by their ids.
    kit::Motion& motion() { return m_motion; }
    // The layer its moving parts are drawn on while the live tile is lifted (made by the first move).
    MotionOverlayView* rollingLayer() const;
    // How many times the body was laid out (tests).
    int layouts() const { return m_layouts; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Lays the tile out again; repaints `dirty` only when given.
    void relayout(std::optional<QRectF> dirty = std::nullopt);
    // Shows a new reading: in the laid-out body where only its drawings and
    // texts of the same widths change, else laid out anew.
    void takeReading();
    bool takeReadingInPlace();
    std::optional<QRectF> hoverRegion(const std::optional<SystemTileModel::Hover>& before,
                                      const std::optional<SystemTileModel::Hover>& after) const;
    void resolveWindow();
    void finish(quint64 generation, const SystemHistoryPoint& point);
    void placeControls(const std::optional<SystemHistorySelection>& inspector);
    void motionFrame();
    // Asks the activity service for the process list at this tile's pace.
    void wantLeaders(bool want);

    SystemTileModel m_model;
    kit::Motion m_motion{[this] { motionFrame(); }};
    QPointer<MotionOverlayView> m_rolls;
    QPointer<QWidget> m_window;
    QPointer<QWindow> m_handle;
    QPointer<SystemDataService> m_data;
    QPointer<ActivityService> m_activity;
    QHash<QString, SystemChartArea*> m_charts;
    DrawnButtonArea* m_close = nullptr;
    DrawnButtonArea* m_previous = nullptr;
    DrawnButtonArea* m_next = nullptr;
    int m_samplesStarted = 0;
    bool m_inspectorShown = false;
    // What the laid-out body shows; its rings and charts draw from it.
    std::shared_ptr<SysShown> m_shown;
    int m_layouts = 0;
};

// A clear area over a chart that takes its own clicks on the desktop, follows
// the pointer and tells its owner the position as a share of its width.
class SystemChartArea : public QWidget {
    Q_OBJECT
public:
    explicit SystemChartArea(QWidget* parent);

    std::function<void(double x, double width)> onClick;
    std::function<void(double x, double width)> onHover;
    std::function<void()> onLeave;
    // Keyboard and screen-reader step to a point (the accessible slider).
    std::function<void(int index)> onStep;
    int count = 0;
    int index = 0;
    bool slider = false; // the inspector's graph; a tile's chart is a button

    void click(double x) { if (onClick) onClick(x, width()); }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace qv
