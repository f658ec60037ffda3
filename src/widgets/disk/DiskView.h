#pragma once

#include "services/disks/DiskService.h"
#include "time/SceneClock.h"
#include "widgets/common/LaidOutTileView.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace qv {

class DrawnButtonArea;
class PacedTimelineView;
class WidgetWaiting;

// The Disks tile: the first volume as a ring with its free bytes, rows with
// usage bars for the volumes, and on the largest sizes the first volume's
// facts. A click opens a volume's folder, an ejectable row offers eject while
// pointed at, and a volume with less than a tenth free is red and pulses.
class DiskView : public LaidOutTileView {
    Q_OBJECT
public:
    static constexpr int refreshMs = 20000;

    // Reads the service its host hands in; without one it draws the demo.
    DiskView(WidgetSize size, const ViewEnvironment& environment, QWidget* parent = nullptr);
    ~DiskView() override;

    void setEnvironment(const ViewEnvironment& environment) override;

    // A picture, a demo, a played demo or no service: the demo volumes, no reading, clicks do nothing.
    bool sampleMode() const;
    // The volumes shown, in order.
    QList<DiskVolume> volumes() const;
    // The row drawn as pointed at: the pointer's, else the keyboard's, else a played demo's "_hover" seed.
    std::optional<QString> highlighted() const;
    void hover(const std::optional<QString>& path);
    // The two clicks; both do nothing in sample mode.
    void open(const QString& path);
    void eject(const QString& path);
    // What a click on a volume runs with its mount point (tests).
    void setOpener(std::function<void(const QString&)> opener) { m_opener = std::move(opener); }

    // The share of the first volume's ring drawn now: it eases to a new reading while motion plays.
    double drawnArc() const { return *m_arc; }
    bool isEasing() const;
    static constexpr double easeSeconds = 0.6;

    bool isPulsing() const { return m_pulsing; }
    PacedTimelineView* pulse() const { return m_pulse; }
    bool isRefreshing() const { return m_refresh.isActive(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void bindService();
    void readOptions();
    void refreshRound();
    void updateRefresh();
    void updatePulse();
    void hoverAt(const QPointF& point);
    void relayout();
    void easeArcTo(const QString& path, double target);
    void arcFrame();
    DrawnButtonArea* area(const QString& id, std::function<void()> action);

    QPointer<DiskService> m_service;
    QString m_mode;
    QString m_ejectedSeed;
    QString m_hoverSeed;
    std::optional<QString> m_hovered;
    std::optional<QString> m_focused; // the row whose open or eject button has the keyboard focus
    QHash<QString, QPointer<DrawnButtonArea>> m_areas;
    QPointer<WidgetWaiting> m_waiting;
    std::function<void(const QString&)> m_opener;
    QTimer m_refresh;
    SceneClock m_clock{137};
    std::shared_ptr<double> m_glowTime = std::make_shared<double>(137);
    PacedTimelineView* m_pulse = nullptr;
    bool m_pulsing = false;
    QRegion m_glowRegion;
    std::shared_ptr<double> m_arc = std::make_shared<double>(-1); // below 0 until the first drawing
    QString m_arcPath;
    double m_arcFrom = 0, m_arcTo = 0;
    QDateTime m_arcStart;
    PacedTimelineView* m_arcTimeline = nullptr;
};

} // namespace qv
