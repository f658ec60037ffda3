/*
 * Holds the state of a System tile and decides when it samples. A clock delivery passes the gate
 * in deliver(), which hands out a numbered request; the answer comes back through accept(), which
 * takes it only under that number and then updates the shown reading and, for sizes with charts,
 * the kept history. The display methods read through displayed() and sourcePoints(), so example
 * data replaces the real readings in one place. An open inspection holds sampling back until it is
 * closed.
 */
#include "widgets/system/SystemTileModel.h"

#include "settings/Localization.h"
#include "widgets/system/SystemOptions.h"

#include <algorithm>
#include <cmath>

namespace qv {

namespace {

// The whole percentage cut toward zero, for a finite value.
QString cutPercent(double fraction)
{
    // The clamp keeps the conversion to qint64 in range. 0.427 becomes 42.7 and shows "42%"; an
    // infinite or NaN input shows "0%".
    const double v = std::isfinite(fraction) ? std::clamp(std::trunc(fraction * 100), -1e9, 1e9) : 0;
    return QString::number(qint64(v)) + QLatin1Char('%');
}

} // namespace

// 17179869184 bytes / 2^30 gives "16.0", while 500000000000 bytes on a disk / 10^9 give "500.0".
// QString::number ignores the locale, hence the full stop.
QString SystemTileModel::memoryGigabytes(double bytes) { return QString::number(bytes / 1073741824.0, 'f', 1); }
QString SystemTileModel::diskGigabytes(double bytes) { return QString::number(bytes / 1e9, 'f', 1); }

SystemTileModel::SystemTileModel(WidgetSize size, const ViewEnvironment& environment)
    : m_size(size)
    , m_env(environment)
    , m_metrics(SystemMetrics::shown(instance()))
{
}

void SystemTileModel::configure(WidgetSize size, const ViewEnvironment& environment)
{
    const bool wasInteractive = interactive();
    // Both old values must be taken before m_env and m_metrics are replaced. This one is a copy,
    // as metrics() returns a reference to the list that is about to change.
    const QList<SysMetric> before = metrics();
    const WidgetSize oldSize = m_size;
    m_size = size;
    m_env = environment;
    // Options are read here, on a settings change, never on a clock delivery.
    m_metrics = SystemMetrics::shown(instance());
    if (wasInteractive && !interactive()) {
        m_inspection.reset();
        m_hover.reset();
        // Process names stay only while the tile is interactive.
        m_history.stripLeaders();
    }
    if (oldSize != m_size || before != metrics())
        m_inspection.reset();
}

bool SystemTileModel::interactive() const
{
    return (m_env.isLiveSurface && m_env.fetchesLiveData) || (!m_env.fetchesLiveData && demo());
}

const QList<SysMetric>& SystemTileModel::metrics() const
{
    return m_metrics;
}

std::optional<SysMetric> SystemTileModel::largeSparkMetric() const
{
    const QList<SysMetric> m = metrics();
    if (m.contains(SysMetric::cpu))
        return SysMetric::cpu;
    if (m.contains(SysMetric::ram))
        return SysMetric::ram;
    return m.isEmpty() ? std::nullopt : std::optional<SysMetric>(m.first());
}

QList<SysMetric> SystemTileModel::historyMetrics() const
{
    using S = WidgetSize;
    switch (m_size) {
    case S::wideTall:
    case S::huge:
    case S::grand:
    case S::extraLarge:
        return metrics();
    case S::large:
    case S::panorama:
        if (const auto m = largeSparkMetric())
            return {*m};
        // Without a history metric, deliver() asks for no history and no leaders, and accept()
        // keeps no points.
        return {};
    default:
        return {};
    }
}

const SystemSnapshot& SystemTileModel::displayed() const
{
    return demo() ? SystemHistoryPoint::exampleLatest() : m_snap;
}

const QList<SystemHistoryPoint>& SystemTileModel::sourcePoints() const
{
    return demo() ? SystemHistoryPoint::examples() : m_history.points;
}

bool SystemTileModel::waiting(SysMetric metric) const
{
    const SystemSnapshot& r = displayed();
    return r.isPlaceholder() || (metric == SysMetric::gpu && !r.gpu);
}

double SystemTileModel::value(SysMetric metric) const
{
    SystemHistoryPoint p;
    p.reading = displayed();
    return p.value(metric);
}

QString SystemTileModel::detail(SysMetric metric) const
{
    static const QString dash = QStringLiteral("\u2014");
    const SystemSnapshot& r = displayed();
    if (r.isPlaceholder())
        return dash;
    switch (metric) {
    case SysMetric::cpu: return cutPercent(r.cpu);
    case SysMetric::gpu: return r.gpu ? cutPercent(*r.gpu) : dash;
    case SysMetric::ram: return memoryGigabytes(r.ramUsed) + u'/' + memoryGigabytes(r.ramTotal) + QStringLiteral(" GB");
    case SysMetric::disk: return L(QStringLiteral("system.diskFree"), QStringLiteral("%@ GB free"), diskGigabytes(r.diskFree));
    }
    return dash;
}

QList<SystemHistoryPoint> SystemTileModel::samples(SysMetric metric) const
{
    const QList<SystemHistoryPoint>& all = sourcePoints();
    // Walks back from the newest point to the first gap. If the metric is usable in points 0, 2
    // and 3 of four, this stops at 2 and returns the last two.
    qsizetype first = all.size();
    while (first > 0 && all[first - 1].usable(metric))
        --first;
    return all.mid(first);
}

QList<double> SystemTileModel::history(SysMetric metric) const
{
    QList<double> values;
    for (const SystemHistoryPoint& p : samples(metric))
        values.push_back(p.value(metric));
    // A line needs two ends, so a single value is doubled and draws flat.
    if (values.size() == 1)
        values.push_back(values.first());
    return values;
}

std::optional<double> SystemTileModel::hoverSeed(const WidgetInstance* instance)
{
    const auto text = SystemOptions::hoverAt().stored(instance);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double v = text->toDouble(&ok);
    // "inf", "nan", "1e309" and the like count as absent.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

int SystemTileModel::indexAt(double fraction, int count)
{
    if (count <= 1 || !std::isfinite(fraction))
        return 0;
    // Clamped as a double before it becomes an integer.
    const double at = std::clamp(std::round(fraction * (count - 1)), 0.0, double(count - 1));
    return int(at);
}

std::optional<SystemTileModel::Hover> SystemTileModel::seededHover(SysMetric metric, int count) const
{
    if (!(m_env.snapshotMode || m_env.interactionDemo) || count <= 1)
        return std::nullopt;
    const auto v = hoverSeed(instance());
    if (!v)
        return std::nullopt;
    return Hover{metric, indexAt(*v, count)};
}

std::optional<SystemHistorySelection> SystemTileModel::filmInspection() const
{
    if (!m_env.interactionDemo)
        return std::nullopt;
    const auto seed = SystemOptions::inspect().stored(instance());
    if (!seed || seed->isEmpty())
        return std::nullopt;
    const QList<SysMetric> shown = metrics();
    // first() needs a list that is not empty, so the shown metrics must hold at least one here.
    const SysMetric metric = shown.contains(SysMetric::cpu) ? SysMetric::cpu : shown.first();
    const QList<SystemHistoryPoint> points = samples(metric);
    if (points.size() < 2)
        return std::nullopt;
    return SystemHistorySelection{points, metric, indexAt(hoverSeed(instance()).value_or(0.6), int(points.size()))};
}

std::optional<SystemHistorySelection> SystemTileModel::shownInspection() const
{
    if (auto film = filmInspection())
        return film;
    if (m_inspection && interactive() && m_inspection->isValid())
        return m_inspection;
    return std::nullopt;
}

std::optional<SystemTileModel::Request> SystemTileModel::deliver(const QDateTime& t, const Window& window)
{
    if (demo() || m_inspection)
        return std::nullopt;
    if (!window.present || !window.visible || window.minimized)
        return std::nullopt;
    if (m_inFlight)
        return std::nullopt;
    const double interval = window.covered ? coveredIntervalSeconds : visibleIntervalSeconds;
    // Intervals lie a little under a multiple of the clock's two seconds, so that a slightly early
    // tick still counts: 1.75 s is met on the next tick, 9.75 s on the fifth, at about 10 s.
    const qint64 elapsed = m_lastPolled.isValid() ? m_lastPolled.msecsTo(t) : 0;
    // A clock set back (elapsed below 0) samples at once rather than waiting for it to catch up.
    const bool due = m_snap.isPlaceholder() || !m_lastPolled.isValid() || elapsed < 0
        || double(elapsed) >= interval * 1000.0;
    if (!due)
        return std::nullopt;
    // Set when the request goes out, not when it is answered, so a slow answer does not stretch
    // the interval.
    m_lastPolled = t;
    Request r;
    r.generation = ++m_generation;
    r.at = t;
    r.wantsHistory = !historyMetrics().isEmpty();
    // 1750 − 250 = 1500 ms for a visible window, 9750 − 250 = 9500 ms for a covered one.
    r.freshMs = qint64(interval * 1000.0) - cacheSlackMs;
    r.wantsLeaders = m_env.isLiveSurface && m_env.fetchesLiveData && m_env.hardwareSamplingAllowed && !window.covered
        && r.wantsHistory;
    m_inFlight = r.generation;
    return r;
}

bool SystemTileModel::leadersFor(const Request& request, const SystemSnapshot& reading) const
{
    if (!request.wantsLeaders)
        return false;
    SystemHistoryPoint p;
    p.reading = reading;
    const QList<SysMetric> metrics = historyMetrics();
    return std::any_of(metrics.begin(), metrics.end(), [&p](SysMetric m) { return p.usable(m); });
}

bool SystemTileModel::accept(quint64 generation, const SystemHistoryPoint& point)
{
    if (!m_inFlight || *m_inFlight != generation)
        return false;
    // Cleared before the reading is judged, so that a rejected reading does not block the next
    // request.
    m_inFlight.reset();
    const QDateTime& at = point.reading.sampledAt;
    if (!at.isValid() || (!m_snap.isPlaceholder() && at <= m_snap.sampledAt))
        return false;
    m_snap = point.reading;
    if (!historyMetrics().isEmpty()) {
        SystemHistoryPoint kept = point;
        // The tile may have stopped being interactive after the request went out, so the leaders
        // are dropped here as well as in configure().
        if (!interactive()) {
            kept.cpuLeader.reset();
            kept.memoryLeader.reset();
        }
        m_history.append(kept);
    }
    return true;
}

void SystemTileModel::cancel()
{
    // With nothing in flight, accept() refuses the late answer; the raised generation keeps
    // numbers from being used twice.
    m_inFlight.reset();
    ++m_generation;
}

void SystemTileModel::inspect(std::optional<SystemHistorySelection> selection)
{
    if (selection && !selection->isValid())
        selection.reset();
    m_inspection = std::move(selection);
}

void SystemTileModel::select(int index)
{
    // An index out of range changes nothing, which lets the previous and next buttons pass index −
    // 1 or index + 1 unchecked.
    if (m_inspection && index >= 0 && index < m_inspection->points.size())
        m_inspection->index = index;
}

} // namespace qv
