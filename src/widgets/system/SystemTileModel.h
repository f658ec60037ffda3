#pragma once

#include "host/ViewEnvironment.h"
#include "model/WidgetSize.h"
#include "widgets/system/SystemHistory.h"

#include <QDateTime>
#include <optional>
#include <utility>

namespace qv {

// What a System tile shows and when it samples, without any widget: the
// shown metrics, values and texts, the charted points, the demo seeds, the
// sampling gate, the tile's own history and the inspected point.
class SystemTileModel {
public:
    // The window the tile is drawn in, as read on each two-second boundary.
    struct Window {
        bool present = false;
        bool visible = false;
        bool minimized = false;
        bool covered = false; // the desktop panel is fully covered
    };
    // A sample to take: the service is asked for `at`; `generation` ties the
    // answer to this request.
    struct Request {
        quint64 generation = 0;
        QDateTime at;
        bool wantsHistory = false;
        bool wantsLeaders = false;
        // The age below which a shared reading serves it: its interval less
        // a slack, so that a delivery a little early is not answered with the
        // reading it shows (which it drops as not newer).
        qint64 freshMs = 0;
    };
    using Hover = std::pair<SysMetric, int>;

    static constexpr double visibleIntervalSeconds = 1.75;
    static constexpr double coveredIntervalSeconds = 9.75;
    static constexpr qint64 cacheSlackMs = 250;

    // Gigabytes with one decimal and always a full stop: memory counts in
    // 2^30 bytes as memory is sold, disks in 10^9 bytes as the Disks tile
    // and the file manager count them, so one disk shows one figure.
    static QString memoryGigabytes(double bytes);
    static QString diskGigabytes(double bytes);

    SystemTileModel(WidgetSize size = WidgetSize::large, const ViewEnvironment& environment = {});

    // A new size or environment: closes the inspector when the size, the
    // metrics or the interactive state changed, and strips the process
    // names when the tile stops being interactive.
    void configure(WidgetSize size, const ViewEnvironment& environment);

    WidgetSize size() const { return m_size; }
    const ViewEnvironment& environment() const { return m_env; }
    const WidgetInstance* instance() const { return m_env.widgetInstance ? &*m_env.widgetInstance : nullptr; }
    bool demo() const { return m_env.snapshotMode || m_env.showsDemoContent; }
    bool interactive() const;

    const QList<SysMetric>& metrics() const;
    std::optional<SysMetric> largeSparkMetric() const;
    QList<SysMetric> historyMetrics() const;
    const SystemSnapshot& displayed() const;
    const QList<SystemHistoryPoint>& sourcePoints() const;
    bool waiting(SysMetric metric) const;
    double value(SysMetric metric) const;
    QString detail(SysMetric metric) const;
    // The trailing run of points that carry the metric, oldest first.
    QList<SystemHistoryPoint> samples(SysMetric metric) const;
    // Their fractions; one point is given twice, none gives none.
    QList<double> history(SysMetric metric) const;

    std::optional<Hover> seededHover(SysMetric metric, int count) const;
    std::optional<SystemHistorySelection> filmInspection() const;
    // The inspector the tile shows: the demo's, else the user's while interactive.
    std::optional<SystemHistorySelection> shownInspection() const;

    // Sampling: a delivery of the two-second clock at `t`.
    std::optional<Request> deliver(const QDateTime& t, const Window& window);
    // Whether a request's reading asks for process leaders: one of the
    // size's history metrics is usable in it.
    bool leadersFor(const Request& request, const SystemSnapshot& reading) const;
    // The answer to a request; a late or not newer one changes nothing.
    // True when the shown reading changed.
    bool accept(quint64 generation, const SystemHistoryPoint& point);
    // Forgets the request in flight (the tile went away or was hidden).
    void cancel();
    bool isSampling() const { return m_inFlight.has_value(); }

    const SystemSnapshot& snap() const { return m_snap; }
    const SystemHistory& ownHistory() const { return m_history; }
    const QDateTime& lastPolled() const { return m_lastPolled; }

    // Interaction.
    const std::optional<SystemHistorySelection>& inspection() const { return m_inspection; }
    void inspect(std::optional<SystemHistorySelection> selection);
    void select(int index);
    void closeInspection() { m_inspection.reset(); }
    const std::optional<Hover>& hoverPoint() const { return m_hover; }
    void setHover(std::optional<Hover> hover) { m_hover = hover; }

    // "_hoverAt" as a finite number, else none.
    static std::optional<double> hoverSeed(const WidgetInstance* instance);
    // round(v·(count − 1)), halves away from zero, clamped to the points.
    static int indexAt(double fraction, int count);

private:
    WidgetSize m_size;
    ViewEnvironment m_env;
    QList<SysMetric> m_metrics;
    SystemSnapshot m_snap;
    SystemHistory m_history;
    std::optional<SystemHistorySelection> m_inspection;
    std::optional<Hover> m_hover;
    QDateTime m_lastPolled;
    std::optional<quint64> m_inFlight;
    quint64 m_generation = 0;
};

} // namespace qv
